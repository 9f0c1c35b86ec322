-- Reservations taken for this evening: pending (Valid 1), so the desk maps show these desks as
-- reserved until the guests arrive and the reservation is taken over at opening.
INSERT INTO ORDERDISHES (ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, CLIENTUNIT, REMARK, czDATE, BNNO, Valid) VALUES
    ('20240101091502', '201', '牡丹厅', '陈美玲', 12, CURRENT_DATE, '18:30:00', '13802581234', '华南贸易有限公司', '陈老太八十大寿，备寿桃一盘', CURRENT_TIMESTAMP, '002', 1),
    ('20240101102011', '207', '帝皇厅', '黄志强', 16, CURRENT_DATE, '19:00:00', '13926035678', '粤海地产集团', '商务宴请，需投影仪', CURRENT_TIMESTAMP, '002', 1),
    ('20240101110533', '105', '大厅05', '林小姐', 4, CURRENT_DATE, '12:00:00', '13660219876', '', '靠窗座位', CURRENT_TIMESTAMP, '003', 1),
    ('20240101143048', '301', '雅座1', '梁家豪', 2, CURRENT_DATE, '20:00:00', '18922704411', '', '', CURRENT_TIMESTAMP, '003', 1),
    ('20240101151220', '201', '牡丹厅', '何先生', 10, CURRENT_DATE, '21:00:00', '13535106622', '', '晚场，如寿宴未散请电话联系', CURRENT_TIMESTAMP, '003', 1);
