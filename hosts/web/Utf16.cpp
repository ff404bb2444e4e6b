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

// Every word has a lead byte B0..D5 and a trail byte A1..FE (GB2312's
// level-1 hanzi), so a grid over those finds a pair's UTF-16 unit in one load.
constexpr unsigned kFirstLead = 0xB0, kLastLead = 0xD5;
constexpr unsigned kFirstTrail = 0xA1, kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

constexpr char16_t Utf16OfWord(std::string_view utf8) {
  // All the words are three-byte UTF-8: U+4E00..U+9FFF.
  return static_cast<char16_t>(((static_cast<unsigned>(utf8[0]) & 0x0F) << 12) |
                               ((static_cast<unsigned>(utf8[1]) & 0x3F) << 6) |
                               (static_cast<unsigned>(utf8[2]) & 0x3F));
}

// 0 marks a pair that is not a word. Filled on first use, so that it costs
// the module no bytes.
using Grid = std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrails>;

const Grid& WordGrid() {
  static const Grid grid = [] {
    Grid g{};
    // Each word: two bytes of code page 936, three of UTF-8 (also each
    // character of 人民币).
    const auto add = [&g](std::string_view cp936, std::string_view utf8) {
      for (std::size_t i = 0; i + 1 < cp936.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(cp936[i]);
        const auto trail = static_cast<unsigned char>(cp936[i + 1]);
        g[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = Utf16OfWord(utf8.substr(i / 2 * 3, 3));
      }
    };
    for (const ProgramWord& word : ProgramWords) add(word.cp936, word.utf8);
    add(kYuanRoundWord.cp936, kYuanRoundWord.utf8);
    add(kRenminbiWords.cp936, kRenminbiWords.utf8);
    return g;
  }();
  return grid;
}

}  // namespace

bool AppendUtf16Capitals(std::string_view capitals, std::u16string& out) {
  const Grid& grid = WordGrid();
  // Gathered here and appended at once, once all are known to be words.
  char16_t units[kLongestStyledWords];
  if (capitals.size() > 2 * std::size(units)) return false;
  std::size_t count = 0;
  for (std::size_t i = 0; i < capitals.size(); i += 2) {
    const unsigned lead = static_cast<unsigned char>(capitals[i]);
    const unsigned trail = i + 1 < capitals.size() ? static_cast<unsigned char>(capitals[i + 1]) : 0;
    char16_t unit = 0;
    if (lead >= kFirstLead && lead <= kLastLead && trail >= kFirstTrail && trail <= kLastTrail) {
      unit = grid[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    }
    if (unit == 0) return false;
    units[count++] = unit;
  }
  out.append(units, count);
  return true;
}

void AppendUtf16(std::string_view utf8, std::u16string& out) {
  constexpr char16_t kReplacement = 0xFFFD;
  const std::size_t size = utf8.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char16_t>(b0));
      ++i;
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
    while (length != 0 && taken < length && i + taken < size &&
           (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    if (length == 0 || taken < length || point < least || point > 0x10FFFF ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      out.push_back(kReplacement);
      i += taken;
      continue;
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(point));
    }
    i += length;
  }
}

}  // namespace capsum::web
