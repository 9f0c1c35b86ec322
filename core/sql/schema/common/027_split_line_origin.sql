-- A row made by moving part of a line's quantity to another part names the line it came from, so
-- taking the split back makes the line one row again.
ALTER TABLE DAYCONSUME ADD COLUMN SPLITFROM INTEGER;
