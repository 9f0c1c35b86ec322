-- Wrong card passwords in a row and the end of the card's lock, kept with the card so that every
-- workstation honours a lock another one set. A right password sets BADTRIES back to 0; the
-- try that locks the card sets it to 0 too, so that the count starts again when the lock ends.
ALTER TABLE BMEMBER ADD COLUMN BADTRIES INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BMEMBER ADD COLUMN LOCKUNTIL TIMESTAMP(0);
