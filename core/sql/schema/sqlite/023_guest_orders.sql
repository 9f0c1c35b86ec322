-- The key on a desk's table card: the guest's phone opens the desk's page with it. Renewing a
-- desk's key replaces its row, so the old card stops working.
CREATE TABLE GUESTKEY (
    DESKNO TEXT NOT NULL CHECK (length(DESKNO) <= 3),
    KEYTEXT TEXT NOT NULL CHECK (length(KEYTEXT) <= 43),
    CZDATE TEXT,
    PRIMARY KEY (DESKNO)
);
CREATE UNIQUE INDEX UX_GUESTKEY_KEYTEXT ON GUESTKEY (KEYTEXT);

-- An order sent from a guest's phone, waiting for a waiter. CLIENTID is the phone's own id of the
-- submit: a retry or a double tap names the same one and finds the order already there.
-- STATE: 0 pending, 1 confirmed, 2 refused.
CREATE TABLE GUESTORDER (
    DESKNO TEXT NOT NULL CHECK (length(DESKNO) <= 3),
    CLIENTID TEXT NOT NULL CHECK (length(CLIENTID) <= 64),
    XFLSH TEXT NOT NULL CHECK (length(XFLSH) <= 15),
    STATE SMALLINT NOT NULL DEFAULT 0 CHECK (STATE IN (0, 1, 2)),
    CZDATE TEXT,
    PRIMARY KEY (DESKNO, CLIENTID)
);
CREATE INDEX IX_GUESTORDER_XFLSH ON GUESTORDER (XFLSH);

CREATE TABLE GUESTORDERLINE (
    DESKNO TEXT NOT NULL CHECK (length(DESKNO) <= 3),
    CLIENTID TEXT NOT NULL CHECK (length(CLIENTID) <= 64),
    LINENO INTEGER NOT NULL CHECK (LINENO >= 1),
    FOODNO TEXT NOT NULL CHECK (length(FOODNO) <= 6),
    NAME TEXT CHECK (length(NAME) <= 20),
    UNIT TEXT CHECK (length(UNIT) <= 4),
    PRICE BIGINT NOT NULL DEFAULT 0,
    ORDERCOUNT BIGINT NOT NULL CHECK (ORDERCOUNT > 0),
    REMARK TEXT CHECK (length(REMARK) <= 20),
    PRIMARY KEY (DESKNO, CLIENTID, LINENO)
);
