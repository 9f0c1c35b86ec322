-- Sums of finished days: the analyses read a few rows a day from these instead of every bill and
-- line. A day is summed once nothing of it is left in the working tables (SUMDAY holds the days
-- summed); a day not summed yet is read from the views as before.
CREATE TABLE SUMDAY (
    BusiDate TEXT NOT NULL PRIMARY KEY CHECK (length(BusiDate) <= 10),
    PENDING SMALLINT NOT NULL DEFAULT 0
);

-- Settled bills by day, shift and department ('' where the bill has none).
CREATE TABLE SUMBILL (
    BusiDate TEXT NOT NULL CHECK (length(BusiDate) <= 10),
    NMNO TEXT NOT NULL DEFAULT '',
    DEPARTNO TEXT NOT NULL DEFAULT '',
    BILLS BIGINT NOT NULL DEFAULT 0,
    GUESTS BIGINT NOT NULL DEFAULT 0,
    FOOD BIGINT NOT NULL DEFAULT 0,
    SPEC BIGINT NOT NULL DEFAULT 0,
    LOW BIGINT NOT NULL DEFAULT 0,
    ROOM BIGINT NOT NULL DEFAULT 0,
    SERVICE BIGINT NOT NULL DEFAULT 0,
    REBATE BIGINT NOT NULL DEFAULT 0,
    TOTAL BIGINT NOT NULL DEFAULT 0,
    RECEIVED BIGINT NOT NULL DEFAULT 0,
    SCOT BIGINT NOT NULL DEFAULT 0,
    REWARD BIGINT NOT NULL DEFAULT 0,
    COST BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IX_SUMBILL_DATE ON SUMBILL (BusiDate);

-- Payment lines of those bills by payment kind.
CREATE TABLE SUMPAY (
    BusiDate TEXT NOT NULL CHECK (length(BusiDate) <= 10),
    NMNO TEXT NOT NULL DEFAULT '',
    DEPARTNO TEXT NOT NULL DEFAULT '',
    PSNO TEXT NOT NULL DEFAULT '',
    PAYS BIGINT NOT NULL DEFAULT 0,
    AMOUNT BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IX_SUMPAY_DATE ON SUMPAY (BusiDate);

-- Their lines by big category as the menu had it when the day was summed.
CREATE TABLE SUMBAND (
    BusiDate TEXT NOT NULL CHECK (length(BusiDate) <= 10),
    NMNO TEXT NOT NULL DEFAULT '',
    DEPARTNO TEXT NOT NULL DEFAULT '',
    BSNO TEXT NOT NULL DEFAULT '',
    AMOUNT BIGINT NOT NULL DEFAULT 0,
    COST BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IX_SUMBAND_DATE ON SUMBAND (BusiDate);
