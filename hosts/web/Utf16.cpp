#include "hosts/web/Utf16.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/Capitals.h"
#include "core/Style.h"
#include "core/Words.h"

namespace capsum::web {

namespace {

constexpr char16_t Utf16OfWord(std::string_view utf8) {
  // All the words are three-byte UTF-8: U+4E00..U+9FFF.
  return static_cast<char16_t>(((static_cast<unsigned>(utf8[0]) & 0x0F) << 12) |
                               ((static_cast<unsigned>(utf8[1]) & 0x3F) << 6) |
                               (static_cast<unsigned>(utf8[2]) & 0x3F));
}

// 0 marks a pair that is not a word. Filled on first use, so that it costs
// the module no bytes.
std::array<char16_t, 0x10000> grid;

}  // namespace

const char16_t* CapitalsGrid() {
  static const bool filled = [] {
    // Each word: two bytes of code page 936, three of UTF-8 (also each
    // character of 人民币).
    const auto add = [](std::string_view cp936, std::string_view utf8) {
      for (std::size_t i = 0; i + 1 < cp936.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(cp936[i]);
        const auto trail = static_cast<unsigned char>(cp936[i + 1]);
        grid[static_cast<std::size_t>(trail << 8 | lead)] = Utf16OfWord(utf8.substr(i / 2 * 3, 3));
      }
    };
    for (const ProgramWord& word : ProgramWords) add(word.cp936, word.utf8);
    add(kYuanRoundWord.cp936, kYuanRoundWord.utf8);
    add(kRenminbiWords.cp936, kRenminbiWords.utf8);
    return true;
  }();
  return filled ? grid.data() : nullptr;
}

bool AppendUtf16Capitals(std::string_view capitals, std::u16string& out) {
  const char16_t* words = CapitalsGrid();
  // Gathered here and appended at once, once all are known to be words.
  char16_t units[kLongestStyledWords];
  if (capitals.size() > 2 * std::size(units) || capitals.size() % 2 != 0) return false;
  std::size_t count = 0;
  for (std::size_t i = 0; i < capitals.size(); i += 2) {
    const char16_t unit = words[static_cast<unsigned char>(capitals[i + 1]) << 8 | static_cast<unsigned char>(capitals[i])];
    if (unit == 0) return false;
    units[count++] = unit;
  }
  out.append(units, count);
  return true;
}

namespace {

// Hands each UTF-16 code unit of the UTF-8 text to put.
template <typename Put>
void EachUnit(std::string_view utf8, Put&& put) {
  constexpr char16_t kReplacement = 0xFFFD;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned b0 = bytes[i];
    if (b0 < 0x80) {
      put(static_cast<char16_t>(b0));
      ++i;
      continue;
    }
    // Capitals are three-byte characters (U+4E00..U+9FFF): straight through.
    if (b0 >= 0xE4 && b0 <= 0xE9 && i + 2 < size && ((bytes[i + 1] ^ 0x80) | (bytes[i + 2] ^ 0x80)) < 0x40) {
      put(static_cast<char16_t>((b0 & 0x0Fu) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu)));
      i += 3;
      continue;
    }
    // The sequence's length, and the smallest code point it may carry (a
    // longer form than needed is malformed).
    std::size_t length = 0;
    char32_t point = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, point = b0 & 0x1F, least = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, point = b0 & 0x0F, least = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, point = b0 & 0x07, least = 0x10000;
    std::size_t taken = 1;
    while (length != 0 && taken < length && i + taken < size && (bytes[i + taken] & 0xC0) == 0x80) {
      point = (point << 6) | (bytes[i + taken] & 0x3F);
      ++taken;
    }
    // A surrogate's three bytes pass: it comes back as the lone code unit
    // it was.
    if (length == 0 || taken < length || point < least || point > 0x10FFFF) {
      put(kReplacement);
      i += taken;
      continue;
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (point >> 10)));
      put(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      put(static_cast<char16_t>(point));
    }
    i += length;
  }
}

}  // namespace

void AppendUtf16(std::string_view utf8, std::u16string& out) {
  EachUnit(utf8, [&out](char16_t unit) { out.push_back(unit); });
}

std::size_t WriteUtf16(std::string_view utf8, char16_t* out) {
  char16_t* end = out;
  EachUnit(utf8, [&end](char16_t unit) { *end++ = unit; });
  return static_cast<std::size_t>(end - out);
}

}  // namespace capsum::web
