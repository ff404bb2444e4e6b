"""A million calls of each function, refused ones included, leave the
process's memory flat; four threads converting at once get what one does,
and the GIL is let go while the core works on a column."""
import random
import threading
import time
from decimal import Decimal

import pytest

import capsum


def resident_kb():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def swallow(function, *args, **kwargs):
    try:
        function(*args, **kwargs)
    except (ValueError, TypeError):
        pass


# Each call, given every kind of argument in turn (refusals and wrong types
# included), a million times in all.
CALLS = {
    "to_capitals": [lambda: capsum.to_capitals("1001.05"), lambda: swallow(capsum.to_capitals, "abc"),
                    lambda: capsum.to_capitals(Decimal("2.675"), rounding="digits", unit="圆"),
                    lambda: capsum.to_capitals(0.1 + 0.2), lambda: capsum.to_capitals(10 ** 12),
                    lambda: swallow(capsum.to_capitals, float("nan")), lambda: swallow(capsum.to_capitals, None),
                    lambda: swallow(capsum.to_capitals, 10 ** 40), lambda: swallow(capsum.to_capitals, "1" * 300),
                    lambda: swallow(capsum.to_capitals, "1", unit="x")],
    "read_capitals": [lambda: capsum.read_capitals("壹仟零壹元零伍分整"), lambda: swallow(capsum.read_capitals, "壹仟壹元整"),
                      lambda: swallow(capsum.read_capitals, b"x"), lambda: swallow(capsum.read_capitals, "壹" * 300)],
    "check": [lambda: capsum.check("1001.05", "壹仟零壹元零伍分整"), lambda: capsum.check("9080", "玖仟捌佰元整"),
              lambda: capsum.check("abc", "壹仟壹元整"), lambda: capsum.check(float("inf"), "壹元整"),
              lambda: swallow(capsum.check, 1, None)],
}
COLUMN = ["1001.05", "abc", Decimal("2.675"), 0.5, None, 12, "1e400", "壹"] * 10
CAPITALS = ["壹仟零壹元零伍分整", "x", "贰元陆角柒分整", "伍角整", "壹元整", "壹拾贰元整", "", "壹"] * 10
COLUMNS = {  # a million values each, in columns of 80
    "to_capitals_many": [lambda: capsum.to_capitals_many(COLUMN, errors="coerce"),
                         lambda: swallow(capsum.to_capitals_many, COLUMN)],
    "read_capitals_many": [lambda: capsum.read_capitals_many(CAPITALS, errors="coerce"),
                           lambda: swallow(capsum.read_capitals_many, CAPITALS)],
    "check_many": [lambda: capsum.check_many(COLUMN, CAPITALS, errors="coerce"),
                   lambda: swallow(capsum.check_many, COLUMN, CAPITALS)],
}


@pytest.mark.parametrize("name", list(CALLS) + list(COLUMNS))
def test_a_million_calls_leave_memory_flat(name):
    calls = CALLS.get(name) or COLUMNS[name]
    rounds = 1_000_000 // len(calls) if name in CALLS else 1_000_000 // (len(COLUMN) * len(calls))
    warm = rounds // 10
    for _ in range(warm):
        for call in calls:
            call()
    before = resident_kb()
    for _ in range(rounds):
        for call in calls:
            call()
    grown = resident_kb() - before
    # A leak of even one small object a call would be tens of megabytes.
    assert grown < 2048, f"{name}: {grown} KB more after {rounds * len(calls)} calls"


def test_four_threads_get_what_one_gets():
    rng = random.Random(5)
    columns = [[rng.choice([f"{rng.randrange(10 ** 12) / 100:.2f}", rng.uniform(-1e9, 1e9),
                            Decimal(rng.randrange(10 ** 9)).scaleb(-3), "abc", None])
                for _ in range(40000)] for _ in range(4)]
    styles = [{}, {"unit": "圆"}, {"closing": "rules", "rounding": "digits"}, {"opening": "人民币"}]
    expected = [capsum.to_capitals_many(c, errors="coerce", **s) for c, s in zip(columns, styles)]
    capitals = [[e or "" for e in col] for col in expected]
    checks = [capsum.check_many(c, t, errors="coerce", **s) for c, t, s in zip(columns, capitals, styles)]
    got = [None] * 4
    start = threading.Barrier(4)

    def work(i):
        start.wait()
        results = []
        for _ in range(3):
            results.append(capsum.to_capitals_many(columns[i], errors="coerce", **styles[i]))
            results.append([one_or_none(v, styles[i]) for v in columns[i]])
            results.append(capsum.check_many(columns[i], capitals[i], errors="coerce", **styles[i]))
        got[i] = results

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i in range(4):
        for k, result in enumerate(got[i]):
            assert result == (checks[i] if k % 3 == 2 else expected[i]), (i, k)


def one_or_none(value, style):
    try:
        return capsum.to_capitals(value, **style)
    except (capsum.Error, TypeError):
        return None


def test_the_gil_is_let_go_while_a_column_is_converted():
    numpy = pytest.importorskip("numpy")
    values = numpy.random.default_rng(3).uniform(0, 1e9, 1_000_000)
    ticks = [0]
    running = threading.Event()
    stop = threading.Event()

    def count():
        running.set()
        while not stop.is_set():
            ticks[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    time.sleep(0.01)
    # From here the main thread holds the GIL: a C call that keeps it to the
    # end gives the counter no turn at all, however long it takes. One that
    # lets it go gives the counter its turn only if the system gives it a
    # core meanwhile, which a loaded machine may not do in one column's time:
    # a few columns, then, and the first in which the counter moved counts.
    for _ in range(5):
        before = ticks[0]
        capsum.to_capitals_many(values)
        during = ticks[0] - before
        if during > 100:
            break
    stop.set()
    counter.join()
    assert during > 100, during
