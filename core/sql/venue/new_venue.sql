-- What every new venue starts with besides the reference rows, named as the demo names them:
-- the consumption mode an opened desk falls back to, the shifts, the common units and the
-- payment kinds most venues take. All can be renamed or deleted in the setup screens.
INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE, MINMONEY, RATE, OVERRATE, SPECRATE, SPECOVERRATE, MANARATE, MANAOVERRATE) VALUES
    ('00', '普通消费', '01', 0, 0, 0, 0, 0, 0, 0, 0, 0);

INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES
    ('01', '早市'),
    ('02', '午市'),
    ('03', '晚市');

INSERT INTO PAYSORT (PSNO, PSNAME) VALUES
    ('02', '银行卡'),
    ('03', '微信支付'),
    ('04', '支付宝');

INSERT INTO SYSCODELIST (LSTNO, LSTITEM, LSTNAME, LSTSCRIPT) VALUES
    ('UNIT', '01', '例', ''),
    ('UNIT', '02', '份', ''),
    ('UNIT', '03', '只', ''),
    ('UNIT', '04', '斤', ''),
    ('UNIT', '05', '瓶', ''),
    ('UNIT', '06', '罐', ''),
    ('UNIT', '07', '笼', ''),
    ('UNIT', '08', '位', ''),
    ('UNIT', '09', '碟', ''),
    ('UNIT', '10', '煲', ''),
    ('UNIT', '11', '壶', ''),
    ('UNIT', '12', '碗', ''),
    ('UNIT', '13', '条', ''),
    ('UNIT', '14', '包', ''),
    ('UNIT', '15', '套', ''),
    ('UNIT', '16', '个', '');
