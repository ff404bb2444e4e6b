"""Shared by the package's tests: capsum-cli, run as a program, is the
reference every answer of the package is held to."""
import os
import re
import subprocess

import pytest

# "line N: " in English, "第 N 行：" in Chinese (--lang zh).
LINE = re.compile(r"^capsum-cli: (?:line (\d+): |第 (\d+) 行：)(.*)$".encode("utf-8"))


def cli_path():
    path = os.environ.get("CAPSUM_CLI")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("CAPSUM_CLI must name the capsum-cli to compare with (hosts/python/tests/run.sh sets it)")
    return path


class Cli:
    """capsum-cli over many lines at once: its output rows and its messages."""

    def __init__(self, path):
        self.path = path

    def run(self, options, lines):
        for line in lines:
            assert "\n" not in line and "\r" not in line, "a line of its own"
        data = "".join(line + "\n" for line in lines).encode("utf-8", "surrogatepass")
        done = subprocess.run([self.path, *options], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=900, check=False)
        assert done.returncode in (0, 1), done.stderr[-2000:]
        rows = done.stdout.split(b"\n")
        assert rows[-1] == b"" and len(rows) == len(lines) + 1, (len(rows), len(lines))
        messages = {}
        for line in done.stderr.split(b"\n"):
            if not line:
                continue
            m = LINE.match(line)
            assert m, line[:300]
            # --check writes the figure's fault and then the capitals' when
            # both are wrong: the first is the check's message.
            index = int(m.group(1) or m.group(2)) - 1
            # A figure the lenient reading would take is told how to have it
            # read as each face asks: capsum-cli's --lenient is the package's
            # figures='lenient', the C face's figures=lenient.
            message = m.group(3).replace(b" --lenient", b" figures=lenient")
            messages.setdefault(index, short_quote(message.decode("utf-8", "backslashreplace"),
                                                   lines[index].split("\t")))
        return [row.decode("utf-8") for row in rows[:-1]], messages

    def convert(self, lines, options=()):
        """(capitals or None, message or None) per line."""
        rows, messages = self.run(list(options), lines)
        return [(row or None, messages.get(i)) for i, row in enumerate(rows)]

    def read(self, lines):
        rows, messages = self.run(["--read"], lines)
        return [(row or None, messages.get(i)) for i, row in enumerate(rows)]

    def check(self, pairs, options=()):
        """(verdict, message or None) per pair of figure and capitals."""
        rows, messages = self.run(["--check", *options], [f + "\t" + c for f, c in pairs])
        return [(row.rsplit("\t", 1)[1], figure_cell(messages.get(i))) for i, row in enumerate(rows)]


def short_quote(message, texts):
    """capsum-cli echoes a text whole; the package quotes one of more than
    200 characters by its first and last 100 and says its length."""
    for cell in ("", "figure: ", "capitals: "):
        for text in texts:
            whole = cell + "'" + text + "'"
            if len(text) > 200 and message.startswith(whole):
                return cell + "'" + text[:100] + "…" + text[-100:] + f"' ({len(text):,} characters)" + \
                    message[len(whole):]
    return message


def figure_cell(message):
    """When both cells fail, capsum-cli names the figure's message "figure: ";
    the check's one message is that message, unnamed."""
    if message is not None and message.startswith("figure: "):
        return message[len("figure: "):]
    return message


@pytest.fixture(scope="session")
def cli():
    return Cli(cli_path())


def outcome(function, *args, **kwargs):
    """What a call gives: ("ok", value) or (exception class, message)."""
    try:
        return ("ok", function(*args, **kwargs))
    except (ValueError, TypeError) as error:
        return (type(error), str(error))
