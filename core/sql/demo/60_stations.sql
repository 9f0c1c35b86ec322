-- Dispatch stations of the demo venue: the bar and the hot kitchen serve every desk, the cold
-- kitchen serves the hall and its counter upstairs the other desks, so every dish of every desk
-- has a station. The workstation that creates the demo handles them all (LOCALOUTROOMSET, bound
-- to its computer name by the program); others are set in "吧厨设置", tab "本地设置".
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO) VALUES('01', '吧台出品', '01', '4', 1, '0', '', '1');
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO) VALUES('02', '热菜厨房', '02', '2', 1, '0', '', '1');
-- The hall department when there is one, else the first department; every desk without any.
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO)
SELECT '03', '凉菜间', '03', '3', 2, CASE WHEN H.DEPARTNO IS NULL THEN '0' ELSE '1' END, COALESCE(H.DEPARTNO, ''), '1'
FROM (SELECT COALESCE(MIN(CASE WHEN DSName LIKE '%大厅%' THEN DEPARTNO END), MIN(DEPARTNO)) AS DEPARTNO FROM DEPARTSORT) H;
-- The cold dishes of the desks outside the hall, listed by hand; none when 03 serves every desk.
INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO) VALUES('04', '包厢凉菜', '03', '3', 1, '2', '', '1');
-- Desk lists as a save in the settings window builds them: ID is the station code, "-" and the desk.
INSERT INTO OUTDESK(ID, OSNO, DESKNO)
SELECT R.OSNO || '-' || D.DESKNO, R.OSNO, D.DESKNO FROM OUTROOMSET R, DESK D
WHERE R.SDNO = '0' OR (R.SDNO = '1' AND D.DEPARTNO = R.DEPARTNO);
INSERT INTO OUTDESK(ID, OSNO, DESKNO)
SELECT '04-' || D.DESKNO, '04', D.DESKNO FROM OUTROOMSET R, DESK D
WHERE R.OSNO = '03' AND R.SDNO = '1' AND D.DEPARTNO <> R.DEPARTNO;
-- Every station has a kitchen screen beside its tickets.
UPDATE OUTROOMSET SET SCREENMODE = 2;
