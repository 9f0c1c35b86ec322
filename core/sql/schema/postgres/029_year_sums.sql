-- Years whose every month is summed: SUMFOOD and SUMSTAFF then also hold a row per year
-- (MONTHLY = 2, BusiDate its first day), so an analysis over a decade reads ten years' rows.
CREATE TABLE SUMYEAR (
    FIRSTDAY DATE NOT NULL PRIMARY KEY,
    LASTDAY DATE NOT NULL
);

-- The close finds the days it is summing (PENDING 1) among years of summed days.
CREATE INDEX IX_SUMDAY_PENDING ON SUMDAY (BusiDate) WHERE PENDING = 1;
