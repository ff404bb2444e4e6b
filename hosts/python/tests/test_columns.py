"""Whole columns: the many-functions against the one-at-a-time ones, NumPy
arrays and pandas Series, and refusals scattered through."""
import random
from decimal import Decimal

import pytest

import capsum

SEED = 7


def column(rng, n):
    """Amounts of every type, with refused values (wrong types, NaN, too
    large, not numbers) scattered in."""
    values = []
    for _ in range(n):
        kind = rng.randrange(12)
        if kind < 3:
            values.append(f"{rng.randrange(-10 ** 9, 10 ** 9) / 100:.2f}")
        elif kind < 5:
            values.append(rng.uniform(-1e9, 1e9))
        elif kind < 7:
            values.append(Decimal(rng.randrange(-10 ** 12, 10 ** 12)).scaleb(-rng.randrange(4)))
        elif kind < 9:
            values.append(rng.randrange(-10 ** 10, 10 ** 10))
        else:
            values.append(rng.choice(["abc", "", "1,000.00", 10 ** 14, float("nan"), float("inf"), Decimal("NaN"),
                                      None, True, b"1", "1e400", "\x00", [1]]))
    return values


def one(function, *args, **kwargs):
    try:
        return function(*args, **kwargs)
    except (capsum.Error, TypeError):
        return None


def first_refusal(function, items):
    for i, args in enumerate(items):
        try:
            function(*args)
        except (capsum.Error, TypeError) as error:
            return i, type(error), str(error)
    return None


STYLE = dict(unit="圆", closing="rules", opening="人民币", rounding="digits")


@pytest.mark.parametrize("style", [{}, STYLE])
def test_to_capitals_many_is_to_capitals_one_by_one_on_100000(style):
    values = column(random.Random(SEED), 100000)
    expected = [one(capsum.to_capitals, v, **style) for v in values]
    assert capsum.to_capitals_many(values, errors="coerce", **style) == expected
    assert capsum.to_capitals_many(iter(values), errors="coerce", **style) == expected  # any iterable
    assert expected.count(None) > 5000 and len(set(expected)) > 50000
    with pytest.raises((capsum.Error, TypeError)) as caught:
        capsum.to_capitals_many(values, **style)
    index, kind, message = first_refusal(lambda v: capsum.to_capitals(v, **style), [(v,) for v in values])
    assert (caught.value.index, type(caught.value), str(caught.value)) == (index, kind, message)
    # Without refusals, "raise" gives the whole column.
    clean = [v for v, e in zip(values, expected) if e is not None]
    assert capsum.to_capitals_many(clean, **style) == [e for e in expected if e is not None]


def test_each_kind_of_refusal_is_raised_where_it_stands():
    for bad, kind in (("abc", capsum.NotANumberError), (10 ** 14, capsum.OutOfRangeError),
                      (float("nan"), capsum.NotANumberError), (None, TypeError), (b"1", TypeError)):
        for at in (0, 1, 2047, 2048, 2049, 5000):
            values = ["1"] * 6000
            values[at] = bad
            values[5999] = "abc"
            with pytest.raises(kind) as caught:
                capsum.to_capitals_many(values)
            assert caught.value.index == at
            result = capsum.to_capitals_many(values, errors="coerce")
            assert result[at] is None and result[5999] is None and result.count(None) == 2


def test_read_capitals_many_is_read_capitals_one_by_one():
    rng = random.Random(SEED + 1)
    texts = []
    for v in column(rng, 30000):
        text = one(capsum.to_capitals, v)
        if text is None:
            texts.append(rng.choice(["", "壹仟壹元整", None, 5, "人民币壹拾万柒仟圆正", "x" * 100000]))
        else:
            texts.append(text if rng.randrange(10) else text[1:])
    expected = [one(capsum.read_capitals, t) for t in texts]
    assert capsum.read_capitals_many(texts, errors="coerce") == expected
    assert expected.count(None) > 1000
    with pytest.raises((capsum.Error, TypeError)) as caught:
        capsum.read_capitals_many(texts)
    index, kind, message = first_refusal(capsum.read_capitals, [(t,) for t in texts])
    assert (caught.value.index, type(caught.value), str(caught.value)) == (index, kind, message)
    with pytest.raises(capsum.MalformedCapitalsError) as alone:
        capsum.read_capitals(texts[index])
    assert caught.value.position == alone.value.position


def test_check_many_is_check_one_by_one():
    rng = random.Random(SEED + 2)
    figures = column(rng, 30000)
    capitals = []
    for f in figures:
        text = one(capsum.to_capitals, f, **STYLE) or "壹元整"
        capitals.append(rng.choice([text, text.replace("圆", "元"), text[1:], "玖仟捌佰元整", None]))
    expected = [one(capsum.check, f, c, **STYLE) for f, c in zip(figures, capitals)]
    assert capsum.check_many(figures, capitals, errors="coerce", **STYLE) == expected
    assert {r.verdict for r in expected if r} == set(capsum.Verdict)
    with pytest.raises(TypeError) as caught:
        capsum.check_many(figures, capitals, **STYLE)
    assert caught.value.index == first_refusal(lambda f, c: capsum.check(f, c), zip(figures, capitals))[0]
    with pytest.raises(ValueError):
        capsum.check_many(["1", "2"], ["壹元整"])
    with pytest.raises(ValueError):
        capsum.check_many(["1"], ["壹元整", "贰元整"])


def test_numpy_float64_arrays():
    numpy = pytest.importorskip("numpy")
    rng = numpy.random.default_rng(SEED)
    values = numpy.concatenate([rng.uniform(-1e12, 1e12, 50000), numpy.round(rng.uniform(-1e4, 1e4, 50000), 2),
                                [numpy.nan, numpy.inf, -0.0, 2.675, 1e16, 0.1 + 0.2]])
    floats = values.tolist()
    expected = [one(capsum.to_capitals, v) for v in floats]
    assert capsum.to_capitals_many(values, errors="coerce") == expected
    assert capsum.to_capitals_many(values[::3], errors="coerce") == expected[::3]  # not contiguous
    assert capsum.to_capitals_many(values.astype(">f8"), errors="coerce") == expected  # other byte order
    assert capsum.to_capitals_many(values, errors="coerce", **STYLE) == \
        [one(capsum.to_capitals, v, **STYLE) for v in floats]
    with pytest.raises(capsum.NotANumberError) as caught:
        capsum.to_capitals_many(values)
    assert caught.value.index == 100000
    # Other arrays go value by value: NumPy's integers are ints, float32 is no float.
    assert capsum.to_capitals_many(numpy.arange(5)) == [capsum.to_capitals(i) for i in range(5)]
    assert capsum.to_capitals_many(numpy.zeros(3, dtype=numpy.float32), errors="coerce") == [None] * 3
    assert capsum.to_capitals_many(numpy.array([[1.5]])[0]) == ["壹元伍角整"]
    capitals = [e or "" for e in expected]
    assert capsum.check_many(values, capitals, errors="coerce") == [capsum.check(v, c) for v, c in zip(floats, capitals)]


def test_pandas_series_and_the_readme_example():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"金额": [1001.05, 2500.0, float("nan"), 60.07],
                              "大写": ["壹仟零壹元零伍分", "贰仟伍佰元整", "", "陆拾元柒分"]})
    frame["capsum"] = capsum.to_capitals_many(frame["金额"], errors="coerce")
    assert frame["capsum"].tolist() == ["壹仟零壹元零伍分", "贰仟伍佰元整", None, "陆拾元零柒分"]
    frame["核对"] = [str(r.verdict) for r in capsum.check_many(frame["金额"], frame["大写"])]
    assert frame["核对"].tolist() == ["ok", "ok", "error", "same-amount"]
    texts = pandas.Series(["1001.05", "abc", Decimal("2.675"), 12], dtype=object)
    assert capsum.to_capitals_many(texts, errors="coerce") == [one(capsum.to_capitals, v) for v in texts]
    assert capsum.read_capitals_many(frame["大写"], errors="coerce") == \
        [Decimal("1001.05"), Decimal("2500.00"), None, Decimal("60.07")]


def test_columns_that_are_no_columns_and_iterators_that_fail():
    for call in (lambda: capsum.to_capitals_many("123"), lambda: capsum.read_capitals_many("壹元整"),
                 lambda: capsum.check_many(b"1", ["壹元整"]), lambda: capsum.check_many(["1"], "壹元整"),
                 lambda: capsum.to_capitals_many(None), lambda: capsum.to_capitals_many(5)):
        with pytest.raises(TypeError):
            call()

    def failing():
        yield from ["1"] * 10000
        raise RuntimeError("the ledger file went away")

    for call in (lambda: capsum.to_capitals_many(failing(), errors="coerce"),
                 lambda: capsum.read_capitals_many(failing(), errors="coerce"),
                 lambda: capsum.check_many(failing(), ["壹元整"] * 20000, errors="coerce"),
                 lambda: capsum.check_many(["1"] * 20000, failing(), errors="coerce")):
        with pytest.raises(RuntimeError, match="went away"):
            call()
