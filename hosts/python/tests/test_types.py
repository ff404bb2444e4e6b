"""The types an amount may have and their edges, the errors and their
messages, the choices of style."""
import enum
import pickle
from decimal import Decimal

import pytest

import capsum
from conftest import outcome


class Text(str):
    pass


class Figure(Decimal):
    def __str__(self):  # a subclass's own str must not change the digits
        return "garbage"


class Count(enum.IntEnum):
    TWELVE = 12


NOT_A_NUMBER = capsum.NotANumberError
OUT_OF_RANGE = capsum.OutOfRangeError
NOT_FINITE = "Amount is not a finite number."
TOO_LARGE = "Amount too large: the largest is 9999999999999.99."


# amount, keyword arguments, what capsum-cli is given for the same amount
# (None: nothing it reads), and the outcome when that is not capsum-cli's.
# Without keywords, the accountant's form; style="window", the window's.
CASES = [
    (Decimal("2.675"), {}, "2.675", None),
    (Decimal("2.675"), {"style": "window"}, "2.675", None),
    (Decimal("2.675"), {}, None, ("ok", "贰元陆角捌分")),
    (Decimal("2.675"), {"style": "window"}, None, ("ok", "贰元陆角柒分整")),
    (Decimal("2.675"), {"style": "window", "rounding": "digits"}, None, ("ok", "贰元陆角捌分整")),
    (Decimal("1.005"), {}, None, ("ok", "壹元零壹分")),
    (2.675, {}, None, ("ok", "贰元陆角捌分")),
    (2.675, {"rounding": "program"}, None, ("ok", "贰元陆角柒分")),
    (0, {}, None, ("ok", "零元整")),
    (0, {"style": "window"}, None, ("ok", "整")),
    (-0.004, {}, None, ("ok", "零元整")),
    ("1001.05", {}, None, ("ok", "壹仟零壹元零伍分")),
    ("1001.05", {"style": "window"}, None, ("ok", "壹仟零壹元零伍分整")),
    ("1001.05", {"closing": "program"}, None, ("ok", "壹仟零壹元零伍分整")),
    (Decimal("-0"), {}, "-0", None),
    (Decimal("1E+3"), {}, "1000", None),
    (Decimal("1E-400"), {}, "1E-400", None),
    # capsum-cli, reading the text, says "Floating point overflow."; an exact
    # Decimal or int far beyond the largest amount is too large, by its size.
    (Decimal("1E+400"), {}, None, (OUT_OF_RANGE, TOO_LARGE)),
    (Decimal("0.0000000000000000000000000000000001"), {}, "0", None),
    (0.1 + 0.2, {}, "0.30000000000000004", None),
    (0.1 + 0.2, {}, None, ("ok", "叁角整")),
    (2.675, {"rounding": "digits"}, "2.675", None),
    (-0.0, {}, "-0", None),
    (1e16, {}, None, (OUT_OF_RANGE, TOO_LARGE)),
    (10 ** 13, {}, "10000000000000", None),
    (10 ** 13, {}, None, (OUT_OF_RANGE, TOO_LARGE)),
    (10 ** 13 - 1, {}, "9999999999999", None),
    (-(2 ** 63), {}, str(-(2 ** 63)), None),
    (Count.TWELVE, {}, "12", None),
    ("１２", {}, "１２", None),
    ("１２", {}, None, (NOT_A_NUMBER, "'１２' is not a valid floating point value.")),
    (" 12.5 ", {}, " 12.5 ", None),
    ("1\x00", {}, "1\x00", None),
    ("1\x1b", {}, None, (NOT_A_NUMBER, "'1\\x1B' is not a valid floating point value.")),
    ("", {}, None, (NOT_A_NUMBER, "'' is not a valid floating point value.")),
    ("\ud800", {}, None, (NOT_A_NUMBER, "'\\u{D800}' is not a valid floating point value.")),
    ("1" * 1_000_000, {}, None, (NOT_A_NUMBER, "'" + "1" * 100 + "…" + "1" * 100 +
                                 "' (1,000,000 characters) is not a valid floating point value.")),
    ("1680.32", {}, "1680.32", None),
    ("1680.32", {"zero": "write"}, None, ("ok", "壹仟陆佰捌拾元零叁角贰分")),
    ("107000.53", {"zero": "write", "style": "window"}, None, ("ok", "壹拾万零柒仟元零伍角叁分整")),
    ("107000.53", {"zero": "omit", "unit": "", "opening": None}, None, ("ok", "壹拾万柒仟元伍角叁分")),
    (Text("1001.05"), {}, "1001.05", None),
    (Figure("1001.05"), {}, "1001.05", None),
    ("1,5", {"separator": ","}, None, ("ok", "壹元伍角整")),
    ("1001.05", {"unit": "圆", "opening": "人民币"}, None, ("ok", "人民币壹仟零壹圆零伍分")),
    ("1001.05", {"opening": None}, "1001.05", None),
    (float("nan"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (float("inf"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (float("-inf"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (Decimal("NaN"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (Decimal("-sNaN"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (Decimal("Infinity"), {}, None, (NOT_A_NUMBER, NOT_FINITE)),
    (True, {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not bool")),
    (None, {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not NoneType")),
    (b"12", {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not bytes")),
    (bytearray(b"12"), {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not bytearray")),
    (1 + 2j, {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not complex")),
    (["1"], {}, None, (TypeError, "an amount is a str, int, decimal.Decimal or float, not list")),
]


@pytest.mark.parametrize("amount, options, line, expected", CASES,
                         ids=[f"{i}-{type(c[0]).__name__}-{c[1]}" for i, c in enumerate(CASES)])
def test_each_type_and_edge(cli, amount, options, line, expected):
    got = outcome(capsum.to_capitals, amount, **options)
    if line is not None:
        style = [o for k, v in options.items() if v is not None for o in ("--" + k, v)]
        capitals, message = cli.convert([line], style)[0]
        expected = ("ok", capitals) if capitals else (got[0], message)
        assert got[0] == "ok" or issubclass(got[0], capsum.Error), got
    assert got == expected


def test_numpy_scalars_are_their_values():
    numpy = pytest.importorskip("numpy")
    assert capsum.to_capitals(numpy.int64(12)) == capsum.to_capitals(12)
    assert capsum.to_capitals(numpy.float64(0.1)) == capsum.to_capitals(0.1)
    with pytest.raises(TypeError):
        capsum.to_capitals(numpy.bool_(True))


def test_errors_carry_code_and_position_and_survive_pickling():
    with pytest.raises(capsum.MalformedCapitalsError) as caught:
        capsum.read_capitals("壹仟壹元整")
    error = caught.value
    assert isinstance(error, capsum.Error) and isinstance(error, ValueError)
    assert (error.code, error.position) == ("capitals", 3)
    assert str(error) == "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is capsum.MalformedCapitalsError and str(again) == str(error)
    with pytest.raises(capsum.OutOfRangeError) as caught:
        capsum.read_capitals("壹拾万亿元整")
    assert (caught.value.code, str(caught.value)) == ("too-large", TOO_LARGE)
    with pytest.raises(capsum.NotANumberError) as caught:
        capsum.to_capitals("abc")
    assert (caught.value.code, caught.value.position) == ("not-a-number", None)


@pytest.mark.parametrize("text, position", [("", 0), ("壹仟壹元整", 3), ("x", 1), ("壹元整x", 4),
                                            ("𝟙壹元整", 1), ("壹元\ud800", 3)])
def test_read_capitals_positions_count_characters(text, position):
    with pytest.raises(capsum.MalformedCapitalsError) as caught:
        capsum.read_capitals(text)
    assert caught.value.position == position
    # The character at that place is in the message, as capsum-cli shows it.
    if position and text[position - 1] != "\ud800":
        assert repr(text[position - 1])[1:-1] in str(caught.value) or text[position - 1] in str(caught.value)


def test_read_capitals_gives_two_places():
    for text in ("壹元整", "人民币壹拾万柒仟圆正", "负伍角整", "壹仟零壹元零伍分整"):
        value = capsum.read_capitals(text)
        assert isinstance(value, Decimal) and value.as_tuple().exponent == -2
        assert capsum.to_capitals(value) in (text, capsum.to_capitals(str(value)))
    assert capsum.read_capitals(Text("负伍角整")) == Decimal("-0.50")


@pytest.mark.parametrize("call", [
    lambda: capsum.read_capitals(b"\xe5\xa3\xb9"),
    lambda: capsum.read_capitals(None),
    lambda: capsum.read_capitals(5),
    lambda: capsum.check("1", b"x"),
    lambda: capsum.check(True, "壹元整"),
    lambda: capsum.to_capitals(),
    lambda: capsum.to_capitals("1", "2"),
    lambda: capsum.to_capitals("1", colour="red"),
    lambda: capsum.read_capitals("壹元整", separator=","),
])
def test_wrong_types_and_arguments_are_type_errors(call):
    with pytest.raises(TypeError):
        call()


# Words the core's vocabulary does not know: its message, as a ValueError.
@pytest.mark.parametrize("options, message", [
    ({"unit": "圓"}, "unit must be 元 or 圆, not '圓'."),
    ({"closing": "整"}, None), ({"opening": "RMB"}, None), ({"rounding": "half-even"}, None),
    ({"zero": "yes"}, None), ({"unit": " 元"}, None), ({"unit": "元\x00"}, None),
    ({"separator": ""}, None), ({"separator": ".."}, None), ({"separator": "e"}, None), ({"separator": "5"}, None),
    ({"separator": " "}, None), ({"separator": "，"}, None), ({"separator": "\x00"}, None),
])
def test_bad_choices_are_value_errors_whatever_the_amount(options, message):
    for amount in ("1", 1, Decimal(1), 1.0, None):
        with pytest.raises(ValueError) as caught:
            capsum.to_capitals(amount, **options)
        assert not isinstance(caught.value, capsum.Error)
        if message:
            assert str(caught.value) == message
    for call in (lambda: capsum.check("1", "壹元整", **options), lambda: capsum.to_capitals_many(["1"], **options),
                 lambda: capsum.check_many(["1"], ["壹元整"], **options)):
        with pytest.raises(ValueError):
            call()
    with pytest.raises(ValueError):
        capsum.to_capitals_many(["1"], errors="ignore")


@pytest.mark.parametrize("options", [{"unit": 1}, {"closing": b"rules"}, {"separator": 46}, {"zero": ["write"]},
                                     {"opening": True}])
def test_choices_of_a_wrong_type_are_type_errors(options):
    for call in (lambda: capsum.to_capitals("1", **options), lambda: capsum.check("1", "壹元整", **options),
                 lambda: capsum.to_capitals_many(["1"], **options)):
        with pytest.raises(TypeError):
            call()


# None and '' are each choice's default: what the window writes.
@pytest.mark.parametrize("options", [{"unit": None}, {"closing": ""}, {"opening": None}, {"rounding": ""},
                                     {"zero": None}, {"unit": "", "closing": None, "zero": ""}, {"style": ""},
                                     {"style": "accountant"}, {"closing": "rules", "rounding": "digits"}])
def test_none_and_empty_are_the_defaults(options):
    for amount in ("1001.05", Decimal("2.675"), 1680.32):
        assert capsum.to_capitals(amount, **options) == capsum.to_capitals(amount)


def test_check_result():
    r = capsum.check("1001.05", "壹仟零壹元零伍分")
    assert r == (capsum.Verdict.OK, "壹仟零壹元零伍分", Decimal("1001.05"), Decimal("1001.05"), "")
    r = capsum.check(Decimal("100010.5"), "人民币壹拾万零壹拾元伍角")
    assert (r.verdict, r.figure_amount, r.capitals_amount, r.message) == \
        ("same-amount", Decimal("100010.50"), Decimal("100010.50"), "")
    r = capsum.check(9080, "玖仟捌佰元整")
    assert (r.verdict, r.expected) == (capsum.Verdict.MISMATCH, "玖仟零捌拾元整")
    assert r.message == "mismatch: the figure says 9080.00, the capitals say 9800.00."
    r = capsum.check(float("nan"), "壹元整")
    assert (r.verdict, r.expected, r.figure_amount, r.capitals_amount, r.message) == \
        ("error", None, None, Decimal("1.00"), NOT_FINITE)
    r = capsum.check(2.675, "贰元陆角柒分整", style="window")
    assert r.verdict == "ok" and str(r.verdict) == "ok"
    r = capsum.check(Decimal("2.675"), "贰元陆角捌分")
    assert r.verdict == capsum.Verdict.OK
    r = capsum.check("1001.05", "壹仟零壹元零伍分整")
    assert (r.verdict, r.expected) == ("same-amount", "壹仟零壹元零伍分")
    r = capsum.check("1001.05", "壹仟零壹元零伍分", style="window")
    assert (r.verdict, r.expected) == ("same-amount", "壹仟零壹元零伍分整")
    r = capsum.check("abc", "壹仟壹元整")
    assert (r.verdict, r.figure_amount, r.capitals_amount) == ("error", None, None)
    assert r.message == "'abc' is not a valid floating point value."


def test_the_package_is_the_installed_one_and_typed():
    import importlib.resources
    import os
    here = os.environ.get("CAPSUM_SOURCE_TREE")
    assert here and not os.path.realpath(capsum.__file__).startswith(os.path.realpath(here))
    # The package says the project's one version, and carries its licence.
    import re
    top = open(os.path.join(here, "..", "..", "CMakeLists.txt"), encoding="utf-8").read()
    assert capsum.__version__ == re.search(r"project\(capsum VERSION ([0-9.]+)", top).group(1)
    from importlib.metadata import metadata
    assert metadata("capsum")["License"] == "MIT"
    files = {p.name for p in importlib.resources.files("capsum").iterdir()}
    assert {"py.typed", "__init__.py"} <= files
    assert any(f.startswith("_capsum.abi3.") for f in files)
    # Only the extension and the package's Python files are installed.
    assert not {f for f in files if f.endswith((".c", ".h", ".pyi"))}


def test_docstring_examples_run():
    import doctest
    finder = doctest.DocTestFinder()
    tests = {t.name: t for t in finder.find(capsum, "capsum") if t.examples}
    for name in ("capsum", "capsum.to_capitals", "capsum.read_capitals", "capsum.check", "capsum.to_capitals_many",
                 "capsum.read_capitals_many", "capsum.check_many"):
        assert name in tests, name
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for test in tests.values():
        runner.run(test)
    assert runner.failures == 0
