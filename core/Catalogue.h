#pragma once
// The one catalogue of the program's messages, in English (the default of
// every front end, word for word as the window and capsum-cli have always
// written them) and Simplified Chinese (for a bookkeeper's page or console),
// each in UTF-8 and in code page 936. The words live in Catalogue.inc; the
// message writer (Messages.h) fills in their placeholders.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/Words.h"  // TextEncoding

namespace capsum {

enum class TextId : std::uint8_t {
#define CAPSUM_TEXT(id, english, chinese) id,
#include "core/Catalogue.inc"
#undef CAPSUM_TEXT
  kCount
};

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::kCount);

// The reader's reason for a fault code (ReadResult::fault): kReasonNone + code.
constexpr TextId ReasonText(std::uint8_t fault) {
  return static_cast<TextId>(static_cast<std::size_t>(TextId::kReasonNone) + fault);
}
inline constexpr std::size_t kReasonCount =
    static_cast<std::size_t>(TextId::kReasonYuanNeededAfter) - static_cast<std::size_t>(TextId::kReasonNone) + 1;

// A message's words, with their placeholders, in a language and encoding.
std::string_view CatalogueText(TextId id, Language language, TextEncoding encoding);

// The UTF-8 words, also at compile time (the messages that the errors carry
// are made of them, and the limit they state is checked against the one the
// program keeps).
struct CatalogueEntry {
  std::string_view english;
  std::string_view chinese;
};
// The console converter's own messages (kCli...) are left out of a build
// that never writes them (CAPSUM_WITHOUT_PROGRAM_TEXTS: the web module,
// which must stay small), as empty texts.
constexpr bool IsProgramText([[maybe_unused]] std::string_view id) {
#if defined(CAPSUM_WITHOUT_PROGRAM_TEXTS)
  return id.starts_with("kCli");
#else
  return false;
#endif
}
#define CAPSUM_CATALOGUE_ENTRY(id, english, chinese) \
  {IsProgramText(#id) ? std::string_view{} : std::string_view{english}, \
   IsProgramText(#id) ? std::string_view{} : std::string_view{chinese}},
inline constexpr CatalogueEntry kUtf8Catalogue[] = {
#define CAPSUM_TEXT(id, english, chinese) CAPSUM_CATALOGUE_ENTRY(id, english, chinese)
#include "core/Catalogue.inc"
#undef CAPSUM_TEXT
};
static_assert(std::size(kUtf8Catalogue) == kTextCount);

constexpr std::string_view Utf8Text(TextId id, Language language) {
  const CatalogueEntry& entry = kUtf8Catalogue[static_cast<std::size_t>(id)];
  return language == Language::kChinese ? entry.chinese : entry.english;
}

// A language by its name as front ends take it: "en" or "zh"; false for
// any other name.
bool LanguageOf(std::string_view name, Language& language);

}  // namespace capsum
