"""The language of capsum's messages: lang= on every function, the
process's default (set_lang), a block's (using_lang, per thread and task),
and the user's locale when nothing is chosen; capsum-cli --lang is the
reference for every message."""
import os
import subprocess
import sys
import threading

import pytest

import capsum

REFUSALS = ["1,000.00", "1e13", "abc"]
CAPITALS = ["壹仟壹元整", "xyz", "壹元整"]
PAIRS = [("9080", "玖仟捌佰元整"), ("abc", "xyz"), ("1", "壹元整")]


def refusal(call):
    with pytest.raises(capsum.Error) as caught:
        call()
    return str(caught.value)


@pytest.fixture(autouse=True)
def english_default():
    capsum.set_lang("en")
    yield
    capsum.set_lang("en")


@pytest.mark.parametrize("lang, cli_lang", [("zh", "zh"), ("中文", "zh"), ("en", "en"), ("英文", "en")])
def test_every_function_says_its_messages_in_the_language_given(cli, lang, cli_lang):
    converted = cli.run(["--lang", cli_lang], REFUSALS)[1]
    for i, amount in enumerate(REFUSALS):
        assert refusal(lambda: capsum.to_capitals(amount, lang=lang)) == converted[i]
        with pytest.raises(capsum.Error) as caught:
            capsum.to_capitals_many(["1", amount], lang=lang)
        assert str(caught.value) == converted[i] and caught.value.index == 1
    read = cli.run(["--read", "--lang", cli_lang], CAPITALS)[1]
    for i, text in enumerate(CAPITALS[:2]):
        assert refusal(lambda: capsum.read_capitals(text, lang=lang)) == read[i]
        with pytest.raises(capsum.Error) as caught:
            capsum.read_capitals_many([text], lang=lang)
        assert str(caught.value) == read[i]
    checked = cli.run(["--check", "--lang", cli_lang], [f + "\t" + c for f, c in PAIRS])[1]
    for i, (figure, capitals) in enumerate(PAIRS):
        expected = checked.get(i, "")
        # Both cells failing: the check's message is the figure's, without its cell.
        for cell in ("小写金额：", "figure: "):
            expected = expected[len(cell):] if expected.startswith(cell) else expected
        assert capsum.check(figure, capitals, lang=lang).message == expected
        assert capsum.check_many([figure], [capitals], lang=lang)[0].message == expected


def test_the_default_is_the_processs_then_a_blocks_then_the_calls():
    chinese = "'abc' 不是有效的金额数字。"
    english = "'abc' is not a valid floating point value."
    assert capsum.get_lang() == "en"
    assert refusal(lambda: capsum.to_capitals("abc")) == english
    capsum.set_lang("zh")
    assert capsum.get_lang() == "zh"
    assert refusal(lambda: capsum.to_capitals("abc")) == chinese
    assert refusal(lambda: capsum.to_capitals("abc", unit="圆")) == chinese
    assert refusal(lambda: capsum.to_capitals("abc", lang="en")) == english
    with capsum.using_lang("en"):
        assert capsum.get_lang() == "en"
        assert refusal(lambda: capsum.to_capitals(1e300)) == "Amount too large: the largest is 9999999999999.99."
        assert refusal(lambda: capsum.to_capitals("abc", lang="zh")) == chinese
        with capsum.using_lang("中文"):
            assert capsum.check("9080", "玖仟捌佰元整").message == "大小写不符：小写金额为 9080.00，大写金额为 9800.00。"
        assert capsum.check("9080", "玖仟捌佰元整").message.startswith("mismatch: ")
    assert capsum.get_lang() == "zh"
    # A refused style word, in the language the call or the default names.
    with pytest.raises(ValueError) as caught:
        capsum.to_capitals("1", unit="圓")
    assert str(caught.value) == "unit 只能是 元 或 圆，不能是 '圓'。"
    with pytest.raises(ValueError) as caught:
        capsum.to_capitals("1", unit="圓", lang="en")
    assert str(caught.value) == "unit must be 元 or 圆, not '圓'."


def test_set_lang_reaches_every_thread_and_using_lang_only_its_own():
    seen = {}
    inside = threading.Event()
    leave = threading.Event()

    def worker():
        seen["before"] = refusal(lambda: capsum.to_capitals("abc"))
        inside.set()
        leave.wait(30)
        seen["after"] = refusal(lambda: capsum.to_capitals("abc"))

    capsum.set_lang("zh")
    thread = threading.Thread(target=worker)
    with capsum.using_lang("en"):
        thread.start()
        assert inside.wait(30)
        # This thread's block is English; the worker still has the process's Chinese.
        assert refusal(lambda: capsum.to_capitals("abc")).endswith("value.")
        leave.set()
        thread.join(30)
    assert seen == {"before": "'abc' 不是有效的金额数字。", "after": "'abc' 不是有效的金额数字。"}


@pytest.mark.parametrize("lang", ["fr", "zh-CN", "ZH", " zh", "zh\x00"])
def test_an_unknown_language_is_a_value_error_with_the_vocabularys_words(lang):
    for call in (lambda: capsum.to_capitals("1", lang=lang), lambda: capsum.read_capitals("壹元整", lang=lang),
                 lambda: capsum.check("1", "壹元整", lang=lang), lambda: capsum.set_lang(lang),
                 lambda: capsum.using_lang(lang).__enter__(), lambda: capsum.to_capitals_many(["1"], lang=lang)):
        with pytest.raises(ValueError) as caught:
            call()
        assert not isinstance(caught.value, capsum.Error)
        assert str(caught.value) == f"lang must be en, zh, 英文 or 中文, not '{lang}'.".replace("\x00", "\\x00")
    assert capsum.get_lang() == "en"


@pytest.mark.parametrize("lang", [1, b"zh", ["zh"], True])
# ('' is the vocabulary's empty word: English, as for the C face.)
def test_a_language_of_a_wrong_type_is_a_type_error(lang):
    for call in (lambda: capsum.to_capitals("1", lang=lang), lambda: capsum.set_lang(lang),
                 lambda: capsum.read_capitals("壹元整", lang=lang)):
        with pytest.raises(TypeError):
            call()


# The Chinese style words beside the English ones: the same capitals.
@pytest.mark.parametrize("chinese, english", [
    ({"closing": "规范"}, {"closing": "rules"}), ({"closing": "程序"}, {"closing": "program"}),
    ({"opening": "无"}, {"opening": "none"}), ({"rounding": "按位"}, {"rounding": "digits"}),
    ({"rounding": "程序"}, {"rounding": "program"}), ({"zero": "写零"}, {"zero": "write"}),
    ({"zero": "省略"}, {"zero": "omit"}),
])
def test_chinese_style_words(cli, chinese, english):
    amounts = ["1680.32", "2.675", "0", "1001.05"]
    options = [f"--{name}={word}" for name, word in chinese.items()]
    rows = cli.run(options, amounts)[0]
    for amount, row in zip(amounts, rows):
        assert capsum.to_capitals(amount, **chinese) == capsum.to_capitals(amount, **english) == row


# With nothing chosen, the user's locale decides, as capsum-cli's does: the
# first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
@pytest.mark.parametrize("environment, chinese", [
    ({}, False), ({"LANG": "zh_CN.UTF-8"}, True), ({"LANG": "zh_TW.UTF-8"}, True),
    ({"LC_ALL": "C.UTF-8", "LANG": "zh_CN.UTF-8"}, False), ({"LC_MESSAGES": "zh_CN.UTF-8", "LANG": "C"}, True),
    ({"LC_ALL": "", "LANG": "zh_CN.UTF-8"}, True), ({"LANG": "en_US.UTF-8"}, False),
])
def test_the_locale_decides_when_nothing_is_chosen(cli, environment, chinese):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(environment)
    code = ("import capsum\n"
            "try:\n    capsum.to_capitals('abc')\nexcept capsum.Error as e:\n    print(capsum.get_lang(), e)\n")
    done = subprocess.run([sys.executable, "-c", code], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True)
    said = done.stdout.decode("utf-8").strip()
    # capsum-cli under the same locale says the same.
    cli_done = subprocess.run([cli.path, "abc"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    cli_said = cli_done.stderr.decode("utf-8").strip().split("：", 1)[-1] if chinese else \
        cli_done.stderr.decode("utf-8").strip().split(": ", 2)[-1]
    assert said == ("zh " if chinese else "en ") + cli_said
    assert said.endswith("。") == chinese
