-- Card passwords are kept as salted hashes; the old clear column is emptied by the upgrade.
ALTER TABLE BMEMBER ADD COLUMN PWDHASH TEXT;

-- Every change of a member card's or a credit account's balance, consumption and visits, so
-- that each balance equals the sum of its movements. ACCKIND 'M' member card, 'V' credit
-- account; MOVEKIND 'O' opening, 'T' top-up, 'D' deduction, 'R' repayment, 'P' bill payment,
-- 'B' bill payment taken back. BALANCE changes RemainMoney (card) or OWEMONEY (account).
CREATE TABLE ACCOUNTMOVE (
    MOVEID INTEGER PRIMARY KEY,
    ACCKIND TEXT CHECK (length(ACCKIND) <= 1) NOT NULL,
    ACCNO TEXT CHECK (length(ACCNO) <= 15) NOT NULL,
    MOVEKIND TEXT CHECK (length(MOVEKIND) <= 1) NOT NULL,
    BALANCE BIGINT NOT NULL DEFAULT 0,
    CONSUMED BIGINT NOT NULL DEFAULT 0,
    VISITS INTEGER NOT NULL DEFAULT 0,
    PSNO TEXT CHECK (length(PSNO) <= 3),
    SKLSH TEXT CHECK (length(SKLSH) <= 15),
    BNNO TEXT CHECK (length(BNNO) <= 3),
    CZDATE TEXT
);
CREATE INDEX IX_ACCOUNTMOVE_ACC ON ACCOUNTMOVE (ACCKIND, ACCNO);
CREATE INDEX IX_ACCOUNTMOVE_SKLSH ON ACCOUNTMOVE (SKLSH);

-- Balances from before the movements start as one opening movement each.
INSERT INTO ACCOUNTMOVE (ACCKIND, ACCNO, MOVEKIND, BALANCE, CONSUMED, VISITS, CZDATE)
SELECT 'M', CARDNO, 'O', RemainMoney, CONSUMEMONEY, BUYTIME, datetime('now', 'localtime') FROM BMEMBER
WHERE RemainMoney <> 0 OR CONSUMEMONEY <> 0 OR BUYTIME <> 0;
INSERT INTO ACCOUNTMOVE (ACCKIND, ACCNO, MOVEKIND, BALANCE, CONSUMED, VISITS, CZDATE)
SELECT 'V', VIPNO, 'O', OWEMONEY, CONSUMEMONEY, BUYTIME, datetime('now', 'localtime') FROM VIPMEMBER
WHERE OWEMONEY <> 0 OR CONSUMEMONEY <> 0 OR BUYTIME <> 0;
