#!/usr/bin/env python3
"""capsum's database functions in their real hosts, against capsum-cli.

    run.py sqlite     --cli CAPSUM_CLI --module build/linux/hosts/sql/capsum.so
    run.py mariadb    --cli CAPSUM_CLI --module build/linux/hosts/sql/capsum_udf.so
    run.py postgresql --cli CAPSUM_CLI --build build/linux

Each run starts its own host in a temporary folder (servers as the
unprivileged user nobody, on a Unix socket there, no TCP), loads the
functions, and then:
  - a table of worked examples, styles, refusals (with their SQLSTATE or
    error number and capsum-cli's message) and NULLs;
  - 100,000 seeded amounts through capitals() (as text, and the plain ones
    again as the host's exact decimal and as a double), 100,000 capitals
    through read_capitals() and 100,000 pairs through check_capitals(),
    compared byte for byte with capsum-cli --tsv, --read and --check; every
    row capsum-cli refuses must fail alone, with capsum-cli's message;
  - PostgreSQL only: a parallel plan over a large table runs capitals() in
    its workers and gives the same rows as a plan without workers.
The server is stopped and the folder removed however the run ends.
"""
import argparse
import glob
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SEED = 20261218
COUNT = 100_000
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.abspath(os.path.join(HERE, "..", ".."))

failures = []


def fail(what):
    failures.append(what)
    if len(failures) <= 40:
        print("FAIL:", what, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


# ---- the inputs -------------------------------------------------------------

def amounts(rng, count):
    """Amount lines of every shape; no line feed or carriage return inside."""
    fixed = [b"0", b"1001.05", b"-0.5", b"2.675", b"1.005", b"0.995", b"0.125", b"-0.004", b"-0.005",
             b"100010000", b"9999999999999.99", b"9999999999999.995", b"10000000000000", b"1e13", b"1e400",
             b"-1e400", b"1e-400", b"abc", b"", b" ", b"1,5", b"1,000.00", b"1.2.3", b"--1", b"+1", b" 12.5 ",
             b"\t1", b"1\x01", b"\x7f", b"1e", b".5", b"5.", b"-.5", b"-0", b"-0.00", b"1" * 400,
             b"0." + b"0" * 300 + b"1", "壹".encode(), b"12345678901234567890", b"1e15", b"nan", b"inf",
             b"\xff\xfe", b"1\x80", b"1\x00", "１".encode(), b"'1'", b"1;", b"1e+3", b"1E-2"]
    lines = list(fixed)
    pieces = [b"1", b"0", b".", b"-", b"+", b"e", b" ", b",", b"9", b"5", b"E", b"\t", "壹".encode(),
              "元".encode(), "😀".encode(), b"a", b"\x00", b"'", b"\\", b"\xe5", b"%"]
    while len(lines) < count:
        kind = rng.randrange(100)
        sign = rng.choice([b"", b"", b"", b"-", b"+"])
        if kind < 60:    # the everyday amount, up to a cheque's last place
            cents = rng.randrange(10 ** rng.randrange(1, 16))
            lines.append(sign + b"%d.%02d" % (cents // 100, cents % 100))
        elif kind < 72:  # more decimals: the rounding decides
            lines.append(sign + b"%d.%s" % (rng.randrange(10 ** rng.randrange(1, 13)),
                                             "".join(rng.choice("0123456789") for _ in range(rng.randrange(3, 25))).encode()))
        elif kind < 80:  # exponents
            lines.append(sign + b"%d%s%d" % (rng.randrange(1, 10000), rng.choice([b"e", b"E"]), rng.randrange(-30, 30)))
        elif kind < 86:  # a double's seventeen digits
            lines.append(sign + (b"%.17g" % rng.uniform(0, 10 ** rng.randrange(0, 16))))
        elif kind < 92:  # integers, blanks around
            lines.append(b" " * rng.randrange(3) + sign + b"%d" % rng.randrange(10 ** rng.randrange(1, 15)) +
                         b" " * rng.randrange(3))
        else:            # text that must fail, mixed with text that must not
            lines.append(b"".join(rng.choice(pieces) for _ in range(rng.randrange(1, 8))))
    return lines[:count]


def capitals_lines(rng, count, cli):
    """capsum-cli's own capitals for amounts, and mutated ones."""
    cents = [rng.randrange(-10 ** rng.randrange(1, 16) // 20, 10 ** rng.randrange(1, 16)) for _ in range(count)]
    figures = [b"%s%d.%02d" % (b"-" if c < 0 else b"", abs(c) // 100, abs(c) % 100) for c in cents]
    written, _ = cli_run(cli, ["--tsv"], figures)
    texts = [w.rsplit(b"\t", 1)[1] for w in written]
    variants = ["圆", "正", "貳", "參", "陸", "萬", "億", "人民币", "零", "整", "x", " ", "壹", "负", "\x01", "\x00"]
    out = []
    for t in texts:
        chars = list(t.decode())
        k = rng.randrange(100)
        if k < 70 or not chars:
            pass
        elif k < 78:
            del chars[rng.randrange(len(chars))]
        elif k < 86:
            at = rng.randrange(len(chars))
            chars.insert(at, chars[at])
        elif k < 94:
            chars[rng.randrange(len(chars))] = rng.choice(variants)
        else:
            chars.insert(0, rng.choice(variants))
        out.append("".join(chars).encode())
    return figures, out


def cli_run(cli, options, lines):
    """capsum-cli's output line and message (None for none) for each line."""
    # capsum-cli follows the locale when --lang is not given: none here, so
    # that its words are the English ones the databases say by default.
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    p = subprocess.run([cli] + options, input=b"".join(l + b"\n" for l in lines), capture_output=True, env=env)
    out = p.stdout.split(b"\n")
    assert out[-1] == b"" and len(out) == len(lines) + 1, "capsum-cli wrote %d lines for %d" % (len(out) - 1, len(lines))
    messages = [None] * len(lines)
    for e in p.stderr.split(b"\n"):
        if e:
            # "line N: ", or "第 N 行：" with --lang zh
            m = re.match(rb"capsum-cli: (?:line (\d+): |\xe7\xac\xac (\d+) \xe8\xa1\x8c\xef\xbc\x9a)(.*)$", e, re.S)
            assert m, e
            # A figure the lenient reading would take is told how to have it
            # read as each face asks: capsum-cli's --lenient is the style
            # word figures=lenient here.
            messages[int(m[1] or m[2]) - 1] = m[3].replace(b" --lenient", b" figures=lenient")
    return out[:-1], messages


def kind_of(message):
    """The kind of error capsum-cli's message tells of."""
    if b"is not a valid floating point value" in message or b"is not well-formed capitals" in message:
        return "invalid"
    return "range"


def utf8(b):
    try:
        b.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


# ---- the hosts --------------------------------------------------------------

def as_nobody(cmd):
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] + cmd


class Host:
    name = ""
    codes = {}        # kind -> the host's SQLSTATE or error number
    holds_nul = False

    def holds(self, b):
        return (self.holds_nul or b"\x00" not in b) and (self.holds_invalid_utf8 or utf8(b))

    def hexlit(self, b):
        return "X'%s'" % b.hex()


class SQLite(Host):
    name = "sqlite"
    holds_nul = True
    holds_invalid_utf8 = True
    decimal = None

    def __init__(self, module, folder):
        self.module = os.path.splitext(module)[0]
        self.db = os.path.join(folder, "t.db")

    def start(self):
        pass

    def stop(self):
        pass

    def text(self, b):
        return "CAST(X'%s' AS TEXT)" % b.hex()

    def sql(self, script):
        p = subprocess.run(["sqlite3", "-batch", "-noheader", "-list", "-separator", "\t", self.db],
                           input=(".load %s\n" % self.module).encode() + script.encode(), capture_output=True)
        errors = []
        for line in p.stderr.split(b"\n"):
            # (a parse error shows the statement and a pointer, indented, below it)
            if line and not line[:1].isspace():
                m = re.match(rb"(?:Runtime error|Error|Parse error)(?: near line \d+)?: (.*)$", line, re.S)
                errors.append((None, m[1] if m else line))
        return p.stdout, errors

    def table_sql(self):
        return "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, ok INTEGER);"


class MariaDB(Host):
    name = "mariadb"
    holds_nul = True
    holds_invalid_utf8 = True
    codes = {"invalid": b"1292", "range": b"1264", "argument": b"1210"}

    def __init__(self, module, folder):
        self.module = module
        self.folder = folder

    def start(self):
        f = self.folder
        self.data = os.path.join(f, "data")
        self.socket = os.path.join(f, "mysqld.sock")
        plugins = os.path.join(f, "plugin")
        os.makedirs(plugins)
        shutil.copy(self.module, plugins)
        os.makedirs(self.data)
        shutil.chown(self.data, "nobody", "nogroup")
        shutil.chown(f, "nobody", "nogroup")
        run(as_nobody(["mariadb-install-db", "--no-defaults", "--datadir=" + self.data, "--skip-test-db",
                       "--auth-root-authentication-method=normal"]), capture_output=True)
        self.server = subprocess.Popen(as_nobody([
            "mariadbd", "--no-defaults", "--datadir=" + self.data, "--socket=" + self.socket,
            "--skip-networking", "--plugin-dir=" + plugins, "--pid-file=" + os.path.join(f, "mysqld.pid"),
            "--log-error=" + os.path.join(f, "error.log"), "--innodb-buffer-pool-size=256M",
            "--character-set-server=utf8mb4", "--collation-server=utf8mb4_bin"]))
        for _ in range(300):
            if os.path.exists(self.socket) and subprocess.run(
                    ["mariadb-admin", "--no-defaults", "-S", self.socket, "-u", "root", "ping"],
                    capture_output=True).returncode == 0:
                break
            if self.server.poll() is not None:
                raise RuntimeError("mariadbd ended: " + open(os.path.join(f, "error.log")).read())
            time.sleep(0.1)
        else:
            raise RuntimeError("mariadbd did not start")
        self.database = []
        self.sql("CREATE DATABASE capsum;")
        self.database = ["capsum"]
        out, errors = self.sql(open(os.path.join(SOURCES, "sql", "mariadb", "install.sql")).read())
        if errors:
            raise RuntimeError("CREATE FUNCTION: %r" % errors)

    def stop(self):
        if getattr(self, "server", None) and self.server.poll() is None:
            subprocess.run(["mariadb-admin", "--no-defaults", "-S", self.socket, "-u", "root", "shutdown"],
                           capture_output=True)
            try:
                self.server.wait(30)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()

    def text(self, b):
        return "X'%s'" % b.hex()

    def sql(self, script):
        p = subprocess.run(["mariadb", "--no-defaults", "-S", self.socket, "-u", "root", "-N", "-B", "--raw",
                            "--force", "--default-character-set=utf8mb4"] + self.database,
                           input=script.encode(), capture_output=True)
        errors = []
        for line in p.stderr.split(b"\n"):
            # (the client frames a statement that failed before it ran
            # between lines of dashes: only its ERROR lines count)
            m = re.match(rb"ERROR (\d+) \(\w+\)(?: at line \d+)?: (.*)$", line, re.S)
            if m:
                errors.append((m[1], m[2]))
        return p.stdout, errors

    def table_sql(self):
        return "CREATE TABLE t (id INT PRIMARY KEY, a VARBINARY(2000), ok INT) ENGINE=InnoDB;"


class PostgreSQL(Host):
    name = "postgresql"
    holds_nul = False
    holds_invalid_utf8 = False
    codes = {"invalid": b"22P02", "range": b"22003", "argument": b"22023"}

    def __init__(self, build, folder):
        self.build = build
        self.folder = folder

    @staticmethod
    def bindir():
        """The newest installed PostgreSQL with both its server and pg_config
        (Debian may have upgraded the server when its headers came)."""
        found = []
        for config in glob.glob("/usr/lib/postgresql/*/bin/pg_config"):
            b = os.path.dirname(config)
            if os.path.exists(os.path.join(b, "postgres")) and os.path.exists(os.path.join(b, "initdb")):
                found.append((int(os.path.basename(os.path.dirname(b))), b))
        if not found:
            raise RuntimeError("no PostgreSQL server with pg_config under /usr/lib/postgresql")
        return max(found)[1]

    def start(self):
        f = self.folder
        bindir = self.bindir()
        config = os.path.join(bindir, "pg_config")
        ask = lambda what: run([config, what], capture_output=True, text=True).stdout.strip()
        sharedir, pkglibdir = ask("--sharedir"), ask("--pkglibdir")
        # The extension built the way its users build it (PGXS), in a folder
        # of its own, and installed into a private copy of the server: the
        # server finds its share and library folders beside its own binary,
        # so the system's stay untouched.
        objects = os.path.join(f, "pgxs")
        root = os.path.join(f, "root")
        os.makedirs(objects)
        make = ["make", "-s", "-C", objects, "-f", os.path.join(SOURCES, "sql", "postgresql", "Makefile"),
                "PG_CONFIG=" + config, "CAPSUM_BUILD=" + os.path.abspath(self.build)]
        # (the compiler's own temporary files go to the folder too)
        build_env = dict(os.environ, TMPDIR=objects)
        run(make, env=build_env)
        run(make + ["install", "DESTDIR=" + root], env=build_env)
        private_bin = root + bindir
        os.makedirs(private_bin, exist_ok=True)
        for program in ("postgres", "initdb", "pg_ctl"):
            shutil.copy2(os.path.join(bindir, program), private_bin)
        for system, private in ((sharedir, root + sharedir), (pkglibdir, root + pkglibdir),
                                (os.path.join(sharedir, "extension"), root + sharedir + "/extension")):
            os.makedirs(private, exist_ok=True)
            for entry in os.listdir(system):
                if not os.path.lexists(os.path.join(private, entry)):
                    os.symlink(os.path.join(system, entry), os.path.join(private, entry))
        self.data = os.path.join(f, "data")
        self.socket_dir = f
        for p in (f, root):
            os.chmod(p, 0o755)
        shutil.chown(f, "nobody", "nogroup")
        self.pg_ctl = os.path.join(private_bin, "pg_ctl")
        run(as_nobody([os.path.join(private_bin, "initdb"), "-D", self.data, "-U", "capsum", "-A", "trust",
                       "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"]), capture_output=True)
        options = ("-c listen_addresses='' -c unix_socket_directories='%s' -c fsync=off "
                   "-c max_worker_processes=8 -c max_parallel_workers=4 -c shared_buffers=256MB" % f)
        run(as_nobody([self.pg_ctl, "start", "-w", "-D", self.data, "-l", os.path.join(f, "server.log"),
                       "-o", options]), capture_output=True)
        self.started = True
        self.psql = os.path.join(bindir, "psql")
        out, errors = self.sql("CREATE EXTENSION capsum;")
        if errors:
            raise RuntimeError("CREATE EXTENSION: %r" % errors)

    def stop(self):
        if getattr(self, "started", False):
            subprocess.run(as_nobody([self.pg_ctl, "stop", "-D", self.data, "-m", "fast", "-w"]),
                           capture_output=True)

    def text(self, b):
        return "convert_from('\\x%s'::bytea, 'UTF8')" % b.hex()

    def sql(self, script, database="postgres"):
        p = subprocess.run([self.psql, "-X", "-q", "-A", "-t", "-F", "\t", "-h", self.socket_dir, "-U", "capsum",
                            "-d", database, "-v", "ON_ERROR_STOP=0"],
                           input=("\\set VERBOSITY verbose\n" + script).encode(), capture_output=True)
        errors = []
        for line in p.stderr.split(b"\n"):
            m = re.match(rb"(?:psql:<stdin>:\d+: )?ERROR:  (\w{5}): (.*)$", line, re.S)
            if m:
                errors.append((m[1], m[2]))
            elif line and not re.match(rb"(LOCATION|DETAIL|HINT|CONTEXT|LINE \d+):|\s*\^$", line):
                errors.append((None, line))
        return p.stdout, errors

    def table_sql(self):
        return "CREATE TABLE t (id int PRIMARY KEY, a text, ok boolean);"


# ---- the checks -------------------------------------------------------------

def rows(out):
    return [line.split(b"\t") for line in out.split(b"\n") if line]


def short_quoted(message):
    """capsum-cli's message as the database functions word it: a quoted text
    of more than 200 characters by its first and last 100 around "…", its
    length after the quote (the C face's short quote), so that a refused
    100 MB text makes no 100 MB message."""
    end = message.find(b"' is not ")
    if not message.startswith(b"'") or end < 0:
        return message
    text = message[1:end].decode()
    if len(text) <= 200:
        return message
    assert "\\" not in text, "the quoted text of %r has escapes: count its characters before them" % message[:80]
    return ("'%s…%s' (%s characters)" % (text[:100], text[-100:], format(len(text), ","))).encode() + message[end + 1:]


def expect_errors(host, what, errors, expected):
    """errors as reported, expected as (kind, capsum-cli's message) in order."""
    if len(errors) != len(expected):
        fail("%s: %d errors, expected %d: %r" % (what, len(errors), len(expected), errors[:5]))
        return
    for (code, message), (kind, want) in zip(errors, expected):
        want = short_quoted(want)
        if host.name == "mariadb":
            want = mariadb_shown(want)
        if message != want:
            fail("%s: message %r, expected %r" % (what, message[:300], want[:300]))
        if host.codes and code != host.codes[kind]:
            fail("%s: code %r for %r, expected %r" % (what, code, message[:100], host.codes[kind]))


def mariadb_shown(message):
    """A message as MariaDB can hold it: three-byte UTF-8, any other byte as
    \\xHH, cut to some 500 bytes at a character's start."""
    out = b""
    i = 0
    while i < len(message):
        piece = None
        for n in (1, 2, 3):
            try:
                if message[i:i + n].decode("utf-8") and len(message[i:i + n]) == n:
                    piece = message[i:i + n]
                    break
            except UnicodeDecodeError:
                pass
        if piece is None:
            piece = b"\\x%02X" % message[i]
            i += 1
        else:
            i += len(piece)
        if len(out) + len(piece) > 500:
            break
        out += piece
    return out


def load(host, table, values):
    """Loads (id, bytes, ok) rows into a table t-like `table`."""
    statements = []
    for start in range(0, len(values), 500):
        part = values[start:start + 500]
        statements.append("INSERT INTO %s VALUES %s;" % (table, ",".join(
            "(%d, %s, %s)" % (i, host.text(b), "1" if ok else "0") if host.name != "postgresql" else
            "(%d, %s, %s)" % (i, host.text(b), "true" if ok else "false") for i, b, ok in part)))
    out, errors = host.sql("\n".join(statements))
    if errors:
        raise RuntimeError("loading %s: %r" % (table, errors[:3]))


def identity(host, cli, name, function, lines, reference, options, extract):
    """function(a) over every line that the host holds, against capsum-cli."""
    # (an empty line is an empty row to capsum-cli; to the functions an empty
    # text is no amount: the refusals hold it)
    held = [(i, b) for i, b in enumerate(lines) if host.holds(b) and b]
    written, messages = cli_run(cli, options, [b for _, b in held])
    values = [(i, b, m is None) for (i, b), m in zip(held, messages)]
    table = "t_" + name
    host.sql(host.table_sql().replace(" t ", " %s " % table))
    load(host, table, values)
    ok = {i: extract(w) for (i, _, good), w in zip(values, written) if good}
    bad = [(i, m) for (i, _), m in zip(held, messages) if m is not None]
    out, errors = host.sql("SELECT id, %s FROM %s WHERE ok = %s ORDER BY id;" % (
        function, table, "true" if host.name == "postgresql" else "1"))
    if errors:
        fail("%s: the rows capsum-cli converts raised %r" % (name, errors[:3]))
    got = rows(out)
    if len(got) != len(ok):
        fail("%s: %d rows, expected %d" % (name, len(got), len(ok)))
    mismatches = 0
    for row in got:
        i = int(row[0])
        if row[1] != ok.get(i):
            mismatches += 1
            if mismatches <= 5:
                fail("%s: %r gave %r, capsum-cli %r" % (name, lines[i][:80], row[1], ok.get(i)))
    # every row capsum-cli refuses fails alone, with its message
    script = "\n".join("SELECT id, %s FROM %s WHERE id = %d;" % (function, table, i) for i, _ in bad)
    out, errors = host.sql(script)
    if out.strip():
        fail("%s: refused rows gave results: %r" % (name, out[:300]))
    expect_errors(host, name, errors, [(kind_of(m), m) for _, m in bad])
    print("%s %s: %d rows compared, %d refused with capsum-cli's message" % (host.name, name, len(got), len(bad)),
          flush=True)


def worked_examples(host):
    """The worked examples, written out, and NULL in, NULL out: the
    accountant's form by default, the window's with style=window."""
    window = host.text(b"style=window")
    cases = [
        ("capitals(%s)" % host.text(b"1001.05"), "壹仟零壹元零伍分"),
        ("capitals(%s, %s)" % (host.text(b"1001.05"), window), "壹仟零壹元零伍分整"),
        ("capitals(%s)" % host.text(b"0"), "零元整"),
        ("capitals(%s, %s)" % (host.text(b"0"), window), "整"),
        ("capitals(%s)" % host.text(b"-0.004"), "零元整"),
        ("capitals(%s, %s)" % (host.text(b"-0.004"), window), "负整"),
        ("capitals(%s)" % host.text(b"-0.5"), "负伍角整"),
        ("capitals(%s)" % host.text(b"100010000"), "壹亿零壹万元整"),
        ("capitals(%s)" % host.text(b"1000.50"), "壹仟元伍角整"),
        ("capitals(%s)" % host.text(b"2.675"), "贰元陆角捌分"),
        ("capitals(%s, %s)" % (host.text(b"2.675"), window), "贰元陆角柒分整"),
        ("capitals(%s)" % host.text(b"9999999999999.99"), "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"),
        ("capitals(1001.05)", "壹仟零壹元零伍分"),
        ("capitals(100)", "壹佰元整"),
        ("read_capitals(%s)" % host.text("壹仟零壹元零伍分整".encode()), "1001.05"),
        ("read_capitals(%s)" % host.text("人民币：壹拾万柒仟圆正".encode()), "107000.00"),
        ("read_capitals(%s)" % host.text("负伍角整".encode()), "-0.50"),
        ("read_capitals(%s)" % host.text("壹仟元伍角整".encode()), "1000.50"),
        ("check_capitals(%s, %s)" % (host.text(b"1001.05"), host.text("壹仟零壹元零伍分".encode())), "ok"),
        ("check_capitals(%s, %s)" % (host.text(b"1001.05"), host.text("壹仟零壹元零伍分整".encode())), "same-amount"),
        ("check_capitals(%s, %s, %s)" % (host.text(b"1001.05"), host.text("壹仟零壹元零伍分整".encode()), window),
         "ok"),
        ("check_capitals(%s, %s)" % (host.text(b"100010.5"), host.text("人民币壹拾万零壹拾元伍角".encode())), "same-amount"),
        ("check_capitals(%s, %s)" % (host.text(b"9080"), host.text("玖仟捌佰元整".encode())), "mismatch"),
        ("check_capitals(%s, %s)" % (host.text(b"1100"), host.text("壹仟壹元整".encode())), "error"),
        ("check_capitals(%s, %s)" % (host.text(b"abc"), host.text("壹元整".encode())), "error"),
    ]
    if host.name == "postgresql":
        cases += [
            ("capitals(1001.05::numeric)", "壹仟零壹元零伍分"),
            ("capitals(1001.05::float8)", "壹仟零壹元零伍分"),
            ("capitals(0.1::float8)", "壹角整"),
            # numeric, text and a double by its shortest text: half up on the digits, alike
            ("capitals(2.675::numeric)", "贰元陆角捌分"),
            ("capitals(2.675::float8)", "贰元陆角捌分"),
            ("capitals(2.675::float8, %s)" % window, "贰元陆角柒分整"),
            ("capitals(2.675::numeric, %s)" % window, "贰元陆角柒分整"),
            ("capitals(1.005::numeric)", "壹元零壹分"),
            ("capitals(0.995::numeric)", "壹元整"),
            ("capitals(0::numeric)", "零元整"),
            ("read_capitals(%s)::text" % host.text("壹仟元伍角整".encode()), "1000.50"),
            ("check_capitals(2.675::numeric, %s)" % host.text("贰元陆角捌分".encode()), "ok"),
            ("check_capitals(2.675::float8, %s)" % host.text("贰元陆角捌分".encode()), "ok"),
        ]
    if host.name == "mariadb":
        cases += [
            ("capitals(CAST(2.675 AS DECIMAL(10,3)))", "贰元陆角捌分"),
            ("capitals(CAST(2.675 AS DOUBLE))", "贰元陆角捌分"),
            ("capitals(CAST(2.675 AS DOUBLE), %s)" % window, "贰元陆角柒分整"),
            ("capitals(CAST(0.1 AS DOUBLE))", "壹角整"),
        ]
    if host.name == "sqlite":
        cases += [("capitals(0.1)", "壹角整"), ("capitals(2.675)", "贰元陆角捌分"),
                  ("capitals(2.675, %s)" % window, "贰元陆角柒分整")]
    nulls = ["capitals(NULL)", "read_capitals(NULL)", "check_capitals(NULL, %s)" % host.text("壹元整".encode()),
             "check_capitals(%s, NULL)" % host.text(b"1")]
    script = "".join("SELECT %s;\n" % e for e, _ in cases)
    script += "".join("SELECT (%s) IS NULL;\n" % e for e in nulls)
    out, errors = host.sql(script)
    if errors:
        fail("worked examples raised %r" % errors[:3])
    got = out.split(b"\n")
    for k, (e, want) in enumerate(cases):
        if k >= len(got) or got[k] != want.encode():
            fail("%s gave %r, expected %s" % (e, got[k] if k < len(got) else None, want))
    for k, e in enumerate(nulls):
        at = len(cases) + k
        if at >= len(got) or got[at] not in (b"t", b"1"):
            fail("%s is not NULL: %r" % (e, got[at] if at < len(got) else None))
    print("%s: %d worked examples, %d NULLs" % (host.name, len(cases), len(nulls)), flush=True)


STYLE_SETTINGS = [("unit", ["元", "圆"]), ("closing", ["program", "rules"]), ("opening", ["none", "人民币"]),
                  ("rounding", ["program", "digits"]), ("zero", ["omit", "write"])]


def style_combinations():
    combos = [[]]
    for name, values in STYLE_SETTINGS:
        combos = [c + [(name, v)] for c in combos for v in values]
    return combos


def styles(host, cli, rng):
    """Every style: capitals and checks in each of the thirty-two combinations
    against capsum-cli given the same options, the worked examples of each
    style written out, the settings that are none refused, and an exact
    decimal rounded on its digits by default."""
    figures = [b"0", b"0.05", b"0.5", b"1.05", b"1000.50", b"1001.05", b"-0.004", b"100010000", b"-0.5",
               b"2.675", b"1.005", b"0.995", b"0.125", b"-0.005", b"9999999999999.99", b"9999999999999.995",
               # the shapes of a stored numeric: tiny and long fractions, groups of zeros
               b"0.001", b"0.00000001", b"123456789012.3456789", b"1." + b"0" * 69 + b"5", b"-0.0049999",
               b"1000000000000", b"0.00", b"-1234.50000", b"99999999.995", b"10000.0001", b"100000000.00005",
               b"0." + b"0" * 200 + b"6", b"5" + b"0" * 12 + b"." + b"9" * 100,
               # a zero at 万 or 元 before a non-zero 千 or 角: the zero style decides
               b"1680.32", b"107000.53", b"100000.5", b"-20005000.1"]
    while len(figures) < 400:
        figures.append(b"%s%d.%03d" % (rng.choice([b"", b"-"]), rng.randrange(10 ** rng.randrange(1, 13)),
                                       rng.randrange(1000)))
    written, messages = cli_run(cli, ["--tsv"], figures)
    default_capitals = [w.rsplit(b"\t", 1)[1] for w in written]
    values = [(i, f, True) for i, f in enumerate(figures)]
    host.sql(host.table_sql().replace(" t ", " t_style "))
    load(host, "t_style", values)
    compared = 0
    for combo in style_combinations():
        options = sum((["--" + n, v] for n, v in combo), [])
        settings = ", ".join(host.text(("%s=%s" % (n, v)).encode()) for n, v in combo)
        want, want_messages = cli_run(cli, ["--tsv"] + options, figures)
        checks, _ = cli_run(cli, ["--check"] + options,
                            [f + b"\t" + c for f, c in zip(figures, default_capitals)])
        out, errors = host.sql("SELECT id, capitals(a, %s), check_capitals(a, %s, %s) FROM t_style WHERE id IN (%s) ORDER BY id;\n"
                               % (settings, "capitals(a)", settings,
                                  ",".join(str(i) for i, m in enumerate(want_messages)
                                           if m is None and messages[i] is None)))
        if errors:
            fail("styles %s raised %r" % (options, errors[:3]))
        got = rows(out)
        if len(got) != sum(m is None and d is None for m, d in zip(want_messages, messages)):
            fail("styles %s: %d rows" % (options, len(got)))
        for row in got:
            i = int(row[0])
            if row[1] != want[i].rsplit(b"\t", 1)[1]:
                fail("capitals(%r, %s) gave %r, capsum-cli %r" % (figures[i], options, row[1], want[i]))
            if row[2] != checks[i].rsplit(b"\t", 1)[1]:
                fail("check_capitals(%r, %r, %s) gave %r, capsum-cli %r" % (
                    figures[i], default_capitals[i], options, row[2], checks[i]))
            compared += 1
    # the worked examples of each style, written out
    expected = [
        ("closing=rules", b"1001.05", "壹仟零壹元零伍分"),
        ("closing=rules", b"1000.50", "壹仟元伍角整"),
        ("closing=rules", b"0", "零元整"),
        ("closing=rules", b"-0.004", "零元整"),
        ("closing=program", b"1001.05", "壹仟零壹元零伍分整"),
        ("closing=program", b"0", "整"),
        ("unit=圆", b"1001.05", "壹仟零壹圆零伍分"),
        ("opening=人民币", b"-0.5", "人民币负伍角整"),
        ("rounding=digits", b"2.675", "贰元陆角捌分"),
        ("rounding=digits", b"1.005", "壹元零壹分"),
        ("rounding=digits", b"0.995", "壹元整"),
        ("rounding=program", b"2.675", "贰元陆角柒分"),
        ("style=window", b"1001.05", "壹仟零壹元零伍分整"),
        ("style=accountant", b"1001.05", "壹仟零壹元零伍分"),
    ]
    out, errors = host.sql("".join("SELECT capitals(%s, %s);\n" % (host.text(f), host.text(w.encode()))
                                   for w, f, _ in expected))
    got = out.split(b"\n")
    for k, (w, f, want) in enumerate(expected):
        if errors or k >= len(got) or got[k] != want.encode():
            fail("capitals(%r, %s) gave %r, expected %s (%r)" % (f, w, got[k] if k < len(got) else None, want, errors[:2]))
    # an exact decimal is rounded on its digits unless told otherwise
    exact = {"postgresql": "capitals(a::numeric)", "mariadb": "capitals(CAST(a AS DECIMAL(16,3)))"}.get(host.name)
    if exact:
        shape = rb"-?\d{1,13}(\.\d{1,300})?" if host.name == "postgresql" else rb"-?\d{1,13}\.\d{1,3}"
        plain = [i for i, f in enumerate(figures) if re.fullmatch(shape, f)]
        want, refused = cli_run(cli, ["--tsv", "--rounding", "digits"], [figures[i] for i in plain])
        want = [w for w, m in zip(want, refused) if m is None]
        plain = [i for i, m in zip(plain, refused) if m is None]
        out, errors = host.sql("SELECT id, %s FROM t_style WHERE id IN (%s) ORDER BY id;\n" % (
            exact, ",".join(map(str, plain))))
        got = rows(out)
        if errors or [r[1] for r in got] != [w.rsplit(b"\t", 1)[1] for w in want]:
            fail("an exact decimal is not rounded on its digits: %r" % (errors[:2] or
                 [(figures[int(r[0])], r[1]) for r, w in zip(got, want) if r[1] != w.rsplit(b"\t", 1)[1]][:3]))
        compared += len(got)
    # the zero style, and an empty word: that choice's default
    worked = [(["zero=write"], b"1680.32", "壹仟陆佰捌拾元零叁角贰分"),
              (["zero=write"], b"107000.53", "壹拾万零柒仟元零伍角叁分"),
              (["zero=omit"], b"107000.53", "壹拾万柒仟元伍角叁分"),
              (["zero=write", "style=window"], b"1680.32", "壹仟陆佰捌拾元叁角贰分整"),
              (["style=window", "zero=write"], b"1680.32", "壹仟陆佰捌拾元零叁角贰分整"),
              (["unit=圆", "unit="], b"1", "壹元整"),
              (["rounding=program", "rounding="], b"2.675", "贰元陆角捌分"),
              (["style=window", "closing="], b"2.675", "贰元陆角柒分"),
              (["style=window", "style="], b"2.675", "贰元陆角捌分"),
              # figures read as columns hold them
              (["figures=lenient"], "￥1,001.05".encode(), "壹仟零壹元零伍分"),
              (["figures=lenient", "closing=program"], b"RMB -1,000.00", "负壹仟元整"),
              (["figures=lenient"], "１００１．０５元".encode(), "壹仟零壹元零伍分"),
              (["figures=lenient", "figures=strict", "figures=lenient"], b"1,000", "壹仟元整"),
              (["figures=lenient", "style=window"], "￥1,001.05".encode(), "壹仟零壹元零伍分整")]
    for settings, f, want in worked:
        out, errors = host.sql("SELECT capitals(%s, %s);\n" % (host.text(f), ", ".join(host.text(w.encode()) for w in settings)))
        if errors or out.rstrip(b"\n") != want.encode():
            fail("capitals(%r, %s) gave %r %r, expected %s" % (f, settings, out, errors, want))
    # settings that are none, each refused with the C face's words; a NULL setting
    names = b"style, unit, closing, opening, rounding, zero, figures or lang."
    bad = [(b"UNIT=\xe5\x9c\x86", b"'UNIT' is not a setting: " + names),
           (b"rounding=half", "rounding must be program, digits, 程序 or 按位, not 'half'.".encode()),
           (b"zero=yes", "zero must be omit, write, 省略 or 写零, not 'yes'.".encode()),
           (b"unit=\xe5\x85\x83 ", "unit must be 元 or 圆, not '元 '.".encode()),
           (b"closing", b"'closing' is not a setting's name=word: the names are " + names),
           (b"x" * 100, b"'" + b"x" * 100 + b"' is not a setting's name=word: the names are " + names),
           (b"y" * 1000 + b"=1", b"'" + b"y" * 100 + "…".encode() + b"y" * 100 + b"' (1,000 characters) is not a setting: " + names),
           (b"\x01", b"'\\x01' is not a setting's name=word: the names are " + names)]
    for function in ("capitals(%s, %s)", "check_capitals(%s, %s, %%s)" % ("%s", host.text("壹元整".encode()))):
        out, errors = host.sql("".join(("SELECT " + function + ";\n") % (host.text(b"1"), host.text(b)) for b, _ in bad))
        if len(errors) != len(bad) or out.strip():
            fail("style settings that are none: %r %r" % (out, errors))
            continue
        for (b, want), (code, message) in zip(bad, errors):
            if message != want:
                fail("style %r: message %r, expected %r" % (b[:40], message, want))
            if host.codes and code != host.codes["argument"]:
                fail("style %r: code %r" % (b[:40], code))
    out, errors = host.sql("SELECT (capitals(%s, NULL)) IS NULL;\n" % host.text(b"1"))
    if errors or out.strip() not in (b"t", b"1"):
        fail("a NULL style: %r %r" % (out, errors))
    print("%s: %d styled conversions and checks against capsum-cli" % (host.name, compared), flush=True)


def refusals(host, cli):
    """Each refusal with its code and capsum-cli's message, megabyte texts too."""
    amounts_refused = [b"abc", b"1,000.00", "￥5".encode(), b"1,00.00", b"1e13", b"1e400", b"-1e400", b"x" * 1_000_000, b"\x01\x7f",
                       b"1" * 1_000_000, b"10000000000000"]
    capitals_refused = ["壹仟壹元整".encode(), b"x", "壹万亿亿元整".encode(), ("壹" * 300_000).encode(),
                        "负负壹元整".encode(), b"\x01"]
    amounts_refused = [b for b in amounts_refused if host.holds(b)]
    capitals_refused = [b for b in capitals_refused if host.holds(b)]
    _, amount_messages = cli_run(cli, ["--tsv"], amounts_refused)
    _, capitals_messages = cli_run(cli, ["--read"], capitals_refused)
    script = "".join("SELECT capitals(%s);\n" % host.text(b) for b in amounts_refused)
    script += "".join("SELECT read_capitals(%s);\n" % host.text(b) for b in capitals_refused)
    expected = [(kind_of(m), m) for m in amount_messages + capitals_messages]
    # an empty text: no amount, and no capitals
    script += "SELECT capitals(%s);\nSELECT read_capitals(%s);\n" % (host.text(b""), host.text(b""))
    expected += [("invalid", b"'' is not a valid floating point value."),
                 ("invalid", b"'' is not well-formed capitals: it says no amount.")]
    if None in amount_messages + capitals_messages:
        fail("capsum-cli accepts one of the refusals: %r" % (amount_messages + capitals_messages))
        return
    out, errors = host.sql(script)
    if out.strip():
        fail("refusals gave results: %r" % out[:200])
    expect_errors(host, "refusals", errors, expected)
    if host.name == "postgresql":
        out, errors = host.sql("SELECT capitals('NaN'::float8);\nSELECT capitals('Infinity'::float8);\n"
                               "SELECT capitals(1e13::numeric);\nSELECT capitals(1e13::float8);\n"
                               "SELECT capitals('NaN'::numeric);\n")
        codes = [c for c, _ in errors]
        if codes != [b"22003"] * 4 + [b"22P02"] or not errors[0][1].startswith(b"Amount is not a finite number") \
                or errors[4][1] != b"'NaN' is not a valid floating point value.":
            fail("NaN, infinity, 1e13: %r" % errors)
    print("%s: %d refusals" % (host.name, len(expected)), flush=True)


def languages(host, cli):
    """The messages in the language a call's lang= setting names (every
    face), else the session's (PostgreSQL: capsum.lang, else lc_messages);
    capsum-cli --lang says the same words."""
    amounts = [b"abc", b"1e13"]
    capitals = ["壹仟壹元整".encode()]
    pair = ("9080".encode(), "玖仟捌佰元整".encode())
    expected = []
    for lang in ("zh", "en", "中文"):
        cli_lang = "en" if lang == "en" else "zh"
        _, amount_messages = cli_run(cli, ["--tsv", "--lang", cli_lang], amounts)
        _, capitals_messages = cli_run(cli, ["--read", "--lang", cli_lang], capitals)
        _, pair_messages = cli_run(cli, ["--check", "--lang", cli_lang], [pair[0] + b"\t" + pair[1]])
        setting = host.text(("lang=" + lang).encode())
        script = "".join("SELECT capitals(%s, %s);\n" % (host.text(b), setting) for b in amounts)
        script += "".join("SELECT read_capitals(%s, %s);\n" % (host.text(b), setting) for b in capitals)
        expected = [(kind_of_any(m), m) for m in amount_messages + capitals_messages]
        out, errors = host.sql(script)
        if out.strip():
            fail("lang=%s: refusals gave results: %r" % (lang, out[:200]))
        expect_errors(host, "lang=" + lang, errors, expected)
        out, errors = host.sql("SELECT check_capitals_message(%s, %s, %s);\n" % (
            host.text(pair[0]), host.text(pair[1]), setting))
        if errors or rows(out) != [[pair_messages[0]]]:
            fail("lang=%s: check_capitals_message %r %r, expected %r" % (lang, out[:200], errors, pair_messages[0]))
    # The language first or last among the settings: a refused word is said
    # in the language the settings before it named.
    out, errors = host.sql("SELECT capitals('1', %s, %s);\nSELECT capitals('1', %s);\n" % (
        host.text(b"lang=zh"), host.text("unit=园".encode()), host.text(b"lang=fr")))
    expect_errors(host, "settings", errors, [
        ("argument", "unit 只能是 元 或 圆，不能是 '园'。".encode()),
        ("argument", "lang must be en, zh, 英文 or 中文, not 'fr'.".encode())])
    if host.name == "postgresql":
        _, english = cli_run(cli, ["--tsv"], [b"abc"])
        _, chinese = cli_run(cli, ["--tsv", "--lang", "zh"], [b"abc"])
        cases = [
            ("SET capsum.lang = 'zh';", chinese[0]),
            ("SET capsum.lang = '中文';", chinese[0]),
            ("SET lc_messages = 'zh_CN.utf8';", chinese[0]),
            ("SET lc_messages = 'zh_CN.utf8'; SET capsum.lang = 'en';", english[0]),
            ("SET lc_messages = 'C';", english[0]),
        ]
        for setup, want in cases:
            out, errors = host.sql(setup + "\nSELECT capitals('abc');\n")
            expect_errors(host, setup, errors, [("invalid", want)])
        # A call's own setting comes first.
        out, errors = host.sql("SET capsum.lang = 'zh';\nSELECT capitals('abc', 'lang=en');\n")
        expect_errors(host, "lang=en over capsum.lang", errors, [("invalid", english[0])])
        # (Once the module is loaded: before, the server keeps any value of a
        # setting it does not know yet, and the module refuses it when loaded.)
        _, errors = host.sql("SELECT capitals('1');\nSET capsum.lang = 'fr';\n")
        if len(errors) != 1 or errors[0][0] != b"22023":
            fail("capsum.lang = 'fr' accepted: %r" % errors)
    print("%s: the messages in the language named" % host.name, flush=True)


def kind_of_any(message):
    """kind_of for a message in either language."""
    if "不是有效的金额数字".encode() in message or "不是规范的大写金额".encode() in message:
        return "invalid"
    return kind_of(message)


def typed_cases(host, cli):
    """Each host's types where a value's sign, width or scale could be lost on
    the way to the C face, and check_capitals on values of every type: a
    table of (expression, expected), each run alone.  Expected is the result,
    or (kind, message) for a refusal; the words are capsum-cli's."""
    _, (too_large,) = cli_run(cli, [], [b"1e13"])
    _, (not_finite,) = cli_run(cli, [], [b"1e400"])  # (overflow: the double's own words come from the host)
    pair = lambda f, c: cli_run(cli, ["--check"], [f + b"\t" + c])[1][0] or b""
    long_figure = b"1" * 1000 + b"x"
    t = host.text
    cases = [
        # the check's message: why error or mismatch, '' when all is well
        ("check_capitals_message(%s, %s)" % (t(b"9080"), t("玖仟捌佰元整".encode())), pair(b"9080", "玖仟捌佰元整".encode())),
        ("check_capitals_message(%s, %s)" % (t(b"abc"), t("壹元整".encode())), pair(b"abc", "壹元整".encode())),
        ("check_capitals_message(%s, %s)" % (t(b"1001.05"), t("壹仟零壹元零伍分".encode())), b""),
        ("check_capitals_message(%s, %s)" % (t(long_figure), t("整".encode())), short_quoted(pair(long_figure, "整".encode()))),
        ("(check_capitals_message(NULL, %s)) IS NULL" % t("壹元整".encode()), b"t" if host.name == "postgresql" else b"1"),
    ]
    setup = ""
    if host.name == "sqlite":
        cases += [
            # the shortest text of a tiny double is longer than any capitals
            ("check_capitals(1e-200, %s)" % t("零元整".encode()), b"ok"),
            ("capitals(1e-200)", "零元整".encode()),
            # a value of any type is a verdict, never a failure
            ("check_capitals(%s, 12)" % t(b"12"), b"error"),
            ("check_capitals(%s, 1.5)" % t(b"1.5"), b"error"),
            ("check_capitals(%s, X'01')" % t(b"1"), b"error"),
            ("check_capitals(X'01', %s)" % t("壹元整".encode()), b"error"),
            ("check_capitals_message(%s, 12)" % t(b"12"), b"The capitals are no text: give them as text."),
            ("check_capitals_message(X'01', %s)" % t("壹元整".encode()), b"The figure is no amount: give it as text or a number."),
            ("check_capitals(9223372036854775807, %s)" % t("整".encode()), b"error"),
            ("capitals(9223372036854775807)", ("range", too_large)),
            ("capitals(-9223372036854775808)", ("range", too_large)),
            ("capitals(1e300)", ("range", too_large)),
        ]
    elif host.name == "mariadb":
        setup = ("CREATE TABLE t_unsigned (id INT, c BIGINT UNSIGNED, s BIGINT, t TINYINT UNSIGNED);\n"
                 "INSERT INTO t_unsigned VALUES (1, 18446744073709551516, -9223372036854775808, 255),"
                 " (2, 9999999999999, -5, 0);\n")
        cases += [
            ("check_capitals(1e-130, %s)" % t("零元整".encode()), b"ok"),
            ("capitals(1e-130)", "零元整".encode()),
            # unsigned integers: their own digits, never a sign
            ("capitals(18446744073709551615)", ("range", too_large)),
            ("capitals(CAST(-100 AS UNSIGNED))", ("range", too_large)),
            ("capitals(c) FROM t_unsigned WHERE id = 1", ("range", too_large)),
            ("check_capitals(c, %s) FROM t_unsigned WHERE id = 1" % t("负壹佰元整".encode()), b"error"),
            ("check_capitals_message(c, %s) FROM t_unsigned WHERE id = 1" % t("负壹佰元整".encode()), too_large),
            ("capitals(t) FROM t_unsigned WHERE id = 1", "贰佰伍拾伍元整".encode()),
            ("capitals(c) FROM t_unsigned WHERE id = 2", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整".encode()),
            ("capitals(s) FROM t_unsigned WHERE id = 1", ("range", too_large)),
            ("capitals(s) FROM t_unsigned WHERE id = 2", "负伍元整".encode()),
            ("check_capitals(s, %s) FROM t_unsigned WHERE id = 2" % t("负伍元整".encode()), b"ok"),
            ("capitals(CAST(1001.05 AS DECIMAL(65,30)))", "壹仟零壹元零伍分".encode()),
            ("capitals(CAST(CONCAT('1', REPEAT('0', 6000)) AS DOUBLE))", ("range", too_large)),
            # a number where capitals belong is the verdict error
            ("check_capitals(1, 12)", b"error"),
            ("check_capitals(1, 1.5)", b"error"),
            ("check_capitals_message(1, 12)", b"The capitals are no text: give them as text."),
            # the result is UTF-8 text, in the binary character set the
            # server gives every loadable function's string: CONVERT makes
            # it characters
            ("CHAR_LENGTH(CONVERT(capitals(1001.05) USING utf8mb4))", b"8"),
            ("SUBSTRING(CONVERT(capitals(1001.05) USING utf8mb4), 2, 2)", "仟零".encode()),
        ]
    else:
        cases += [
            ("check_capitals(1e-200::float8, %s)" % t("零元整".encode()), b"ok"),
            ("check_capitals_message(1e-200::float8, %s)" % t("壹元整".encode()), pair(b"0.0" + b"0" * 198 + b"1", "壹元整".encode())),
            ("check_capitals('Infinity'::float8, %s)" % t("整".encode()), b"error"),
            ("check_capitals_message('Infinity'::float8, %s)" % t("整".encode()), b"Amount is not a finite number."),
            # an exact decimal beyond any cheque: out of range whatever its size
            ("capitals(('1' || repeat('0', 6000))::numeric)", ("range", too_large)),
            ("capitals(-('1' || repeat('0', 6000))::numeric)", ("range", too_large)),
            ("capitals(('1' || repeat('0', 16))::numeric)", ("range", too_large)),
            ("capitals(('1' || repeat('0', 6000) || '.5')::numeric, 'rounding=program')", ("range", too_large)),
            ("check_capitals(('1' || repeat('0', 6000))::numeric, %s)" % t("整".encode()), b"error"),
            ("check_capitals_message(('1' || repeat('0', 6000))::numeric, %s)" % t("整".encode()), too_large),
            ("capitals(9223372036854775807::bigint)", ("range", too_large)),
            ("capitals((-9223372036854775808)::bigint)", ("range", too_large)),
            ("capitals(9999999999999::bigint)", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整".encode()),
        ]
    if setup:
        host.sql(setup)
    for expression, want in cases:
        out, errors = host.sql("SELECT %s;\n" % expression)
        if isinstance(want, tuple):
            kind, message = want
            if out.strip() or len(errors) != 1 or errors[0][1] != message or \
                    (host.codes and errors[0][0] != host.codes[kind]):
                fail("%s: %r %r, expected the refusal %r %r" % (expression[:100], out[:100], errors, kind, message))
        elif errors or out.rstrip(b"\n") != want:
            fail("%s gave %r %r, expected %r" % (expression[:100], out[:200], errors, want[:200]))
    print("%s: %d typed cases" % (host.name, len(cases)), flush=True)


def numeric_storage(host, cli):
    """A numeric however PostgreSQL stores it (plain, short header,
    compressed, out of line, inside a composite, from an index) gives what
    its text gives with rounding=digits, refusal included; beyond 10^16 it
    is out of range (22003) whatever its size.  Through real tables."""
    rng = random.Random(SEED + 1)
    values = [b"1001.05", b"-0.5", b"2.675", b"0.995", b"0", b"-0.004", b"9999999999999.99", b"9999999999999.995",
              b"10000000000000", b"9999999999999999.99", b"10000000000000000", b"-1" + b"0" * 20,
              b"1" + b"0" * 6000, b"123456789012.3456789", b"0." + b"0" * 3000 + b"5",
              b"1001.05" + b"0" * 5000 + b"1"]
    values += [b"1001.05" + b"0" * z + b"1" for z in range(4830, 4851, 4)]
    values += [(b"-" if k % 2 else b"") + rng.choice("123456789").encode() +
               "".join(rng.choice("0123456789") for _ in range(19699)).encode() for k in range(3)]
    beyond = lambda v: len(v.lstrip(b"-").split(b".")[0].lstrip(b"0")) >= 17   # 10^16 or more
    storages = ["plain", "main", "external", "extended"]
    script = ("CREATE TYPE holder AS (x numeric);\n"
              "CREATE FUNCTION try(q text) RETURNS text LANGUAGE plpgsql AS $$ DECLARE r text; BEGIN EXECUTE q INTO r; "
              "RETURN 'ok:' || r; EXCEPTION WHEN OTHERS THEN RETURN SQLSTATE || ':' || SQLERRM; END $$;\n")
    stored = []
    for storage in storages:
        table = "t_numeric_" + storage
        script += "CREATE TABLE %s (id int PRIMARY KEY, x numeric);\nALTER TABLE %s ALTER COLUMN x SET STORAGE %s;\n" % (
            table, table, storage.upper())
        for i, v in enumerate(values):
            if storage == "plain" and len(v) > 2000:
                continue   # a plain value must fit a page
            script += "INSERT INTO %s VALUES (%d, '%s');\n" % (table, i, v.decode())
            stored.append((table, i))
    # compressible values through an index-only scan: the index keeps them compressed
    script += ("CREATE TABLE t_numeric_index (id int PRIMARY KEY, x numeric);\n"
               "CREATE INDEX ON t_numeric_index (x);\n")
    for i, v in enumerate(values):
        if len(v) < 6000 and not beyond(v):
            script += "INSERT INTO t_numeric_index VALUES (%d, '%s');\n" % (i, v.decode())
    script += "VACUUM ANALYZE t_numeric_index;\n"
    out, errors = host.sql(script)
    if errors:
        fail("numeric tables: %r" % errors[:3])
        return
    sizes = {}
    out, _ = host.sql("SELECT 'external', count(*) FROM t_numeric_external WHERE pg_column_size(x) > 2000"
                      " UNION ALL SELECT 'extended', count(*) FROM t_numeric_extended WHERE pg_column_size(x) < octet_length(x::text) / 2;\n")
    for r in rows(out):
        sizes[r[0]] = int(r[1])
    if sizes.get(b"external", 0) < 5 or sizes.get(b"extended", 0) < 5:
        fail("the numerics are not stored out of line or compressed: %r" % sizes)
    query = []
    for table, i in stored:
        text = "(SELECT x::text FROM %s WHERE id = %d)" % (table, i)
        query.append("SELECT '%s', %d, try('SELECT capitals(x) FROM %s WHERE id = %d'),"
                     " try('SELECT capitals((h).x) FROM (SELECT ROW(x)::holder AS h FROM %s WHERE id = %d) s'),"
                     " try('SELECT capitals(' || quote_literal(%s) || ', ''rounding=digits'')'),"
                     " try('SELECT check_capitals(x, ''整'') FROM %s WHERE id = %d'),"
                     " try('SELECT check_capitals(' || quote_literal(%s) || ', ''整'', ''rounding=digits'')');"
                     % (table, i, table, i, table, i, text, table, i, text))
    index_rows = [i for i, v in enumerate(values) if len(v) < 6000 and not beyond(v)]
    for i in index_rows:
        query.append("SELECT 't_numeric_index', %d, try('SELECT capitals(x) FROM t_numeric_index WHERE x = "
                     "(SELECT x FROM t_numeric_index WHERE id = %d)'), '', "
                     "try('SELECT capitals(' || quote_literal((SELECT x::text FROM t_numeric_index WHERE id = %d)) || ', ''rounding=digits'')'),"
                     " '', '';" % (i, i, i))
    settings = "SET enable_seqscan = off; SET enable_bitmapscan = off;\n"
    out, errors = host.sql(settings + "\n".join(query) + "\n")
    plan, _ = host.sql(settings + "EXPLAIN SELECT capitals(x) FROM t_numeric_index WHERE x = 1001.05;\n")
    if b"Index Only Scan" not in plan:
        fail("no index-only scan: %r" % plan)
    got = rows(out)
    if errors or len(got) != len(stored) + len(index_rows):
        fail("numeric storage: %d rows of %d, %r" % (len(got), len(stored) + len(index_rows), errors[:3]))
        return
    refused_too_large = b"22003:" + cli_run(cli, [], [b"1e13"])[1][0]
    compared = 0
    for r in got:
        table, i, direct, composite, text, check, text_check = r[0].decode(), int(r[1]), r[2], r[3], r[4], r[5], r[6]
        want = refused_too_large if beyond(values[i]) else text
        want_check = b"ok:error" if beyond(values[i]) else text_check
        if direct != want or (composite and composite != want) or (check and check != want_check):
            fail("numeric %s... (%d characters) in %s: %r / %r / %r, expected %r / %r" % (
                values[i][:20], len(values[i]), table, direct[:100], composite[:100], check, want[:100], want_check))
        compared += 1
    print("postgresql: %d stored numerics, each as its text says" % compared, flush=True)


def log_lines(host):
    """A refused 100 MB text is quoted by its ends in the server's log too."""
    log = os.path.join(host.folder, "server.log")
    start = os.path.getsize(log)
    out, errors = host.sql("SELECT capitals(repeat('1', 100000000) || 'x');\n")
    with open(log, "rb") as f:
        f.seek(start)
        written = f.read()
    longest = max(len(line) for line in written.split(b"\n"))
    if len(errors) != 1 or b"(100,000,001 characters)" not in errors[0][1] or b"(100,000,001 characters)" not in written:
        fail("a 100 MB text refused: %r, the log says %r" % (errors, written[:300]))
    if longest > 2000:
        fail("the server's log holds a line of %d bytes" % longest)
    print("postgresql: the longest line of the server's log has %d bytes" % longest, flush=True)


def wrong_arguments(host):
    """Arguments of a wrong type or number: each a clear error, nothing else."""
    cases = {
        "sqlite": [("capitals(X'01')", b"capitals: a blob is no amount: give the amount as text or a number."),
                   ("read_capitals(12)", b"read_capitals: capitals are text."),
                   ("capitals()", b"capitals: the amount is missing."),
                   ("check_capitals('1')", b"check_capitals: a figure and capitals are needed."),
                   ("read_capitals()", b"read_capitals: the capitals are missing."),
                   # after the capitals, settings (lang=zh): 'b' is none
                   ("read_capitals('a', 'b')", b"'b' is not a setting's name=word: the names are style, unit, closing, opening, rounding, zero, figures or lang.")],
        "mariadb": [("capitals()", b"Can't initialize function 'capitals'; capitals() takes 1 argument, then style settings."),
                    ("read_capitals()", b"Can't initialize function 'read_capitals'; read_capitals() takes 1 argument, then style settings."),
                    ("read_capitals('a', 'b')", b"'b' is not a setting's name=word: the names are style, unit, closing, opening, rounding, zero, figures or lang."),
                    ("check_capitals('1')", b"Can't initialize function 'check_capitals'; check_capitals() takes 2 arguments, then style settings.")],
        "postgresql": [("capitals(true)", b"function capitals(boolean) does not exist"),
                       ("read_capitals(12)", b"function read_capitals(integer) does not exist")],
    }[host.name]
    out, errors = host.sql("".join("SELECT %s;\n" % e for e, _ in cases))
    if out.strip() or len(errors) != len(cases):
        fail("wrong arguments: %r %r" % (out, errors))
        return
    for (e, want), (_, message) in zip(cases, errors):
        if not message.startswith(want):
            fail("%s: %r, expected %r" % (e, message, want))
    print("%s: %d calls with wrong arguments refused" % (host.name, len(cases)), flush=True)


def other_encoding(host):
    """A database in another encoding (EUC_CN): texts converted on the way
    in and out, the same capitals and messages."""
    host.sql("CREATE DATABASE gb ENCODING 'EUC_CN' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;\n")
    out, errors = host.sql("SET client_encoding = 'UTF8';\nCREATE EXTENSION capsum;\n"
                           "SELECT capitals('1001.05', 'opening=人民币'), read_capitals('壹仟零壹圆零伍分正'),"
                           " check_capitals(9080, '玖仟捌佰元整');\nSELECT read_capitals('壹仟壹元整');\n", database="gb")
    want = "人民币壹仟零壹元零伍分\t1001.05\tmismatch".encode()
    if out.strip() != want or len(errors) != 1 or errors[0][1] != \
            "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3.".encode():
        fail("an EUC_CN database: %r %r" % (out, errors))
    print("postgresql: a database in EUC_CN", flush=True)


def parallel_plan(host):
    """capitals() in parallel workers, the same rows as without them."""
    setup = ("CREATE TABLE big AS SELECT g AS id, round((g::bigint * 7919 %% 1000000007) / 100.0 * (1 + g %% 3), 2)::numeric(15,2) AS x "
             "FROM generate_series(1, %d) g;\nANALYZE big;\n" % 1_000_000)
    host.sql(setup)
    parallel = ("SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0;"
                " SET min_parallel_table_scan_size = 0;\n")
    query = "SELECT md5(string_agg(c, ',' ORDER BY id)) FROM (SELECT id, capitals(x) AS c FROM big) s"
    out, errors = host.sql(parallel + "EXPLAIN (ANALYZE, VERBOSE, COSTS OFF, TIMING OFF) SELECT id, capitals(x) FROM big;\n")
    plan = out.decode()
    launched = re.search(r"Workers Launched: (\d+)", plan)
    if errors or not launched or int(launched[1]) < 1:
        fail("no parallel workers: %s %r" % (plan, errors))
    scan = re.search(r"Parallel Seq Scan on public\.big.*?Output: ([^\n]*)", plan, re.S)
    if not scan or "capitals(x)" not in scan[1]:
        fail("capitals() is not computed in the workers' scan: %s" % plan)
    out_parallel, e1 = host.sql(parallel + query + ";\n")
    out_serial, e2 = host.sql("SET max_parallel_workers_per_gather = 0;\n" + query + ";\n")
    if e1 or e2 or out_parallel != out_serial or not out_parallel.strip():
        fail("parallel rows differ: %r %r %r %r" % (out_parallel, out_serial, e1, e2))
    print("postgresql: parallel plan, %s workers, the same 1,000,000 rows" % (launched[1] if launched else "no"), flush=True)


def main():
    # ctest's timeout or a Ctrl-C: end through the finally below, which stops the server
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, frame: sys.exit(128 + number))
    parser = argparse.ArgumentParser()
    parser.add_argument("host", choices=["sqlite", "mariadb", "postgresql"])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--module")
    parser.add_argument("--build")
    args = parser.parse_args()
    # (a folder named outright: tempfile would first probe the system's
    # temporary folder by writing a file there)
    folder = tempfile.mkdtemp(prefix="capsum-sql-", dir=os.environ.get("TMPDIR") or "/tmp")
    if args.host == "sqlite":
        host = SQLite(args.module, folder)
    elif args.host == "mariadb":
        host = MariaDB(args.module, folder)
    else:
        host = PostgreSQL(args.build, folder)
    try:
        host.start()
        worked_examples(host)
        rng = random.Random(SEED)
        styles(host, args.cli, rng)
        refusals(host, args.cli)
        languages(host, args.cli)
        typed_cases(host, args.cli)
        if host.name == "postgresql":
            numeric_storage(host, args.cli)
            log_lines(host)
        wrong_arguments(host)
        lines = amounts(rng, COUNT)
        identity(host, args.cli, "capitals_text", "capitals(a)", lines, None, ["--tsv"],
                 lambda w: w.rsplit(b"\t", 1)[1])
        # the plain amounts again as the host's exact decimal and as a double
        plain = [b for b in lines if re.fullmatch(rb"-?\d{1,13}\.\d\d", b)]
        decimal = {"postgresql": "capitals(a::numeric(15,2))", "mariadb": "capitals(CAST(a AS DECIMAL(15,2)))",
                   "sqlite": "capitals(CAST(a AS INTEGER))"}[host.name]
        if host.name == "sqlite":
            plain_int = [b.split(b".")[0] for b in plain]
            identity(host, args.cli, "capitals_integer", decimal, plain_int, None, ["--tsv"],
                     lambda w: w.rsplit(b"\t", 1)[1])
        else:
            identity(host, args.cli, "capitals_decimal", decimal, plain, None, ["--tsv"],
                     lambda w: w.rsplit(b"\t", 1)[1])
        double = {"postgresql": "capitals(a::float8)", "mariadb": "capitals(CAST(a AS DOUBLE))",
                  "sqlite": "capitals(CAST(a AS REAL))"}[host.name]
        shortest = [repr(float(b)).encode() for b in plain]
        # a double converts as its shortest text: capsum-cli is given that text
        identity_double(host, args.cli, double, plain, shortest)
        figures, capitals = capitals_lines(rng, COUNT, args.cli)
        identity(host, args.cli, "read_capitals", "read_capitals(a)", capitals, None, ["--read"], lambda w: w)
        pairs = [f + b"\t" + c for f, c in zip(figures, capitals)]
        check_identity(host, args.cli, figures, capitals, pairs)
        if host.name == "postgresql":
            other_encoding(host)
            parallel_plan(host)
    finally:
        host.stop()
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all agree")
    return 0


def identity_double(host, cli, function, plain, shortest):
    written, messages = cli_run(cli, ["--tsv"], shortest)
    table = "t_double"
    host.sql(host.table_sql().replace(" t ", " %s " % table))
    load(host, table, [(i, b, True) for i, b in enumerate(plain)])
    out, errors = host.sql("SELECT id, %s FROM %s ORDER BY id;" % (function, table))
    got = rows(out)
    wrong = [(plain[int(r[0])], r[1]) for r in got
             if r[1] != written[int(r[0])].rsplit(b"\t", 1)[1] or messages[int(r[0])] is not None]
    if errors or len(got) != len(plain) or wrong:
        fail("capitals of doubles: %d rows of %d, %r %r" % (len(got), len(plain), wrong[:3], errors[:3]))
    print("%s capitals_double: %d rows compared" % (host.name, len(got)), flush=True)


def check_identity(host, cli, figures, capitals, pairs):
    written, _ = cli_run(cli, ["--check"], pairs)
    verdicts = [w.rsplit(b"\t", 1)[1] for w in written]
    keep = [k for k in range(len(pairs)) if host.holds(capitals[k])]
    statements = []
    create = host.table_sql().replace(" t ", " t_check ").replace(", ok ", ", c %s, ok " % (
        "text" if host.name != "mariadb" else "VARBINARY(2000)"))
    host.sql(create)
    for start in range(0, len(keep), 500):
        statements.append("INSERT INTO t_check VALUES %s;" % ",".join(
            "(%d, %s, %s, %s)" % (k, host.text(figures[k]), host.text(capitals[k]),
                                  "true" if host.name == "postgresql" else "1") for k in keep[start:start + 500]))
    _, errors = host.sql("\n".join(statements))
    if errors:
        raise RuntimeError("loading t_check: %r" % errors[:3])
    out, errors = host.sql("SELECT id, check_capitals(a, c) FROM t_check ORDER BY id;")
    got = rows(out)
    wrong = [(figures[int(r[0])], capitals[int(r[0])], r[1], verdicts[int(r[0])]) for r in got
             if r[1] != verdicts[int(r[0])]]
    if errors or len(got) != len(keep) or wrong:
        fail("check_capitals: %d rows of %d, %r %r" % (len(got), len(keep), wrong[:3], errors[:3]))
    counts = {}
    for k in keep:
        counts[verdicts[k]] = counts.get(verdicts[k], 0) + 1
    print("%s check_capitals: %d pairs compared (%s)" % (
        host.name, len(got), ", ".join("%s %d" % kv for kv in sorted(counts.items()))), flush=True)


if __name__ == "__main__":
    sys.exit(main())
