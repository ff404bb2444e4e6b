#include "core/Vocabulary.h"

namespace capsum {

namespace {

constexpr StyleWords Ascii(std::string_view word) { return {word, word}; }
constexpr StyleWords kYuanWord = {WordOf(Word::kYuan).cp936, WordOf(Word::kYuan).utf8};

// Each choice's words, the default first.
constexpr StyleWord kUnitWords[] = {
    {kYuanWord, [](WritingStyle& s) { s.unit = UnitWord::kYuan; }},
    {kYuanRoundWord, [](WritingStyle& s) { s.unit = UnitWord::kYuanRound; }},
};
constexpr StyleWord kClosingWords[] = {
    {Ascii("program"), [](WritingStyle& s) { s.closing = Closing::kProgram; }},
    {Ascii("rules"), [](WritingStyle& s) { s.closing = Closing::kRules; }},
};
constexpr StyleWord kOpeningWords[] = {
    {Ascii("none"), [](WritingStyle& s) { s.opening = Opening::kNone; }},
    {kRenminbiWords, [](WritingStyle& s) { s.opening = Opening::kRenminbi; }},
};
constexpr StyleWord kRoundingWords[] = {
    {Ascii("program"), [](WritingStyle& s) { s.rounding = Rounding::kProgram; }},
    {Ascii("digits"), [](WritingStyle& s) { s.rounding = Rounding::kDigits; }},
};
constexpr StyleWord kZeroWords[] = {
    {Ascii("omit"), [](WritingStyle& s) { s.zero = Zero::kOmit; }},
    {Ascii("write"), [](WritingStyle& s) { s.zero = Zero::kWrite; }},
};

// A choice of reading: how figures are read (LenientFigure.h).
constexpr StyleWord kFiguresWords[] = {
    {Ascii("strict"), [](WritingStyle& s) { s.figures = Figures::kStrict; }},
    {Ascii("lenient"), [](WritingStyle& s) { s.figures = Figures::kLenient; }},
};

constexpr StyleChoice kChoices[] = {
    {"unit", kUnitWords},
    {"closing", kClosingWords},
    {"opening", kOpeningWords},
    {"rounding", kRoundingWords},
    {"zero", kZeroWords},
    {"figures", kFiguresWords},
};

}  // namespace

std::span<const StyleChoice> StyleChoices() { return kChoices; }

const StyleChoice* FindStyleChoice(std::string_view name) {
  for (const StyleChoice& choice : kChoices) {
    if (choice.name == name) return &choice;
  }
  return nullptr;
}

StyleFinding SetStyleWord(WritingStyle& style, std::string_view name, std::string_view word, TextEncoding encoding) {
  const StyleChoice* choice = FindStyleChoice(name);
  if (choice == nullptr) return {StyleFault::kUnknownName, nullptr, name};
  if (word.empty()) {
    choice->words.front().apply(style);
    return {StyleFault::kNone, choice, word};
  }
  for (const StyleWord& known : choice->words) {
    if (known.In(encoding) == word) {
      known.apply(style);
      return {StyleFault::kNone, choice, word};
    }
  }
  return {StyleFault::kUnknownWord, choice, word};
}

StyleFinding SetStyleSetting(WritingStyle& style, std::string_view setting, TextEncoding encoding) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos) return {StyleFault::kNoEquals, nullptr, setting};
  return SetStyleWord(style, setting.substr(0, equals), setting.substr(equals + 1), encoding);
}

}  // namespace capsum
