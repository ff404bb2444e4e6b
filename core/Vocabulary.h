#pragma once
// The one vocabulary of writing styles: the name of each choice of a
// WritingStyle and the words that set it, in both encodings, as every face
// takes them from its users (capsum-cli's --unit 圆, the C face's
// capsum_style_set, a database function's 'unit=圆').
//   SetStyleWord(style, "unit", "圆", kUtf8)     -> ok, style.unit = kYuanRound
//   SetStyleWord(style, "unit", "", kUtf8)       -> ok, style.unit = kYuan (the default)
//   SetStyleWord(style, "style", "window", kUtf8) -> ok, style = kDefaultStyle (all five)
//   SetStyleSetting(style, "zero=write", kUtf8)  -> ok, style.zero = kWrite
//   SetStyleWord(style, "colour", "red", kUtf8)  -> kUnknownName, style unchanged
//   SetStyleWord(style, "unit", "园", kUtf8)     -> kUnknownWord, style unchanged
// The names are ASCII, the same in both encodings; a word is matched byte for
// byte in the encoding it is given in (圆 is D4B2 in code page 936). Each
// word is a setting applied to the style, so one choice may have several
// words for the same setting, and a word may set several choices at once:
// more words belong in this table and nowhere else. The messages of what
// the vocabulary refuses are WriteStyleMessage's (Messages.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/Style.h"
#include "core/Words.h"

namespace capsum {

// A word of a choice: its bytes in both encodings, and what it sets.
struct StyleWord {
  StyleWords text;
  void (*apply)(WritingStyle& style);

  std::string_view In(TextEncoding encoding) const {
    return encoding == TextEncoding::kUtf8 ? text.utf8 : text.cp936;
  }
};

// A choice of the style: its name and its words. Its default is the word
// the accountant's form (kAccountantStyle, every face's default) has; an
// empty word sets it.
struct StyleChoice {
  std::string_view name;
  std::span<const StyleWord> words;

  const StyleWord& Default() const;
};

// Every choice, in the order messages list them: style (the whole form:
// accountant or window), unit, closing, opening, rounding, zero.
std::span<const StyleChoice> StyleChoices();

// The choice of that name, or nullptr.
const StyleChoice* FindStyleChoice(std::string_view name);

enum class StyleFault : std::uint8_t {
  kNone,
  kUnknownName,  // no choice has the name
  kUnknownWord,  // the choice has no such word
  kNoEquals,     // a "name=word" setting without its '='
  kMissingWord,  // a choice given with no word at all (capsum-cli's --unit at the end of the line)
};

// What the vocabulary found: the fault, the choice concerned (for
// kUnknownWord and kMissingWord) and the text it is about (the name, the
// word or the setting as given, for the message to echo).
struct StyleFinding {
  StyleFault fault = StyleFault::kNone;
  const StyleChoice* choice = nullptr;
  std::string_view text;
  // Found by SetSetting or SetSettingText, which know lang besides the
  // style's choices: their message lists it among the names.
  bool withLanguage = false;
};

// Sets the choice name of style to word (empty: the choice's default);
// the other choices stay. On a fault the style is left as it was.
StyleFinding SetStyleWord(WritingStyle& style, std::string_view name, std::string_view word, TextEncoding encoding);

// The same for a "name=word" text, split at its first '='.
StyleFinding SetStyleSetting(WritingStyle& style, std::string_view setting, TextEncoding encoding);

// The language of messages, a setting beside the style's choices for the
// faces that take both in one list of name=word settings (a database
// function's 'unit=圆', 'lang=zh'):
//   lang   en | zh | 英文 | 中文      (an empty word: en)
// Its words set no choice of a style; LanguageChoice() names them for
// messages ("lang must be en, zh, 英文 or 中文, not 'fr'").
const StyleChoice& LanguageChoice();
StyleFinding SetLanguageWord(Language& language, std::string_view word, TextEncoding encoding);

// A setting of either kind: lang sets the language, any other name a
// choice of the style (SetStyleWord). The unknown name's message lists
// lang among the names. On a fault nothing is changed.
StyleFinding SetSetting(WritingStyle& style, Language& language, std::string_view name, std::string_view word,
                        TextEncoding encoding);
// The same for a "name=word" text, split at its first '='.
StyleFinding SetSettingText(WritingStyle& style, Language& language, std::string_view setting,
                            TextEncoding encoding);

// The language a locale's name asks for: Chinese for a name that starts
// with "zh" or "Chinese" in any case (zh_CN.UTF-8, zh-Hans, zh_TW.Big5,
// "Chinese (Simplified)_China.936" as Windows names it), English for any
// other (C, POSIX, en_US.UTF-8, an empty name).
Language LanguageOfLocale(std::string_view locale);

}  // namespace capsum
