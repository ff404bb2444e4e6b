"""What capsum-cli gives on the inputs the Calc tests put into cells: the
answers every cell is compared with.

A number cell holds a double; the cli is given the shortest decimal text of
it, in plain digits, reckoned here independently of the C face (Python's repr
is the shortest text that reads back as the same double)."""
import ctypes
import decimal
import subprocess

PREFIX = "capsum-cli: line "

# A writing style as the three optional arguments of the Calc functions
# (unit, closing, opening; "" keeps the default) and as capsum-cli's options.
UNITS = ("", "圆")
CLOSINGS = ("", "rules")
OPENINGS = ("", "人民币")
STYLES = [(u, c, o) for u in UNITS for c in CLOSINGS for o in OPENINGS]


def shortest_text(value):
    """The shortest decimal text of a double, plain digits: 0.1 -> "0.1",
    1e16 -> "10000000000000000", -0.0 -> "-0", 2.0 -> "2"."""
    text = format(decimal.Decimal(repr(value)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def cli_style_options(style):
    unit, closing, opening = style
    options = []
    if unit:
        options += ["--unit", unit]
    if closing:
        options += ["--close", closing]
    if opening:
        options += ["--prefix", opening]
    return options


class Cli:
    def __init__(self, path, library):
        self.path = path
        self.styles_in_cli = b"--unit" in subprocess.run([path, "--help"], stdout=subprocess.PIPE,
                                                          stderr=subprocess.STDOUT).stdout
        self.library = library

    def _run(self, options, lines):
        data = b"".join(line.encode("utf-8", "surrogatepass") + b"\n" for line in lines)
        result = subprocess.run([self.path] + options, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode not in (0, 1):
            raise RuntimeError("capsum-cli %s: exit status %d: %s" % (" ".join(options), result.returncode,
                                                                      result.stderr[:2000].decode(errors="replace")))
        out = result.stdout.decode("utf-8", "replace").split("\n")
        if len(out) != len(lines) + 1 or out[-1] != "":
            raise RuntimeError("capsum-cli %s: %d lines for %d" % (" ".join(options), len(out) - 1, len(lines)))
        messages = [""] * len(lines)
        for line in result.stderr.decode("utf-8", "replace").split("\n"):
            if not line:
                continue
            if not line.startswith(PREFIX):
                raise RuntimeError("capsum-cli: unexpected standard error line %r" % line[:200])
            number, _, message = line[len(PREFIX):].partition(": ")
            # --check writes the figure's fault and then the capitals' when
            # both are wrong; the C face's message of a check is the first.
            if not messages[int(number) - 1]:
                messages[int(number) - 1] = message
        return out[:-1], messages

    def convert(self, texts, style=("", "", ""), separator="."):
        """(capitals or None, message) for each amount."""
        if any(style) and not self.styles_in_cli:
            return self.library.convert(texts, style, separator)
        rows, messages = self._run(["--tsv", "--separator", separator] + cli_style_options(style), texts)
        return [(row.split("\t", 1)[1] or None, message) for row, message in zip(rows, messages)]

    def read(self, texts):
        """(figure or None, message) for each capitals text. capsum-cli leaves
        an empty line as an empty row and says nothing; an empty cell's text
        is refused, in the C face's words."""
        rows, messages = self._run(["--read"], texts)
        return [(row or None, message if text else self.library.capitals_message(text))
                for text, row, message in zip(texts, rows, messages)]

    def check(self, pairs, style=("", "", ""), separator="."):
        """(verdict, message) for each (figure, capitals)."""
        if any(style) and not self.styles_in_cli:
            return self.library.check(pairs, style, separator)
        rows, messages = self._run(["--check", "--separator", separator] + cli_style_options(style),
                                   ["%s\t%s" % p for p in pairs])
        return [(row.rsplit("\t", 1)[1], message) for row, message in zip(rows, messages)]


class Library:
    """The C face called directly, for the styled cases while capsum-cli does
    not take the writing style as options."""
    FLAGS = {"圆": 0x01, "rules": 0x02, "人民币": 0x04}

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        c = ctypes
        size_p = c.POINTER(c.c_size_t)
        lib.capsum_to_capitals.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_uint, c.c_int, c.c_char_p,
                                           c.c_size_t, size_p]
        lib.capsum_amount_message.argtypes = lib.capsum_to_capitals.argtypes
        lib.capsum_check.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint, c.c_int,
                                     c.c_void_p, c.c_void_p, c.c_void_p, c.c_void_p]
        lib.capsum_check_message.argtypes = [c.c_char_p, c.c_size_t, c.c_char, c.c_char_p, c.c_size_t, c.c_uint,
                                             c.c_int, c.c_char_p, c.c_size_t, size_p]
        lib.capsum_capitals_message.argtypes = [c.c_char_p, c.c_size_t, c.c_int, c.c_char_p, c.c_size_t, size_p]
        lib.capsum_verdict_name.restype = c.c_char_p
        self.lib = lib

    def flags(self, style):
        return sum(self.FLAGS[w] for w in style if w)

    @staticmethod
    def _out(call, *args):
        capacity = 1 << 22
        out = ctypes.create_string_buffer(capacity)
        written = ctypes.c_size_t(0)
        code = call(*args, out, capacity, ctypes.byref(written))
        return code, out.raw[:written.value].decode("utf-8", "replace") if code == 0 else ""

    def convert(self, texts, style, separator):
        result = []
        sep = separator.encode("ascii")
        for text in texts:
            data = text.encode("utf-8", "surrogatepass")
            code, capitals = self._out(self.lib.capsum_to_capitals, data, len(data), sep, self.flags(style), 0)
            _, message = self._out(self.lib.capsum_amount_message, data, len(data), sep, self.flags(style), 0)
            result.append((capitals if code == 0 else None, message))
        return result

    def capitals_message(self, text):
        data = text.encode("utf-8", "surrogatepass")
        return self._out(self.lib.capsum_capitals_message, data, len(data), 0)[1]

    def check(self, pairs, style, separator):
        result = []
        sep = separator.encode("ascii")
        for figure, capitals in pairs:
            f, c = figure.encode("utf-8", "surrogatepass"), capitals.encode("utf-8", "surrogatepass")
            verdict = self.lib.capsum_check(f, len(f), sep, c, len(c), self.flags(style), 0, None, None, None, None)
            _, message = self._out(self.lib.capsum_check_message, f, len(f), sep, c, len(c), self.flags(style), 0)
            result.append((self.lib.capsum_verdict_name(verdict).decode() if verdict >= 0 else "argument", message))
        return result
