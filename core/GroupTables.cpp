#include "core/GroupTables.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Separator.h"

namespace capsum {

namespace {

// ---------------------------------------------------------------- reading

inline std::uint64_t Load64(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline std::uint32_t Load16(const char* at) {
  std::uint16_t half;
  std::memcpy(&half, at, sizeof half);
  return half;
}

constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;

// The bytes of word that mask keeps, all '0'..'9': the high nibble 3, and a
// low nibble that does not carry when 6 is added.
constexpr bool AllDigits(std::uint64_t word, std::uint64_t mask) {
  return ((word & kOnes * 0xF0) ^ (kOnes * 0x30 & mask)) == 0 &&
         (((word & kOnes * 0x0F) + kOnes * 0x06) & kOnes * 0xF0) == 0;
}

// The four-digit groups of eight digit values, the first the most
// significant (lowest byte): pairs, then fours, by multiplying and masking.
constexpr std::uint64_t Fours(std::uint64_t digits) {
  const std::uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF'00FF'00FF'00FF;
  return (pairs * 100 + (pairs >> 16)) & 0x0000'FFFF'0000'FFFF;
}

// text, with its sign taken off, has its sixteen bytes at `at` (its own, the
// padding's or a copy's).
inline bool ReadGroups(const char* at, std::size_t size, bool negative, char separator, LedgerGroups& groups) {
  // Where the separator stands: three, two or one bytes from the end, or
  // nowhere. The separator is no digit, so a text with two of them fails
  // the digits' test below.
  std::size_t decimals = 0;
  std::size_t integers = size;
  if (size >= 3 && at[size - 3] == separator) {
    decimals = 2;
    integers = size - 3;
  } else if (size >= 2 && at[size - 2] == separator) {
    decimals = 1;
    integers = size - 2;
  } else if (size >= 1 && at[size - 1] == separator) {
    integers = size - 1;
  }
  if (integers - 1 >= 13) return false;  // 1..13 integer digits

  const std::size_t first = integers < 8 ? integers : 8;
  const std::size_t second = integers - first;  // 0..5
  const std::uint64_t firstMask = ~std::uint64_t{0} >> (64 - 8 * first);
  const std::uint64_t secondMask = (std::uint64_t{1} << (8 * second)) - 1;
  const std::uint64_t fractionMask = (std::uint64_t{1} << (8 * decimals)) - 1;
  const std::uint64_t a = Load64(at) & firstMask;
  const std::uint64_t b = Load64(at + 8) & secondMask;
  const std::uint64_t c = Load16(at + integers + 1) & fractionMask;
  if (!(AllDigits(a, firstMask) && AllDigits(b, secondMask) && AllDigits(c, fractionMask))) return false;

  // The integer digits right-aligned in a block of sixteen: the 10^12 group
  // (its last digit only), the 亿 group, the 万 group, the units.
  const std::uint64_t da = a & kOnes * 0x0F;
  const std::uint64_t db = b & kOnes * 0x0F;
  std::uint64_t high = 0;
  std::uint64_t low;
  if (integers <= 8) {
    low = da << (8 * (8 - integers));
  } else {
    const unsigned shift = static_cast<unsigned>(8 * (16 - integers));  // 24..56
    low = (db << shift) | (da >> (64 - shift));
    high = da << shift;
  }
  const std::uint64_t lowFours = Fours(low);
  const std::uint64_t highFours = Fours(high);
  groups.trillions = static_cast<std::uint32_t>(highFours & 0xFFFF);
  groups.yi = static_cast<std::uint32_t>(highFours >> 32);
  groups.wan = static_cast<std::uint32_t>(lowFours & 0xFFFF);
  groups.yuan = static_cast<std::uint32_t>(lowFours >> 32);
  groups.cents = static_cast<std::uint32_t>((c & 0x0F) * 10 + ((c >> 8) & 0x0F));
  groups.negative = negative && ((high | low) != 0 || groups.cents != 0);
  return true;
}

// The sign and the size: at most '-', thirteen digits, the separator, two
// decimals.
inline bool SplitSign(std::string_view& text, bool& negative) {
  if (text.empty() || text.size() > 17) return false;
  negative = text[0] == '-';
  text.remove_prefix(negative ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- writing

// One table entry: a text of words with 零 in front, and how many bytes of
// it follow the 零. A group's entry holds its reading as the first group of
// an amount writes it (1001 -> 壹仟零壹, 10 -> 壹拾, 0 -> nothing), without
// its unit: a group that is not the first and below 1000 is written from the
// 零 (零壹佰零壹), any other from just after it. Every entry is copied as a
// fixed block (kCopy bytes) and the text's end advances by its length.
struct Entry {
  char text[30];
  std::uint8_t length;      // bytes after the 零
  std::uint8_t endsInZero;  // its units digit is 0
};
static_assert(sizeof(Entry) == 32);

// The fractions' texts, after the 元 if any: 角 and 分 with the 零 before
// them, and 整, by closing, by what stands before them (nothing: the amount
// is below 1; 元; 元 with the zero style's 零 after it), by cents.
enum Before : std::size_t { kBelowOne, kAfterYuan, kAfterYuanZero, kBefores };

struct Tables {
  Entry groups[10'000];
  Entry fractions[2][kBefores][100];  // [closing][before][cents]
  char zero[4];
  char minus[4];
  char wan[4];
  char units[2][4];  // 元, 圆
  char opening[12];  // 人民币
};

struct TextBuilder {
  Entry& entry;
  std::size_t size = 0;
  void Put(std::string_view bytes) {
    std::memcpy(entry.text + size, bytes.data(), bytes.size());
    size += bytes.size();
  }
};

constexpr Word kGroupPlaces[4] = {Word::kQian, Word::kBai, Word::kShi, Word::kNone};

void BuildGroup(Entry& entry, std::uint32_t group, TextEncoding encoding) {
  const std::string_view zero = BytesOf(Word::kZero, encoding);
  TextBuilder text{entry};
  text.Put(zero);
  // The walk's rule within a group: one 零 for a run of zeros between two
  // digits, none for zeros in front or at the end.
  const std::uint32_t digits[4] = {group / 1000, group / 100 % 10, group / 10 % 10, group % 10};
  bool started = false;
  bool pendingZero = false;
  for (std::size_t place = 0; place < 4; ++place) {
    if (digits[place] == 0) {
      pendingZero = started;
      continue;
    }
    if (pendingZero) text.Put(zero);
    text.Put(BytesOf(static_cast<Word>(digits[place]), encoding));
    text.Put(BytesOf(kGroupPlaces[place], encoding));
    started = true;
    pendingZero = false;
  }
  entry.length = static_cast<std::uint8_t>(text.size - zero.size());
  entry.endsInZero = group % 10 == 0;
}

// 角 and 分 as the walk writes them: a zero 角 before a 分 is 零 once the
// amount is 1 or more; zero write puts 零 after a 元 whose digit is 0 before a
// 角 that is not; the rules' closing writes no 整 after 分.
void BuildFraction(Entry& entry, Closing closing, Before before, std::uint32_t cents, TextEncoding encoding) {
  TextBuilder text{entry};
  const std::uint32_t jiao = cents / 10;
  const std::uint32_t fen = cents % 10;
  if (jiao != 0) {
    if (before == kAfterYuanZero) text.Put(BytesOf(Word::kZero, encoding));
    text.Put(BytesOf(static_cast<Word>(jiao), encoding));
    text.Put(BytesOf(Word::kJiao, encoding));
  } else if (fen != 0 && before != kBelowOne) {
    text.Put(BytesOf(Word::kZero, encoding));
  }
  if (fen != 0) {
    text.Put(BytesOf(static_cast<Word>(fen), encoding));
    text.Put(BytesOf(Word::kFen, encoding));
  }
  if (closing == Closing::kProgram || fen == 0) text.Put(BytesOf(Word::kClose, encoding));
  entry.length = static_cast<std::uint8_t>(text.size);
  entry.endsInZero = 0;
}

void Copy(char (&to)[4], std::string_view bytes) { std::memcpy(to, bytes.data(), bytes.size()); }

void Build(Tables& tables, TextEncoding encoding) {
  for (std::uint32_t group = 0; group < 10'000; ++group) BuildGroup(tables.groups[group], group, encoding);
  for (std::size_t closing = 0; closing < 2; ++closing) {
    for (std::size_t before = 0; before < kBefores; ++before) {
      for (std::uint32_t cents = 0; cents < 100; ++cents) {
        BuildFraction(tables.fractions[closing][before][cents], static_cast<Closing>(closing),
                      static_cast<Before>(before), cents, encoding);
      }
    }
  }
  Copy(tables.zero, BytesOf(Word::kZero, encoding));
  Copy(tables.minus, BytesOf(Word::kMinus, encoding));
  Copy(tables.wan, BytesOf(Word::kWan, encoding));
  Copy(tables.units[0], BytesOf(Word::kYuan, encoding));
  Copy(tables.units[1], encoding == TextEncoding::kUtf8 ? kYuanRoundWord.utf8 : kYuanRoundWord.cp936);
  const std::string_view opening = encoding == TextEncoding::kUtf8 ? kRenminbiWords.utf8 : kRenminbiWords.cp936;
  std::memcpy(tables.opening, opening.data(), opening.size());
}

// In static storage, zero until built: a program that never converts a text
// carries them as room, not as bytes of its file.
Tables cp936Tables;
Tables utf8Tables;

const Tables& Cp936Tables() {
  static const bool built = (Build(cp936Tables, TextEncoding::kCp936), true);
  (void)built;
  return cp936Tables;
}

const Tables& Utf8Tables() {
  static const bool built = (Build(utf8Tables, TextEncoding::kUtf8), true);
  (void)built;
  return utf8Tables;
}

// The amount below 1亿: 人民币, 负, the 万 group and 万, the units group (from
// its 零 after a 万 when below 1000, or under zero write when the 万 group
// ends in 0), 元 when the amount is 1 or more, the fraction. Each piece is
// stored whole and the end advances by its length, or by nothing.
template <std::size_t kWidth>
std::size_t Write(const Tables& tables, const LedgerGroups& groups, const WritingStyle& style, char* out) {
  constexpr std::size_t kCopy = kWidth == 3 ? 24 : 16;  // the longest entry, whole words
  const bool zeroWrite = style.zero == Zero::kWrite;
  std::size_t end = 0;
  std::memcpy(out, tables.opening, sizeof tables.opening);
  end += style.opening == Opening::kRenminbi ? 3 * kWidth : 0;
  std::memcpy(out + end, tables.minus, 4);
  end += groups.negative ? kWidth : 0;

  const Entry& wan = tables.groups[groups.wan];
  std::memcpy(out + end, wan.text + kWidth, kCopy);
  end += wan.length;
  std::memcpy(out + end, tables.wan, 4);
  end += groups.wan != 0 ? kWidth : 0;

  const Entry& yuan = tables.groups[groups.yuan];
  const bool zeroBefore =
      groups.wan != 0 && groups.yuan != 0 && (groups.yuan < 1000 || (zeroWrite && wan.endsInZero != 0));
  std::memcpy(out + end, yuan.text + (zeroBefore ? 0 : kWidth), kCopy);
  end += yuan.length + (zeroBefore ? kWidth : 0);
  const bool atLeastOne = (groups.wan | groups.yuan) != 0;
  std::memcpy(out + end, tables.units[style.unit == UnitWord::kYuanRound ? 1 : 0], 4);
  end += atLeastOne ? kWidth : 0;

  const std::size_t before = atLeastOne ? kAfterYuan + (zeroWrite && yuan.endsInZero != 0 ? 1 : 0) : kBelowOne;
  const Entry& fraction = tables.fractions[style.closing == Closing::kRules ? 1 : 0][before][groups.cents];
  std::memcpy(out + end, fraction.text, kCopy);
  return end + fraction.length;
}

}  // namespace

bool ReadLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept {
  if constexpr (std::endian::native != std::endian::little) return false;
  bool negative = false;
  if (!SplitSign(text, negative) || !CanSeparate(separator)) return false;
  // A copy with room for the word loads: the text may end anywhere.
  char copy[24] = {};
  std::memcpy(copy, text.data(), text.size());
  return ReadGroups(copy, text.size(), negative, separator, groups);
}

bool ReadPaddedLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept {
  if constexpr (std::endian::native != std::endian::little) return false;
  bool negative = false;
  if (!SplitSign(text, negative) || !CanSeparate(separator)) return false;
  return ReadGroups(text.data(), text.size(), negative, separator, groups);
}

std::size_t WriteGroups(const LedgerGroups& groups, const WritingStyle& style, TextEncoding encoding,
                        char* out) noexcept {
  return encoding == TextEncoding::kUtf8 ? Write<3>(Utf8Tables(), groups, style, out)
                                         : Write<2>(Cp936Tables(), groups, style, out);
}

}  // namespace capsum
