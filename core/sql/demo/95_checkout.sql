-- Bills of the evening already paid and waiting to be cleared: 大厅06 in cash, 大厅07 in cash and
-- WeChat, 大厅08 by Alipay, 兰花厅 by the member card 880001 with the rest in cash, 雅座3 on the
-- credit account GZ001. Each card and account moves by a relative update and its movement row, so
-- its balance stays the sum of its movements. The tables were charged at the ordinary sort, so each
-- receipt is the sum of its lines. Money and quantities in 1/10000.
INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, REMARK, CARDNO, BALAFLAG, ISSCOT, isMainDesk, NMNO, BNNO, CZDATE)
SELECT 'Y' || REPLACE(S.vrvalue, '-', '') || V.column1, date(S.vrvalue), 'S' || REPLACE(S.vrvalue, '-', '') || V.column2,
       V.column3, V.column4, V.column5, V.column6, V.column7, V.column8, V.column9, 0, 0, 1, '03', V.column10, CURRENT_TIMESTAMP
FROM SYSVARIABLE S, (VALUES
    ('002905', '002903', '106', '00', 'A1061', 2, NULL, NULL, NULL, '002'),
    ('002906', '002904', '107', '00', 'A1071', 4, '周先生', NULL, NULL, '002'),
    ('002907', '002905', '108', '00', 'A1081', 3, NULL, NULL, NULL, '002'),
    ('003905', '003901', '204', '00', 'B2041', 6, '林女士', '会员', '880001', '003'),
    ('003906', '003902', '303', '00', 'C3031', 4, '华信公司', '挂帐', NULL, '003')
) V
WHERE S.vrname = 'BusiDate';

UPDATE DESK SET STATUS = '2' WHERE DESKNO IN ('106', '107', '108', '204', '303');

INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, SendFlag, PrintFlag, DisplayFlag, OutFlag)
SELECT V.column1, 'Y' || REPLACE(S.vrvalue, '-', '') || V.column2, CURRENT_TIMESTAMP, C.FOODNO, C.NAME, C.UNIT, C.PRICE, V.column4,
       C.PRICE * V.column4 / 10000, C.COST * V.column4 / 10000, 0, 0, '点单', '', '', NULL, C.TC,
       C.PRICE * V.column4 / 10000 * C.TC / 100, 1, 0, 1, 1, 1
FROM SYSVARIABLE S, CONTENTS C, (VALUES
    (41, '002905', '1001', 10000),
    (42, '002905', '6001', 10000),
    (43, '002906', '2001', 10000),
    (44, '002906', '1101', 10000),
    (45, '002906', '1301', 10000),
    (46, '002906', '5101', 40000),
    (47, '002907', '3001', 20000),
    (48, '002907', '3002', 10000),
    (49, '003905', '2002', 10000),
    (50, '003905', '1202', 10000),
    (51, '003905', '1301', 10000),
    (52, '003906', '3001', 10000),
    (53, '003906', '3002', 10000),
    (54, '003906', '6001', 10000)
) V
WHERE S.vrname = 'BusiDate' AND C.FOODNO = V.column3;

INSERT INTO ORDERID (K, ID) VALUES (1, 54) ON CONFLICT (K) DO UPDATE SET ID = 54;

-- The receipts carry the sums of their lines: 80, 224, 92, 164 and 92.
INSERT INTO RECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, SCOT, PRESENT, REWARDMONEY, COST, OrderReward, Remark, PAYFLAG, NMNO, BNNO, CZDATE)
SELECT O.SKLSH, O.BusiDate, O.CARDNO, V.column2, SUM(D.TOTALMONEY), SUM(D.TOTALMONEY), SUM(D.TOTALMONEY), 0, 0, 0, 0, 0, 0, 0, 0,
       SUM(D.COST), SUM(D.REWARDMONEY), V.column3, 0, '03', O.BNNO, CURRENT_TIMESTAMP
FROM SYSVARIABLE S, OPENDESK O, DAYCONSUME D, (VALUES
    ('002905', NULL, '现金:80;'),
    ('002906', NULL, '现金:74;微信支付:150;'),
    ('002907', NULL, '支付宝:92;'),
    ('003905', NULL, '现金:14;会员卡:150;'),
    ('003906', 'GZ001', '挂帐:92;')
) V
WHERE S.vrname = 'BusiDate' AND O.XFLSH = 'Y' || REPLACE(S.vrvalue, '-', '') || V.column1 AND D.XFLSH = O.XFLSH
GROUP BY O.SKLSH, O.BusiDate, O.CARDNO, O.BNNO, V.column2, V.column3;

INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY)
SELECT 'S' || REPLACE(S.vrvalue, '-', '') || V.column1, V.column2, V.column3
FROM SYSVARIABLE S, (VALUES
    ('002903', '01', 800000),
    ('002904', '01', 740000),
    ('002904', '03', 1500000),
    ('002905', '04', 920000),
    ('003901', '01', 140000),
    ('003901', '12', 1500000),
    ('003902', '11', 920000)
) V
WHERE S.vrname = 'BusiDate';

-- The card and the account pay through their movements; nothing moves for a card or an account
-- the venue does not have.
INSERT INTO ACCOUNTMOVE (ACCKIND, ACCNO, MOVEKIND, BALANCE, CONSUMED, VISITS, PSNO, SKLSH, BNNO, CZDATE)
SELECT 'M', M.CARDNO, 'P', -1500000, 1500000, 1, '12', 'S' || REPLACE(S.vrvalue, '-', '') || '003901', '003', CURRENT_TIMESTAMP
FROM SYSVARIABLE S, BMEMBER M
WHERE S.vrname = 'BusiDate' AND M.CARDNO = '880001';
UPDATE BMEMBER SET RemainMoney = RemainMoney - 1500000, CONSUMEMONEY = CONSUMEMONEY + 1500000, BUYTIME = BUYTIME + 1
WHERE CARDNO = '880001';

INSERT INTO ACCOUNTMOVE (ACCKIND, ACCNO, MOVEKIND, BALANCE, CONSUMED, VISITS, PSNO, SKLSH, BNNO, CZDATE)
SELECT 'V', A.VIPNO, 'P', 920000, 920000, 1, '11', 'S' || REPLACE(S.vrvalue, '-', '') || '003902', '003', CURRENT_TIMESTAMP
FROM SYSVARIABLE S, VIPMEMBER A
WHERE S.vrname = 'BusiDate' AND A.VIPNO = 'GZ001';
UPDATE VIPMEMBER SET OWEMONEY = OWEMONEY + 920000, CONSUMEMONEY = CONSUMEMONEY + 920000, BUYTIME = BUYTIME + 1
WHERE VIPNO = 'GZ001';
