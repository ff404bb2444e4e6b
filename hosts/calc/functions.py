# The functions of the Calc extension as a person sees them in the function
# wizard: display name, category and the description of each function and
# argument, in Chinese and English. make_oxt.py writes CalcAddIns.xcu from this
# table; the tests read the same table to find each function's names.
#
# The programmatic name (what a document file stores) is the implementation's
# name and the method of org.capsum.calc.XFunctions (idl/XFunctions.idl);
# arguments are listed in the method's order.

IMPLEMENTATION = "org.capsum.calc.Functions"

_UNIT = ("unit", "单位",
         "元 (default) or 圆 (as invoices print it).",
         "元（默认）或 圆（发票的写法）。")
# An argument left out, an empty text or an empty cell keeps the default (the
# accountant's form, as capsum-cli writes by default); the words are
# capsum-cli's (--unit, --closing, --opening, --rounding, --zero), English or
# Chinese, and the C face's vocabulary judges them; the messages are in the
# interface's language. closing and rounding "program" together are
# the capsum window's own form.
_CLOSING = ("closing", "结尾",
            "rules/规范 (default): 整 after an amount that ends at 元 or 角, none after 分, 0 as 零元整, as the "
            "accounting rules write it; program/程序: 整 after every amount, as the capsum window writes it.",
            "rules/规范（默认）：按会计基础工作规范，到元或角为止的金额后写 整，到分的不写，0 写作 零元整；"
            "program/程序：每个金额后都写 整，与 capsum 窗口相同。")
_OPENING = ("opening", "开头",
            "none/无 (default), or 人民币 to write it in front of the capitals (负 after it).",
            "none/无（默认），或 人民币：在大写前写 人民币（负 写在其后）。")
_ROUNDING = ("rounding", "舍入",
             "How an amount with more than two decimals comes to its cents. digits/按位 (default): half up on "
             "the decimal digits as the cell shows them (2.675 → 2.68); program/程序: the nearest binary value, "
             "then half up, as the capsum window rounds (2.675 → 2.67).",
             "多于两位小数的金额如何舍入到分。digits/按位（默认）：按单元格显示的十进制数字四舍五入"
             "（2.675 → 2.68）；program/程序：与 capsum 窗口相同，先取最接近的二进制值，再四舍五入（2.675 → 2.67）。")
_ZERO = ("zero", "零",
         "The 零 the payment-settlement rules leave to the writer, when the digit at 万 or 元 is 0 and the next "
         "lower one (仟 or 角) is not. omit/省略 (default), as the capsum window writes: "
         "1680.32 → 壹仟陆佰捌拾元叁角贰分; write/写零: 1680.32 → 壹仟陆佰捌拾元零叁角贰分.",
         "支付结算办法允许写或不写的 零：万位或元位为 0 而下一位（仟或角）不为 0 时。omit/省略（默认，与 capsum 窗口相同）："
         "1680.32 → 壹仟陆佰捌拾元叁角贰分；write/写零：1680.32 → 壹仟陆佰捌拾元零叁角贰分。")

_FIGURES = ("figures", "小写读法",
            "strict (default): a text amount as the capsum window reads it; lenient: also as columns and input "
            "methods hold it, taken as its plain figure: grouping by the separator's convention (1,001.05), "
            "a leading ¥, ￥ or RMB, full-width digits and point (１００１．０５), a trailing 元.",
            "strict（默认）：与 capsum 窗口相同的读法；lenient：也读表格和输入法常见的写法，按其普通数字处理："
            "按小数点习惯的千位分隔（1,001.05）、开头的 ¥、￥ 或 RMB、全角数字和小数点（１００１．０５）、结尾的 元。")

# (method, display name, English description, Chinese description, arguments);
# each argument: (name, Chinese display name, English description, Chinese description).
FUNCTIONS = [
    ("capitals", "CAPITALS",
     "The amount in Chinese financial capitals, exactly as capsum-cli writes it (1001.05 → 壹仟零壹元零伍分). "
     "An amount capsum refuses gives an error value; CAPITALSMESSAGE says why.",
     "把金额写成中文大写，与 capsum-cli 写的逐字相同（1001.05 → 壹仟零壹元零伍分）。"
     "不能转换的金额得到错误值，原因见 CAPITALSMESSAGE。",
     [("amount", "金额",
       "A number, or a text typed as a decimal number with the decimal separator of the locale setting; "
       "an empty cell gives an empty cell.",
       "数字，或以区域设置的小数点写成的数字文本；空白单元格得到空白。"),
      _UNIT, _CLOSING, _OPENING, _ROUNDING, _ZERO, _FIGURES]),
    ("capitalsMessage", "CAPITALSMESSAGE",
     "Why CAPITALS refuses the amount, in the words capsum-cli uses; empty when it converts.",
     "CAPITALS 不能转换该金额的原因（与 capsum-cli 的说明相同）；能转换时为空。",
     [("amount", "金额", "The amount given to CAPITALS.", "交给 CAPITALS 的金额。"),
      _UNIT, _CLOSING, _OPENING, _ROUNDING, _ZERO, _FIGURES]),
    ("readCapitals", "READCAPITALS",
     "The amount that capitals say, as a number with two decimals. Capitals that are not well-formed "
     "give an error value; READCAPITALSMESSAGE says why.",
     "大写所表示的金额（两位小数的数字）。写法有误的大写得到错误值，原因见 READCAPITALSMESSAGE。",
     [("capitals", "大写", "Capitals as capsum writes them or as people write them (人民币, 圆, 正, ...); "
       "an empty cell gives an empty cell.",
       "大写金额，capsum 的写法或常见的其他写法（人民币、圆、正……）；空白单元格得到空白。")]),
    ("readCapitalsMessage", "READCAPITALSMESSAGE",
     "Why READCAPITALS refuses the capitals, in the words capsum-cli uses; empty when it reads them.",
     "READCAPITALS 不能读取该大写的原因（与 capsum-cli 的说明相同）；能读取时为空。",
     [("capitals", "大写", "The capitals given to READCAPITALS.", "交给 READCAPITALS 的大写。")]),
    ("checkCapitals", "CHECKCAPITALS",
     "Checks capitals against their figure, as capsum-cli --check does: ok (exactly what capsum writes), "
     "same-amount (written otherwise, same amount), mismatch or error.",
     "核对大写与小写金额，与 capsum-cli --check 相同：ok（与 capsum 写的逐字相同）、"
     "same-amount（写法不同，金额相同）、mismatch（金额不符）或 error（错误）。",
     [("figure", "小写", "The amount in figures: a number, or a text.", "小写金额：数字或文本。"),
      ("capitals", "大写", "The capitals to check. Both cells empty give an empty cell.",
       "要核对的大写。两者都空白时得到空白。"),
      _UNIT, _CLOSING, _OPENING, _ROUNDING, _ZERO, _FIGURES]),
    ("checkCapitalsMessage", "CHECKCAPITALSMESSAGE",
     "What is wrong when CHECKCAPITALS says mismatch or error, in the words capsum-cli uses; empty otherwise.",
     "CHECKCAPITALS 得到 mismatch 或 error 时的说明（与 capsum-cli 的说明相同）；否则为空。",
     [("figure", "小写", "The figure given to CHECKCAPITALS.", "交给 CHECKCAPITALS 的小写金额。"),
      ("capitals", "大写", "The capitals given to CHECKCAPITALS.", "交给 CHECKCAPITALS 的大写。"),
      _UNIT, _CLOSING, _OPENING, _ROUNDING, _ZERO, _FIGURES]),
    ("capsumVersion", "CAPSUMVERSION",
     "The version of the capsum library the extension uses.",
     "扩展所用 capsum 库的版本。",
     []),
]
