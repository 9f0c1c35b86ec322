-- Lengths the columns added by ALTER TABLE in earlier steps were missing. SQLite cannot add a CHECK
-- to a column it already has, and rebuilding the table would rewrite every kept bill and fail on any
-- row kept before; so triggers refuse a longer value from now on, and the rows already kept stay as
-- they are. An update is checked only where it sets one of these columns, so an older row never
-- blocks a change of another column.
CREATE TRIGGER SUMSETTLED_LENGTHS_INSERT BEFORE INSERT ON SUMSETTLED
WHEN length(NEW.SKLSH) > 15 OR length(NEW.BNNO) > 3 OR length(NEW.CARDNO) > 15 OR length(NEW.VIPNO) > 15
  OR length(NEW.Remark) > 50 OR length(NEW.XFLSH) > 15 OR length(NEW.DESKNO) > 3 OR length(NEW.DEPARTNO) > 3
  OR length(NEW.DOCNO) > 15 OR length(NEW.CLIENTNAME) > 20 OR length(NEW.ORDERNO) > 3 OR length(NEW.ZYBH) > 4
  OR length(NEW.REWARD) > 3 OR length(NEW.CSNO) > 3 OR length(NEW.SERVICEPRECENT) > 3
  OR length(NEW.REBATERATE) > 3 OR length(NEW.OPENREMARK) > 200
BEGIN SELECT RAISE(ABORT, 'CHECK constraint failed: a text too long for SUMSETTLED'); END;
CREATE TRIGGER SUMSETTLED_LENGTHS_UPDATE
BEFORE UPDATE OF SKLSH, BNNO, CARDNO, VIPNO, Remark, XFLSH, DESKNO, DEPARTNO, DOCNO, CLIENTNAME, ORDERNO, ZYBH,
                 REWARD, CSNO, SERVICEPRECENT, REBATERATE, OPENREMARK ON SUMSETTLED
WHEN length(NEW.SKLSH) > 15 OR length(NEW.BNNO) > 3 OR length(NEW.CARDNO) > 15 OR length(NEW.VIPNO) > 15
  OR length(NEW.Remark) > 50 OR length(NEW.XFLSH) > 15 OR length(NEW.DESKNO) > 3 OR length(NEW.DEPARTNO) > 3
  OR length(NEW.DOCNO) > 15 OR length(NEW.CLIENTNAME) > 20 OR length(NEW.ORDERNO) > 3 OR length(NEW.ZYBH) > 4
  OR length(NEW.REWARD) > 3 OR length(NEW.CSNO) > 3 OR length(NEW.SERVICEPRECENT) > 3
  OR length(NEW.REBATERATE) > 3 OR length(NEW.OPENREMARK) > 200
BEGIN SELECT RAISE(ABORT, 'CHECK constraint failed: a text too long for SUMSETTLED'); END;

CREATE TRIGGER DAYCONSUME_LENGTHS_INSERT BEFORE INSERT ON DAYCONSUME
WHEN length(NEW.STOCKSTNO) > 3 OR length(NEW.STOCKDATE) > 10
BEGIN SELECT RAISE(ABORT, 'CHECK constraint failed: a text too long for DAYCONSUME'); END;
CREATE TRIGGER DAYCONSUME_LENGTHS_UPDATE BEFORE UPDATE OF STOCKSTNO, STOCKDATE ON DAYCONSUME
WHEN length(NEW.STOCKSTNO) > 3 OR length(NEW.STOCKDATE) > 10
BEGIN SELECT RAISE(ABORT, 'CHECK constraint failed: a text too long for DAYCONSUME'); END;
