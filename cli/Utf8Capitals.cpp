#include "cli/Utf8Capitals.h"

#include <cstdint>

namespace capsum::cli {

const std::array<ProgramWord, 21> ProgramWords = {{
    {"\xD2\xBC", "\xE5\xA3\xB9"},  // 壹 U+58F9
    {"\xB7\xA1", "\xE8\xB4\xB0"},  // 贰 U+8D30
    {"\xC8\xFE", "\xE5\x8F\x81"},  // 叁 U+53C1
    {"\xCB\xC1", "\xE8\x82\x86"},  // 肆 U+8086
    {"\xCE\xE9", "\xE4\xBC\x8D"},  // 伍 U+4F0D
    {"\xC2\xBD", "\xE9\x99\x86"},  // 陆 U+9646
    {"\xC6\xE2", "\xE6\x9F\x92"},  // 柒 U+67D2
    {"\xB0\xC6", "\xE6\x8D\x8C"},  // 捌 U+634C
    {"\xBE\xC1", "\xE7\x8E\x96"},  // 玖 U+7396
    {"\xC1\xE3", "\xE9\x9B\xB6"},  // 零 U+96F6
    {"\xB8\xBA", "\xE8\xB4\x9F"},  // 负 U+8D1F
    {"\xD5\xFB", "\xE6\x95\xB4"},  // 整 U+6574
    {"\xCD\xF2", "\xE4\xB8\x87"},  // 万 U+4E07
    {"\xC7\xAA", "\xE4\xBB\x9F"},  // 仟 U+4EDF
    {"\xB0\xDB", "\xE4\xBD\xB0"},  // 佰 U+4F70
    {"\xCA\xB0", "\xE6\x8B\xBE"},  // 拾 U+62FE
    {"\xD2\xDA", "\xE4\xBA\xBF"},  // 亿 U+4EBF
    {"\xD4\xAA", "\xE5\x85\x83"},  // 元 U+5143
    {"\xBD\xC7", "\xE8\xA7\x92"},  // 角 U+89D2
    {"\xB7\xD6", "\xE5\x88\x86"},  // 分 U+5206
    {"\xB5\xE3", "\xE7\x82\xB9"},  // 点 U+70B9
}};

namespace {

// All twenty-one words have lead bytes B0..D5 and trail bytes A1..FE (GB2312's
// level-1 hanzi), so a 38 x 94 grid of one-byte indexes finds any of them in one
// load: the hot loop of a million amounts does ~20 look-ups per amount.
constexpr unsigned kFirstLead = 0xB0, kLastLead = 0xD5;
constexpr unsigned kFirstTrail = 0xA1, kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;
constexpr unsigned kCells = (kLastLead - kFirstLead + 1) * kTrails;

struct Grid {
  // Index into ProgramWords plus one; 0 marks a pair that is not a word.
  std::array<std::uint8_t, kCells> cells{};
  // The words' UTF-8 bytes side by side, three each, by index.
  std::array<char, ProgramWords.size() * 3> utf8{};
};

Grid BuildGrid() {
  Grid grid;
  for (std::size_t i = 0; i < ProgramWords.size(); ++i) {
    const auto lead = static_cast<unsigned char>(ProgramWords[i].gb2312[0]);
    const auto trail = static_cast<unsigned char>(ProgramWords[i].gb2312[1]);
    grid.cells[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] =
        static_cast<std::uint8_t>(i + 1);
    for (std::size_t b = 0; b < 3; ++b) grid.utf8[i * 3 + b] = ProgramWords[i].utf8[b];
  }
  return grid;
}

const Grid& WordGrid() {
  static const Grid grid = BuildGrid();
  return grid;
}

}  // namespace

bool AppendUtf8Capitals(std::string_view capitals, std::string& out) {
  if (capitals.size() % 2 != 0) return false;
  const Grid& grid = WordGrid();
  const std::size_t start = out.size();
  // Two bytes in, three out: size the line once, then fill it in place.
  out.resize(start + capitals.size() / 2 * 3);
  char* next = out.data() + start;
  for (std::size_t i = 0; i < capitals.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(capitals[i]);
    const auto trail = static_cast<unsigned char>(capitals[i + 1]);
    unsigned cell = 0;
    if (lead >= kFirstLead && lead <= kLastLead && trail >= kFirstTrail && trail <= kLastTrail) {
      cell = grid.cells[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    }
    if (cell == 0) {
      out.resize(start);
      return false;
    }
    const char* word = &grid.utf8[(cell - 1) * 3];
    next[0] = word[0];
    next[1] = word[1];
    next[2] = word[2];
    next += 3;
  }
  return true;
}

}  // namespace capsum::cli
