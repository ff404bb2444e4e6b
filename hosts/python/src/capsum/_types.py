"""capsum's exceptions and results, apart from the extension, which takes
them from here when it is loaded (capsum re-exports them all)."""
import enum
from decimal import Decimal
from typing import NamedTuple, Optional


class Error(ValueError):
    """A figure or capitals capsum refuses; str(error) is capsum-cli's message.

    code: the C face's name of the fault ("not-a-number", "overflow",
    "too-large", "not-finite", "capitals"); position: for capitals, the
    offending character counted from 1 (0: the text as a whole), else None.
    From the column functions, index: the value's place in the column.
    A text of more than 200 characters is quoted by its first and last 100.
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


# They are capsum's: so their tracebacks, pickles and help() say.
for _type in (Error, NotANumberError, OutOfRangeError, MalformedCapitalsError, Verdict, CheckResult):
    _type.__module__ = "capsum"
del _type
