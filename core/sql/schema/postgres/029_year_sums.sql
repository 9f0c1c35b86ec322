-- Years whose every month is summed: SUMFOOD and SUMSTAFF then also hold a row per year
-- (MONTHLY = 2, BusiDate its first day), so an analysis over a decade reads ten years' rows.
CREATE TABLE SUMYEAR (
    FIRSTDAY DATE NOT NULL PRIMARY KEY,
    LASTDAY DATE NOT NULL
);
