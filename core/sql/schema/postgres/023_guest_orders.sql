-- The key on a desk's table card: the guest's phone opens the desk's page with it. Renewing a
-- desk's key replaces its row, so the old card stops working.
CREATE TABLE GUESTKEY (
    DESKNO VARCHAR(3) NOT NULL,
    KEYTEXT VARCHAR(43) NOT NULL,
    CZDATE TIMESTAMP(0),
    PRIMARY KEY (DESKNO)
);
CREATE UNIQUE INDEX UX_GUESTKEY_KEYTEXT ON GUESTKEY (KEYTEXT);

-- An order sent from a guest's phone, waiting for a waiter. CLIENTID is the phone's own id of the
-- submit: a retry or a double tap names the same one and finds the order already there.
-- STATE: 0 pending, 1 confirmed, 2 refused.
CREATE TABLE GUESTORDER (
    DESKNO VARCHAR(3) NOT NULL,
    CLIENTID VARCHAR(64) NOT NULL,
    XFLSH VARCHAR(15) NOT NULL,
    STATE SMALLINT NOT NULL DEFAULT 0 CHECK (STATE IN (0, 1, 2)),
    CZDATE TIMESTAMP(0),
    PRIMARY KEY (DESKNO, CLIENTID)
);
CREATE INDEX IX_GUESTORDER_XFLSH ON GUESTORDER (XFLSH);

CREATE TABLE GUESTORDERLINE (
    DESKNO VARCHAR(3) NOT NULL,
    CLIENTID VARCHAR(64) NOT NULL,
    LINENO INTEGER NOT NULL CHECK (LINENO >= 1),
    FOODNO VARCHAR(6) NOT NULL,
    NAME VARCHAR(20),
    UNIT VARCHAR(4),
    PRICE BIGINT NOT NULL DEFAULT 0,
    ORDERCOUNT BIGINT NOT NULL CHECK (ORDERCOUNT > 0),
    REMARK VARCHAR(20),
    PRIMARY KEY (DESKNO, CLIENTID, LINENO)
);
