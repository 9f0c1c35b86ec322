-- 80 mm receipt printers are what most venues use.
INSERT INTO BILLSTYLE (StyleNO, StyleName)
SELECT '80mm', '80mm' WHERE NOT EXISTS (SELECT 1 FROM BILLSTYLE WHERE StyleNO = '80mm');
-- Keep decimals until the cashier chooses a rounding rule.
INSERT INTO SYSVARIABLE (vrname, vrvalue)
SELECT 'BalaMoneyInt', '0' WHERE NOT EXISTS (SELECT 1 FROM SYSVARIABLE WHERE vrname = 'BalaMoneyInt');
-- A cash bill on a receipt printer opens the cash drawer unless this is '0'.
INSERT INTO SYSVARIABLE (vrname, vrvalue)
SELECT 'CashDrawer', '1' WHERE NOT EXISTS (SELECT 1 FROM SYSVARIABLE WHERE vrname = 'CashDrawer');
