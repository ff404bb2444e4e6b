# capsum's functions in LibreOffice Calc: CAPITALS, READCAPITALS, CHECKCAPITALS
# and the messages that say why a cell holds an error value.
#
# A Python component, so that one .oxt runs with LibreOffice's own Python on
# Linux and on Windows; it calls the C library shipped beside it (libcapsum.so.1
# or capsum.dll) through ctypes. It knows no rule of capsum's: every conversion,
# reading, check and message is one call of the C face (capsum.h). What is left
# here is Calc's side: which value a cell hands over, the decimal separator of
# LibreOffice's locale setting, and the words a person types for a writing style.
import ctypes
import os
import platform
import sys
import threading

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.lang import IllegalArgumentException, Locale
from com.sun.star.uno import RuntimeException
from org.capsum.calc import XFunctions

IMPLEMENTATION = "org.capsum.calc.Functions"

# capsum.h's fixed values.
OK = 0
E_BUFFER = 6
UTF8 = 0

# The words of the optional style arguments, as capsum-cli's options take them
# (--unit, --closing, --opening, --rounding), and the flags of capsum.h they
# stand for. An argument left out, or an empty text, keeps what the window writes.
STYLE_WORDS = (("unit", {"元": 0, "圆": 0x01}),
               ("closing", {"program": 0, "rules": 0x02}),
               ("opening", {"none": 0, "人民币": 0x04}),
               ("rounding", {"program": 0, "digits": 0x08}))

# Capitals in any style and encoding fit in 128 bytes, the shortest text of any
# double in 328; a message echoes its text and may need more (asked again).
BUFFER = 512


def _library_path():
    """The C library inside this extension for the platform Calc runs on."""
    here = os.path.dirname(os.path.abspath(__file__))
    machine = platform.machine().lower()
    machine = {"amd64": "x86_64", "x64": "x86_64"}.get(machine, machine)
    if sys.platform.startswith("win"):
        return os.path.join(here, "lib", "windows-" + machine, "capsum.dll")
    return os.path.join(here, "lib", sys.platform.rstrip("0123456789") + "-" + machine, "libcapsum.so.1")


def _load(path):
    """libcapsum's functions with their C types. Loaded as a PyDLL: each call
    is a fraction of a microsecond, not worth giving Python's lock away."""
    lib = ctypes.PyDLL(path)
    c = ctypes
    size_p = c.POINTER(c.c_size_t)
    message = [c.c_char_p, c.c_size_t, size_p]
    types = {
        "capsum_to_capitals": [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int] + message,
        "capsum_double_to_capitals": [c.c_double, c.c_uint, c.c_int] + message,
        "capsum_double_text": [c.c_double] + message,
        "capsum_read_capitals": [c.c_char_p, c.c_size_t, c.c_int, c.POINTER(c.c_int64), size_p],
        "capsum_check": [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint, c.c_int,
                         c.POINTER(c.c_int), c.c_void_p, c.c_void_p, c.c_void_p, c.c_void_p],
        "capsum_amount_message": [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int, c.c_uint] + message,
        "capsum_double_message": [c.c_double, c.c_uint, c.c_int, c.c_uint] + message,
        "capsum_capitals_message": [c.c_char_p, c.c_size_t, c.c_int, c.c_uint] + message,
        "capsum_check_message": [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint,
                                 c.c_int, c.c_uint] + message,
        "capsum_verdict_name": [c.c_int],
        "capsum_code_name": [c.c_int],
        "capsum_version_string": [],
    }
    for name, argtypes in types.items():
        getattr(lib, name).argtypes = argtypes
    lib.capsum_verdict_name.restype = c.c_char_p
    lib.capsum_code_name.restype = c.c_char_p
    lib.capsum_version_string.restype = c.c_char_p
    return lib


class _Missing:
    """Stands for a library that could not be loaded: every function of the
    extension then fails with why (Calc shows #VALUE!)."""

    def __init__(self, fault):
        self.fault = fault

    def __getattr__(self, name):
        raise RuntimeException(self.fault, None)


class _Buffers(threading.local):
    """One output buffer for each thread that calls (Calc calls from one)."""

    def __init__(self):
        self.out = ctypes.create_string_buffer(BUFFER)
        self.written = ctypes.c_size_t(0)
        self.written_ref = ctypes.byref(self.written)
        self.hot = (self.out, self.written, self.written_ref)


_CAPACITY = ctypes.c_size_t(BUFFER)
_double = ctypes.c_double


def _bytes(text):
    # Calc's strings are UTF-16 and may hold a lone surrogate; it goes through
    # as the bytes it would have, and the C face refuses it as it refuses any
    # text that is not UTF-8.
    return text.encode("utf-8", "surrogatepass")


class Functions(unohelper.Base, XFunctions):
    def __init__(self, ctx):
        self.ctx = ctx
        self.buffers = _Buffers()
        self.separators = {}
        self.settings = None
        try:
            self.lib = _load(_library_path())
            self.version = self.lib.capsum_version_string().decode("ascii")
            # The call of almost every cell (a number, the default style),
            # without ctypes' conversions: each argument is given its C type here.
            self.double_to_capitals = ctypes.PyDLL(_library_path()).capsum_double_to_capitals
        except (OSError, AttributeError) as e:
            self.lib = _Missing("capsum: the library %s could not be loaded: %s" % (_library_path(), e))
            self.version = None
            self.double_to_capitals = None

    # ---- calling the C face -------------------------------------------------

    def _write(self, call, *args):
        """(code, text) of a writing call of the C face, asked again with the
        size it reports when the buffer is short."""
        b = self.buffers
        code = call(*args, b.out, BUFFER, b.written_ref)
        if code == OK:
            # A message may echo bytes that are not UTF-8 (a lone surrogate
            # handed over by a cell); they are shown, not lost.
            return OK, b.out.raw[:b.written.value].decode("utf-8", "replace")
        if code == E_BUFFER:
            capacity = b.written.value
            out = ctypes.create_string_buffer(capacity)
            written = ctypes.c_size_t(0)
            code = call(*args, out, capacity, ctypes.byref(written))
            if code == OK:
                return OK, out.raw[:written.value].decode("utf-8", "replace")
        return code, ""

    # ---- what Calc hands over ------------------------------------------------

    @staticmethod
    def _style(unit, closing, opening, rounding):
        """The style flags of the optional arguments. A value that is none of
        the words is refused as capsum-cli refuses it: an error value, and the
        message functions say what the argument must be."""
        style = 0
        for value, (name, words) in zip((unit, closing, opening, rounding), STYLE_WORDS):
            if value is None or value == "":
                continue
            flag = words.get(value) if isinstance(value, str) else None
            if flag is None:
                raise IllegalArgumentException("%s must be %s." % (name, " or ".join(words)), None, 0)
            style |= flag
        return style

    def _separator(self):
        """The decimal separator of LibreOffice's locale setting (Tools ▸
        Options ▸ Language Settings ▸ Languages), the one Calc reads typed
        numbers with: a figure typed as text is read with it, as the window
        reads with the regional one. Looked up for each text, so that a
        change of the setting counts at once."""
        if self.settings is None:
            provider = self.ctx.ServiceManager.createInstanceWithContext(
                "com.sun.star.configuration.ConfigurationProvider", self.ctx)
            nodes = []
            for path in ("/org.openoffice.Setup/L10N", "/org.openoffice.System/L10N"):
                argument = PropertyValue()
                argument.Name, argument.Value = "nodepath", path
                nodes.append(provider.createInstanceWithArguments(
                    "com.sun.star.configuration.ConfigurationAccess", (argument,)))
            self.settings = nodes
        # "Default" in the dialog is an empty setting: the system's locale.
        tag = self.settings[0].getByName("ooSetupSystemLocale") or self.settings[1].getByName("Locale")
        separator = self.separators.get(tag)
        if separator is None:
            parts = tag.split("-")
            if len(parts) <= 2 and parts[0].isalpha():
                locale = Locale(parts[0], parts[1] if len(parts) == 2 else "", "")
            else:  # a tag with a script or variant: LibreOffice's way of naming it
                locale = Locale("qlt", "", tag)
            data = self.ctx.ServiceManager.createInstanceWithContext("com.sun.star.i18n.LocaleData", self.ctx)
            encoded = data.getLocaleItem(locale).decimalSeparator.encode("utf-8")
            # The C face reads a one-byte separator; a locale whose separator
            # is not one (none in LibreOffice's list today) reads with '.'.
            separator = encoded if len(encoded) == 1 else b"."
            self.separators[tag] = separator
        return separator

    @staticmethod
    def _cell(value):
        """A cell's value as a double or a text; a left-out argument or a range
        as the empty text, which no reading accepts. (Calc hands an empty
        cell over as 0, as to its own functions.)"""
        if isinstance(value, float):
            return value
        if isinstance(value, (bool, int)):
            return float(value)
        if isinstance(value, str):
            return value
        return ""

    def _figure(self, figure):
        """A figure as the C face's check reads it: a number as the shortest
        text of its double, read with '.'; a text as typed, with the
        separator of the locale setting."""
        figure = self._cell(figure)
        if isinstance(figure, float):
            return self._write(self.lib.capsum_double_text, figure)[1].encode("ascii"), b"."
        return _bytes(figure), self._separator()

    def _capitals(self, capitals):
        capitals = self._cell(capitals)
        if isinstance(capitals, float):
            # A number is no capitals: it is read as the text it shows, and refused.
            return self._write(self.lib.capsum_double_text, capitals)[1].encode("ascii")
        return _bytes(capitals)

    # ---- the functions -------------------------------------------------------

    def capitals(self, amount, unit, closing, opening, rounding):
        if type(amount) is float and unit is None and closing is None and opening is None and rounding is None \
                and self.double_to_capitals is not None:
            out, written, written_ref = self.buffers.hot
            if self.double_to_capitals(_double(amount), 0, UTF8, out, _CAPACITY, written_ref) == OK:
                return out.raw[:written.value].decode("utf-8")
        if unit is None and closing is None and opening is None and rounding is None:
            style = 0
        else:
            style = self._style(unit, closing, opening, rounding)
        if type(amount) is float:
            code, text = self._write(self.lib.capsum_double_to_capitals, amount, style, UTF8)
        else:
            amount = self._cell(amount)
            if isinstance(amount, float):
                code, text = self._write(self.lib.capsum_double_to_capitals, amount, style, UTF8)
            else:
                data = _bytes(amount)
                code, text = self._write(self.lib.capsum_to_capitals, data, len(data), self._separator(), style,
                                         UTF8)
        if code != OK:
            raise IllegalArgumentException(self.capitalsMessage(amount, unit, closing, opening, rounding), self, 0)
        return text

    def capitalsMessage(self, amount, unit, closing, opening, rounding):
        try:
            style = self._style(unit, closing, opening, rounding)
        except IllegalArgumentException as e:
            return e.Message
        amount = self._cell(amount)
        if isinstance(amount, float):
            return self._write(self.lib.capsum_double_message, amount, style, UTF8, 0)[1]
        data = _bytes(amount)
        return self._write(self.lib.capsum_amount_message, data, len(data), self._separator(), style, UTF8, 0)[1]

    def readCapitals(self, capitals):
        data = self._capitals(capitals)
        cents = ctypes.c_int64(0)
        if self.lib.capsum_read_capitals(data, len(data), UTF8, ctypes.byref(cents), None) != OK:
            raise IllegalArgumentException(self.readCapitalsMessage(capitals), self, 0)
        # The nearest double to the amount: shown with two decimals it is the
        # figure capsum-cli --read writes.
        return cents.value / 100

    def readCapitalsMessage(self, capitals):
        data = self._capitals(capitals)
        return self._write(self.lib.capsum_capitals_message, data, len(data), UTF8, 0)[1]

    def checkCapitals(self, figure, capitals, unit, closing, opening, rounding):
        style = self._style(unit, closing, opening, rounding)
        text, separator = self._figure(figure)
        data = self._capitals(capitals)
        verdict = ctypes.c_int(0)
        code = self.lib.capsum_check(text, len(text), separator, data, len(data), style, UTF8,
                                     ctypes.byref(verdict), None, None, None, None)
        if code != OK:
            raise IllegalArgumentException(self.lib.capsum_code_name(code).decode("ascii"), self, 0)
        return self.lib.capsum_verdict_name(verdict.value).decode("ascii")

    def checkCapitalsMessage(self, figure, capitals, unit, closing, opening, rounding):
        try:
            style = self._style(unit, closing, opening, rounding)
        except IllegalArgumentException as e:
            return e.Message
        text, separator = self._figure(figure)
        data = self._capitals(capitals)
        return self._write(self.lib.capsum_check_message, text, len(text), separator, data, len(data), style,
                           UTF8, 0)[1]

    def capsumVersion(self, ignored):
        # A constant, taken from the library once: the cost of Calc calling
        # this add-in at all, the floor the benchmark measures CAPITALS against.
        if self.version is None:
            self.lib.capsum_version_string()  # raises why the library is missing
        return self.version


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Functions, IMPLEMENTATION, ("com.sun.star.sheet.AddIn",))
