-- An evening in progress on the business date: eight parties seated in all four departments with
-- their orders confirmed, one of them settled and waiting to be cleared (大厅14), one settled and
-- reopened for more orders (大厅09); 大厅12 is out of service. The reserved rooms stay free.
-- Serials carry the business date and counters from 901, so that the numbers the cashiers draw
-- today (from 001) never meet them. Money and quantities in 1/10000.
INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, REMARK, BALAFLAG, ZYBH, ISSCOT, isMainDesk, NMNO, BNNO, CZDATE)
SELECT 'Y' || REPLACE(S.vrvalue, '-', '') || V.column1, date(S.vrvalue),
       CASE WHEN V.column2 = '' THEN NULL ELSE 'S' || REPLACE(S.vrvalue, '-', '') || V.column2 END,
       V.column3, V.column4, V.column5, V.column6, V.column7, V.column8, 0, V.column9, 0, 1, '03', V.column10, CURRENT_TIMESTAMP
FROM SYSVARIABLE S, (VALUES
    ('002901', '', '102', '01', 'A1021', 4, '张先生', '', NULL, '002'),
    ('002902', '', '103', '01', 'A1022', 3, '', '', NULL, '002'),
    ('002903', '002901', '109', '01', 'A1023', 6, '刘女士', '结帐后加单', NULL, '002'),
    ('002904', '002902', '114', '01', 'A1024', 10, '骏业公司', '公司聚餐', '0001', '002'),
    ('003901', '', '202', '02', 'B2021', 10, '黄总', '商务宴请', '0004', '003'),
    ('003902', '', '208', '03', 'B2022', 14, '李董', '答谢宴，酒水自带两瓶', '0004', '003'),
    ('003903', '', '302', '04', '', 2, '', '', NULL, '003'),
    ('003904', '', '401', '05', 'K4011', 8, '陈小姐', '生日派对，备蛋糕刀', NULL, '003')
) V
WHERE S.vrname = 'BusiDate';

UPDATE DESK SET STATUS = '1' WHERE DESKNO IN ('102', '103', '202', '208', '302', '401');
UPDATE DESK SET STATUS = '5' WHERE DESKNO = '109';
UPDATE DESK SET STATUS = '2' WHERE DESKNO = '114';
UPDATE DESK SET STATUS = '3' WHERE DESKNO = '112';

-- Confirmed lines at the menu's prices: line number, record, dish, quantity, type, printed at the
-- kitchen, served, commission employee, taste.
INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, SendFlag, PrintFlag, DisplayFlag, OutFlag)
SELECT V.column1, 'Y' || REPLACE(S.vrvalue, '-', '') || V.column2, CURRENT_TIMESTAMP, C.FOODNO, C.NAME, C.UNIT, C.PRICE, V.column4,
       CASE WHEN V.column5 = '赠单' THEN 0 ELSE C.PRICE * V.column4 / 10000 END,
       C.COST * V.column4 / 10000, 0, 0, V.column5, V.column9, '', V.column8, C.TC,
       CASE WHEN V.column5 = '赠单' THEN 0 ELSE C.PRICE * V.column4 / 10000 * C.TC / 100 END,
       1, 0, V.column6, 1, V.column7
FROM SYSVARIABLE S, CONTENTS C, (VALUES
    (1, '002901', '1001', 10000, '点单', 1, 1, NULL, ''),
    (2, '002901', '2001', 10000, '点单', 1, 1, NULL, ''),
    (3, '002901', '1301', 10000, '点单', 1, 0, NULL, '少油'),
    (4, '002901', '6001', 10000, '点单', 0, 0, NULL, ''),
    (5, '002901', '5101', 40000, '点单', 1, 1, NULL, '冰镇'),
    (6, '002902', '3001', 20000, '点单', 1, 1, NULL, ''),
    (7, '002902', '3002', 10000, '点单', 1, 1, NULL, ''),
    (8, '002902', '3101', 10000, '点单', 1, 0, NULL, ''),
    (9, '002902', '4002', 7500, '点单', 0, 0, NULL, '白灼'),
    (10, '002903', '2002', 10000, '点单', 1, 1, NULL, ''),
    (11, '002903', '1101', 10000, '点单', 1, 1, NULL, '微辣'),
    (12, '002903', '1202', 10000, '点单', 1, 1, NULL, ''),
    (13, '002903', '5101', 60000, '点单', 1, 1, NULL, ''),
    (14, '002903', '1304', 10000, '点单', 0, 0, NULL, ''),
    (15, '002904', '2006', 10000, '点单', 1, 1, '0001', ''),
    (16, '002904', '4006', 10000, '点单', 1, 1, '0001', '清蒸'),
    (17, '002904', '1004', 10000, '点单', 1, 1, '0001', ''),
    (18, '002904', '1003', 10000, '点单', 1, 1, '0001', ''),
    (19, '002904', '1305', 10000, '点单', 1, 1, '0001', ''),
    (20, '002904', '6001', 20000, '点单', 1, 1, '0001', ''),
    (21, '002904', '5003', 20000, '点单', 1, 1, '0001', ''),
    (22, '002904', '2105', 10000, '赠单', 1, 1, '0001', ''),
    (23, '003901', '5001', 10000, '点单', 1, 1, '0004', ''),
    (24, '003901', '2002', 10000, '点单', 1, 1, '0004', ''),
    (25, '003901', '4001', 15000, '点单', 1, 1, '0004', '清蒸'),
    (26, '003901', '1005', 10000, '点单', 1, 0, '0004', ''),
    (27, '003901', '1201', 100000, '点单', 1, 1, '0004', ''),
    (28, '003901', '1302', 10000, '点单', 0, 0, '0004', ''),
    (29, '003902', '5002', 20000, '点单', 1, 1, '0004', ''),
    (30, '003902', '4005', 22000, '点单', 1, 0, '0004', '姜葱焗'),
    (31, '003902', '2006', 10000, '点单', 1, 1, '0004', ''),
    (32, '003902', '1104', 10000, '点单', 0, 0, '0004', ''),
    (33, '003902', '1203', 140000, '点单', 1, 1, '0004', ''),
    (34, '003903', '3001', 10000, '点单', 1, 1, NULL, ''),
    (35, '003903', '3007', 10000, '点单', 1, 0, NULL, ''),
    (36, '003903', '5201', 20000, '点单', 1, 1, NULL, '走冰'),
    (37, '003904', '5101', 120000, '点单', 1, 1, NULL, ''),
    (38, '003904', '2007', 10000, '点单', 1, 1, NULL, ''),
    (39, '003904', '2105', 20000, '点单', 1, 1, NULL, ''),
    (40, '003904', '3104', 10000, '点单', 0, 0, NULL, '')
) V
WHERE S.vrname = 'BusiDate' AND C.FOODNO = V.column3;

-- The next line number continues after the evening's lines.
INSERT INTO ORDERID (K, ID) VALUES (1, 40) ON CONFLICT (K) DO UPDATE SET ID = 40;

-- Receipts of the two settled bills, awaiting the shift handover: 大厅14 paid 722 in cash and
-- WeChat; 大厅09 paid 294 before the guests ordered more.
INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, SCOT, PRESENT, REWARDMONEY, COST, OrderReward, Remark, PAYFLAG, NMNO, BNNO, CZDATE)
SELECT 'S' || REPLACE(S.vrvalue, '-', '') || V.column1, date(S.vrvalue), V.column2, V.column2, V.column2, 0, 0, 0, 0, 0, 0, V.column3, V.column4, V.column5, 0, V.column6, 0, '03', '002', CURRENT_TIMESTAMP
FROM SYSVARIABLE S, (VALUES
    ('002901', 2940000, 0, 67800, 1276000, '现金'),
    ('002902', 7220000, 120000, 246000, 3746000, '现金 微信支付')
) V
WHERE S.vrname = 'BusiDate';

INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY)
SELECT 'S' || REPLACE(S.vrvalue, '-', '') || V.column1, V.column2, V.column3
FROM SYSVARIABLE S, (VALUES
    ('002901', '01', 2940000),
    ('002902', '01', 2220000),
    ('002902', '03', 5000000)
) V
WHERE S.vrname = 'BusiDate';
