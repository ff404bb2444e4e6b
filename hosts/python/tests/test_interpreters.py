"""The extension keeps its state in its module: a sub-interpreter imports
its own capsum, with its own classes, and the main interpreter's capsum is
untouched before, during and after it."""
import os
from decimal import Decimal

import pytest

import capsum

interpreters = pytest.importorskip("_xxsubinterpreters")

# No Decimal is made in the sub-interpreter: CPython before 3.13 keeps
# decimal's per-thread context where a sub-interpreter's outlives it (the
# next Decimal of the main interpreter may then crash), whatever capsum does.
CODE = """
import os, capsum
out = [capsum.to_capitals('1001.05'), capsum.to_capitals(2500), capsum.to_capitals(0.5, unit='圆'),
       str(capsum.to_capitals_many([1, 'abc'], errors='coerce'))]
try:
    capsum.to_capitals('abc')
except capsum.NotANumberError as error:
    out.append(type(error).__qualname__ + ': ' + str(error))
try:
    capsum.to_capitals_many(['1', 10 ** 40])
except capsum.OutOfRangeError as error:
    out.append(str(error.index))
os.write({fd}, '|'.join(out).encode())
"""


def test_a_sub_interpreter_has_its_own_capsum():
    read, write = os.pipe()
    try:
        for _ in range(3):
            interpreter = interpreters.create()
            try:
                interpreters.run_string(interpreter, CODE.format(fd=write))
            finally:
                interpreters.destroy(interpreter)
            got = os.read(read, 10000).decode().split("|")
            assert got == ["壹仟零壹元零伍分", "贰仟伍佰元整", "伍角整", "['壹元整', None]",
                           "NotANumberError: 'abc' is not a valid floating point value.", "1"]
            # The main interpreter's module still raises its own classes and
            # makes its own Decimals and results.
            with pytest.raises(capsum.NotANumberError):
                capsum.to_capitals("abc")
            assert type(capsum.read_capitals("壹元整")) is Decimal
            assert type(capsum.check("1", "壹元整")) is capsum.CheckResult
            assert capsum.check("1", "壹元整").verdict is capsum.Verdict.OK
    finally:
        os.close(read)
        os.close(write)
