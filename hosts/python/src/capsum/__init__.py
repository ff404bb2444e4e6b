"""capsum: money amounts in Chinese financial capitals, exactly as capsum-cli
writes them (the accountant's form, or capsum.exe's own with
style='window'), and capitals read back and checked.

>>> import capsum
>>> capsum.to_capitals("1001.05")
'壹仟零壹元零伍分'
>>> capsum.to_capitals("1001.05", style="window")
'壹仟零壹元零伍分整'
>>> capsum.read_capitals("人民币壹仟零壹圆零伍分正")
Decimal('1001.05')
>>> capsum.check("1001.05", "壹仟零壹元整").verdict
<Verdict.MISMATCH: 'mismatch'>

Every rule (reading a figure, rounding, the capitals, reading them back,
the messages) is capsum's core, reached through its C face; this package
only hands Python values to it.
"""
import contextlib
import contextvars
import inspect
import os
import sys
from decimal import Decimal
from typing import Any, Iterable, List, Optional, Tuple

from . import _capsum
from ._types import (CheckResult, Error, MalformedCapitalsError, NotANumberError, OutOfRangeError,
                     Verdict)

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
    "set_lang",
    "get_lang",
    "using_lang",
]

__version__ = _capsum.version()

_STYLE_DOC = """
    The writing style, each choice a word of capsum's vocabulary (as
    capsum-cli's options take them); None or '' is the choice's default,
    the accountant's form, as capsum-cli writes by default:
      style:    'accountant' (default) or 'window' (capsum.exe's own form:
                closing and rounding 'program'): every choice at once, the
                others given beside it then change one each;
      unit:     '元' (default), or '圆' as invoices write it;
      closing:  'rules' (default: 整 only after an amount that ends at 元 or
                角, as the accounting rules write; 0 -> 零元整) or 'program'
                (整 after every amount, as the window writes);
      opening:  'none' (default) or '人民币' in front;
      rounding: 'digits' (default: a figure with more than two decimals is
                rounded half up on its digits as written, a float on its
                repr: 2.675 -> 2.68) or 'program' (the nearest double, then
                half up: 2.675 -> 2.67, as in the window);
      zero:     'omit' (default: 1680.32 -> 壹仟陆佰捌拾元叁角贰分, as the
                window writes) or 'write' (壹仟陆佰捌拾元零叁角贰分): the 零
                the payment-settlement rules leave to the writer;
      figures:  'strict' (default: a figure as capsum.exe reads it) or
                'lenient': a str figure as columns and input methods hold it,
                taken as its plain figure: grouping by the separator's
                convention ('1,001.05'; with separator=',' '1.001,05'), a
                leading ¥, ￥ or RMB, full-width digits and point
                ('１００１．０５'), a trailing 元.  Without it such a figure is
                refused with what to write instead.
    The Chinese words work as well: closing '程序' | '规范', opening '无' |
    '人民币', rounding '程序' | '按位', zero '省略' | '写零'.
    separator: the decimal separator of a str figure ('.' or ',', ...).
    lang: the language of the messages of what is refused, 'en' or 'zh'
    ('英文', '中文'); None: capsum's default (get_lang()).
    A word the vocabulary does not know is a ValueError saying the words.
"""

_STYLE_NAMES = ("style", "unit", "closing", "opening", "rounding", "zero", "figures")
_OPTIONS = {}

# ---- The language of messages ------------------------------------------------
#
# Each call may name its own (lang=); without it, the language of the
# context it runs in (using_lang), else the process's (set_lang), else the
# user's locale's, as capsum-cli follows it.  The process's is one value
# that every thread reads (assigning it is atomic); a context's is a
# contextvars.ContextVar, so that one thread's or task's using_lang never
# changes another's.

_LANG_OF_WORD = {}  # a word the vocabulary took -> 'en' or 'zh'


def _locale_lang() -> str:
    """The user's locale's language: on Windows the interface language,
    elsewhere the first of LC_ALL, LC_MESSAGES and LANG set and not empty
    (a name starting with zh is Chinese, by the C face's rule)."""
    if sys.platform == "win32":
        try:
            import ctypes
            return "zh" if ctypes.windll.kernel32.GetUserDefaultUILanguage() & 0x3FF == 0x04 else "en"
        except (ImportError, AttributeError, OSError):
            return "en"
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name)
        if value:
            return "zh" if _capsum.locale_chinese(value) else "en"
    return "en"


def _lang_word(lang: Any) -> str:
    """'en' or 'zh' for a word of the vocabulary's lang (en, zh, 英文, 中文)."""
    if not isinstance(lang, str):
        raise TypeError(f"lang is a str, not {type(lang).__name__}")
    known = _LANG_OF_WORD.get(lang)
    if known is None:
        style = _capsum.style_set(_capsum.STYLE_DEFAULT, "lang", lang)
        known = "zh" if style & _LANG_CHINESE else "en"
        if len(_LANG_OF_WORD) < 64:
            _LANG_OF_WORD[lang] = known
    return known


_LANG_CHINESE = 0x20000  # the extension's language bits (_capsum.h)
_process_lang = _locale_lang()
_context_lang: "contextvars.ContextVar[Optional[str]]" = contextvars.ContextVar("capsum_lang", default=None)


def get_lang() -> str:
    """The language of capsum's messages for a call that names none: 'en' or
    'zh'.  That of the innermost using_lang around this code, else the one
    set_lang chose, else the user's locale's (LC_ALL, LC_MESSAGES or LANG
    starting with zh, or a Chinese interface language on Windows)."""
    lang = _context_lang.get()
    return lang if lang is not None else _process_lang


def set_lang(lang: Optional[str]) -> None:
    """Sets the language of capsum's messages for every thread of the
    process: 'en' or 'zh' (also '英文', '中文'); None: the user's locale's
    again.  A call's own lang= and a using_lang block come first.

    >>> set_lang('zh')
    >>> to_capitals('1,000.00')
    Traceback (most recent call last):
      ...
    capsum.NotANumberError: '1,000.00' 不是有效的金额数字：不读数字分组：请写 1000.00，或使用 figures=lenient。
    >>> set_lang('en')
    """
    global _process_lang
    _process_lang = _locale_lang() if lang is None else _lang_word(lang)


@contextlib.contextmanager
def using_lang(lang: str):
    """The language of capsum's messages within a with block, for this
    thread or task only (a context variable).

    >>> with using_lang('zh'):
    ...     check('9080', '玖仟捌佰元整').message
    '大小写不符：小写金额为 9080.00，大写金额为 9800.00。'
    """
    token = _context_lang.set(_lang_word(lang))
    try:
        yield
    finally:
        _context_lang.reset(token)


_capsum.lang_source(lambda: get_lang() == "zh")


def _options(style: Any, unit: Any, closing: Any, opening: Any, rounding: Any, zero: Any,
             separator: Any, figures: Any = None, lang: Any = None) -> Tuple[int, int]:
    """The style number and separator byte the extension takes, made by the
    C face from the words given: the language first, so that a refusal of
    a word is said in it, then the whole style, then each choice."""
    number = _capsum.STYLE_DEFAULT
    if lang is not None:
        number = _capsum.style_set(number, "lang", _lang_word(lang))
    for name, word in zip(_STYLE_NAMES, (style, unit, closing, opening, rounding, zero, figures)):
        if word is not None:
            if not isinstance(word, str):
                raise TypeError(f"{name} is a str, not {type(word).__name__}")
            number = _capsum.style_set(number, name, word)
    return number, _capsum.separator(separator)


def _styled(function: str, keywords: dict) -> int:
    """The options of to_capitals or check from their keyword arguments,
    checked against their signature, as one number: the style number
    shifted by 8 bits, the separator byte below.  Remembered by the
    keywords, for the next call."""
    for name in keywords:
        if name not in _STYLE_NAMES and name != "separator" and name != "lang":
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}")
    get = keywords.get
    style, byte = _options(get("style"), get("unit"), get("closing"), get("opening"), get("rounding"), get("zero"),
                           get("separator", "."), get("figures"), get("lang"))
    options = style << 8 | byte
    # Only choices the C face took get here: the cache stays small.
    try:
        if len(_OPTIONS) < 1024:
            _OPTIONS[(*keywords.items(),)] = options
    except TypeError:
        pass
    return options


def _signature(function: Any, template: Any) -> Any:
    """to_capitals and check take their style as **keywords (a call with
    none costs less than one with six keyword parameters' defaults, which
    matters for a call a value); they say, to help() and inspect, the
    signature they check those keywords against: the template's."""
    function.__signature__ = inspect.signature(template)
    function.__annotations__ = template.__annotations__
    return function


def _to_capitals(
    amount: Any,
    /,
    *,
    style: Optional[str] = None,
    unit: Optional[str] = None,
    closing: Optional[str] = None,
    opening: Optional[str] = None,
    rounding: Optional[str] = None,
    zero: Optional[str] = None,
    figures: Optional[str] = None,
    separator: str = ".",
    lang: Optional[str] = None,
) -> str: ...


def _check(
    figure: Any,
    capitals: str,
    /,
    *,
    style: Optional[str] = None,
    unit: Optional[str] = None,
    closing: Optional[str] = None,
    opening: Optional[str] = None,
    rounding: Optional[str] = None,
    zero: Optional[str] = None,
    figures: Optional[str] = None,
    separator: str = ".",
    lang: Optional[str] = None,
) -> CheckResult: ...


_convert = _capsum.convert
_convert_styled = _capsum.convert_styled


def to_capitals(amount, /, **style):
    if not style:
        return _convert(amount)
    try:
        options = _OPTIONS[(*style.items(),)]
    except (KeyError, TypeError):
        options = _styled("to_capitals", style)
    return _convert_styled(amount, options)


_signature(to_capitals, _to_capitals)
to_capitals.__doc__ = """The capitals of an amount, exactly as capsum-cli writes them.

    amount: a str (read as capsum-cli reads a line), an int, a
    decimal.Decimal (its exact digits) or a float (as its repr, the shortest
    text of its value).  An int or Decimal far beyond the largest amount is
    refused at once, by its size.
""" + _STYLE_DOC + """
    Raises NotANumberError, OutOfRangeError (capsum.Error, a ValueError) with
    capsum-cli's message, TypeError for any other type (bool and None too).

    >>> to_capitals('1001.05')
    '壹仟零壹元零伍分'
    >>> to_capitals(0)
    '零元整'
    >>> to_capitals(-100010000)
    '负壹亿零壹万元整'
    >>> to_capitals(0.1 + 0.2)
    '叁角整'
    >>> to_capitals(Decimal('2.675')), to_capitals(2.675)
    ('贰元陆角捌分', '贰元陆角捌分')
    >>> to_capitals(Decimal('1E+3'))
    '壹仟元整'
    >>> to_capitals('1,5', separator=',')
    '壹元伍角整'
    >>> to_capitals(1680.32, zero='write')
    '壹仟陆佰捌拾元零叁角贰分'
    >>> to_capitals('2.675', style='window')
    '贰元陆角柒分整'
    >>> to_capitals('￥1,001.05', figures='lenient')
    '壹仟零壹元零伍分'
    >>> to_capitals('1,000.00')
    Traceback (most recent call last):
      ...
    capsum.NotANumberError: '1,000.00' is not a valid floating point value: digit grouping is not read: write 1000.00 or use figures=lenient.
    >>> to_capitals(10 ** 1_000_000)
    Traceback (most recent call last):
      ...
    capsum.OutOfRangeError: Amount too large: the largest is 9999999999999.99.
    >>> to_capitals('1e13', lang='zh')
    Traceback (most recent call last):
      ...
    capsum.OutOfRangeError: 金额太大：最大为 9999999999999.99。
"""


def read_capitals(text: str, /, *, lang: Optional[str] = None) -> Decimal:
    """The amount that capitals say, as a decimal.Decimal with two places.

    Reads everything capsum writes in any style and the other unambiguous
    forms people write (人民币 in front, 圆, 正, traditional characters, a bare
    拾 in front, 零角, blanks).  Raises MalformedCapitalsError with .position
    (the offending character, counted from 1; 0 for the text as a whole) and
    OutOfRangeError for an amount beyond 9999999999999.99.

    >>> read_capitals('壹仟零壹元零伍分整')
    Decimal('1001.05')
    >>> read_capitals('人民币负伍角整')
    Decimal('-0.50')
    >>> read_capitals('壹仟壹元整')
    Traceback (most recent call last):
      ...
    capsum.MalformedCapitalsError: '壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3.
    >>> read_capitals('壹仟壹元整', lang='zh')
    Traceback (most recent call last):
      ...
    capsum.MalformedCapitalsError: '壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。

    lang: the language of the message, as to_capitals takes it.
    """
    if lang is None:
        return _capsum.read(text)
    return _capsum.read_styled(text, _options(None, None, None, None, None, None, ".", lang=lang)[0])


def check(figure, capitals, /, **style):
    if not style:
        return _capsum.check(figure, capitals)
    try:
        options = _OPTIONS[(*style.items(),)]
    except (KeyError, TypeError):
        options = _styled("check", style)
    return _capsum.check(figure, capitals, options)


_signature(check, _check)
check.__doc__ = """Checks capitals against their figure, as capsum-cli --check does.

    figure: as to_capitals takes it; capitals: a str.  Returns a CheckResult:
    verdict (Verdict.OK: exactly what capsum writes in this style;
    SAME_AMOUNT: written otherwise, same amount; MISMATCH; ERROR: the figure is
    no amount or the capitals say none), expected (the capitals capsum writes,
    or None), figure_amount and capitals_amount (Decimal or None) and message
    (capsum-cli's, empty for OK and SAME_AMOUNT).  It raises only for a wrong
    type or a bad choice.
""" + _STYLE_DOC + """
    >>> check('1001.05', '壹仟零壹元零伍分').verdict
    <Verdict.OK: 'ok'>
    >>> check('1001.05', '壹仟零壹元零伍分整').verdict
    <Verdict.SAME_AMOUNT: 'same-amount'>
    >>> check('1001.05', '壹仟零壹元零伍分整', style='window').verdict
    <Verdict.OK: 'ok'>
    >>> r = check('9080', '玖仟捌佰元整')
    >>> r.verdict, r.expected, r.capitals_amount
    (<Verdict.MISMATCH: 'mismatch'>, '玖仟零捌拾元整', Decimal('9800.00'))
    >>> r.message
    'mismatch: the figure says 9080.00, the capitals say 9800.00.'
"""


def _column(values: Any) -> None:
    # A str is iterable, one character at a time: never what is meant.
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"a column is an iterable of values, not {type(values).__name__}")


def _coerce(errors: Any) -> bool:
    if errors == "raise":
        return False
    if errors == "coerce":
        return True
    raise ValueError(f"errors must be 'raise' or 'coerce', not {errors!r}")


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
    style: Optional[str] = None,
    unit: Optional[str] = None,
    closing: Optional[str] = None,
    opening: Optional[str] = None,
    rounding: Optional[str] = None,
    zero: Optional[str] = None,
    figures: Optional[str] = None,
    separator: str = ".",
    errors: str = "raise",
    lang: Optional[str] = None,
) -> List[Optional[str]]:
    """to_capitals over a column: any iterable of amounts, a list back.

    A NumPy float64 array or a pandas float64 Series is read without
    converting its values one by one in Python.  With errors="raise" the first
    refused value raises (capsum.Error or TypeError, its place in .index);
    with errors="coerce" it is None.  The GIL is released while the core
    works.  The style as to_capitals takes it.

    >>> to_capitals_many(["1001.05", 2500, "abc"], errors="coerce")
    ['壹仟零壹元零伍分', '贰仟伍佰元整', None]
    >>> to_capitals_many(["1", "abc"])
    Traceback (most recent call last):
      ...
    capsum.NotANumberError: 'abc' is not a valid floating point value.
    """
    number, byte = _options(style, unit, closing, opening, rounding, zero, separator, figures, lang)
    coerce = _coerce(errors)
    _column(values)
    doubles = _float64_values(values)
    return _capsum.convert_many(values if doubles is None else None, doubles, number, byte, coerce)


def read_capitals_many(texts: Iterable[Any], *, errors: str = "raise",
                       lang: Optional[str] = None) -> List[Optional[Decimal]]:
    """read_capitals over a column: any iterable of str, a list of Decimal back.

    >>> read_capitals_many(["壹仟零壹元零伍分整", "壹仟壹元整"], errors="coerce")
    [Decimal('1001.05'), None]
    """
    style = _options(None, None, None, None, None, None, ".", lang=lang)[0]
    coerce = _coerce(errors)
    _column(texts)
    return _capsum.read_many(texts, coerce, style)


def check_many(
    figure_column: Iterable[Any],
    capitals_column: Iterable[Any],
    /,
    *,
    style: Optional[str] = None,
    unit: Optional[str] = None,
    closing: Optional[str] = None,
    opening: Optional[str] = None,
    rounding: Optional[str] = None,
    zero: Optional[str] = None,
    figures: Optional[str] = None,
    separator: str = ".",
    errors: str = "raise",
    lang: Optional[str] = None,
) -> List[Optional[CheckResult]]:
    """check over two columns of the same length, pair by pair.

    A refused figure or capitals give a verdict, not an error; errors= decides
    only for values of a wrong type (TypeError, or None with "coerce").

    >>> [str(r.verdict) for r in check_many(["1001.05", "9080"], ["壹仟零壹元零伍分", "玖仟捌佰元整"])]
    ['ok', 'mismatch']
    """
    number, byte = _options(style, unit, closing, opening, rounding, zero, separator, figures, lang)
    coerce = _coerce(errors)
    _column(figure_column)
    _column(capitals_column)
    doubles = _float64_values(figure_column)
    return _capsum.check_many(figure_column if doubles is None else None, doubles, capitals_column, number, byte,
                              coerce)
