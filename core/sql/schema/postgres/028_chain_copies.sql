-- What a venue ships to its chain's head office: copies of the day sums and of the names the
-- analyses show, every row keyed by the venue code (SYSVARIABLE VenueCode), so the rows of many
-- venues live side by side there. Logical replication sends updates and deletes by the primary
-- key, so each copy has one: the venue code, the day and the row's number within the day.
-- The copies are written only once the venue published them (Arkwell --chain-publish makes the
-- publication vavazavi_chain and fills them); from then on triggers keep them equal to the sums
-- in the transaction that writes the sums, so a day closed, reopened by a late bill or summed
-- again is shipped as it stands when that transaction commits.
-- Each copy is its sum table's columns (as they are now) after the venue code and the number.
-- The script runner ends a statement at a semicolon closing a line: the function bodies below
-- put their semicolons first.
-- The sum tables copied.
CREATE FUNCTION chain_sum_tables() RETURNS TEXT[] LANGUAGE sql IMMUTABLE AS
$$ SELECT ARRAY['sumday', 'sumbill', 'sumpay', 'sumband', 'sumsettled', 'sumfood', 'sumstaff'] $$;

DO $$
DECLARE
  t TEXT
; BEGIN
  FOREACH t IN ARRAY chain_sum_tables() LOOP
    EXECUTE format('CREATE TABLE %I (VENUECODE TEXT NOT NULL, SEQ BIGINT NOT NULL, LIKE %I INCLUDING DEFAULTS, '
                   'PRIMARY KEY (VENUECODE, BusiDate, SEQ))', 'chain_' || t, t)
  ; END LOOP
; END $$;

-- The names as the venue has them now: a dish renamed at the venue is renamed in every day the
-- head office shows, as the venue's own analyses show it. PARENT: a dish's small category, a small
-- category's big one.
CREATE TABLE CHAIN_NAME (
    VENUECODE TEXT NOT NULL,
    KIND TEXT NOT NULL,
    CODE TEXT NOT NULL,
    NAME TEXT,
    PARENT TEXT,
    PRIMARY KEY (VENUECODE, KIND, CODE)
);

CREATE VIEW vwChainNames AS
SELECT 'DEPART' AS KIND, DEPARTNO AS CODE, DSName AS NAME, CAST(NULL AS TEXT) AS PARENT FROM DEPARTSORT
UNION ALL SELECT 'DISH', FOODNO, NAME, SSNO FROM CONTENTS
UNION ALL SELECT 'BAND', BSNO, BSName, NULL FROM BRANDSORT
UNION ALL SELECT 'SMALL', SSNO, SSName, BSNO FROM SPECSORT
UNION ALL SELECT 'PAY', PSNO, PSNAME, NULL FROM PAYSORT
UNION ALL SELECT 'OPERATOR', BNNO, BNNAME, NULL FROM BMAN
UNION ALL SELECT 'STAFF', ZYNO, NAME, NULL FROM GZRYB;

-- The venue code while the copies are published, else NULL.
CREATE FUNCTION chain_venue() RETURNS TEXT LANGUAGE sql STABLE AS
$$ SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'VenueCode' AND vrvalue <> '' AND EXISTS (SELECT 1 FROM pg_publication WHERE pubname = 'vavazavi_chain') $$;

-- Copies `days` of the sum table `sums` whole: its rows of those days replace the copy's. The
-- columns are those both tables have, so a column added to the sums later is simply not shipped.
CREATE FUNCTION chain_copy_days(sums TEXT, days DATE[]) RETURNS VOID LANGUAGE plpgsql AS $$
DECLARE
  venue TEXT := chain_venue()
  ; cols TEXT
; BEGIN
  IF venue IS NULL OR days IS NULL THEN RETURN
  ; END IF
  ; SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO cols FROM pg_attribute
     WHERE attrelid = ('chain_' || sums)::regclass AND attnum > 0 AND NOT attisdropped
       AND attname NOT IN ('venuecode', 'seq')
       AND attname IN (SELECT S.attname FROM pg_attribute S WHERE S.attrelid = sums::regclass AND S.attnum > 0
                         AND NOT S.attisdropped)
  ; EXECUTE format('DELETE FROM %I WHERE VENUECODE = $1 AND BusiDate = ANY($2)', 'chain_' || sums)
      USING venue, days
  ; EXECUTE format('INSERT INTO %I (VENUECODE, SEQ, %s) SELECT $1, row_number() OVER (PARTITION BY BusiDate), %s '
                   'FROM %I WHERE BusiDate = ANY($2)', 'chain_' || sums, cols, cols, sums)
      USING venue, days
; END $$;

-- The days a statement on a sum table touched, copied again.
CREATE FUNCTION chain_sums_changed() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  days DATE[]
; BEGIN
  IF chain_venue() IS NULL THEN RETURN NULL
  ; END IF
  ; IF TG_OP = 'INSERT' THEN SELECT array_agg(DISTINCT BusiDate) INTO days FROM chain_new
  ; ELSIF TG_OP = 'DELETE' THEN SELECT array_agg(DISTINCT BusiDate) INTO days FROM chain_old
  ; ELSE SELECT array_agg(DISTINCT D.BusiDate) INTO days
           FROM (SELECT BusiDate FROM chain_new UNION SELECT BusiDate FROM chain_old) D
  ; END IF
  ; PERFORM chain_copy_days(lower(TG_TABLE_NAME), days)
  ; RETURN NULL
; END $$;

-- The names' copy brought up to the names: only what changed is written, and so shipped.
CREATE FUNCTION chain_copy_names() RETURNS VOID LANGUAGE plpgsql AS $$
DECLARE
  venue TEXT := chain_venue()
; BEGIN
  IF venue IS NULL THEN RETURN
  ; END IF
  ; INSERT INTO CHAIN_NAME (VENUECODE, KIND, CODE, NAME, PARENT)
    SELECT venue, KIND, CODE, NAME, PARENT FROM vwChainNames
    ON CONFLICT (VENUECODE, KIND, CODE) DO UPDATE SET NAME = excluded.NAME, PARENT = excluded.PARENT
     WHERE (CHAIN_NAME.NAME, CHAIN_NAME.PARENT) IS DISTINCT FROM (excluded.NAME, excluded.PARENT)
  ; DELETE FROM CHAIN_NAME C WHERE C.VENUECODE = venue
       AND NOT EXISTS (SELECT 1 FROM vwChainNames V WHERE V.KIND = C.KIND AND V.CODE = C.CODE)
; END $$;

CREATE FUNCTION chain_names_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM chain_copy_names()
  ; RETURN NULL
; END $$;

-- Publishing: every copy made again from the sums and names, in the publishing transaction.
CREATE FUNCTION chain_fill() RETURNS VOID LANGUAGE plpgsql AS $$
DECLARE
  sums TEXT
; BEGIN
  IF chain_venue() IS NULL THEN RAISE EXCEPTION 'no venue code or no publication'
  ; END IF
  ; FOREACH sums IN ARRAY chain_sum_tables() LOOP
      EXECUTE format('DELETE FROM %I', 'chain_' || sums)
      ; EXECUTE format('SELECT chain_copy_days(%L, ARRAY(SELECT DISTINCT BusiDate FROM %I))', sums, sums)
  ; END LOOP
  ; DELETE FROM CHAIN_NAME
  ; PERFORM chain_copy_names()
; END $$;

-- The venue code is in the keys of every row shipped: once published it stays.
CREATE FUNCTION chain_keep_venue_code() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_publication WHERE pubname = 'vavazavi_chain')
     AND (CASE WHEN TG_OP = 'INSERT' THEN NULL ELSE OLD.vrname END = 'VenueCode'
          OR CASE WHEN TG_OP = 'DELETE' THEN NULL ELSE NEW.vrname END = 'VenueCode') THEN
    RAISE EXCEPTION '门店代码已发布到总部，不能再改'
  ; END IF
  ; RETURN NULL
; END $$;

CREATE TRIGGER chain_keep_venue_code AFTER INSERT OR UPDATE OR DELETE ON SYSVARIABLE
    FOR EACH ROW EXECUTE FUNCTION chain_keep_venue_code();

DO $$
DECLARE
  t TEXT
; BEGIN
  FOREACH t IN ARRAY chain_sum_tables() LOOP
    EXECUTE format('CREATE TRIGGER chain_ins AFTER INSERT ON %I REFERENCING NEW TABLE AS chain_new '
                   'FOR EACH STATEMENT EXECUTE FUNCTION chain_sums_changed()', t)
    ; EXECUTE format('CREATE TRIGGER chain_upd AFTER UPDATE ON %I REFERENCING OLD TABLE AS chain_old '
                     'NEW TABLE AS chain_new FOR EACH STATEMENT EXECUTE FUNCTION chain_sums_changed()', t)
    ; EXECUTE format('CREATE TRIGGER chain_del AFTER DELETE ON %I REFERENCING OLD TABLE AS chain_old '
                     'FOR EACH STATEMENT EXECUTE FUNCTION chain_sums_changed()', t)
  ; END LOOP
  ; FOREACH t IN ARRAY ARRAY['departsort', 'contents', 'brandsort', 'specsort', 'paysort', 'bman', 'gzryb'] LOOP
    EXECUTE format('CREATE TRIGGER chain_names AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION chain_names_changed()', t)
  ; END LOOP
; END $$;
