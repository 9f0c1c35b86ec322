-- The cashier statistics get a main-window entry of their own; every level keeps the access it
-- has to the front desk's checkout.
INSERT INTO MENU (MENUNO, MENUNAME, Valid, ORDERno)
SELECT 'miPosStat', '收银统计', 1, 48 WHERE NOT EXISTS (SELECT 1 FROM MENU WHERE MENUNO = 'miPosStat');
INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT)
SELECT LNO, 'miPosStat', '收银统计', RSRIGHT FROM SYSRIGHTSET WHERE RSFUN = 'miOrderPos';
