-- vavazavi reference rows, the same text for PostgreSQL and SQLite.
-- Codes below are relied on by the program: rename freely, do not renumber.

-- Function codes for the rights screen, in display order.
INSERT INTO MENU (MENUNO, MENUNAME, Valid, ORDERno) VALUES
    ('miDayOver', '日始日结', 1, 1),
    ('miOrderDishs', '接待预订', 1, 2),
    ('miOrderPos', '点菜收银', 1, 3),
    ('miPay', '银台交班', 1, 4),
    ('miPosSet', '收银设置', 1, 5),
    ('miBarOut', '吧厨出品', 1, 6),
    ('miOutQuery', '出品查询', 1, 7),
    ('miBarSet', '吧厨设置', 1, 8),
    ('miStore', '库存设置', 1, 9),
    ('miWL', '物流管理', 1, 10),
    ('miSell', '销售管理', 1, 11),
    ('miSupplyBalance', '供应商结算', 1, 12),
    ('miStoreStat', '库存统计', 1, 13),
    ('miQyStore', '库存查询', 1, 14),
    ('miWLUnit', '库存设置', 1, 15),
    ('miQySell', '销售分析', 1, 16),
    ('miQyDesk', '房台分析', 1, 17),
    ('miQyFood', '酒菜分析', 1, 18),
    ('miQyOper', '操作分析', 1, 19),
    ('miOrderStat', '业绩分析', 1, 20),
    ('miQyBill', '帐单查询', 1, 21),
    ('miQyOrder', '点单查询', 1, 22),
    ('miQyMem', '会员查询', 1, 23),
    ('miQyVip', '挂帐查询', 1, 24),
    ('miFoodSet', '酒菜设置', 1, 25),
    ('miDeskSet', '房台设置', 1, 26),
    ('miOtherSet', '其它设置', 1, 27),
    ('miRight', '员工权限', 1, 28),
    ('miOper', '员工业绩', 1, 29),
    ('miMember', '会员管理', 1, 30),
    ('miVip', '挂帐管理', 1, 31),
    ('miSysMantain', '系统维护', 1, 32),
    ('miNetManager', '网络管理', 1, 33),
    ('miDestoryOper', '注销用户', 1, 34),
    ('miRelogin', '重新登录', 1, 35),
    ('miUpdatePass', '修改口令', 1, 36),
    ('miExit', '退出系统', 1, 37),
    ('miHelp', '使用说明', 1, 38),
    ('miRefreshHelp', '快速入门', 1, 39),
    ('miOrderFood', '点菜', 1, 40),
    ('miXD', '续单', 1, 41),
    ('miChecked', '结帐', 1, 42),
    ('miUpdateOrder', '修改点单', 1, 43),
    ('miZD', '赠单', 1, 44),
    ('miReturnFood', '退单', 1, 45),
    ('miRebate', '折扣', 1, 46),
    ('miPrintTicket', '小票打印', 1, 47);

-- The first level. No operator here: the program creates one with a password hash.
INSERT INTO MANLEVEL (LNO, LNAME) VALUES
    ('001', '系统管理员');

-- Business open, no automatic day close, FirstTime 0 so the first main window sets BusiDate.
INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES
    ('DayOver', '0'),
    ('AutoDay', '0'),
    ('FirstTime', '0');

-- The bill rules match these names exactly, only 分时消费 is priced by segments.
INSERT INTO CONSUMETYPE (CONSUMENO, CONSUMENAME, isTime) VALUES
    ('01', '普通消费', 0),
    ('02', '最低消费', 0),
    ('03', '每人消费', 0),
    ('04', '小时消费', 0),
    ('05', '计时消费', 0),
    ('06', '分时消费', 1),
    ('07', '房间消费', 0),
    ('08', '茶位消费', 0),
    ('09', '客房消费', 0),
    ('10', '住宿消费', 0);

-- Payment kinds with a fixed meaning. Checkout also finds 挂帐 and 会员卡 by name.
INSERT INTO PAYSORT (PSNO, PSNAME) VALUES
    ('01', '现金'),
    ('10', '免单'),
    ('11', '挂帐'),
    ('12', '会员卡');

-- Starting dispatch types, the one code list here a venue may reshape.
INSERT INTO OUTTYPE (OUTNO, OUTNAME) VALUES
    ('01', '吧台'),
    ('02', '热菜厨房'),
    ('03', '凉菜厨房');

-- Station desk scopes: the whole code is compared with 0 and 1.
INSERT INTO SPECDESK (SDNO, SDNAME) VALUES
    ('0', '所有房台'),
    ('1', '指定部门'),
    ('2', '指定房台');

-- Ticket styles, compared as exact text.
INSERT INTO PRINTTICKET (PTNO, PTNAME) VALUES
    ('0', '不打印小票'),
    ('2', '单项小票(双栏)'),
    ('3', '单项小票(单栏)'),
    ('4', '流水清单'),
    ('5', '流水清单(三行)'),
    ('6', '单项小票加流水清单(双栏)'),
    ('7', '单项小票加流水清单(单栏)'),
    ('8', '单项小票带金额(双栏)'),
    ('9', '单项小票带金额(单栏)');

-- The receipt save knows exactly these three codes.
INSERT INTO REWARD (RWNO, RWNAME) VALUES
    ('001', '预定提成'),
    ('002', '指定提成'),
    ('003', '领班提成');

-- Screens rely on these four codes.
INSERT INTO FOODTYPE (FTNO, FTNAME) VALUES
    ('01', '配料'),
    ('02', '单品'),
    ('03', '合成'),
    ('04', '套餐');

-- Ingredients always belong to big category 9.
INSERT INTO BRANDSORT (BSNO, BSName) VALUES
    ('9', '配料');

-- The main store: opening stock and consumption documents default to it.
INSERT INTO STORE (STNO, STNAME) VALUES
    ('1', '主仓库');

-- Root of the supplier category tree, which cannot be deleted.
INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES
    (1, 0, '供应商');

-- Material document kinds, fixed by the document screens.
INSERT INTO DOCTYPE (DOCTYPENO, DOCTYPENAME) VALUES
    ('J', '进货单'),
    ('T', '退货单'),
    ('C', '调拨单'),
    ('R', '调入单'),
    ('B', '报损单');

-- The two layouts the bill printing knows.
INSERT INTO BILLSTYLE (StyleNO, StyleName) VALUES
    ('A4', 'A4'),
    ('58mm', '58mm');

-- The cashier settings only update these rows, so every item must exist.
-- The custom texts start empty and switched off.
INSERT INTO BILLCONTENTS (BNO, BName, Serial, isPrint, isDisplay) VALUES
    ('PrnDate', '打印营业日期', 1, 1, 1),
    ('NMNO', '打印班次', 2, 1, 1),
    ('ClientName', '打印客人姓名', 3, 1, 1),
    ('ClientCount', '打印客人人数', 4, 1, 1),
    ('DeskName', '打印房台名称', 5, 1, 1),
    ('XFLSH', '打印帐单编号', 6, 1, 1),
    ('OpenTime', '打印开台时间', 7, 1, 1),
    ('BalaTime', '打印结帐时间', 8, 1, 1),
    ('BalaOper', '打印结帐员工', 9, 1, 1),
    ('PayType', '打印付款方式', 10, 1, 1),
    ('PrnOrderDetail', '打印点单项目明细', 11, 1, 1),
    ('PrnCombineOrder', '合并点单项目', 12, 1, 1),
    ('PrnBandTotal', '打印大类合计', 13, 1, 1),
    ('PresentOrder', '打印赠单合计', 14, 1, 1),
    ('FoodMoney', '打印项目合计', 15, 1, 1),
    ('LowMoney', '打印最低消费', 16, 1, 1),
    ('RoomMoney', '打印房间费', 17, 1, 1),
    ('ServiceMoney', '打印服务费', 18, 1, 1),
    ('RebateMoney', '打印折扣金额', 19, 1, 1),
    ('Service', '打印服务费率', 20, 1, 1),
    ('Rebate', '打印折扣率', 21, 1, 1),
    ('TotalMoney', '打印应收金额', 22, 1, 1),
    ('TrueMoney', '打印实收金额', 23, 1, 1),
    ('PrnRebateDetail', '打印优惠明细', 24, 1, 1),
    ('PrnPayDetail', '打印付款明细', 25, 1, 1),
    ('PrnChangeDetail', '打印找零明细', 26, 1, 1),
    ('PrnMemInfo', '打印会员信息', 27, 1, 1),
    ('PrnMemBalance', '打印会员余额', 28, 1, 1),
    ('PrnOweInfo', '打印挂帐信息', 29, 1, 1),
    ('PrnOweBalance', '打印挂帐余额', 30, 1, 1),
    ('PrnCustomInfo1', '', 31, 0, 1),
    ('PrnCustomInfo2', '', 32, 0, 1);
