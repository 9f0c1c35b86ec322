-- Last time-stamp key drawn per table, so that two workstations never draw the same one.
CREATE TABLE STAMPKEY (
    KEYNAME VARCHAR(80) NOT NULL,
    LASTKEY BIGINT NOT NULL,
    PRIMARY KEY (KEYNAME)
);
