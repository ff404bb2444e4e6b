# The extension's functions, re-exported by capsum (see its docstrings).
from decimal import Decimal
from typing import Any, Iterable, List, Literal, Optional, Sequence, Union

from . import CheckResult, Verdict

Amount = Union[str, int, float, Decimal]
Unit = Literal["元", "圆"]
Closing = Literal["program", "rules"]
Opening = Optional[Literal["none", "", "人民币"]]
Rounding = Literal["program", "digits"]

def to_capitals(
    amount: Amount,
    /,
    *,
    unit: Unit = ...,
    closing: Closing = ...,
    opening: Opening = ...,
    rounding: Rounding = ...,
    separator: str = ...,
) -> str: ...
def read_capitals(text: str, /) -> Decimal: ...
def check(
    figure: Amount,
    capitals: str,
    /,
    *,
    unit: Unit = ...,
    closing: Closing = ...,
    opening: Opening = ...,
    rounding: Rounding = ...,
    separator: str = ...,
) -> CheckResult: ...
def version() -> str: ...
def _many(
    op: int,
    values: Optional[Iterable[Any]],
    doubles: Optional[bytes],
    capitals: Optional[Iterable[Any]],
    unit: str,
    closing: str,
    opening: str,
    rounding: str,
    separator: str,
    errors: str,
) -> List[Any]: ...
def _setup(
    not_a_number: type,
    out_of_range: type,
    capitals: type,
    check_result: type,
    verdicts: Sequence[Verdict],
    decimal: type,
) -> None: ...
