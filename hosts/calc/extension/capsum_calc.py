# capsum's functions in LibreOffice Calc: CAPITALS, READCAPITALS, CHECKCAPITALS
# and the messages that say why a cell holds an error value.
#
# A Python component, so that one .oxt runs with LibreOffice's own Python on
# Linux and on Windows; it calls the C library shipped beside it (libcapsum.so.1
# or capsum.dll) through ctypes. It knows no rule of capsum's: every conversion,
# reading, check and message is one call of the C face (capsum.h), and the
# words a person types for a writing style go to it as typed. What is left
# here is Calc's side: which value a cell hands over, the decimal separator
# of LibreOffice's locale setting, and the language of its interface, which
# the messages are written in (Chinese under a Chinese interface).
#
# How Calc hands the arguments over is chosen in idl/XFunctions.idl: the
# amount, the figure and the capitals are strings, so that Calc treats them
# as it treats the argument of its own one-cell functions (LEN, VALUE): a
# range in a formula is cut to the cell in the formula's row or column, an
# array formula calls once for each cell, an empty cell is an empty text, and
# a number comes as the text Calc shows for it at full precision (15
# significant digits, with the locale setting's decimal separator). The style
# arguments are anys, the one type Calc lets a person leave out; Calc hands
# an empty cell over to an any as the number 0, a range as rows of values.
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
from com.sun.star.util import XChangesListener
from org.capsum.calc import XFunctions

IMPLEMENTATION = "org.capsum.calc.Functions"

# capsum.h's fixed values.
OK = 0
E_BUFFER = 6
UTF8 = 0
STYLE_DEFAULT = 0
MESSAGE_CHINESE = 0x01  # CAPSUM_MESSAGE_CHINESE
DOUBLE_TEXT_CAPACITY = 328  # CAPSUM_DOUBLE_TEXT_CAPACITY

# The optional style arguments, by the names of capsum's vocabulary of
# writing styles (capsum_style_set); what a person types for each goes to the
# C face as typed, which knows the words and says what each must be.
STYLE_NAMES = ("unit", "closing", "opening", "rounding", "zero", "figures")

# Capitals in any style and encoding fit in 128 bytes; a message echoes its
# text and may need more (asked again).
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
        "capsum_double_text": [c.c_double] + message,
        "capsum_read_capitals": [c.c_char_p, c.c_size_t, c.c_int, c.POINTER(c.c_int64), size_p],
        "capsum_check": [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint, c.c_int,
                         c.POINTER(c.c_int), c.c_void_p, c.c_void_p, c.c_void_p, c.c_void_p],
        "capsum_style_set": [c.POINTER(c.c_uint), c.c_char_p, c.c_size_t, c.c_char_p, c.c_size_t, c.c_int],
        "capsum_style_message": [c.c_char_p, c.c_size_t, c.c_char_p, c.c_size_t, c.c_int, c.c_uint] + message,
        "capsum_amount_message": [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int, c.c_uint] + message,
        "capsum_capitals_message": [c.c_char_p, c.c_size_t, c.c_int, c.c_uint] + message,
        "capsum_check_message": [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint,
                                 c.c_int, c.c_uint] + message,
        "capsum_locale_flags": [c.c_char_p, c.c_size_t, c.POINTER(c.c_uint)],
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
        self.double_text = ctypes.create_string_buffer(DOUBLE_TEXT_CAPACITY)


_CAPACITY = ctypes.c_size_t(BUFFER)
_SEPARATORS = {}  # each separator byte as a C char, made once


class _Forget(unohelper.Base, XChangesListener):
    """Told by the configuration when the locale setting or the interface's
    language changes: the separator and the language found for them are
    looked up again at the next call."""

    def __init__(self, functions):
        self.functions = functions

    def changesOccurred(self, event):
        self.functions.separator = None
        self.functions.flags = None

    def disposing(self, source):
        self.functions.separator = None
        self.functions.flags = None


def _bytes(text):
    # Calc's strings are UTF-16 and may hold a lone surrogate; it goes through
    # as the bytes it would have, and the C face refuses it as it refuses any
    # text that is not UTF-8.
    return text.encode("utf-8", "surrogatepass")


def _text(value):
    """An amount, figure or capitals argument: the text Calc hands over, or
    None for one left empty between semicolons (=CAPITALS(;B1)), which is
    empty as an empty cell is."""
    return "" if value is None else value


class Functions(unohelper.Base, XFunctions):
    def __init__(self, ctx):
        self.ctx = ctx
        self.buffers = _Buffers()
        self.separator = None
        self.flags = None
        self.settings = None
        try:
            self.lib = _load(_library_path())
            self.version = self.lib.capsum_version_string().decode("ascii")
            # The call of almost every cell, without ctypes' conversions:
            # each argument is given its C type where it is called.
            self.to_capitals = ctypes.PyDLL(_library_path()).capsum_to_capitals
        except (OSError, AttributeError) as e:
            self.lib = _Missing("capsum: the library %s could not be loaded: %s" % (_library_path(), e))
            self.version = None
            self.to_capitals = None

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

    def _double_text(self, value):
        """The shortest text of a double, as the C face writes it (in a buffer
        of the size capsum.h says is enough for every double)."""
        b = self.buffers
        if self.lib.capsum_double_text(value, b.double_text, DOUBLE_TEXT_CAPACITY, b.written_ref) != OK:
            return repr(value)  # a NaN or an infinity, which no cell holds
        return b.double_text.raw[:b.written.value].decode("ascii")

    # ---- what Calc hands over ------------------------------------------------

    def _word(self, name, value):
        """The word a style argument holds: "" for one left out or empty. An
        empty cell comes as the number 0, as Calc hands it to any function;
        0 is no style word, so it is taken as the empty cell it almost always
        is. Another number is refused as the word it reads as."""
        if isinstance(value, tuple):
            # A range or an array: Calc gives a style argument the whole of
            # it, never saying which cell is in the formula's row.
            cells = [cell for row in value for cell in row]
            if len(cells) != 1:
                raise IllegalArgumentException("%s is given a range of %d cells where one word is meant."
                                               % (name, len(cells)), self, 0)
            value = cells[0]
        if value is None:
            return ""
        if isinstance(value, str):
            return value
        if isinstance(value, (bool, int, float)):
            return "" if value == 0 else self._double_text(float(value))
        raise IllegalArgumentException("%s is given something that is no word." % name, self, 0)

    def _style(self, *values):
        """The style of the optional arguments, each word set by the C face's
        vocabulary. A word it does not know is refused as capsum-cli refuses
        it: an error value, and the message functions say, in the C face's
        words, what the argument must be."""
        if all(value is None for value in values):
            return STYLE_DEFAULT  # nothing given: no call of the vocabulary
        style = ctypes.c_uint(STYLE_DEFAULT)
        for name, value in zip(STYLE_NAMES, values):
            word = _bytes(self._word(name, value))
            key = name.encode("ascii")
            if self.lib.capsum_style_set(ctypes.byref(style), key, len(key), word, len(word), UTF8) != OK:
                raise IllegalArgumentException(
                    self._write(self.lib.capsum_style_message, key, len(key), word, len(word), UTF8,
                                self._flags())[1], self, 0)
        return style.value

    def _configuration(self):
        """LibreOffice's language settings (Tools ▸ Options ▸ Language
        Settings ▸ Languages) and the system's, watched for changes."""
        if self.settings is None:
            provider = self.ctx.ServiceManager.createInstanceWithContext(
                "com.sun.star.configuration.ConfigurationProvider", self.ctx)
            nodes = []
            for path in ("/org.openoffice.Setup/L10N", "/org.openoffice.System/L10N"):
                argument = PropertyValue()
                argument.Name, argument.Value = "nodepath", path
                node = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                                            (argument,))
                node.addChangesListener(_Forget(self))
                nodes.append(node)
            self.settings = nodes
        return self.settings

    def _flags(self):
        """The message flags of the interface's language (the user interface
        setting; "Default" is empty: the system's): Chinese for any Chinese
        one (zh-CN, zh-TW), by the C face's rule, else English. Kept until the
        configuration says the setting changed."""
        flags = self.flags
        if flags is not None:
            return flags
        settings = self._configuration()
        tag = ""
        for node, name in ((settings[0], "ooLocale"), (settings[1], "UILocale")):
            if not tag and node.hasByName(name):
                tag = node.getByName(name) or ""
        data = _bytes(tag)
        found = ctypes.c_uint(0)
        self.lib.capsum_locale_flags(data, len(data), ctypes.byref(found))
        self.flags = found.value & MESSAGE_CHINESE
        return self.flags

    def _separator(self):
        """The decimal separator of LibreOffice's locale setting (Tools ▸
        Options ▸ Language Settings ▸ Languages), the one Calc reads typed
        numbers with and writes a number cell's text with: a text is read
        with it, as the window reads with the regional one. Kept until the
        configuration says the setting changed."""
        separator = self.separator
        if separator is not None:
            return separator
        settings = self._configuration()
        # "Default" in the dialog is an empty setting: the system's locale.
        tag = settings[0].getByName("ooSetupSystemLocale") or settings[1].getByName("Locale")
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
        self.separator = separator
        return separator

    # ---- the functions -------------------------------------------------------
    # An empty amount, figure or capitals gives an empty cell back, whatever
    # the style arguments say: a voucher's blank rows stay blank.

    def capitals(self, amount, unit, closing, opening, rounding, zero, figures):
        amount = _text(amount)
        if amount == "":
            return ""
        style = self._style(unit, closing, opening, rounding, zero, figures)
        data = _bytes(amount)
        separator = self._separator()
        char = _SEPARATORS.get(separator) or _SEPARATORS.setdefault(separator, ctypes.c_char(separator))
        b = self.buffers
        if self.to_capitals is None:
            self.lib.capsum_to_capitals  # raises why the library is missing
        # Capitals always fit the buffer: anything but OK is the amount's fault.
        if self.to_capitals(data, ctypes.c_size_t(len(data)), char, style, UTF8, b.out, _CAPACITY,
                            b.written_ref) == OK:
            return b.out.raw[:b.written.value].decode("utf-8")
        raise IllegalArgumentException(
            self.capitalsMessage(amount, unit, closing, opening, rounding, zero, figures), self, 0)

    def capitalsMessage(self, amount, unit, closing, opening, rounding, zero, figures):
        amount = _text(amount)
        if amount == "":
            return ""
        try:
            style = self._style(unit, closing, opening, rounding, zero, figures)
        except IllegalArgumentException as e:
            return e.Message
        data = _bytes(amount)
        return self._write(self.lib.capsum_amount_message, data, len(data), self._separator(), style, UTF8,
                           self._flags())[1]

    def readCapitals(self, capitals):
        capitals = _text(capitals)
        if capitals == "":
            return ""
        data = _bytes(capitals)
        cents = ctypes.c_int64(0)
        if self.lib.capsum_read_capitals(data, len(data), UTF8, ctypes.byref(cents), None) != OK:
            raise IllegalArgumentException(self.readCapitalsMessage(capitals), self, 0)
        # The nearest double to the amount: shown with two decimals it is the
        # figure capsum-cli --read writes.
        return cents.value / 100

    def readCapitalsMessage(self, capitals):
        data = _bytes(_text(capitals))
        if not data:
            return ""
        return self._write(self.lib.capsum_capitals_message, data, len(data), UTF8, self._flags())[1]

    # A check with both cells empty is a blank row: empty. With one of them
    # empty it is what the C face says of an empty figure or capitals: error.

    def checkCapitals(self, figure, capitals, unit, closing, opening, rounding, zero, figures):
        figure, capitals = _bytes(_text(figure)), _bytes(_text(capitals))
        if not figure and not capitals:
            return ""
        style = self._style(unit, closing, opening, rounding, zero, figures)
        verdict = ctypes.c_int(0)
        code = self.lib.capsum_check(figure, len(figure), self._separator(), capitals, len(capitals), style, UTF8,
                                     ctypes.byref(verdict), None, None, None, None)
        if code != OK:
            raise IllegalArgumentException(self.lib.capsum_code_name(code).decode("ascii"), self, 0)
        return self.lib.capsum_verdict_name(verdict.value).decode("ascii")

    def checkCapitalsMessage(self, figure, capitals, unit, closing, opening, rounding, zero, figures):
        figure, capitals = _bytes(_text(figure)), _bytes(_text(capitals))
        if not figure and not capitals:
            return ""
        try:
            style = self._style(unit, closing, opening, rounding, zero, figures)
        except IllegalArgumentException as e:
            return e.Message
        return self._write(self.lib.capsum_check_message, figure, len(figure), self._separator(), capitals,
                           len(capitals), style, UTF8, self._flags())[1]

    def capsumVersion(self):
        # A constant, taken from the library once: the cost of Calc calling
        # this add-in at all, the floor the benchmark measures CAPITALS against.
        if self.version is None:
            self.lib.capsum_version_string()  # raises why the library is missing
        return self.version


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Functions, IMPLEMENTATION, ("com.sun.star.sheet.AddIn",))
