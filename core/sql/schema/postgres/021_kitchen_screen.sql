-- The kitchen screen of a station: whether the station works on paper tickets (0), on the screen
-- alone (1) or on both (2), the minutes after which a card turns amber and red, and whether a new
-- card sounds.
ALTER TABLE OUTROOMSET ADD COLUMN SCREENMODE SMALLINT NOT NULL DEFAULT 0 CHECK (SCREENMODE IN (0, 1, 2));
ALTER TABLE OUTROOMSET ADD COLUMN WARNMINUTES INTEGER NOT NULL DEFAULT 10;
ALTER TABLE OUTROOMSET ADD COLUMN LATEMINUTES INTEGER NOT NULL DEFAULT 20;
ALTER TABLE OUTROOMSET ADD COLUMN SCREENSOUND SMALLINT NOT NULL DEFAULT 1 CHECK (SCREENSOUND IN (0, 1));

-- When the front desk last hurried the line (催菜); empty when never.
ALTER TABLE DAYCONSUME ADD COLUMN HURRYTIME TIMESTAMP(0);

-- A line served out ("出品", on the board or bumped on a screen): from its order to the bump is its
-- preparation time. The day close moves the line to CONSUME, so what the analysis needs is kept here
-- with the line's key there (serial and ID). A recall deletes the row.
CREATE TABLE KITCHENBUMP (
    XFLSH VARCHAR(15) NOT NULL,
    ID INTEGER NOT NULL,
    BusiDate DATE,
    OSNO VARCHAR(3),
    FOODNO VARCHAR(8),
    NAME VARCHAR(20),
    ORDERCOUNT BIGINT NOT NULL DEFAULT 0,
    ORDERTIME TIMESTAMP(0) NOT NULL,
    BUMPTIME TIMESTAMP(0) NOT NULL,
    PRIMARY KEY (XFLSH, ID)
);
CREATE INDEX IX_KITCHENBUMP_BUSIDATE ON KITCHENBUMP (BusiDate);
CREATE INDEX IX_KITCHENBUMP_OSNO_BUMPTIME ON KITCHENBUMP (OSNO, BUMPTIME);

-- The kitchen screen and the preparation time analysis are functions of their own on the rights
-- screen.
INSERT INTO MENU (MENUNO, MENUNAME, Valid, ORDERno) VALUES
    ('miKitchenScreen', '厨房显示屏', 1, 48),
    ('miQyPrepTime', '出品时间分析', 1, 49);
