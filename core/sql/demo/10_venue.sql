-- Sample venue: levels, rights, staff areas, teams and commission staff.
UPDATE MANLEVEL SET LNAME = '系统管理员' WHERE LNO = '001';
INSERT INTO MANLEVEL(LNO, LNAME) VALUES('002', '收银员');
INSERT INTO MANLEVEL(LNO, LNAME) VALUES('003', '服务员');
INSERT INTO MANLEVEL(LNO, LNAME) VALUES('004', '库管员');
-- Cashiers may not touch staff, rights, master data or maintenance.
INSERT INTO SYSRIGHTSET(LNO, RSFUN, RSNAME, RSRIGHT) SELECT '002', MENUNO, MENUNAME, CASE WHEN MENUNO IN ('miRight', 'miOper', 'miFoodSet', 'miDeskSet', 'miOtherSet', 'miSysMantain', 'miNetManager', 'miWLUnit', 'miStore', 'miWL', 'miSupplyBalance', 'miBarSet', 'miDayOver', 'miPhoneView') THEN 0 ELSE 1 END FROM MENU;
-- Waiters take orders and watch the kitchen, nothing else.
INSERT INTO SYSRIGHTSET(LNO, RSFUN, RSNAME, RSRIGHT) SELECT '003', MENUNO, MENUNAME, CASE WHEN MENUNO IN ('miOrderPos', 'miOrderDishs', 'miBarOut', 'miOutQuery', 'miOrderFood', 'miDestoryOper', 'miRelogin', 'miUpdatePass', 'miExit', 'miHelp', 'miRefreshHelp') THEN 1 ELSE 0 END FROM MENU;
-- Storekeepers keep the stock and its suppliers.
INSERT INTO SYSRIGHTSET(LNO, RSFUN, RSNAME, RSRIGHT) SELECT '004', MENUNO, MENUNAME, CASE WHEN MENUNO IN ('miStore', 'miWL', 'miSell', 'miSupplyBalance', 'miStoreStat', 'miQyStore', 'miWLUnit', 'miDestoryOper', 'miRelogin', 'miUpdatePass', 'miExit', 'miHelp', 'miRefreshHelp') THEN 1 ELSE 0 END FROM MENU;
INSERT INTO AREA(ANO, ANAME) VALUES('001', '一楼大厅');
INSERT INTO AREA(ANO, ANAME) VALUES('002', '二楼包厢');
INSERT INTO AREA(ANO, ANAME) VALUES('003', '三楼宴会厅');
INSERT INTO TEAM(GNO, ANO, GNAME, Remark) VALUES('001', '001', '大厅一组', '早班');
INSERT INTO TEAM(GNO, ANO, GNAME, Remark) VALUES('002', '001', '大厅二组', '晚班');
INSERT INTO TEAM(GNO, ANO, GNAME, Remark) VALUES('003', '002', '包厢服务组', '');
INSERT INTO TEAM(GNO, ANO, GNAME, Remark) VALUES('004', '003', '宴会组', '婚宴寿宴');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0001', '001', '赵丽', '', 80000000, '领班');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0002', '001', '孙浩', '', 50000000, '');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0003', '002', '周敏', '', 50000000, '');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0004', '003', '吴婷婷', '', 65000000, '包厢领班');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0005', '003', '郑凯', '', 45000000, '');
INSERT INTO GZRYB(ZYNO, GNO, NAME, OBNO, StandARD, Remark) VALUES('0006', '004', '冯雪', '', 120000000, '宴会经理');
