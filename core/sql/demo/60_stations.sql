-- Dispatch stations of the demo venue: the bar and the hot kitchen serve every desk, the cold
-- kitchen serves the hall. Which workstation handles which station (LOCALOUTROOMSET) is set
-- on each computer in "吧厨设置", tab "本地设置".
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO) VALUES('01', '吧台出品', '01', '4', 1, '0', '', '1');
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO) VALUES('02', '热菜厨房', '02', '2', 1, '0', '', '1');
-- The hall department when there is one, else the first department; every desk without any.
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO)
SELECT '03', '凉菜间', '03', '3', 2, CASE WHEN H.DEPARTNO IS NULL THEN '0' ELSE '1' END, COALESCE(H.DEPARTNO, ''), '1'
FROM (SELECT COALESCE(MIN(CASE WHEN DSName LIKE '%大厅%' THEN DEPARTNO END), MIN(DEPARTNO)) AS DEPARTNO FROM DEPARTSORT) H;
-- Desk lists as a save in the settings window builds them: ID is the station code, "-" and the desk.
INSERT INTO OUTDESK(ID, OSNO, DESKNO)
SELECT R.OSNO || '-' || D.DESKNO, R.OSNO, D.DESKNO FROM OUTROOMSET R, DESK D
WHERE R.SDNO = '0' OR (R.SDNO = '1' AND D.DEPARTNO = R.DEPARTNO);
