/*
 * Builds the code page 936 catalogue from CatalogueCp936.inc with the same entry macro as the
 * UTF-8 one, then looks up a message by id, language and encoding.
 */
#include "core/Catalogue.h"

namespace capsum {

namespace {

constexpr CatalogueEntry kCp936[] = {
#define CAPSUM_TEXT(id, english, chinese) CAPSUM_CATALOGUE_ENTRY(id, english, chinese)
#include "core/CatalogueCp936.inc"
#undef CAPSUM_TEXT
};

static_assert(std::size(kCp936) == kTextCount);

}  // namespace

std::string_view CatalogueText(TextId id, Language language, TextEncoding encoding) {
  const auto index = static_cast<std::size_t>(id);
  // An id at or past kTextCount, kCount included, gives an empty text instead of reading past
  // either table.
  if (index >= kTextCount) return {};
  const CatalogueEntry& entry = encoding == TextEncoding::kCp936 ? kCp936[index] : kUtf8Catalogue[index];
  return language == Language::kChinese ? entry.chinese : entry.english;
}

bool LanguageOf(std::string_view name, Language& language) {
  if (name == "en") {
    language = Language::kEnglish;
  } else if (name == "zh") {
    language = Language::kChinese;
  } else {
    return false;
  }
  return true;
}

}  // namespace capsum
