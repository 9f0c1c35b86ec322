-- Sample code tables beside what every new venue gets: a payment kind, taste and preparation
-- notes, a late shift and kinds of other income.
INSERT INTO PAYSORT (PSNO, PSNAME) VALUES
    ('05', '代金券');

INSERT INTO DISHSORT (DSNO, DSName) VALUES
    ('01', '少辣'),
    ('02', '微辣'),
    ('03', '中辣'),
    ('04', '不要辣'),
    ('05', '不要葱'),
    ('06', '不要香菜'),
    ('07', '不要蒜'),
    ('08', '少盐'),
    ('09', '少油'),
    ('10', '清淡'),
    ('11', '走糖'),
    ('12', '走冰');

INSERT INTO MAKESORT (MSNO, MSName) VALUES
    ('01', '清蒸'),
    ('02', '白灼'),
    ('03', '红烧'),
    ('04', '椒盐'),
    ('05', '豉汁蒸'),
    ('06', '避风塘'),
    ('07', '姜葱焗'),
    ('08', '蒜蓉蒸'),
    ('09', '啫啫煲'),
    ('10', '上汤'),
    ('11', '干炒'),
    ('12', '老火煲汤');

INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES
    ('04', '夜宵');

INSERT INTO OTHERRECESORT (ORNO, ORNAME) VALUES
    ('01', '开瓶费'),
    ('02', '存包费'),
    ('03', '停车费'),
    ('04', '罚款'),
    ('05', '场地租金'),
    ('06', '门票'),
    ('07', '废品回收');
