"""Huge and hostile values: an int or a Decimal far beyond the largest
amount is refused by its size, without writing its digits; a zero is zero
whatever its exponent; a message quotes a huge text by its ends.  And what
help() shows of the functions."""
import inspect
import pydoc
import tracemalloc
from decimal import Decimal

import pytest

import capsum

TOO_LARGE = "Amount too large: the largest is 9999999999999.99."
OUT_OF_RANGE = capsum.OutOfRangeError


def quoted(text, n):
    """How a message quotes a text of more than 200 characters."""
    return "'" + text[:100] + "…" + text[-100:] + f"' ({n:,} characters)"


# value, what capsum-cli is given for the same amount (None: nothing it
# reads), and the outcome when that is not capsum-cli's.
HUGE = [
    (10 ** 1_000_000, None, (OUT_OF_RANGE, TOO_LARGE)),
    (-(10 ** 4_000_000), None, (OUT_OF_RANGE, TOO_LARGE)),
    (10 ** 5000, None, (OUT_OF_RANGE, TOO_LARGE)),  # beyond the core's reading of a text, and Python's int-to-str
    (2 ** 63, "9223372036854775808", None),
    (-(2 ** 63) - 1, "-9223372036854775809", None),
    (2 ** 63 - 1, "9223372036854775807", None),
    (10 ** 13, "10000000000000", None),
    (Decimal("1E+5000"), None, (OUT_OF_RANGE, TOO_LARGE)),
    (Decimal("-9.99E+999999999999999999"), None, (OUT_OF_RANGE, TOO_LARGE)),
    (Decimal("9" * 100_000), None, (OUT_OF_RANGE, TOO_LARGE)),
    (Decimal("1E+18"), "1e18", None),
    (Decimal("99999999999999999.9"), "99999999999999999.9", None),
    (Decimal("9999999999999.995"), "9999999999999.995", None),
    (Decimal("0E-5000"), "0", None),
    (Decimal("-0E-5000"), "-0", None),
    (Decimal("0E+999999999999999999"), "0", None),
    (Decimal("0." + "0" * 100_000), "0", None),
    (Decimal("1E-5000"), "1E-400", None),
    (Decimal("-1E-999999999999999999"), "-1E-400", None),
    (Decimal("-1E-399"), "-1E-399", None),
    (Decimal("-1." + "0" * 1000 + "E-399"), "-1E-399", None),
    (Decimal("0." + "0" * 99 + "1"), "0." + "0" * 99 + "1", None),
    (Decimal("0." + "9" * 1000), "0." + "9" * 1000, None),
    ("1" * 1_000_000, None, (capsum.NotANumberError,
                             quoted("1" * 1_000_000, 1_000_000) + " is not a valid floating point value.")),
    ("x" + "１" * 300, None, (capsum.NotANumberError,
                             quoted("x" + "１" * 300, 301) + " is not a valid floating point value.")),
]


def outcome(value, **style):
    try:
        return ("ok", capsum.to_capitals(value, **style))
    except capsum.Error as error:
        return (type(error), str(error))


@pytest.mark.parametrize("value, line, expected", HUGE, ids=[f"{i}-{type(c[0]).__name__}" for i, c in enumerate(HUGE)])
def test_huge_values(cli, value, line, expected):
    for style in ({}, {"rounding": "program"}):
        # The conversion makes no text of the value's size: a huge int or
        # Decimal written out in digits would show here as megabytes.
        tracemalloc.start()
        got = outcome(value, **style)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        assert peak < 64 * 1024 + (len(value) if isinstance(value, str) else len(str(value)) if
                                   isinstance(value, Decimal) else 0) * 2, peak
        if line is not None:
            capitals, message = cli.convert([line], ["--rounding", style["rounding"]] if style else [])[0]
            expected = ("ok", capitals) if capitals else (got[0], message)
        assert got == expected
        # The same value in a check and in a column.
        result = capsum.check(value, "壹元整", **style)
        if got[0] == "ok":
            assert result.expected == got[1] and result.verdict != capsum.Verdict.ERROR
        else:
            assert (result.verdict, result.expected, result.message) == (capsum.Verdict.ERROR, None, got[1])
        assert capsum.to_capitals_many([1, value], errors="coerce", **style) == \
            [capsum.to_capitals(1), got[1] if got[0] == "ok" else None]


def test_a_huge_value_in_a_column_is_raised_where_it_stands():
    values = ["1"] * 10000
    values[9000] = -(10 ** 2_000_000)
    with pytest.raises(OUT_OF_RANGE) as caught:
        capsum.to_capitals_many(values)
    assert (caught.value.index, str(caught.value)) == (9000, TOO_LARGE)


@pytest.mark.parametrize("call, message", [
    (lambda: capsum.read_capitals("壹" * 1_000_000),
     quoted("壹" * 1_000_000, 1_000_000) + " is not well-formed capitals"),
    (lambda: capsum.check("1x" * 250, "壹元整").message, quoted("1x" * 250, 500) + " is not a valid floating point value."),
    (lambda: capsum.check("1", "x" * 500).message, quoted("x" * 500, 500) + " is not well-formed capitals"),
    (lambda: capsum.read_capitals_many(["壹元整", "壹" * 300]), quoted("壹" * 300, 300) + " is not well-formed capitals"),
])
def test_messages_quote_huge_texts_by_their_ends(call, message):
    try:
        got = call()
    except capsum.Error as error:
        got = str(error)
    assert got.startswith(message) and len(got) < 400, got[:500]


# What help() and inspect show: the real parameters, none for the module.
SIGNATURES = {
    "to_capitals": "(amount, /, *, style=None, unit=None, closing=None, opening=None, rounding=None, zero=None, "
                   "figures=None, separator='.', lang=None)",
    "check": "(figure, capitals, /, *, style=None, unit=None, closing=None, opening=None, rounding=None, zero=None, "
             "figures=None, separator='.', lang=None)",
    "read_capitals": "(text, /, *, lang=None)",
    "to_capitals_many": "(values, *, style=None, unit=None, closing=None, opening=None, rounding=None, zero=None, "
                        "figures=None, separator='.', errors='raise', lang=None)",
    "check_many": "(figure_column, capitals_column, /, *, style=None, unit=None, closing=None, opening=None, "
                  "rounding=None, zero=None, figures=None, separator='.', errors='raise', lang=None)",
    "read_capitals_many": "(texts, *, errors='raise', lang=None)",
}


@pytest.mark.parametrize("name, expected", SIGNATURES.items())
def test_signatures_and_help(name, expected):
    function = getattr(capsum, name)
    signature = inspect.signature(function)
    bare = signature.replace(parameters=[p.replace(annotation=p.empty) for p in signature.parameters.values()],
                             return_annotation=inspect.Signature.empty)
    assert str(bare) == expected
    assert function.__module__ == "capsum"
    page = pydoc.render_doc(function, renderer=pydoc.plaintext)
    first = expected.split(",")[0].lstrip("(").rstrip(")")
    assert f"{name}({first}" in page and "module" not in page.split("\n\n")[1], page[:400]
    assert function.__doc__ and ">>> " in function.__doc__
