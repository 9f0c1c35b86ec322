-- The desk analysis: one row per settled bill, under the desk and department of its main record,
-- with the settlement day as "mm/dd". A desk without a department sorts as the empty one.
CREATE VIEW vwSellConsume AS
SELECT COALESCE(B.DEPARTNO, '') AS DEPARTNO, P.DSName AS DSNAME, to_char(B.CZDATE, 'MM/DD') AS CZDATE,
       B.XFLSH, B.SKLSH, K.NAME AS DESKNAME, B.CLIENTCOUNT, B.FOOD, B.LOW, B.ROOM, B.SECIVE, B.REBATE, B.SCOT,
       B.TOTALMONEY, B.TRUEMONEY, B.Remark AS REMARK, B.COST, B.BusiDate
  FROM vwSettledBill B
  LEFT JOIN DESK K ON K.DESKNO = B.DESKNO
  LEFT JOIN DEPARTSORT P ON P.DEPARTNO = B.DEPARTNO;

-- The dish analysis: one row per confirmed line of a cleared record of a settled bill, with the
-- operator who opened the record. Returns are stored negative, so the counts and amounts of a
-- dish sum to net figures; a gift is worth its price though it is charged nothing.
CREATE VIEW vwSellFood AS
SELECT O.BNNO, L.FOODNO, COALESCE(C.NAME, L.NAME) AS NAME, COALESCE(C.UNIT, L.UNIT) AS UNIT,
       L.ORDERCOUNT AS CNT,
       CASE WHEN L.TYPE = '点单' THEN L.ORDERCOUNT ELSE 0 END AS ORDERCNT,
       CASE WHEN L.TYPE = '赠单' THEN L.ORDERCOUNT ELSE 0 END AS PRESENTCNT,
       CASE WHEN L.TYPE = '退单' THEN L.ORDERCOUNT ELSE 0 END AS RETRUNCNT,
       CASE WHEN L.TYPE = '退赠' THEN L.ORDERCOUNT ELSE 0 END AS RETRUNPRESENTCNT,
       CASE WHEN L.TYPE IN ('赠单', '退赠') THEN L.PRICE * L.ORDERCOUNT / 10000 ELSE 0 END AS PRESENTMONEY,
       L.PRICE * L.ORDERCOUNT / 10000 AS TOTALMONEY,
       CASE WHEN L.TYPE IN ('赠单', '退赠') THEN 0 ELSE L.TOTALMONEY END AS SellMoney,
       L.COST, L.BusiDate, L.DEPARTNO AS DepartNO, L.NMNO,
       COALESCE(S.BSNO, '') AS BSNO, G.BSName AS BSNAME, COALESCE(C.SSNO, '') AS SSNO, S.SSName AS SSNAME,
       S.OUTNO
  FROM vwBillLine L
  JOIN vwOpenRecord O ON O.XFLSH = L.XFLSH
  LEFT JOIN CONTENTS C ON C.FOODNO = L.FOODNO
  LEFT JOIN SPECSORT S ON S.SSNO = C.SSNO
  LEFT JOIN BRANDSORT G ON G.BSNO = S.BSNO;
