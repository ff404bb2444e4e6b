/*
 * Keeps a table of words for each choice of a WritingStyle, each word holding its bytes in both
 * encodings and a function that sets its part of the style. A setting is found by looking up the
 * choice's name in kChoices and then matching the word byte for byte in the given encoding; an
 * empty word applies the choice's default. The language of messages is kept in its own table,
 * outside kChoices, and SetSetting sends the name "lang" there and every other name to the style.
 * Matching changes nothing until a word is found, so a fault leaves both style and language as
 * they were.
 */
#include "core/Vocabulary.h"

namespace capsum {

namespace {

// ASCII bytes are the same in code page 936 and UTF-8, so one view serves as both halves of the
// pair.
constexpr StyleWords Ascii(std::string_view word) { return {word, word}; }
// The Chinese word of a choice, for users who type Chinese (a Calc sheet
// under a Chinese interface): code page 936 bytes, then UTF-8.
constexpr StyleWords kProgramWord = {"\xB3\xCC\xD0\xF2", "\xE7\xA8\x8B\xE5\xBA\x8F"};  // 程序
constexpr StyleWords kRulesWord = {"\xB9\xE6\xB7\xB6", "\xE8\xA7\x84\xE8\x8C\x83"};    // 规范
constexpr StyleWords kNoneWord = {"\xCE\xDE", "\xE6\x97\xA0"};                               // 无
constexpr StyleWords kDigitsWord = {"\xB0\xB4\xCE\xBB", "\xE6\x8C\x89\xE4\xBD\x8D"};   // 按位
constexpr StyleWords kOmitWord = {"\xCA\xA1\xC2\xD4", "\xE7\x9C\x81\xE7\x95\xA5"};     // 省略
constexpr StyleWords kWriteZeroWord = {"\xD0\xB4\xC1\xE3", "\xE5\x86\x99\xE9\x9B\xB6"};  // 写零
constexpr StyleWords kEnglishWord = {"\xD3\xA2\xCE\xC4", "\xE8\x8B\xB1\xE6\x96\x87"};  // 英文
constexpr StyleWords kChineseWord = {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"};  // 中文
// Built from the program's own word table, so this word's bytes are the same ones the words table
// holds.
constexpr StyleWords kYuanWord = {WordOf(Word::kYuan).cp936, WordOf(Word::kYuan).utf8};

// Each choice's words, the window's first (the default is the accountant's form's: StyleChoice::Default).
constexpr StyleWord kUnitWords[] = {
    {kYuanWord, [](WritingStyle& s) { s.unit = UnitWord::kYuan; }},
    {kYuanRoundWord, [](WritingStyle& s) { s.unit = UnitWord::kYuanRound; }},
};
// Each setting here has two words, an ASCII one and a Chinese one. Matching takes the first word
// whose bytes equal the given word.
constexpr StyleWord kClosingWords[] = {
    {Ascii("program"), [](WritingStyle& s) { s.closing = Closing::kProgram; }},
    {Ascii("rules"), [](WritingStyle& s) { s.closing = Closing::kRules; }},
    {kProgramWord, [](WritingStyle& s) { s.closing = Closing::kProgram; }},
    {kRulesWord, [](WritingStyle& s) { s.closing = Closing::kRules; }},
};
constexpr StyleWord kOpeningWords[] = {
    {Ascii("none"), [](WritingStyle& s) { s.opening = Opening::kNone; }},
    {kRenminbiWords, [](WritingStyle& s) { s.opening = Opening::kRenminbi; }},
    {kNoneWord, [](WritingStyle& s) { s.opening = Opening::kNone; }},
};
constexpr StyleWord kRoundingWords[] = {
    {Ascii("program"), [](WritingStyle& s) { s.rounding = Rounding::kProgram; }},
    {Ascii("digits"), [](WritingStyle& s) { s.rounding = Rounding::kDigits; }},
    {kProgramWord, [](WritingStyle& s) { s.rounding = Rounding::kProgram; }},
    {kDigitsWord, [](WritingStyle& s) { s.rounding = Rounding::kDigits; }},
};
constexpr StyleWord kZeroWords[] = {
    {Ascii("omit"), [](WritingStyle& s) { s.zero = Zero::kOmit; }},
    {Ascii("write"), [](WritingStyle& s) { s.zero = Zero::kWrite; }},
    {kOmitWord, [](WritingStyle& s) { s.zero = Zero::kOmit; }},
    {kWriteZeroWord, [](WritingStyle& s) { s.zero = Zero::kWrite; }},
};

// The whole form at once, every choice set: the accountant's (every face's
// default) or the window's own.
constexpr StyleWord kStyleWords[] = {
    {Ascii("accountant"), [](WritingStyle& s) { s = kAccountantStyle; }},
    {Ascii("window"), [](WritingStyle& s) { s = kDefaultStyle; }},
};

// The order here is the order StyleChoices hands out for messages to list.
constexpr StyleChoice kChoices[] = {
    {"style", kStyleWords},
    {"unit", kUnitWords},
    {"closing", kClosingWords},
    {"opening", kOpeningWords},
    {"rounding", kRoundingWords},
    {"zero", kZeroWords},
};

// The language of messages, a setting beside the style's choices: English
// words, then Chinese, each language's word in the same place of its pair
// (en 英文 -> English, zh 中文 -> Chinese). Nothing of the style changes.
constexpr void KeepStyle(WritingStyle&) {}
// The English words sit at even indices and the Chinese words at odd ones. SetLanguageWord reads
// the language from that parity, so any new word has to keep the pairs in place.
constexpr StyleWord kLanguageWords[] = {
    {Ascii("en"), KeepStyle},
    {Ascii("zh"), KeepStyle},
    {kEnglishWord, KeepStyle},
    {kChineseWord, KeepStyle},
};
constexpr StyleChoice kLanguageChoice = {"lang", kLanguageWords};

}  // namespace

std::span<const StyleChoice> StyleChoices() { return kChoices; }

// The one word of the choice that the accountant's form already has: what
// the form says, not an order of the table.
const StyleWord& StyleChoice::Default() const {
  // Applies each word to a copy of kAccountantStyle and returns the first one that leaves it
  // unchanged. For the "style" choice, "accountant" assigns kAccountantStyle itself, so it is
  // picked over "window".
  for (const StyleWord& word : words) {
    WritingStyle style = kAccountantStyle;
    word.apply(style);
    if (style == kAccountantStyle) return word;
  }
  // Reached only if no word reproduces the accountant's form. The front word is then used as the
  // default.
  return words.front();
}

const StyleChoice* FindStyleChoice(std::string_view name) {
  // A plain linear search with an exact, case-sensitive comparison. "lang" is not in kChoices, so
  // it gives nullptr here.
  for (const StyleChoice& choice : kChoices) {
    if (choice.name == name) return &choice;
  }
  return nullptr;
}

StyleFinding SetStyleWord(WritingStyle& style, std::string_view name, std::string_view word, TextEncoding encoding) {
  const StyleChoice* choice = FindStyleChoice(name);
  if (choice == nullptr) return {StyleFault::kUnknownName, nullptr, name};
  // An empty word means the default. The finding then echoes the empty text.
  if (word.empty()) {
    choice->Default().apply(style);
    return {StyleFault::kNone, choice, word};
  }
  // A word given in the other encoding does not match, and the style is changed only once a word
  // matches.
  for (const StyleWord& known : choice->words) {
    if (known.In(encoding) == word) {
      known.apply(style);
      return {StyleFault::kNone, choice, word};
    }
  }
  return {StyleFault::kUnknownWord, choice, word};
}

StyleFinding SetStyleSetting(WritingStyle& style, std::string_view setting, TextEncoding encoding) {
  // Splits at the first '=' only. "zero=a=b" tries the word "a=b", "=x" looks up an empty name,
  // and "unit=" applies unit's default.
  const std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos) return {StyleFault::kNoEquals, nullptr, setting};
  return SetStyleWord(style, setting.substr(0, equals), setting.substr(equals + 1), encoding);
}

const StyleChoice& LanguageChoice() { return kLanguageChoice; }

StyleFinding SetLanguageWord(Language& language, std::string_view word, TextEncoding encoding) {
  if (word.empty()) {
    language = Language::kEnglish;
    return {StyleFault::kNone, &kLanguageChoice, word, true};
  }
  // Matches against every word of both languages in the given encoding, and the index of the match
  // decides the language.
  for (std::size_t i = 0; i < kLanguageChoice.words.size(); ++i) {
    if (kLanguageChoice.words[i].In(encoding) == word) {
      language = i % 2 == 0 ? Language::kEnglish : Language::kChinese;
      return {StyleFault::kNone, &kLanguageChoice, word, true};
    }
  }
  return {StyleFault::kUnknownWord, &kLanguageChoice, word, true};
}

StyleFinding SetSetting(WritingStyle& style, Language& language, std::string_view name, std::string_view word,
                        TextEncoding encoding) {
  // Either path marks the finding withLanguage, so a message about an unknown name lists lang
  // among the names.
  StyleFinding found = name == kLanguageChoice.name ? SetLanguageWord(language, word, encoding)
                                                    : SetStyleWord(style, name, word, encoding);
  found.withLanguage = true;
  return found;
}

StyleFinding SetSettingText(WritingStyle& style, Language& language, std::string_view setting,
                            TextEncoding encoding) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos) return {StyleFault::kNoEquals, nullptr, setting, true};
  return SetSetting(style, language, setting.substr(0, equals), setting.substr(equals + 1), encoding);
}

Language LanguageOfLocale(std::string_view locale) {
  // Lowers ASCII letters only, and the prefixes are written in lowercase. "ZH_cn" and "Chinese
  // (Simplified)_China.936" therefore give Chinese, while an empty name gives English.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto startsWith = [&](std::string_view prefix) {
    if (locale.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (lower(locale[i]) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("zh") || startsWith("chinese") ? Language::kChinese : Language::kEnglish;
}

}  // namespace capsum
