#include "core/Reader.h"

#include "core/Catalogue.h"
#include "core/Encodings.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Errors.h"
#include "core/Words.h"

namespace capsum {

namespace {

// ---- The characters the reader knows ---------------------------------------

// What a character is to the reader. Blanks never leave the lexer.
enum class Kind : std::uint8_t {
  kOther,       // any character capitals do not hold
  kInvalid,     // bytes that are not a character of the encoding
  kBlank,       // ' ' and U+3000, ignored wherever they stand
  kDigit,       // 壹..玖 and the traditional 貳參陸; value: the digit
  kZero,        // 零
  kSmallPlace,  // 拾佰仟; value: 1, 2, 3 (the power of ten within a group)
  kWan,         // 万 萬
  kYi,          // 亿 億
  kYuan,        // 元 圆 圓
  kJiao,        // 角
  kFen,         // 分
  kClose,       // 整 正
  kMinus,       // 负
  kRen,         // 人, 民, 币: the three characters of 人民币
  kMin,
  kBi,
  kColon,       // ':' and '：', after 人民币
  kOrdinary,    // an ordinary numeral; value: the Word to write instead, or kWriteWanYi
  kEnd,         // the end of the text
};

// What an ordinary numeral should be written as: a program word, or 万亿.
constexpr std::uint8_t kWriteWanYi = 0xFF;

struct Vocable {
  std::string_view cp936;
  std::string_view utf8;
  Kind kind;
  std::uint8_t value;
};

constexpr std::uint8_t W(Word word) { return static_cast<std::uint8_t>(word); }

// The reader's own words besides the program's: what people and other
// programs write on payment documents, and the ordinary numerals that are
// refused with the capital to write instead. Code page 936 here is
// Microsoft's (GBK), which holds the traditional forms.
constexpr Vocable kExtraVocabulary[] = {
    {"\xC8\xCB", "\xE4\xBA\xBA", Kind::kRen, 0},                 // 人
    {"\xC3\xF1", "\xE6\xB0\x91", Kind::kMin, 0},                 // 民
    {"\xB1\xD2", "\xE5\xB8\x81", Kind::kBi, 0},                  // 币
    {"\xA3\xBA", "\xEF\xBC\x9A", Kind::kColon, 0},               // ：
    {"\xD4\xB2", "\xE5\x9C\x86", Kind::kYuan, 0},                // 圆
    {"\x88\x41", "\xE5\x9C\x93", Kind::kYuan, 0},                // 圓
    {"\xD5\xFD", "\xE6\xAD\xA3", Kind::kClose, 0},               // 正
    {"\xD9\x45", "\xE8\xB2\xB3", Kind::kDigit, 2},               // 貳
    {"\x85\xA2", "\xE5\x8F\x83", Kind::kDigit, 3},               // 參
    {"\xEA\x91", "\xE9\x99\xB8", Kind::kDigit, 6},               // 陸
    {"\xC8\x66", "\xE8\x90\xAC", Kind::kWan, 0},                 // 萬
    {"\x83\x7C", "\xE5\x84\x84", Kind::kYi, 0},                  // 億
    {"\xA1\xA1", "\xE3\x80\x80", Kind::kBlank, 0},               // U+3000
    {"\xD2\xBB", "\xE4\xB8\x80", Kind::kOrdinary, W(Word::kOne)},    // 一
    {"\xB6\xFE", "\xE4\xBA\x8C", Kind::kOrdinary, W(Word::kTwo)},    // 二
    {"\xC1\xBD", "\xE4\xB8\xA4", Kind::kOrdinary, W(Word::kTwo)},    // 两
    {"\x83\xC9", "\xE5\x85\xA9", Kind::kOrdinary, W(Word::kTwo)},    // 兩, the traditional 两
    {"\xC8\xFD", "\xE4\xB8\x89", Kind::kOrdinary, W(Word::kThree)},  // 三
    {"\xCB\xC4", "\xE5\x9B\x9B", Kind::kOrdinary, W(Word::kFour)},   // 四
    {"\xCE\xE5", "\xE4\xBA\x94", Kind::kOrdinary, W(Word::kFive)},   // 五
    {"\xC1\xF9", "\xE5\x85\xAD", Kind::kOrdinary, W(Word::kSix)},    // 六
    {"\xC6\xDF", "\xE4\xB8\x83", Kind::kOrdinary, W(Word::kSeven)},  // 七
    {"\xB0\xCB", "\xE5\x85\xAB", Kind::kOrdinary, W(Word::kEight)},  // 八
    {"\xBE\xC5", "\xE4\xB9\x9D", Kind::kOrdinary, W(Word::kNine)},   // 九
    {"\xA9\x96", "\xE3\x80\x87", Kind::kOrdinary, W(Word::kZero)},   // 〇
    {"\xCA\xAE", "\xE5\x8D\x81", Kind::kOrdinary, W(Word::kShi)},    // 十
    {"\xB0\xD9", "\xE7\x99\xBE", Kind::kOrdinary, W(Word::kBai)},    // 百
    {"\xC7\xA7", "\xE5\x8D\x83", Kind::kOrdinary, W(Word::kQian)},   // 千
    {"\xD5\xD7", "\xE5\x85\x86", Kind::kOrdinary, kWriteWanYi},      // 兆
};

// What each program word is to the reader. 点 is one of the program's words
// but never written: the reader does not take it.
constexpr Vocable ProgramVocable(Word word) {
  const ProgramWord& w = WordOf(word);
  const std::uint8_t index = W(word);
  if (index >= 1 && index <= 9) return {w.cp936, w.utf8, Kind::kDigit, index};
  switch (word) {
    case Word::kZero: return {w.cp936, w.utf8, Kind::kZero, 0};
    case Word::kMinus: return {w.cp936, w.utf8, Kind::kMinus, 0};
    case Word::kClose: return {w.cp936, w.utf8, Kind::kClose, 0};
    case Word::kWan: return {w.cp936, w.utf8, Kind::kWan, 0};
    case Word::kQian: return {w.cp936, w.utf8, Kind::kSmallPlace, 3};
    case Word::kBai: return {w.cp936, w.utf8, Kind::kSmallPlace, 2};
    case Word::kShi: return {w.cp936, w.utf8, Kind::kSmallPlace, 1};
    case Word::kYi: return {w.cp936, w.utf8, Kind::kYi, 0};
    case Word::kYuan: return {w.cp936, w.utf8, Kind::kYuan, 0};
    case Word::kJiao: return {w.cp936, w.utf8, Kind::kJiao, 0};
    case Word::kFen: return {w.cp936, w.utf8, Kind::kFen, 0};
    default: return {w.cp936, w.utf8, Kind::kOther, 0};
  }
}

// A character's key: its bytes as one number, first byte lowest (two bytes
// in code page 936, three in UTF-8 for every word of the vocabulary).
constexpr std::uint32_t KeyOfBytes(std::string_view bytes) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) key |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return key;
}

// The key of the width bytes at p, of which left (at least width) are the
// text's: where the machine keeps words lowest byte first, one load of four
// bytes when there are four, its surplus masked off.
template <std::size_t kWidth>
inline std::uint32_t KeyAt(const unsigned char* p, std::size_t left) {
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (kWidth == 2) {
      std::uint16_t pair = 0;
      std::memcpy(&pair, p, 2);
      return pair;
    }
    if (left >= 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, p, 4);
      return word & ((std::uint32_t{1} << (8 * kWidth)) - 1);
    }
    if constexpr (kWidth == 3) {  // a text's last character: two bytes and one
      std::uint16_t pair = 0;
      std::memcpy(&pair, p, 2);
      return pair | std::uint32_t{p[2]} << 16;
    }
  }
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < kWidth; ++i) key |= std::uint32_t{p[i]} << (8 * i);
  return key;
}

// Characters are looked up by key in a small table, one per encoding, under
// a perfect hash: one multiply, one load, one compare.
// The key of an empty slot: no text has it (a key has at most three bytes),
// so that no bytes at all, NULs included, find an empty slot.
constexpr std::uint32_t kEmptyKey = 0xFFFF'FFFF;

struct Slot {
  std::uint32_t key = kEmptyKey;
  // The character's kind and value as a token holds them: kind | value << 8.
  std::uint16_t token = static_cast<std::uint16_t>(Kind::kOther);

  constexpr Kind kind() const { return static_cast<Kind>(token & 0xFF); }
  constexpr std::uint8_t value() const { return static_cast<std::uint8_t>(token >> 8); }
};

constexpr std::size_t kSlotBits = 9;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

struct CharacterTable {
  std::uint32_t multiplier = 0;
  std::array<Slot, kSlots> slots{};

  constexpr std::size_t SlotOf(std::uint32_t key) const {
    return static_cast<std::uint32_t>(key * multiplier) >> (32 - kSlotBits);
  }
};

constexpr std::uint32_t KeyOf(const Vocable& v, TextEncoding encoding) {
  return KeyOfBytes(encoding == TextEncoding::kCp936 ? v.cp936 : v.utf8);
}

// The first odd multiplier that gives every word a slot of its own. (A
// word's key has its first byte, above 0x80, lowest: no key of bytes that
// begin with an ASCII character is a word's.)
constexpr CharacterTable BuildTable(TextEncoding encoding) {
  std::array<Vocable, ProgramWords.size() - 1 + std::size(kExtraVocabulary)> words{};
  std::size_t count = 0;
  for (std::size_t w = 1; w < ProgramWords.size(); ++w) words[count++] = ProgramVocable(static_cast<Word>(w));
  for (const Vocable& v : kExtraVocabulary) words[count++] = v;
  for (std::uint32_t multiplier = 2654435761u;; multiplier += 2) {
    CharacterTable table;
    table.multiplier = multiplier;
    bool distinct = true;
    for (const Vocable& v : words) {
      // The blank U+3000 is decoded (DecodeOther), so that every word
      // the table holds can become a token as it is.
      if (v.kind == Kind::kBlank) continue;
      const std::uint32_t key = KeyOf(v, encoding);
      Slot& slot = table.slots[table.SlotOf(key)];
      if (slot.key != kEmptyKey) {
        distinct = false;
        break;
      }
      slot = {key, static_cast<std::uint16_t>(static_cast<unsigned>(v.kind) | unsigned{v.value} << 8)};
    }
    if (distinct) return table;
  }
}

constexpr CharacterTable kCp936Table = BuildTable(TextEncoding::kCp936);
constexpr CharacterTable kUtf8Table = BuildTable(TextEncoding::kUtf8);

// ---- Characters of the text -------------------------------------------------

struct Character {
  Kind kind;
  std::uint8_t value;
  std::uint8_t length;  // bytes
};

inline Character AsciiCharacter(unsigned char byte) {
  if (byte == ' ') return {Kind::kBlank, 0, 1};
  if (byte == ':') return {Kind::kColon, 0, 1};
  return {Kind::kOther, 0, 1};
}

// A character outside the vocabulary, past the look-up: what the one rule
// of each encoding (Encodings.h) makes of its bytes; U+3000 is a blank.
template <TextEncoding kEncoding>
[[gnu::noinline]] Character DecodeOther(const unsigned char* p, std::size_t left) {
  const TextStep step = kEncoding == TextEncoding::kCp936 ? Cp936Step(p, left) : Utf8Step(p, left);
  const auto length = static_cast<std::uint8_t>(step.length);
  if (!step.valid) return {Kind::kInvalid, 0, length};
  return {step.code == 0x3000 ? Kind::kBlank : Kind::kOther, 0, length};
}

// One character. The words of the vocabulary are found by their bytes alone
// (they are well-formed by construction), so that the usual text costs one
// look-up a character; anything else is then decoded and checked.
template <TextEncoding kEncoding>
inline Character Decode(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return AsciiCharacter(lead);
  constexpr std::uint8_t kWidth = kEncoding == TextEncoding::kCp936 ? 2 : 3;
  if (left >= kWidth) {
    const std::uint32_t key = KeyAt<kWidth>(p, left);
    const CharacterTable& table = kEncoding == TextEncoding::kCp936 ? kCp936Table : kUtf8Table;
    const Slot& slot = table.slots[table.SlotOf(key)];
    if (slot.key == key) return {slot.kind(), slot.value(), kWidth};
  }
  return DecodeOther<kEncoding>(p, left);
}

// One character that is not a blank, with where it stands in the text. Its
// place in characters is only counted when it is the fault (CharacterPlace):
// the reading itself needs none.
// Its kind, value and length travel in one word, so that a token is two
// words, written and read back whole (fields stored one by one and then
// loaded together make the processor wait for the stores).
struct Token {
  std::size_t offset = 0;  // bytes from 0
  std::uint64_t bits = static_cast<std::uint64_t>(Kind::kEnd);

  Token() = default;
  Token(std::size_t at, Kind kind, std::uint8_t value, std::uint32_t length)
      : offset(at),
        bits(static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(value) << 8 |
             static_cast<std::uint64_t>(length) << 32) {}
  // A character of the vocabulary, straight from its slot.
  Token(std::size_t at, std::uint16_t kindAndValue, std::uint32_t length)
      : offset(at), bits(kindAndValue | static_cast<std::uint64_t>(length) << 32) {}
  Kind kind() const { return static_cast<Kind>(bits & 0xFF); }
  std::uint8_t value() const { return static_cast<std::uint8_t>(bits >> 8); }
  std::uint32_t length() const { return static_cast<std::uint32_t>(bits >> 32); }  // 0: the end of the text
};

// The text as tokens, blanks passed over, with one token of look-ahead: the
// token after the last one taken is always decoded already, so that every
// character is decoded once however often the reader looks ahead at it.
template <TextEncoding kEncoding>
class Lexer {
 public:
  explicit Lexer(std::string_view text)
      : bytes_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()), ahead_(Scan(0)) {}

  Token Peek() const { return ahead_; }
  Token Next() {
    const Token token = ahead_;
    ahead_ = Scan(token.offset + token.length());
    return token;
  }
  // The text's last character that is not a blank (looked for again: only a
  // text refused at its end needs it).
  Token Last() const {
    Lexer again(std::string_view(reinterpret_cast<const char*>(bytes_), size_));
    Token last;
    for (Token t = again.Next(); t.kind() != Kind::kEnd; t = again.Next()) last = t;
    return last;
  }

 private:
  // The first token at or after byte at. A word of the vocabulary becomes
  // its token straight from its slot (no key of ASCII bytes is in the
  // table); anything else is decoded.
  Token Scan(std::size_t at) const {
    constexpr std::uint32_t kWidth = kEncoding == TextEncoding::kCp936 ? 2 : 3;
    const CharacterTable& table = kEncoding == TextEncoding::kCp936 ? kCp936Table : kUtf8Table;
    while (at < size_) {
      const unsigned char* p = bytes_ + at;
      if (size_ - at >= kWidth) {
        const std::uint32_t key = KeyAt<kWidth>(p, size_ - at);
        const Slot& slot = table.slots[table.SlotOf(key)];
        if (slot.key == key) return Token{at, slot.token, kWidth};
      }
      const Character c = Decode<kEncoding>(p, size_ - at);
      if (c.kind != Kind::kBlank) return Token{at, c.kind, c.value, c.length};
      at += c.length;
    }
    return Token{size_, Kind::kEnd, 0, 0};
  }

  const unsigned char* bytes_;
  std::size_t size_;
  Token ahead_;  // the next token
};

// The place of the character at offset in valid UTF-8: 1 + the bytes before
// it that are not continuation bytes (10xxxxxx), eight at a time.
std::size_t Utf8Place(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t continuations = 0, at = 0;
  for (; at + 8 <= offset; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + at, 8);
    // One bit (the top one) in each continuation byte, summed by a multiply.
    const std::uint64_t marks = (w & ~(w << 1) & 0x8080808080808080u) >> 7;
    continuations += static_cast<std::size_t>((marks * 0x0101010101010101u) >> 56);
  }
  for (; at < offset; ++at) continuations += (bytes[at] & 0xC0) == 0x80;
  return offset - continuations + 1;
}

// The place, counted in characters from 1, of the character at offset.
template <TextEncoding kEncoding>
std::size_t CharacterPlace(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t place = 1;
  for (std::size_t at = 0; at < offset; ++place) at += Decode<kEncoding>(bytes + at, text.size() - at).length;
  return place;
}

// ---- The reasons a text is refused ------------------------------------------

// A reason's code (ReadResult::fault) is its place among the catalogue's
// reasons (Catalogue.inc, counted from kReasonNone), given here by the
// name of its words: reordering either list cannot give a reason another's
// words. (Named Reason, not Fault: capsum::Fault is converting's.)
constexpr std::uint8_t ReasonCode(TextId words) {
  return static_cast<std::uint8_t>(static_cast<std::size_t>(words) - static_cast<std::size_t>(TextId::kReasonNone));
}

enum Reason : std::uint8_t {
  kNoFault = ReasonCode(TextId::kReasonNone),
  kEmpty = ReasonCode(TextId::kReasonEmpty),                      // the text says no amount at all
  kTooLarge = ReasonCode(TextId::kReasonTooLarge),                // well-formed, but 10000000000000 or more
  kInvalidEncoding = ReasonCode(TextId::kReasonInvalidEncoding),  // bytes that are not text of the encoding
  kNotCapitals = ReasonCode(TextId::kReasonNotCapitals),          // a character capitals do not hold
  kOrdinaryNumeral = ReasonCode(TextId::kReasonOrdinaryNumeral),  // 一二三..., 两 兩, 〇, 兆; detail: what to write
  kIncompletePrefix = ReasonCode(TextId::kReasonIncompletePrefix),    // 人民币 broken off
  kPrefixPlace = ReasonCode(TextId::kReasonPrefixPlace),              // 人民币 anywhere but at the start
  kColonPlace = ReasonCode(TextId::kReasonColonPlace),                // a colon anywhere but after 人民币
  kMinusPlace = ReasonCode(TextId::kReasonMinusPlace),                // 负 anywhere but at the start (after 人民币)
  kCloseNotAtEnd = ReasonCode(TextId::kReasonCloseNotAtEnd),          // 整 or 正 before the end
  kZeroNeeded = ReasonCode(TextId::kReasonZeroNeeded),                // a missing 零 leaves the places ambiguous
  kZeroNotNeeded = ReasonCode(TextId::kReasonZeroNotNeeded),          // a 零 where no place is left out
  kZeroTwice = ReasonCode(TextId::kReasonZeroTwice),                  // 零零
  kSecondZeroInGap = ReasonCode(TextId::kReasonSecondZeroInGap),      // 零角 and a 零 before the same digit
  kLeadingZero = ReasonCode(TextId::kReasonLeadingZero),              // a 零 before the first digit, other than 零元
  kZeroBefore = ReasonCode(TextId::kReasonZeroBefore),                // 零 directly before a place word or 整
  kEndsInZero = ReasonCode(TextId::kReasonEndsInZero),                // the text ends in 零
  kPlaceOrder = ReasonCode(TextId::kReasonPlaceOrder),                // places out of order or repeated
  kDigitWithoutPlace = ReasonCode(TextId::kReasonDigitWithoutPlace),  // a digit not followed by its place word
  kDigitAfterFen = ReasonCode(TextId::kReasonDigitAfterFen),          // a digit (or 零) after 分
  kPlaceWithoutDigit = ReasonCode(TextId::kReasonPlaceWithoutDigit),  // a place word with no digit before it
  kYuanNeededBefore =
      ReasonCode(TextId::kReasonYuanNeededBefore),  // the integer part lacks 元, and a fraction or 整 follows
  kYuanNeededAfter = ReasonCode(TextId::kReasonYuanNeededAfter),  // the integer part lacks 元 at the end of the text
};

// The reasons' words are the catalogue's: "%c" is the offending character
// (quoted), "%n" its place, "%w" what to write instead, "%e" the encoding's
// name. A result's fault 0 is no fault.
static_assert(kNoFault == 0 && kYuanNeededAfter + 1 == kReasonCount,
              "the reasons are the catalogue's, kReasonNone first");

// ---- The reading ------------------------------------------------------------

constexpr std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};

// This grammar is the writer's (Capitals.cpp's step tables) read the other
// way, written out by hand rather than derived from those tables: the tables
// hold the one form written for each amount, the reader takes every form
// people write for it and names the fault of any other text. See there.
//
// Where a place stands is counted in powers of ten. Within the integer part
// the count is relative to the section being read (so that a 万 or a 亿 that
// closes sections later only shifts what came before); once 元 is read it
// becomes the power of ten in cents (元 2, 角 1, 分 0).
//
// The 零 rule looks at the previous digit that is not zero (at place a) and
// the next one (at place b): a gap is a - b > 1. In a gap exactly one 零
// stands, but it may be left out when the lowest place left out, b + 1, is a
// 亿, 万 (万亿 included), 元 or 角 place: for an integer digit that is when b
// is its group's 仟 place, for a fraction digit always.
template <TextEncoding kEncoding>
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), lexer_(text) {}

  ReadResult Read() {
    ReadAll();
    if (result_.fault != kNoFault && result_.length != 0) {
      // Everything before the fault was read as characters of the encoding
      // (the first byte that is none is itself the fault), so in UTF-8 the
      // place is one more than the count of bytes that start a character: a
      // failing line costs a count, not a second decoding.
      result_.position = kEncoding == TextEncoding::kUtf8 ? Utf8Place(text_, result_.offset)
                                                           : CharacterPlace<kEncoding>(text_, result_.offset);
    }
    return result_;
  }

 private:
  enum class Phase : std::uint8_t { kInteger, kFraction, kDone };

  void ReadAll() {
    ReadPrefix();
    Token t = lexer_.Next();
    while (result_.fault == kNoFault) {
      switch (t.kind()) {
        case Kind::kEnd: return Finish(t, false);
        case Kind::kClose:
          if (IsLexicalFault(lexer_.Peek().kind())) {
            return RefuseUnexpected(lexer_.Peek());  // 整。 and the like: the stray character is the fault
          }
          if (lexer_.Peek().kind() != Kind::kEnd) return Refuse(kCloseNotAtEnd, t);
          return Finish(t, true);
        case Kind::kDigit: ReadDigit(t); break;
        case Kind::kZero: ReadZero(t); break;
        case Kind::kSmallPlace: ReadBarePlace(t); break;
        case Kind::kWan:
        case Kind::kYi:
        case Kind::kYuan: CloseGroup(t); break;
        case Kind::kJiao:
        case Kind::kFen: Refuse(FractionPlacePassed(t.kind()) ? kPlaceOrder : kPlaceWithoutDigit, t); break;
        default: RefuseUnexpected(t); break;
      }
      if (result_.fault != kNoFault) break;
      t = lexer_.Next();
    }
  }

  // 人民币, its colon and 负, in that order, each optional.
  void ReadPrefix() {
    const Kind first = lexer_.Peek().kind();
    // 民币 or 币 in front is 人民币 broken off, not 人民币 out of place.
    if (first == Kind::kMin || first == Kind::kBi) return Refuse(kIncompletePrefix, lexer_.Next());
    if (first == Kind::kRen) {
      lexer_.Next();
      for (Kind expected : {Kind::kMin, Kind::kBi}) {
        const Token t = lexer_.Next();
        if (t.kind() == expected) continue;
        if (IsLexicalFault(t.kind())) return RefuseUnexpected(t);
        return Refuse(kIncompletePrefix, t.kind() == Kind::kEnd ? lexer_.Last() : t);
      }
      if (lexer_.Peek().kind() == Kind::kColon) lexer_.Next();
    }
    if (lexer_.Peek().kind() == Kind::kMinus) {
      lexer_.Next();
      negative_ = true;
    }
  }

  bool Fresh() const { return phase_ == Phase::kInteger && !hasPrevious_; }

  static bool IsLexicalFault(Kind kind) {
    return kind == Kind::kInvalid || kind == Kind::kOther || kind == Kind::kOrdinary;
  }

  // A character that has no place in capitals here, whatever came before.
  void RefuseUnexpected(const Token& t) {
    switch (t.kind()) {
      case Kind::kInvalid: Refuse(kInvalidEncoding, t); break;
      case Kind::kOrdinary: Refuse(kOrdinaryNumeral, t, t.value()); break;
      case Kind::kRen:
      case Kind::kMin:
      case Kind::kBi: Refuse(kPrefixPlace, t); break;
      case Kind::kColon: Refuse(kColonPlace, t); break;
      case Kind::kMinus: Refuse(kMinusPlace, t); break;
      case Kind::kClose: Refuse(kCloseNotAtEnd, t); break;
      default: Refuse(kNotCapitals, t); break;
    }
  }

  // The first fault found is the one reported.
  void Refuse(Reason fault, const Token& t, std::uint8_t detail = 0) {
    if (result_.fault != kNoFault) return;
    result_.fault = fault;
    result_.detail = detail;
    result_.offset = t.offset;
    result_.length = t.length();
  }

  bool FractionPlacePassed(Kind place) const {
    if (phase_ == Phase::kDone) return true;
    return place == Kind::kJiao && phase_ == Phase::kFraction && fractionPlace_ <= 1;
  }

  // A digit, and the place word after it that says where it stands.
  void ReadDigit(const Token& digit) {
    if (phase_ == Phase::kDone) return Refuse(kDigitAfterFen, digit);
    const Token place = lexer_.Peek();
    switch (place.kind()) {
      case Kind::kSmallPlace:
        lexer_.Next();
        if (phase_ != Phase::kInteger) return Refuse(kPlaceOrder, place);
        PlaceIntegerDigit(digit, place, place.value());
        return;
      case Kind::kWan:
      case Kind::kYi:
      case Kind::kYuan:
        lexer_.Next();
        // A group word out of order is the fault, before any 零 the digit
        // would need in its place.
        if (phase_ != Phase::kInteger || (place.kind() == Kind::kWan && superHasWan_) ||
            (place.kind() == Kind::kYi && yiSeen_)) {
          return Refuse(kPlaceOrder, place);
        }
        PlaceIntegerDigit(digit, digit, 0);
        if (result_.fault == kNoFault) CloseGroup(place);
        return;
      case Kind::kJiao:
      case Kind::kFen:
        lexer_.Next();
        PlaceFractionDigit(digit, place);
        return;
      case Kind::kDigit:
      case Kind::kZero:
      case Kind::kClose:
      case Kind::kEnd:
        Refuse(kDigitWithoutPlace, digit);
        return;
      default:
        lexer_.Next();
        RefuseUnexpected(place);
        return;
    }
  }

  // A bare 拾 stands for 壹拾, but only as the first place of the amount.
  void ReadBarePlace(const Token& place) {
    if (place.value() == 1 && Fresh() && !integerStarted_) {
      PlaceIntegerDigit(place, place, 1);  // 拾's value is 1
      return;
    }
    Refuse(phase_ == Phase::kInteger ? kPlaceWithoutDigit : kPlaceOrder, place);
  }

  void PlaceIntegerDigit(const Token& digit, const Token& place, int power) {
    if (power >= sectionLowest_) return Refuse(kPlaceOrder, place);
    CheckZeroRule(digit, power, power == 3, !sectionHasDigit_ && !superHasWan_);
    if (result_.fault != kNoFault) return;
    section_ += digit.value() * kPowers[power];
    sectionLowest_ = power;
    sectionHasDigit_ = true;
    integerStarted_ = true;
    lastKind_ = place.kind();
  }

  void PlaceFractionDigit(const Token& digit, const Token& place) {
    if (phase_ == Phase::kInteger) {
      if (integerStarted_) return Refuse(kYuanNeededBefore, digit);
      phase_ = Phase::kFraction;  // an amount below 1 written without 元
    }
    const int power = place.kind() == Kind::kJiao ? 1 : 0;
    if (power >= fractionPlace_) return Refuse(kPlaceOrder, place);
    CheckZeroRule(digit, power, true, false);
    if (result_.fault != kNoFault) return;
    fraction_ += digit.value() * kPowers[power];
    fractionPlace_ = power;
    if (power == 0) phase_ = Phase::kDone;
    lastKind_ = place.kind();
  }

  // The digit at place power (in the current count) against the previous
  // digit and the 零 read since. mayWiden: the digit opens the first section
  // after 亿, which may still turn out to be a 万 section, four places higher
  // than counted so far; that can only close a gap, never open one.
  void CheckZeroRule(const Token& digit, int power, bool zeroOptional, bool mayWiden) {
    if (hasPrevious_) {
      const int distance = previous_ - power;
      const bool gap = distance > 1;
      if (zeroSeen_) {
        if (!gap) return Refuse(kZeroNotNeeded, zeroToken_);
        if (mayWiden && distance - 4 <= 1) {
          deferredZero_ = zeroToken_;
          hasDeferredZero_ = true;
        }
      } else if (gap && !zeroOptional) {
        return Refuse(kZeroNeeded, digit);
      }
    }
    hasPrevious_ = true;
    previous_ = power;
    zeroSeen_ = false;
  }

  // A 零: the look-ahead says which of its uses it is.
  void ReadZero(const Token& zero) {
    if (phase_ == Phase::kDone) return Refuse(kDigitAfterFen, zero);
    const Token next = lexer_.Peek();
    if (Fresh() && !integerStarted_) {
      if (next.kind() != Kind::kYuan) return Refuse(kLeadingZero, zero);
      // 零元: an empty integer part, standing where a units digit would.
      lexer_.Next();
      phase_ = Phase::kFraction;
      hasPrevious_ = true;
      previous_ = 2;
      lastKind_ = Kind::kYuan;
      return;
    }
    switch (next.kind()) {
      case Kind::kZero: Refuse(kZeroTwice, next); return;
      case Kind::kDigit:
        if (zeroSeen_) return Refuse(kSecondZeroInGap, zero);
        zeroSeen_ = true;
        zeroToken_ = zero;
        return;  // the digit comes next
      case Kind::kJiao:
      case Kind::kFen: {
        // 零角, 零分: a place written out with nothing in it. 零角 counts as
        // the one 零 of the gap it stands in.
        lexer_.Next();
        if (phase_ == Phase::kInteger) return Refuse(kYuanNeededBefore, zero);
        const int power = next.kind() == Kind::kJiao ? 1 : 0;
        if (power >= fractionPlace_) return Refuse(kPlaceOrder, next);
        fractionPlace_ = power;
        if (power == 1) {
          zeroSeen_ = true;
          zeroToken_ = zero;
        } else {
          phase_ = Phase::kDone;
        }
        lastKind_ = next.kind();
        return;
      }
      case Kind::kSmallPlace:
      case Kind::kWan:
      case Kind::kYi:
      case Kind::kYuan:
      case Kind::kClose: Refuse(kZeroBefore, next); return;
      case Kind::kEnd: Refuse(kEndsInZero, zero); return;
      default:
        lexer_.Next();
        RefuseUnexpected(next);
        return;
    }
  }

  // 万, 亿 or 元 closes the section of digits before it.
  void CloseGroup(const Token& word) {
    if (phase_ != Phase::kInteger) return Refuse(kPlaceOrder, word);
    const bool afterRepeat = lastKind_ == word.kind();
    switch (word.kind()) {
      case Kind::kWan:
        if (!sectionHasDigit_) return Refuse(afterRepeat ? kPlaceOrder : kPlaceWithoutDigit, word);
        if (superHasWan_) return Refuse(kPlaceOrder, word);
        if (hasDeferredZero_) return Refuse(kZeroNotNeeded, deferredZero_);
        super_ += section_ * 10'000;
        superHasWan_ = true;
        previous_ += 4;
        break;
      case Kind::kYi:
        if (!sectionHasDigit_ && lastKind_ != Kind::kWan) {
          return Refuse(afterRepeat ? kPlaceOrder : kPlaceWithoutDigit, word);
        }
        if (yiSeen_) return Refuse(kPlaceOrder, word);
        total_ = (super_ + section_) * 100'000'000;
        super_ = 0;
        superHasWan_ = false;
        yiSeen_ = true;
        previous_ += 8;
        break;
      default:  // 元
        if (!sectionHasDigit_ && lastKind_ != Kind::kWan && lastKind_ != Kind::kYi) {
          return Refuse(kPlaceWithoutDigit, word);
        }
        integer_ = total_ + super_ + section_;
        phase_ = Phase::kFraction;
        previous_ += 2;  // from now on, places count in cents
        break;
    }
    section_ = 0;
    sectionLowest_ = 4;
    sectionHasDigit_ = false;
    hasDeferredZero_ = false;
    lastKind_ = word.kind();
  }

  void Finish(const Token& end, bool closed) {
    if (phase_ == Phase::kInteger && integerStarted_) {
      if (closed) return Refuse(kYuanNeededBefore, end);
      return Refuse(kYuanNeededAfter, lexer_.Last());
    }
    if (!hasPrevious_ && !closed) return Refuse(kEmpty, Token{});
    const std::int64_t cents = integer_ * 100 + fraction_;
    if (cents > kLargestCents) return Refuse(kTooLarge, Token{});
    result_.ok = true;
    result_.cents = negative_ ? -cents : cents;
  }

  std::string_view text_;
  Lexer<kEncoding> lexer_;
  ReadResult result_;
  bool negative_ = false;
  Phase phase_ = Phase::kInteger;

  // The integer part: the sections closed by 亿 (total_), those closed by 万
  // since (super_), the open section (section_), in yuan.
  std::int64_t total_ = 0;
  std::int64_t super_ = 0;
  std::int64_t section_ = 0;
  std::int64_t integer_ = 0;
  std::int64_t fraction_ = 0;  // cents
  int sectionLowest_ = 4;      // the open section's last place; 4: none yet
  bool sectionHasDigit_ = false;
  bool superHasWan_ = false;   // a 万 closed a section since the last 亿
  bool yiSeen_ = false;
  bool integerStarted_ = false;
  int fractionPlace_ = 2;      // the last fraction place written; 2: none yet
  Kind lastKind_ = Kind::kEnd;

  // The 零 rule.
  bool hasPrevious_ = false;   // a digit (or 零元) has been read
  int previous_ = 0;           // its place, in the current count
  bool zeroSeen_ = false;      // a 零 stands since
  Token zeroToken_;
  bool hasDeferredZero_ = false;
  Token deferredZero_;
};

}  // namespace

// The whole reading in one function, its state in registers: left to the
// compiler's budget, which depends on the size of this file, the reader's
// steps were calls, some 8% more instructions a line.
[[gnu::flatten]] ReadResult TryReadCapitals(std::string_view text, TextEncoding encoding) noexcept {
  return encoding == TextEncoding::kCp936 ? Reader<TextEncoding::kCp936>(text).Read()
                                          : Reader<TextEncoding::kUtf8>(text).Read();
}

void WriteReadFaultAdvice(const ReadResult& result, TextEncoding encoding, const FaultMessageWriter& write) {
  if (result.ok || result.fault != kOrdinaryNumeral) return;
  if (result.detail == kWriteWanYi) {
    write(BytesOf(Word::kWan, encoding));
    write(BytesOf(Word::kYi, encoding));
  } else if (result.detail < ProgramWords.size()) {
    write(BytesOf(static_cast<Word>(result.detail), encoding));
  }
}

bool SaysTooLarge(const ReadResult& result) noexcept { return !result.ok && result.fault == kTooLarge; }

TextId ReasonOf(const ReadResult& result) noexcept {
  return result.fault < kReasonCount ? ReasonText(result.fault) : TextId::kReasonNone;
}

void WriteReadFault(MessageWriter& writer, std::string_view text, const ReadResult& result) {
  if (SaysTooLarge(result)) {
    writer.Put(writer.Text(TextId::kTooLarge));
    return;
  }
  const auto fill = [&](char letter) {
    switch (letter) {
      // Before its fault the reader took nothing but words of capitals,
      // colons and blanks (the space, U+3000): nothing there to escape.
      case 't': writer.Echo(text, true, result.length != 0 ? result.offset : 0); break;
      case 'c': writer.Echo(text.substr(result.offset, result.length), true); break;
      case 'n': writer.Number(result.position); break;
      case 'e':
        writer.Put(
            writer.Text(writer.Encoding() == TextEncoding::kUtf8 ? TextId::kEncodingUtf8 : TextId::kEncodingCp936));
        break;
      case 'w':
        WriteReadFaultAdvice(result, writer.Encoding(), [&](std::string_view words) { writer.Put(words); });
        break;
      default: break;
    }
  };
  writer.Expand(TextId::kNotCapitals, [&](char letter) {
    if (letter == 'r') {
      writer.Expand(ReasonOf(result), fill);
    } else {
      fill(letter);
    }
  });
}

void WriteReadFaultMessage(std::string_view text, TextEncoding encoding, const ReadResult& result,
                           const FaultMessageWriter& write) {
  // The exception's message: English, the text as given but for bytes that
  // are no text of the encoding, no full stop.
  const MessageOptions options;
  MessageWriter writer(encoding, write, options, EchoRule::kInvalidOnly);
  WriteReadFault(writer, text, result);
}

std::string ReadFaultMessage(std::string_view text, TextEncoding encoding, const ReadResult& result) {
  std::string message;
  message.reserve(text.size() + 96);
  WriteReadFaultMessage(text, encoding, result, [&message](std::string_view piece) { message += piece; });
  return message;
}

std::int64_t ReadCapitals(std::string_view text, TextEncoding encoding) {
  const ReadResult result = TryReadCapitals(text, encoding);
  if (!result.ok) throw ECapitalsError(ReadFaultMessage(text, encoding, result), result.position);
  return result.cents;
}

std::int64_t ReadCapitals(std::string_view text) { return ReadCapitals(text, TextEncoding::kCp936); }

}  // namespace capsum
