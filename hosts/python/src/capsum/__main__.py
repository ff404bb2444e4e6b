"""python -m capsum: the package from a command line, as capsum-cli converts.

    python -m capsum 1001.05 -0.5            壹仟零壹元零伍分 / 负伍角整
    python -m capsum --style window 1001.05  壹仟零壹元零伍分整
    printf '1001.05\\n' | python -m capsum   (one line of capitals a line read)

Each AMOUNT gives one line of capitals; with none, standard input is read
one line at a time.  A line that is no amount gives an empty line, its
message goes to standard error with its number, and the exit status is 1
(2 for a bad command line).  The style options are to_capitals' keywords.
"""
import argparse
import sys
from typing import List, Optional

from . import Error, _STYLE_NAMES, to_capitals

_USAGE_HINT = "python -m capsum: give the amounts as arguments (python -m capsum 1001.05), or pipe lines in; --help says more"


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python -m capsum",
        description="Writes money amounts in Chinese financial capitals, as capsum-cli does: "
                    "1001.05 becomes 壹仟零壹元零伍分 (the accountant's form; --style window "
                    "writes the window's 壹仟零壹元零伍分整).",
        epilog="An amount that starts with '-' and a digit is an amount (-5, -.5); put any other "
               "after '--'.")
    parser.add_argument("amounts", nargs="*", metavar="AMOUNT",
                        help="an amount in figures; none: read standard input, one amount a line")
    for name in _STYLE_NAMES:
        parser.add_argument("--" + name, metavar="WORD",
                            help="the %s choice, a word of capsum's vocabulary (as capsum-cli --%s)" % (name, name))
    parser.add_argument("--separator", default=".", metavar="C", help="the decimal separator (default '.')")
    return parser


def main(argv: Optional[List[str]] = None) -> int:
    parser = _parser()
    options = parser.parse_args(argv)
    style = {name: getattr(options, name) for name in _STYLE_NAMES if getattr(options, name) is not None}
    style["separator"] = options.separator
    try:
        to_capitals("0", **style)
    except (ValueError, TypeError) as error:
        parser.error(str(error))
    if options.amounts:
        lines, where = options.amounts, "argument"
    else:
        if sys.stdin is None or sys.stdin.isatty():
            print(_USAGE_HINT, file=sys.stderr)
            return 2
        lines, where = (line.rstrip("\r\n") for line in sys.stdin), "line"
    status = 0
    for number, line in enumerate(lines, 1):
        try:
            sys.stdout.write(to_capitals(line, **style) + "\n")
        except Error as error:
            sys.stdout.write("\n")
            sys.stdout.flush()
            print("python -m capsum: %s %d: %s" % (where, number, error), file=sys.stderr)
            status = 1
    sys.stdout.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
