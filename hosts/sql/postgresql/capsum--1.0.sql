-- capsum 1.0: money amounts in Chinese financial capitals, inside PostgreSQL.
\echo Use "CREATE EXTENSION capsum" to load this file. \quit

-- Every function is a pure function of its arguments (IMMUTABLE), NULL in
-- gives NULL out (STRICT), and it runs in parallel workers and on every
-- shard of a distributed table (PARALLEL SAFE).
--
-- The optional style arguments, each one setting name=word: the names and
-- words of capsum-cli's style options (capsum-cli --help). Without them, the
-- accountant's form (no 整 after 分, 零元整, half up on the digits as
-- written); 'style=window' is the window's own form. And lang=en|zh, the
-- language of the messages (without it: the capsum.lang setting, else
-- lc_messages's language).

-- capitals(amount [, style, ...]) -> the capitals, as capsum-cli writes them.
--   numeric: its exact digits
--   text: read as capsum-cli reads a line
--   double precision: its shortest text (0.1 is '0.1')
CREATE FUNCTION capitals(amount numeric) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION capitals(amount numeric, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION capitals(amount text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION capitals(amount text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION capitals(amount double precision) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION capitals(amount double precision, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_capitals_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- read_capitals(capitals [, 'lang=zh']) -> the amount they say, with two
-- decimals (of the settings, only lang says anything to a reading).
CREATE FUNCTION read_capitals(capitals text) RETURNS numeric(15,2)
  AS 'MODULE_PATHNAME', 'pg_capsum_read_capitals'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION read_capitals(capitals text, VARIADIC settings text[]) RETURNS numeric(15,2)
  AS 'MODULE_PATHNAME', 'pg_capsum_read_capitals'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- check_capitals(figure, capitals [, style, ...]) -> 'ok', 'same-amount',
-- 'mismatch' or 'error', the words of capsum-cli --check.  It never fails
-- on a value: a figure or capitals that say no amount are the verdict error.
CREATE FUNCTION check_capitals(figure numeric, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals(figure numeric, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals(figure text, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals(figure text, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals(figure double precision, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals(figure double precision, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- check_capitals_message(figure, capitals [, style, ...]) -> why the
-- verdict is error or mismatch, in capsum-cli's words; '' for ok and
-- same-amount.
CREATE FUNCTION check_capitals_message(figure numeric, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals_message(figure numeric, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals_message(figure text, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals_message(figure text, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals_message(figure double precision, capitals text) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION check_capitals_message(figure double precision, capitals text, VARIADIC style text[]) RETURNS text
  AS 'MODULE_PATHNAME', 'pg_capsum_check_message_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
