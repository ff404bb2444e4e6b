// The language of capsum-cli's messages when --lang is not given: the
// user's, as the system knows it.

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli/Options.h"
#include "core/Vocabulary.h"

namespace capsum::cli {

capsum::Language LocaleLanguage() {
#ifdef _WIN32
  // The primary language of the interface's: LANG_CHINESE for every Chinese.
  return (GetUserDefaultUILanguage() & 0x3FF) == LANG_CHINESE ? capsum::Language::kChinese
                                                              : capsum::Language::kEnglish;
#else
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return capsum::LanguageOfLocale(value);
  }
  return capsum::Language::kEnglish;
#endif
}

}  // namespace capsum::cli
