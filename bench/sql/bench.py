#!/usr/bin/env python3
"""capsum's database functions against what a report would do without them.

    bench/sql/bench.py BUILD     (BUILD: the native CMake build, e.g. build/linux)

Starts a private PostgreSQL and MariaDB the way the tests do (as nobody, on
Unix sockets in a temporary folder), fills a table with 1,000,000 amounts
of numeric(15,2) / DECIMAL(15,2) shaped like a ledger's (bench/ledger_amounts.py),
and times, in the server, with parallel workers off, the best of five runs of
    SELECT sum(octet_length(F(x))) FROM amounts
for F = capitals, the host's own cast to text (the floor for making a string
per row), and a stored function converting integer cents the way reports do
today. Prints the times and the ratios; asserts nothing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCES, "hosts", "sql", "tests"))
sys.dont_write_bytecode = True  # (no __pycache__ in the sources)
import run  # noqa: E402  (the tests' hosts)

ROWS = 1_000_000
RUNS = 5

# The kind of converter reports use today: integer cents, one digit at a
# time, 零 between non-zero digits, 元/万/亿 kept. (An opponent, not a
# reference: it is not held to capsum's output.)
PLPGSQL = r"""
CREATE FUNCTION report_capitals(x numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  numerals text[] := ARRAY['零','壹','贰','叁','肆','伍','陆','柒','捌','玖'];
  units text[] := ARRAY['分','角','元','拾','佰','仟','万','拾','佰','仟','亿','拾','佰','仟','万'];
  cents bigint := round(abs(x) * 100);
  result text := '';
  place int := 1;
  d int;
  pending_zero boolean := false;
BEGIN
  IF cents = 0 THEN RETURN '零元整'; END IF;
  WHILE cents > 0 LOOP
    d := cents % 10;
    IF d = 0 THEN
      IF place IN (3, 7, 11) THEN result := units[place] || result; pending_zero := false;
      ELSIF result <> '' THEN pending_zero := true; END IF;
    ELSE
      IF pending_zero THEN result := '零' || result; pending_zero := false; END IF;
      result := numerals[d + 1] || units[place] || result;
    END IF;
    cents := cents / 10;
    place := place + 1;
  END LOOP;
  IF place <= 3 THEN result := '零元' || result; END IF;
  IF x < 0 THEN result := '负' || result; END IF;
  RETURN result || '整';
END $$;
"""

MARIADB_FUNCTION = r"""
DELIMITER //
CREATE FUNCTION report_capitals(x DECIMAL(15,2)) RETURNS VARCHAR(100) CHARSET utf8mb4 DETERMINISTIC
BEGIN
  DECLARE numerals VARCHAR(10) CHARSET utf8mb4 DEFAULT '零壹贰叁肆伍陆柒捌玖';
  DECLARE units VARCHAR(15) CHARSET utf8mb4 DEFAULT '分角元拾佰仟万拾佰仟亿拾佰仟万';
  DECLARE cents BIGINT DEFAULT ROUND(ABS(x) * 100);
  DECLARE result VARCHAR(100) CHARSET utf8mb4 DEFAULT '';
  DECLARE place INT DEFAULT 1;
  DECLARE d INT;
  DECLARE pending_zero BOOLEAN DEFAULT FALSE;
  IF cents = 0 THEN RETURN '零元整'; END IF;
  WHILE cents > 0 DO
    SET d = cents % 10;
    IF d = 0 THEN
      IF place IN (3, 7, 11) THEN SET result = CONCAT(SUBSTRING(units, place, 1), result), pending_zero = FALSE;
      ELSEIF result <> '' THEN SET pending_zero = TRUE; END IF;
    ELSE
      IF pending_zero THEN SET result = CONCAT('零', result), pending_zero = FALSE; END IF;
      SET result = CONCAT(SUBSTRING(numerals, d + 1, 1), SUBSTRING(units, place, 1), result);
    END IF;
    SET cents = cents DIV 10, place = place + 1;
  END WHILE;
  IF place <= 3 THEN SET result = CONCAT('零元', result); END IF;
  IF x < 0 THEN SET result = CONCAT('负', result); END IF;
  RETURN CONCAT(result, '整');
END //
DELIMITER ;
"""


def amounts_file():
    out = subprocess.run([sys.executable, os.path.join(SOURCES, "bench", "ledger_amounts.py"), str(ROWS)],
                         capture_output=True, check=True).stdout
    return [l.strip() for l in out.decode().split("\n") if l.strip()]


def insert_statements(table, values):
    return "\n".join("INSERT INTO %s VALUES %s;" % (table, ",".join("(%s)" % v for v in values[k:k + 5000]))
                     for k in range(0, len(values), 5000))


def postgresql(build, values, folder):
    host = run.PostgreSQL(build, folder)
    try:
        host.start()
        _, errors = host.sql("CREATE TABLE amounts (x numeric(15,2));\n" + insert_statements("amounts", values) +
                             "\nVACUUM ANALYZE amounts;\n" + PLPGSQL)
        if errors:
            raise RuntimeError(errors[:3])
        times = {}
        for name, expression in (("x::text", "x::text"), ("capitals(x)", "capitals(x)"),
                                 ("PL/pgSQL", "report_capitals(x)"), ("scan", None)):
            query = ("SELECT count(*) FROM amounts" if expression is None else
                     "SELECT sum(octet_length(%s)) FROM amounts" % expression)
            runs = 2 if name == "PL/pgSQL" else RUNS
            out, errors = host.sql("SET max_parallel_workers_per_gather = 0;\nSET jit = off;\n\\timing on\n" +
                                   (query + ";\n") * runs)
            found = [float(t) for t in re.findall(rb"Time: ([\d.]+) ms", out)]
            if errors or len(found) != runs:
                raise RuntimeError("%s: %r %r" % (name, errors[:3], out[-300:]))
            times[name] = min(found)
        return times
    finally:
        host.stop()


def mariadb(build, values, folder):
    host = run.MariaDB(os.path.join(build, "hosts", "sql", "capsum_udf.so"), folder)
    try:
        host.start()
        _, errors = host.sql("CREATE TABLE amounts (x DECIMAL(15,2)) ENGINE=InnoDB;\n" +
                             insert_statements("amounts", values) + "\nANALYZE TABLE amounts;\n" + MARIADB_FUNCTION)
        if errors:
            raise RuntimeError(errors[:3])
        times = {}
        for name, expression in (("CAST(x AS CHAR)", "CAST(x AS CHAR)"), ("capitals(x)", "capitals(x)"),
                                 ("stored function", "report_capitals(x)"), ("scan", None)):
            query = ("SELECT COUNT(x) INTO @r FROM amounts" if expression is None else
                     "SELECT SUM(OCTET_LENGTH(%s)) INTO @r FROM amounts" % expression)
            runs = 2 if name == "stored function" else RUNS
            script = "".join("SET @t = NOW(6); %s; SELECT TIMESTAMPDIFF(MICROSECOND, @t, NOW(6));\n" % query
                             for _ in range(runs))
            out, errors = host.sql(script)
            found = [int(t) / 1000 for t in out.split()]
            if errors or len(found) != runs:
                raise RuntimeError("%s: %r %r" % (name, errors[:3], out[-300:]))
            times[name] = min(found)
        return times
    finally:
        host.stop()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCES, "build", "linux"))
    values = amounts_file()
    print("%d rows of numeric(15,2) / DECIMAL(15,2), best of %d runs (2 for the stored functions), "
          "no parallel workers" % (len(values), RUNS))
    for name, measure, floor, stored in (("PostgreSQL", postgresql, "x::text", "PL/pgSQL"),
                                         ("MariaDB", mariadb, "CAST(x AS CHAR)", "stored function")):
        folder = tempfile.mkdtemp(prefix="capsum-bench-")
        try:
            t = measure(build, values, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        print("\n%s" % name)
        for k, v in t.items():
            print("  %-22s %9.1f ms" % (k, v))
        print("  capitals(x) / %s: %.2fx (goal at most 1.5x); without the scan: %.2fx" % (
            floor, t["capitals(x)"] / t[floor], (t["capitals(x)"] - t["scan"]) / (t[floor] - t["scan"])))
        print("  %s / capitals(x): %.1fx faster (goal at least 20x)" % (stored, t[stored] / t["capitals(x)"]))


if __name__ == "__main__":
    main()
