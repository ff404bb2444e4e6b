#include "core/GroupTables.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The digit values of a word's bytes that mask keeps ('0' -> 0), the others
// zero; and the high bit set in some byte when a kept byte was no digit: a
// value above 9 reaches 0x80 when 0x76 is added, or has it already (a carry
// out of such a byte can only add to a word that fails anyway).
constexpr std::uint64_t DigitValues(std::uint64_t word, std::uint64_t mask) { return (word ^ kOnes * '0') & mask; }
constexpr std::uint64_t NonDigits(std::uint64_t values) { return (values + kOnes * 0x76) | values; }

// The four-digit groups of eight digit values, the first the most
// significant (lowest byte): pairs, then fours, by multiplying and masking.
constexpr std::uint64_t Fours(std::uint64_t digits) {
  const std::uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF'00FF'00FF'00FF;
  return (pairs * 100 + (pairs >> 16)) & 0x0000'FFFF'0000'FFFF;
}

// The bytes of the two words that hold 1..13 integer digits.
struct IntegerMasks {
  std::uint64_t first;
  std::uint64_t second;
};
constexpr auto kIntegerMasks = [] {
  std::array<IntegerMasks, 14> masks{};
  for (std::size_t integers = 1; integers < masks.size(); ++integers) {
    const std::size_t first = integers < 8 ? integers : 8;
    masks[integers].first = ~std::uint64_t{0} >> (64 - 8 * first);
    masks[integers].second = (std::uint64_t{1} << (8 * (integers - first))) - 1;
  }
  return masks;
}();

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

  const std::uint64_t firstMask = kIntegerMasks[integers].first;
  const std::uint64_t secondMask = kIntegerMasks[integers].second;
  const std::uint64_t fractionMask = (std::uint64_t{1} << (8 * decimals)) - 1;
  const std::uint64_t da = DigitValues(Load64(at), firstMask);
  const std::uint64_t db = DigitValues(Load64(at + 8), secondMask);
  const std::uint64_t c = DigitValues(Load16(at + integers + 1), fractionMask);
  if (((NonDigits(da) | NonDigits(db) | NonDigits(c)) & kOnes * 0x80) != 0) return false;

  // The integer digits right-aligned in a block of sixteen: the 10^12 group
  // (its last digit only), the 亿 group, the 万 group, the units.
  std::uint64_t low;
  if (integers <= 8) {
    low = da << (8 * (8 - integers));
    groups.trillions = 0;
    groups.yi = 0;
  } else {
    const unsigned shift = static_cast<unsigned>(8 * (16 - integers));  // 24..56
    low = (db << shift) | (da >> (64 - shift));
    const std::uint64_t highFours = Fours(da << shift);
    groups.trillions = static_cast<std::uint32_t>(highFours & 0xFFFF);
    groups.yi = static_cast<std::uint32_t>(highFours >> 32);
  }
  const std::uint64_t lowFours = Fours(low);
  groups.wan = static_cast<std::uint32_t>(lowFours & 0xFFFF);
  groups.yuan = static_cast<std::uint32_t>(lowFours >> 32);
  groups.cents = static_cast<std::uint32_t>((c & 0xFF) * 10 + (c >> 8));
  groups.negative = negative;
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

struct Prefix {
  char text[15];  // 人民币 and 负, either or both
  std::uint8_t length;
};

struct Tables {
  Entry groups[10'000];
  // [unit][closing][before][cents]: the unit word (元, 圆) first when the
  // amount is 1 or more.
  Entry fractions[2][2][kBefores][100];
  Prefix prefixes[2][2];  // [opening][negative]
  char wan[4];
  char yi[4];
};

struct TextBuilder {
  Entry& entry;  // of the fractions
  std::size_t size = 0;
  void Put(std::string_view bytes) {
    std::memcpy(entry.text + size, bytes.data(), bytes.size());
    size += bytes.size();
  }
};

// A group's reading from a shorter one's, the groups built in order: its
// first digit and that digit's place, a 零 when zeros follow that digit
// before the rest (the walk's one 零 for a run of zeros between two digits,
// none for zeros at the end), then the reading of the rest.
void BuildGroup(Entry* groups, std::uint32_t group, TextEncoding encoding) {
  Entry& entry = groups[group];
  const std::string_view zero = BytesOf(Word::kZero, encoding);
  const std::size_t width = zero.size();
  char text[64] = {};
  std::memcpy(text, zero.data(), width);
  std::size_t size = width;
  if (group != 0) {
    const std::uint32_t place = group >= 1000 ? 1000 : group >= 100 ? 100 : group >= 10 ? 10 : 1;
    const Word placeWord = place == 1000  ? Word::kQian
                           : place == 100 ? Word::kBai
                           : place == 10  ? Word::kShi
                                          : Word::kNone;
    const std::uint32_t rest = group % place;
    const std::string_view digit = BytesOf(static_cast<Word>(group / place), encoding);
    std::memcpy(text + size, digit.data(), width);
    size += width;
    std::memcpy(text + size, BytesOf(placeWord, encoding).data(), BytesOf(placeWord, encoding).size());
    size += BytesOf(placeWord, encoding).size();
    // rest's own text holds 零 and then its reading: from the 零 when zeros
    // stand between, else from its reading.
    const Entry& tail = groups[rest];
    const bool zeroBetween = rest != 0 && rest * 10 < place;
    std::memcpy(text + size, tail.text + (zeroBetween ? 0 : width), sizeof tail.text - width);
    size += tail.length + (zeroBetween ? width : 0);
  }
  std::memcpy(entry.text, text, sizeof entry.text);
  entry.length = static_cast<std::uint8_t>(size - width);
  entry.endsInZero = group % 10 == 0;
}

// 角 and 分 as the walk writes them: a zero 角 before a 分 is 零 once the
// amount is 1 or more; zero write puts 零 after a 元 whose digit is 0 before a
// 角 that is not; the rules' closing writes no 整 after 分.
void BuildFraction(Entry& entry, UnitWord unit, Closing closing, Before before, std::uint32_t cents,
                   TextEncoding encoding) {
  TextBuilder text{entry};
  if (before != kBelowOne) {
    text.Put(unit == UnitWord::kYuanRound
                 ? (encoding == TextEncoding::kUtf8 ? kYuanRoundWord.utf8 : kYuanRoundWord.cp936)
                 : BytesOf(Word::kYuan, encoding));
  }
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
  for (std::uint32_t group = 0; group < 10'000; ++group) BuildGroup(tables.groups, group, encoding);
  for (std::size_t unit = 0; unit < 2; ++unit) {
    for (std::size_t closing = 0; closing < 2; ++closing) {
      for (std::size_t before = 0; before < kBefores; ++before) {
        for (std::uint32_t cents = 0; cents < 100; ++cents) {
          BuildFraction(tables.fractions[unit][closing][before][cents], static_cast<UnitWord>(unit),
                        static_cast<Closing>(closing), static_cast<Before>(before), cents, encoding);
        }
      }
    }
  }
  const std::string_view opening = encoding == TextEncoding::kUtf8 ? kRenminbiWords.utf8 : kRenminbiWords.cp936;
  const std::string_view minus = BytesOf(Word::kMinus, encoding);
  for (std::size_t withOpening = 0; withOpening < 2; ++withOpening) {
    for (std::size_t negative = 0; negative < 2; ++negative) {
      Prefix& prefix = tables.prefixes[withOpening][negative];
      std::size_t size = 0;
      if (withOpening != 0) std::memcpy(prefix.text, opening.data(), opening.size());
      size += withOpening != 0 ? opening.size() : 0;
      if (negative != 0) std::memcpy(prefix.text + size, minus.data(), minus.size());
      size += negative != 0 ? minus.size() : 0;
      prefix.length = static_cast<std::uint8_t>(size);
    }
  }
  Copy(tables.wan, BytesOf(Word::kWan, encoding));
  Copy(tables.yi, BytesOf(Word::kYi, encoding));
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

// The capitals: 人民币, 负, the part of 亿 and above (kTop: any), the 万
// group and 万, the units group and 元, the fraction. Each piece is stored
// whole (kCopy bytes) and the end advances by its length, or by nothing; the
// zero rules are flags: 零 before a group below 1000 that is not the first;
// 零 before the units group when a zero 万 group stands between it and the
// 亿, or under zero write when the 万 group ends in 0; no 万 for a zero 万
// group; 元 when the amount is 1 or more.
template <std::size_t kWidth, bool kTop>
[[gnu::always_inline]] inline std::size_t Write(const Tables& tables, const LedgerGroups& groups,
                                                const WritingStyle& style, char* out) {
  constexpr std::size_t kCopy = kWidth == 3 ? 24 : 16;  // the longest entry, whole words
  const bool zeroWrite = style.zero == Zero::kWrite;
  const Prefix& prefix = tables.prefixes[style.opening == Opening::kRenminbi ? 1 : 0][groups.negative ? 1 : 0];
  std::memcpy(out, prefix.text, 16);
  std::size_t end = prefix.length;

  if constexpr (kTop) {
    // 10^12 is the digit and 万, then the 亿 group and 亿, always written.
    const Entry& trillions = tables.groups[groups.trillions];
    std::memcpy(out + end, trillions.text + kWidth, kCopy);
    end += trillions.length;
    std::memcpy(out + end, tables.wan, 4);
    end += groups.trillions != 0 ? kWidth : 0;
    const Entry& yi = tables.groups[groups.yi];
    const bool zeroBeforeYi = groups.trillions != 0 && groups.yi - 1 < 999;
    std::memcpy(out + end, yi.text + (zeroBeforeYi ? 0 : kWidth), kCopy);
    end += yi.length + (zeroBeforeYi ? kWidth : 0);
    std::memcpy(out + end, tables.yi, 4);
    end += kWidth;
  }

  const Entry& wan = tables.groups[groups.wan];
  const bool zeroBeforeWan = kTop && groups.wan - 1 < 999;
  std::memcpy(out + end, wan.text + (zeroBeforeWan ? 0 : kWidth), kCopy);
  end += wan.length + (zeroBeforeWan ? kWidth : 0);
  std::memcpy(out + end, tables.wan, 4);
  end += groups.wan != 0 ? kWidth : 0;

  const bool higher = kTop || groups.wan != 0;
  const Entry& yuan = tables.groups[groups.yuan];
  const bool zeroBefore = higher && groups.yuan != 0 &&
                          (groups.yuan < 1000 || (kTop && groups.wan == 0) || (zeroWrite && wan.endsInZero != 0));
  std::memcpy(out + end, yuan.text + (zeroBefore ? 0 : kWidth), kCopy);
  end += yuan.length + (zeroBefore ? kWidth : 0);
  const bool atLeastOne = higher || groups.yuan != 0;
  const std::size_t before = atLeastOne ? kAfterYuan + (zeroWrite && yuan.endsInZero != 0 ? 1 : 0) : kBelowOne;
  const Entry& fraction = tables.fractions[style.unit == UnitWord::kYuanRound ? 1 : 0]
                                          [style.closing == Closing::kRules ? 1 : 0][before][groups.cents];
  std::memcpy(out + end, fraction.text, kCopy);
  return end + fraction.length;
}

// 1亿 and more: rarer, and long enough that the whole blocks could reach
// past the caller's buffer, so written into room of its own and copied.
template <std::size_t kWidth>
[[gnu::noinline]] std::size_t WriteWithTop(const Tables& tables, const LedgerGroups groups, const WritingStyle& style,
                                           char* out) {
  char room[160];
  const std::size_t length = Write<kWidth, true>(tables, groups, style, room);
  std::memcpy(out, room, length);
  return length;
}

template <std::size_t kWidth>
[[gnu::always_inline]] inline std::size_t WriteAny(const Tables& tables, const LedgerGroups& groups,
                                                   const WritingStyle& style, char* out) {
  if ((groups.trillions | groups.yi) != 0) return WriteWithTop<kWidth>(tables, groups, style, out);
  return Write<kWidth, false>(tables, groups, style, out);
}

// The reading, with its sign, from the text or a copy of it.
template <bool kPadded>
[[gnu::always_inline]] inline bool Read(std::string_view text, char separator, LedgerGroups& groups) {
  if constexpr (std::endian::native != std::endian::little) return false;
  bool negative = false;
  // A digit cannot separate (CanSeparate); any other byte reads as the one
  // grammar reads it.
  if (!SplitSign(text, negative) || static_cast<unsigned char>(separator - '0') <= 9) return false;
  if constexpr (kPadded) {
    if (!ReadGroups(text.data(), text.size(), negative, separator, groups)) return false;
  } else {
    // A copy with room for the word loads: the text may end anywhere.
    char copy[24] = {};
    std::memcpy(copy, text.data(), text.size());
    if (!ReadGroups(copy, text.size(), negative, separator, groups)) return false;
  }
  // "-0.00" is zero, not below it.
  groups.negative = negative && groups.InTables();
  return true;
}

// Read and write in one, so that the groups stay in registers.
template <bool kPadded>
[[gnu::always_inline]] inline bool ReadAndWrite(std::string_view text, char separator, const WritingStyle& style,
                                                TextEncoding encoding, char* out, std::size_t& length) {
  LedgerGroups groups;
  if (!Read<kPadded>(text, separator, groups) || !groups.InTables()) return false;
  length = encoding == TextEncoding::kUtf8 ? WriteAny<3>(Utf8Tables(), groups, style, out)
                                           : WriteAny<2>(Cp936Tables(), groups, style, out);
  return true;
}

}  // namespace

bool ReadLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept {
  return Read<false>(text, separator, groups);
}

bool ReadPaddedLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept {
  return Read<true>(text, separator, groups);
}

std::size_t WriteGroups(const LedgerGroups& groups, const WritingStyle& style, TextEncoding encoding,
                        char* out) noexcept {
  return encoding == TextEncoding::kUtf8 ? WriteAny<3>(Utf8Tables(), groups, style, out)
                                         : WriteAny<2>(Cp936Tables(), groups, style, out);
}

Fault ConvertLedgerText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                        char* out, std::size_t& length, TextConverter otherwise) noexcept {
  if (ReadAndWrite<false>(text, separator, style, encoding, out, length)) return Fault::kNone;
  return otherwise(text, separator, style, encoding, out, length);
}

Fault ConvertPaddedLedgerText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                              char* out, std::size_t& length, TextConverter otherwise) noexcept {
  if (ReadAndWrite<true>(text, separator, style, encoding, out, length)) return Fault::kNone;
  return otherwise(text, separator, style, encoding, out, length);
}

}  // namespace capsum
