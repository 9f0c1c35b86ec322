-- Years whose every month is summed: SUMFOOD and SUMSTAFF then also hold a row per year
-- (MONTHLY = 2, BusiDate its first day), so an analysis over a decade reads ten years' rows.
CREATE TABLE SUMYEAR (
    FIRSTDAY TEXT NOT NULL PRIMARY KEY CHECK (length(FIRSTDAY) <= 10),
    LASTDAY TEXT NOT NULL CHECK (length(LASTDAY) <= 10)
);

-- The close finds the days it is summing (PENDING 1) among years of summed days.
CREATE INDEX IX_SUMDAY_PENDING ON SUMDAY (BusiDate) WHERE PENDING = 1;
