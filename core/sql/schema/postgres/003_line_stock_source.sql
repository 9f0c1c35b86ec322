-- Where confirming a line took its day stock from (store and business date of the DAYJZB row),
-- so that a forced clear gives it back to that row, whichever workstation clears.
ALTER TABLE DAYCONSUME ADD COLUMN STOCKSTNO VARCHAR(3);
ALTER TABLE DAYCONSUME ADD COLUMN STOCKDATE DATE;
