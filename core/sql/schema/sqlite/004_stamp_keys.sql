-- Last time-stamp key drawn per table, so that two workstations never draw the same one.
CREATE TABLE STAMPKEY (
    KEYNAME TEXT NOT NULL CHECK (length(KEYNAME) <= 80),
    LASTKEY BIGINT NOT NULL,
    PRIMARY KEY (KEYNAME)
);
