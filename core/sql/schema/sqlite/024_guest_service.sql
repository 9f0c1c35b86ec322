-- A department whose guest orders confirm themselves as they arrive, without a waiter.
ALTER TABLE DEPARTSORT ADD COLUMN GUESTAUTO SMALLINT NOT NULL DEFAULT 0 CHECK (GUESTAUTO IN (0, 1));

-- The bill line a confirmed guest line became: the guest's phone reads from it whether the
-- kitchen has served the dish.
ALTER TABLE GUESTORDERLINE ADD COLUMN CONSUMEID INTEGER;

-- A guest at the desk asked for a waiter from the phone; the waiter who comes clears it. One row
-- per desk: repeated taps find the call already there.
CREATE TABLE GUESTCALL (
    DESKNO TEXT NOT NULL CHECK (length(DESKNO) <= 3),
    CALLTIME TEXT NOT NULL,
    PRIMARY KEY (DESKNO)
);
