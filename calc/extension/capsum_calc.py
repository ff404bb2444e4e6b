# capsum's functions in LibreOffice Calc: CAPITALS, READCAPITALS, CHECKCAPITALS
# and the messages that say why a cell holds an error value.
#
# A Python component, so that one .oxt runs with LibreOffice's own Python on
# Linux and on Windows; it calls the C library shipped beside it (libcapsum.so.1
# or capsum.dll) through ctypes. It knows no rule of capsum's: every conversion,
# reading, check and message is one call of the C face (capsum.h). What is left
# here is Calc's side: which value a cell hands over, the document's decimal
# separator, and the words a person types for a writing style.
import ctypes
import os
import platform
import sys

import uno
import unohelper
from com.sun.star.lang import IllegalArgumentException
from com.sun.star.uno import RuntimeException
from org.capsum.calc import XFunctions

IMPLEMENTATION = "org.capsum.calc.Functions"

# capsum.h's fixed values.
OK = 0
E_BUFFER = 6
UTF8 = 0
CAPITALS_CAPACITY = 128
FIGURE_CAPACITY = 24
VERDICT_ERROR = 3

# The words of the optional style arguments, as capsum-cli's options take them
# (--unit, --closing, --opening, --rounding), and the flags of capsum.h they
# stand for. An argument left out, or an empty text, keeps what the window writes.
STYLE_WORDS = (("unit", {"元": 0, "圆": 0x01}),
               ("closing", {"program": 0, "rules": 0x02}),
               ("opening", {"none": 0, "人民币": 0x04}),
               ("rounding", {"program": 0, "digits": 0x08}))


def _library_path():
    """The C library inside this extension for the platform Calc runs on."""
    here = os.path.dirname(os.path.abspath(__file__))
    machine = platform.machine().lower()
    machine = {"amd64": "x86_64", "x64": "x86_64"}.get(machine, machine)
    if sys.platform.startswith("win"):
        return os.path.join(here, "lib", "windows-" + machine, "capsum.dll")
    return os.path.join(here, "lib", sys.platform.rstrip("0123456789") + "-" + machine, "libcapsum.so.1")


class _Face:
    """libcapsum's functions with their C types."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        size_p = ctypes.POINTER(ctypes.c_size_t)
        c = ctypes
        self.to_capitals = lib.capsum_to_capitals
        self.to_capitals.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int,
                                     c.c_char_p, c.c_size_t, size_p]
        self.double_to_capitals = lib.capsum_double_to_capitals
        self.double_to_capitals.argtypes = [c.c_double, c.c_uint, c.c_int, c.c_char_p, c.c_size_t, size_p]
        self.double_text = lib.capsum_double_text
        self.double_text.argtypes = [c.c_double, c.c_char_p, c.c_size_t, size_p]
        self.read_capitals = lib.capsum_read_capitals
        self.read_capitals.argtypes = [c.c_char_p, c.c_size_t, c.c_int, c.POINTER(c.c_int64), size_p]
        self.check = lib.capsum_check
        self.check.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint, c.c_int,
                               c.POINTER(c.c_int), c.POINTER(c.c_int64), c.POINTER(c.c_int),
                               c.POINTER(c.c_int64)]
        self.verdict_name = lib.capsum_verdict_name
        self.verdict_name.argtypes = [c.c_int]
        self.verdict_name.restype = c.c_char_p
        self.version_string = lib.capsum_version_string
        self.version_string.argtypes = []
        self.version_string.restype = c.c_char_p
        message = [c.c_char_p, c.c_size_t, size_p]
        self.amount_message = lib.capsum_amount_message
        self.amount_message.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int] + message
        self.double_message = lib.capsum_double_message
        self.double_message.argtypes = [c.c_double, c.c_uint, c.c_int] + message
        self.capitals_message = lib.capsum_capitals_message
        self.capitals_message.argtypes = [c.c_char_p, c.c_size_t, c.c_int] + message
        self.check_message = lib.capsum_check_message
        self.check_message.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint,
                                       c.c_int] + message


def _text(call, *args):
    """The text a writing call of the C face writes, asked again with the size
    it reports when the first buffer is short (a message echoes its input,
    which may be megabytes long). Returns (code, text)."""
    capacity = CAPITALS_CAPACITY * 2
    while True:
        out = ctypes.create_string_buffer(capacity)
        written = ctypes.c_size_t(0)
        code = call(*args, out, capacity, ctypes.byref(written))
        if code != E_BUFFER or written.value <= capacity:
            # A message may echo bytes that are not UTF-8 (a lone surrogate
            # handed over by the cell); they are shown, not lost.
            return code, ctypes.string_at(out, written.value if code in (OK, E_BUFFER) else 0).decode(
                "utf-8", "replace")
        capacity = written.value


def _bytes(text):
    # Calc's strings are UTF-16 and may hold a lone surrogate; it goes through
    # as the bytes it would have, and the C face refuses it as it refuses any
    # text that is not UTF-8.
    return text.encode("utf-8", "surrogatepass")


class Functions(unohelper.Base, XFunctions):
    def __init__(self, ctx):
        self.ctx = ctx
        self.separators = {}
        try:
            self.face = _Face(_library_path())
            self.fault = None
        except OSError as e:
            self.face = None
            self.fault = "capsum: the library %s could not be loaded: %s" % (_library_path(), e)

    # ---- what Calc hands over ------------------------------------------------

    def _face(self):
        if self.face is None:
            raise RuntimeException(self.fault, self)
        return self.face

    def _style(self, *values):
        """The style flags of the optional arguments (unit, closing, opening,
        rounding). A value that is none of the words is refused as capsum-cli
        refuses it: an error value, and the message functions say what the
        argument must be."""
        style = 0
        for value, (name, words) in zip(values, STYLE_WORDS):
            if value is None or value == "":
                continue
            flag = words.get(value) if isinstance(value, str) else None
            if flag is None:
                raise IllegalArgumentException("%s must be %s." % (name, " or ".join(words)), self, 0)
            style |= flag
        return style

    def _separator(self, document):
        """The decimal separator of the document's language: a figure typed as
        text in a cell is read with it, as the window reads with the regional
        one."""
        if document is None:
            return b"."
        try:
            locale = document.getPropertyValue("CharLocale")
        except Exception:
            return b"."
        key = (locale.Language, locale.Country, locale.Variant)
        separator = self.separators.get(key)
        if separator is None:
            data = self.ctx.ServiceManager.createInstanceWithContext("com.sun.star.i18n.LocaleData", self.ctx)
            text = data.getLocaleItem(locale).decimalSeparator
            encoded = text.encode("utf-8")
            # The C face reads a one-byte separator; a language whose separator
            # is not one (none in Calc's list today) reads with '.'.
            separator = encoded if len(encoded) == 1 else b"."
            self.separators[key] = separator
        return separator

    @staticmethod
    def _cell(value):
        """A cell's value as a double or a text; an empty cell, a left-out
        argument or a range as the empty text, which no reading accepts."""
        if isinstance(value, float):
            return value
        if isinstance(value, bool) or isinstance(value, int):
            return float(value)
        if isinstance(value, str):
            return value
        return ""

    def _figure_text(self, document, figure):
        """A figure as the C face's check reads it: a number as the shortest
        text of its double, read with '.'; a text as typed, with the
        document's separator."""
        figure = self._cell(figure)
        if isinstance(figure, float):
            code, text = _text(self._face().double_text, figure)
            if code != OK:  # a NaN or an infinity: its figure is refused as such below
                return b"nan", b"."
            return text.encode("ascii"), b"."
        return _bytes(figure), self._separator(document)

    # ---- the functions -------------------------------------------------------

    def capitals(self, document, amount, unit, closing, opening, rounding):
        face = self._face()
        style = self._style(unit, closing, opening, rounding)
        amount = self._cell(amount)
        if isinstance(amount, float):
            code, text = _text(face.double_to_capitals, amount, style, UTF8)
        else:
            data = _bytes(amount)
            code, text = _text(face.to_capitals, data, len(data), self._separator(document), style, UTF8)
        if code != OK:
            raise IllegalArgumentException(
                self.capitalsMessage(document, amount, unit, closing, opening, rounding), self, 1)
        return text

    def capitalsMessage(self, document, amount, unit, closing, opening, rounding):
        face = self._face()
        try:
            style = self._style(unit, closing, opening, rounding)
        except IllegalArgumentException as e:
            return e.Message
        amount = self._cell(amount)
        if isinstance(amount, float):
            return _text(face.double_message, amount, style, UTF8)[1]
        data = _bytes(amount)
        return _text(face.amount_message, data, len(data), self._separator(document), style, UTF8)[1]

    def _capitals_bytes(self, capitals):
        capitals = self._cell(capitals)
        if isinstance(capitals, float):
            # A number is no capitals: it is read as the text it shows, and refused.
            return _text(self._face().double_text, capitals)[1].encode("ascii")
        return _bytes(capitals)

    def readCapitals(self, capitals):
        face = self._face()
        data = self._capitals_bytes(capitals)
        cents = ctypes.c_int64(0)
        if face.read_capitals(data, len(data), UTF8, ctypes.byref(cents), None) != OK:
            raise IllegalArgumentException(self.readCapitalsMessage(capitals), self, 0)
        # The nearest double to the amount: shown with two decimals it is the
        # figure capsum-cli --read writes.
        return cents.value / 100

    def readCapitalsMessage(self, capitals):
        data = self._capitals_bytes(capitals)
        return _text(self._face().capitals_message, data, len(data), UTF8)[1]

    def checkCapitals(self, document, figure, capitals, unit, closing, opening, rounding):
        face = self._face()
        style = self._style(unit, closing, opening, rounding)
        text, separator = self._figure_text(document, figure)
        data = self._capitals_bytes(capitals)
        verdict = face.check(text, len(text), separator, data, len(data), style, UTF8, None, None, None, None)
        if verdict < 0:
            raise IllegalArgumentException(face.verdict_name(VERDICT_ERROR).decode("ascii"), self, 1)
        return face.verdict_name(verdict).decode("ascii")

    def checkCapitalsMessage(self, document, figure, capitals, unit, closing, opening, rounding):
        face = self._face()
        try:
            style = self._style(unit, closing, opening, rounding)
        except IllegalArgumentException as e:
            return e.Message
        text, separator = self._figure_text(document, figure)
        data = self._capitals_bytes(capitals)
        return _text(face.check_message, text, len(text), separator, data, len(data), style, UTF8)[1]

    def capsumVersion(self, ignored):
        return self._face().version_string().decode("ascii")


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Functions, IMPLEMENTATION, ("com.sun.star.sheet.AddIn",))
