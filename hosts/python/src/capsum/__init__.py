"""capsum: money amounts in Chinese financial capitals, exactly as capsum.exe
and capsum-cli write them, and capitals read back and checked.

>>> import capsum
>>> capsum.to_capitals("1001.05")
'壹仟零壹元零伍分整'
>>> capsum.read_capitals("人民币壹仟零壹圆零伍分正")
Decimal('1001.05')
>>> capsum.check("1001.05", "壹仟零壹元整").verdict
<Verdict.MISMATCH: 'mismatch'>

Every rule (reading a figure, rounding, the capitals, reading them back,
the messages) is capsum's core, reached through its C face; this package
only hands Python values to it.
"""
import enum
import sys
from decimal import Decimal
from typing import Any, Iterable, List, NamedTuple, Optional

from . import _capsum

__all__ = [
    "to_capitals",
    "read_capitals",
    "check",
    "to_capitals_many",
    "read_capitals_many",
    "check_many",
    "Verdict",
    "CheckResult",
    "Error",
    "NotANumberError",
    "OutOfRangeError",
    "MalformedCapitalsError",
]

__version__ = _capsum.version()


class Error(ValueError):
    """A figure or capitals capsum refuses; str(error) is capsum-cli's message.

    code: the C face's name of the fault ("not-a-number", "overflow",
    "too-large", "not-finite", "capitals"); position: for capitals, the
    offending character counted from 1 (0: the text as a whole), else None.
    From the column functions, index: the value's place in the column.
    """

    def __init__(self, message: str, code: Optional[str] = None, position: Optional[int] = None) -> None:
        super().__init__(message)
        self.code = code
        self.position = position


class NotANumberError(Error):
    """The figure is not a number (or is NaN or an infinity)."""


class OutOfRangeError(Error):
    """An amount beyond 9999999999999.99, or beyond a double's range."""


class MalformedCapitalsError(Error):
    """Capitals that are not well-formed; .position says where."""


class Verdict(str, enum.Enum):
    """The check's verdict, as capsum-cli --check writes it."""

    OK = "ok"
    SAME_AMOUNT = "same-amount"
    MISMATCH = "mismatch"
    ERROR = "error"

    def __str__(self) -> str:
        return self.value


class CheckResult(NamedTuple):
    """What check() finds for a figure and its capitals."""

    verdict: Verdict
    expected: Optional[str]
    figure_amount: Optional[Decimal]
    capitals_amount: Optional[Decimal]
    message: str


_capsum._setup(
    NotANumberError,
    OutOfRangeError,
    MalformedCapitalsError,
    CheckResult,
    (Verdict.OK, Verdict.SAME_AMOUNT, Verdict.MISMATCH, Verdict.ERROR),
    Decimal,
)

to_capitals = _capsum.to_capitals
read_capitals = _capsum.read_capitals
check = _capsum.check

_CONVERT, _READ, _CHECK = 0, 1, 2


def _column(values: Any) -> None:
    # A str is iterable, one character at a time: never what is meant.
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"a column is an iterable of values, not {type(values).__name__}")


def _float64_values(values: Any) -> Optional[bytes]:
    """The values of a one-dimensional float64 NumPy array or pandas Series as
    bytes, read by the extension directly; None for anything else.  NumPy is
    never imported here: a NumPy value means it is loaded already."""
    module = type(values).__module__
    if module.startswith("pandas") and type(values).__name__ == "Series":
        if getattr(values.dtype, "kind", None) != "f" or values.dtype.itemsize != 8:
            return None
        values = values.to_numpy()
        module = type(values).__module__
    if not module.startswith("numpy") or type(values).__name__ != "ndarray":
        return None
    if values.ndim != 1 or values.dtype.kind != "f" or values.dtype.itemsize != 8:
        return None
    numpy = sys.modules["numpy"]
    return numpy.ascontiguousarray(values, dtype="=f8").tobytes()


def to_capitals_many(
    values: Iterable[Any],
    *,
    unit: str = "元",
    closing: str = "program",
    opening: Optional[str] = "none",
    rounding: str = "program",
    separator: str = ".",
    errors: str = "raise",
) -> List[Optional[str]]:
    """to_capitals over a column: any iterable of amounts, a list back.

    A NumPy float64 array or a pandas float64 Series is read without
    converting its values one by one in Python.  With errors="raise" the first
    refused value raises (capsum.Error or TypeError, its place in .index);
    with errors="coerce" it is None.  The GIL is released while the core
    works.

    >>> to_capitals_many(["1001.05", 2500, "abc"], errors="coerce")
    ['壹仟零壹元零伍分整', '贰仟伍佰元整', None]
    >>> to_capitals_many(["1", "abc"])
    Traceback (most recent call last):
      ...
    capsum.NotANumberError: 'abc' is not a valid floating point value.
    """
    _column(values)
    doubles = _float64_values(values)
    return _capsum._many(
        _CONVERT, values if doubles is None else None, doubles, None,
        unit, closing, opening, rounding, separator, errors,
    )


def read_capitals_many(texts: Iterable[Any], *, errors: str = "raise") -> List[Optional[Decimal]]:
    """read_capitals over a column: any iterable of str, a list of Decimal back.

    >>> read_capitals_many(["壹仟零壹元零伍分整", "壹仟壹元整"], errors="coerce")
    [Decimal('1001.05'), None]
    """
    _column(texts)
    return _capsum._many(_READ, texts, None, None, "元", "program", "none", "program", ".", errors)


def check_many(
    figures: Iterable[Any],
    capitals: Iterable[Any],
    *,
    unit: str = "元",
    closing: str = "program",
    opening: Optional[str] = "none",
    rounding: str = "program",
    separator: str = ".",
    errors: str = "raise",
) -> List[Optional[CheckResult]]:
    """check over two columns of the same length, pair by pair.

    A refused figure or capitals give a verdict, not an error; errors= decides
    only for values of a wrong type (TypeError, or None with "coerce").

    >>> [str(r.verdict) for r in check_many(["1001.05", "9080"], ["壹仟零壹元零伍分整", "玖仟捌佰元整"])]
    ['ok', 'mismatch']
    """
    _column(figures)
    _column(capitals)
    doubles = _float64_values(figures)
    return _capsum._many(
        _CHECK, figures if doubles is None else None, doubles, capitals,
        unit, closing, opening, rounding, separator, errors,
    )
