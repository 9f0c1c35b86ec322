-- The cashier's settings of the venue: 80 mm receipts printed at once at checkout, tax (6 %) only
-- when the guest asks for an invoice, amounts due without the odd jiao, the drawer opened for cash.
DELETE FROM SYSVARIABLE WHERE vrname IN ('BalaMoneyInt', 'ScotType', 'Scot', 'isScot', 'PrintSet', 'BillStyle', 'PrintPort', 'CashDrawer');
INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES
    ('BalaMoneyInt', '2'),
    ('ScotType', '0'),
    ('Scot', '6'),
    ('isScot', '0'),
    ('PrintSet', '0'),
    ('BillStyle', '80mm'),
    ('PrintPort', ''),
    ('CashDrawer', '1');
-- The guest's bill: no category totals (kept for the manager's reports), the two closing lines.
UPDATE BILLCONTENTS SET isPrint = 0 WHERE BNO = 'PrnBandTotal';
UPDATE BILLCONTENTS SET isPrint = 1, BName = '谢谢惠顾，欢迎再次光临！' WHERE BNO = 'PrnCustomInfo1';
UPDATE BILLCONTENTS SET isPrint = 1, BName = '天河路385号 订座电话020-38886688' WHERE BNO = 'PrnCustomInfo2';
