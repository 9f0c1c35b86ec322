-- A party paying separately. A line may carry the guest's seat and the part of the bill it is on
-- (empty: on no part, shared by the rule the parts were made with).
ALTER TABLE DAYCONSUME ADD COLUMN SEATNO INTEGER CHECK (SEATNO >= 1);
ALTER TABLE DAYCONSUME ADD COLUMN SPLITPART INTEGER CHECK (SPLITPART >= 1);

-- The parts of an open record's bill. KIND: 1 by lines, 2 by seat, 3 equal shares; SHARED: lines on
-- no part are shared equally (1) or kept on the first unpaid part (0). A paid part names its receipt and
-- what it was asked to collect, so the parts still open share what is left.
CREATE TABLE SPLITPART (
    XFLSH VARCHAR(15) NOT NULL,
    PARTNO INTEGER NOT NULL CHECK (PARTNO >= 1),
    KIND SMALLINT NOT NULL CHECK (KIND IN (1, 2, 3)),
    SEATNO INTEGER CHECK (SEATNO >= 1),
    SHARED SMALLINT NOT NULL DEFAULT 1 CHECK (SHARED IN (0, 1)),
    PAID SMALLINT NOT NULL DEFAULT 0 CHECK (PAID IN (0, 1)),
    SKLSH VARCHAR(15),
    COLLECT BIGINT,
    PRIMARY KEY (XFLSH, PARTNO)
);
