"""What capsum-cli gives on the inputs the Calc tests put into cells: the
answers every cell is compared with.

A number cell holds a double; Calc hands it over as the text it shows for it
at full precision (15 significant digits), and the cli is given that text.
The shortest decimal text of a double (what capsum-cli --read and
capsum_double_text write) is reckoned here independently of the C face
(Python's repr is the shortest text that reads back as the same double)."""
import ctypes
import decimal
import subprocess

PREFIX = "capsum-cli: line "

# A writing style as the six optional arguments of the Calc functions (unit,
# closing, opening, rounding, zero, figures; "" keeps the default, the
# accountant's form) and as capsum-cli's options: every combination of the
# first five (closing and rounding "program" twice: the window's form),
# figures read leniently in half of them (each other choice with both
# readings), and the defaults named.
OPTIONS = ("--unit", "--closing", "--opening", "--rounding", "--zero", "--figures")
STYLES = [(u, c, o, r, z, "lenient" if (c == "") != (z == "") else "") for u in ("", "圆") for c in ("", "program")
          for o in ("", "人民币") for r in ("", "program") for z in ("", "write")]
STYLES.append(("元", "rules", "none", "digits", "omit", "strict"))
DEFAULT = ("", "", "", "", "", "")


def shortest_text(value):
    """The shortest decimal text of a double, plain digits: 0.1 -> "0.1",
    1e16 -> "10000000000000000", -0.0 -> "-0", 2.0 -> "2"."""
    text = format(decimal.Decimal(repr(value)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def plain(number):
    """A decimal.Decimal in plain digits, without an exponent or trailing zeros."""
    text = format(number, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def cli_style_options(style):
    return ["%s=%s" % (option, word) for option, word in zip(OPTIONS, style) if word]


class Cli:
    def __init__(self, path, library):
        self.path = path
        self.library = library

    def _run(self, options, lines):
        data = b"".join(line.encode("utf-8", "surrogatepass") + b"\n" for line in lines)
        # English, as Calc under the tests' English interface: capsum-cli
        # would follow a Chinese locale of whoever runs the tests.
        result = subprocess.run([self.path, "--lang", "en"] + options, input=data, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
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
            # A figure the lenient reading would take is told how to have it
            # read as each face asks: capsum-cli's --lenient is Calc's
            # argument figures, the word lenient (the C face's figures=lenient).
            message = message.replace(" --lenient", " figures=lenient")
            # --check writes the figure's fault and then the capitals' when
            # both are wrong; the C face's message of a check is the first.
            if not messages[int(number) - 1]:
                messages[int(number) - 1] = message
        return out[:-1], messages

    def convert(self, texts, style=DEFAULT, separator="."):
        """(capitals or None, message) for each amount."""
        rows, messages = self._run(["--tsv", "--separator", separator] + cli_style_options(style), texts)
        return [(row.split("\t", 1)[1] or None, message) for row, message in zip(rows, messages)]

    def read(self, texts):
        """(figure or None, message) for each capitals text. capsum-cli leaves
        an empty line as an empty row and says nothing; an empty cell's text
        is refused, in the C face's words."""
        rows, messages = self._run(["--read"], texts)
        return [(row or None, message if text else self.library.capitals_message(text))
                for text, row, message in zip(texts, rows, messages)]

    def check(self, pairs, style=DEFAULT, separator="."):
        """(verdict, message) for each (figure, capitals)."""
        rows, messages = self._run(["--check", "--separator", separator] + cli_style_options(style),
                                   ["%s\t%s" % p for p in pairs])
        # When both cells fail, capsum-cli names the figure's message
        # "figure: "; the C face's one message is that message, unnamed.
        return [(row.rsplit("\t", 1)[1], message[len("figure: "):] if message.startswith("figure: ") else message)
                for row, message in zip(rows, messages)]


class Library:
    """The C face called directly: what an empty cell's text gets, which
    capsum-cli, skipping empty lines, never says."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        c = ctypes
        lib.capsum_capitals_message.argtypes = [c.c_char_p, c.c_size_t, c.c_int, c.c_uint, c.c_char_p, c.c_size_t,
                                                c.POINTER(c.c_size_t)]
        self.lib = lib

    def capitals_message(self, text):
        data = text.encode("utf-8", "surrogatepass")
        out = ctypes.create_string_buffer(4096)
        written = ctypes.c_size_t(0)
        if self.lib.capsum_capitals_message(data, len(data), 0, 0, out, 4096, ctypes.byref(written)) != 0:
            raise RuntimeError("capsum_capitals_message failed on %r" % text[:80])
        return out.raw[:written.value].decode("utf-8")
