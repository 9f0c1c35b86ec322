-- The guests' phones tonight: 大厅03 sent an order a waiter has not confirmed yet, 大厅02 called for a
-- waiter. Prices as the menu shows them; quantities in 1/10000.
INSERT INTO GUESTORDER (DESKNO, CLIENTID, XFLSH, STATE, CZDATE)
SELECT '103', 'a3f9c2e17b5d4e08', 'Y' || REPLACE(S.vrvalue, '-', '') || '002902', 0, CURRENT_TIMESTAMP
FROM SYSVARIABLE S WHERE S.vrname = 'BusiDate';

INSERT INTO GUESTORDERLINE (DESKNO, CLIENTID, LINENO, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, REMARK)
SELECT '103', 'a3f9c2e17b5d4e08', V.column1, C.FOODNO, C.NAME, C.UNIT, C.PRICE, V.column3, V.column4
FROM CONTENTS C, (VALUES
    (1, '1001', 10000, '少辣'),
    (2, '1301', 10000, NULL),
    (3, '3101', 20000, NULL)
) V WHERE C.FOODNO = V.column2;

INSERT INTO GUESTCALL (DESKNO, CALLTIME) VALUES ('102', CURRENT_TIMESTAMP);
