-- Reservations for the coming days, mostly for the private rooms. Their dates are written as if
-- today were 2000-01-01 (2000-01-02 is tomorrow); the demo set-up moves them onto the calendar of
-- the day the demo database is made. One more for tonight in a room that is still free.
INSERT INTO ORDERDISHES (ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, CLIENTUNIT, REMARK, czDATE, BNNO, Valid) VALUES
    ('20240102093015', '203', '荷花厅', '周丽华', 10, '2000-01-01', '18:00:00', '13710426688', '', '同学聚会，需卡拉OK', CURRENT_TIMESTAMP, '002', 1),
    ('20240102094120', '202', '芙蓉厅', '郑国栋', 12, '2000-01-02', '18:30:00', '13543217890', '广州市华信电子有限公司', '年终答谢宴，订两围标准宴', CURRENT_TIMESTAMP, '002', 1),
    ('20240102101502', '208', '富豪厅', '罗振华', 16, '2000-01-02', '19:00:00', '13902276543', '珠江建材集团', '预订龙虾两只，酒水自带', CURRENT_TIMESTAMP, '003', 1),
    ('20240102104833', '107', '大厅07', '吴女士', 6, '2000-01-02', '12:00:00', '13822104455', '', '带婴儿车', CURRENT_TIMESTAMP, '003', 1),
    ('20240102110210', '204', '兰花厅', '谢志明', 8, '2000-01-03', '18:30:00', '18620873321', '', '生日宴，备长寿面', CURRENT_TIMESTAMP, '002', 1),
    ('20240102113527', '205', '桂花厅', '冯晓雯', 10, '2000-01-04', '19:00:00', '13416598820', '市第三中学', '退休教师聚餐，菜色清淡', CURRENT_TIMESTAMP, '003', 1),
    ('20240102140906', '207', '帝皇厅', '邓建华', 16, '2000-01-06', '18:00:00', '13600012288', '恒达物流有限公司', '婚宴答谢，需布置鲜花', CURRENT_TIMESTAMP, '002', 1),
    ('20240102152244', '302', '雅座2', '曾小姐', 2, '2000-01-03', '20:00:00', '15918826677', '', '', CURRENT_TIMESTAMP, '003', 1),
    ('20240102160318', '401', 'KTV1号房', '苏文杰', 8, '2000-01-08', '21:00:00', '13798045566', '', '公司年会后续场', CURRENT_TIMESTAMP, '002', 1);
