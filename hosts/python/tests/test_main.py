"""python -m capsum: amounts from the command line or standard input, as
capsum-cli converts them, the same bytes for the same options."""
import os
import pty
import subprocess
import sys

import pytest

ENV = dict(os.environ, PYTHONIOENCODING="utf-8")


def run(args, stdin=subprocess.DEVNULL, data=None):
    return subprocess.run([sys.executable, "-m", "capsum", *args], input=data, stdin=None if data else stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, timeout=60, check=False)


@pytest.mark.parametrize("options", [[], ["--style", "window"], ["--unit", "圆", "--zero", "write"],
                                     ["--style", "window", "--closing", "rules"], ["--separator", ","]])
def test_arguments_as_capsum_cli_writes_them(cli, options):
    amounts = ["1001.05", "-0.5", "0", "-0.004", "2.675", "1680.32", "107000.53", "1,5"]
    done = run([*options, *amounts])
    want = [c or "" for c, _ in cli.convert(amounts, options)]
    assert done.stdout.decode().split("\n") == want + [""]
    assert done.returncode == (1 if "" in want else 0), done.stderr


def test_a_failing_amount_keeps_its_row_and_says_why():
    done = run(["1", "abc", "1e13", "--", "-x"])
    assert done.stdout.decode() == "壹元整\n\n\n\n"
    assert done.stderr.decode().splitlines() == [
        "python -m capsum: argument 2: 'abc' is not a valid floating point value.",
        "python -m capsum: argument 3: Amount too large: the largest is 9999999999999.99.",
        "python -m capsum: argument 4: '-x' is not a valid floating point value.",
    ]
    assert done.returncode == 1


def test_standard_input_one_line_each():
    done = run([], data="1001.05\r\n\n2.675\n".encode())
    assert done.stdout.decode() == "壹仟零壹元零伍分\n\n贰元陆角捌分\n"
    assert done.stderr.decode() == "python -m capsum: line 2: '' is not a valid floating point value.\n"
    assert done.returncode == 1


def test_a_style_word_it_does_not_know_is_a_bad_command_line():
    done = run(["--unit", "园", "1"])
    assert done.returncode == 2 and done.stdout == b""
    assert "unit must be 元" in done.stderr.decode() and "'园'" in done.stderr.decode()


def test_at_a_terminal_without_amounts_it_says_how_to_use_it():
    parent, child = pty.openpty()
    try:
        done = run([], stdin=child)
    finally:
        os.close(child)
        os.close(parent)
    assert done.returncode == 2 and done.stdout == b""
    assert "python -m capsum 1001.05" in done.stderr.decode()
