// libFuzzer target over the capitals reader: any bytes, read as UTF-8 and as
// code page 936, either read to an amount or are refused with ECapitalsError
// (no other exception, no crash), with a message that is text of its
// encoding. What is read is an amount a cheque holds, and the capitals that
// capsum writes for it read back to the same cents. A text that is valid in
// both encodings is read the same in both: the same amount, or the same fault
// at the same place with the same message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/Capitals.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Reader.h"
#include "tests/SystemText.h"

namespace {

using capsum::ReadResult;
using capsum::TextEncoding;

[[noreturn]] void Fail(std::string_view what, std::string_view text, std::string_view detail = {}) {
  std::fprintf(stderr, "FAILED: %.*s\n  text (%zu bytes): '%.*s'\n  %.*s\n", static_cast<int>(what.size()),
               what.data(), text.size(), static_cast<int>(text.size()), text.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

using capsum::reference::SystemConvert;
using capsum::reference::SystemEncoding;

// Code page 936 by its structure: every byte 0x81..0xFE leads a pair with a
// trail byte 0x40..0x7E or 0x80..0xFE, and there is no 0xFF. (Whether a pair
// is assigned a character is the code page's table; Microsoft's gives the
// unassigned ones private-use characters, other converters refuse them.)
bool IsCp936Text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xFF) return false;
    if (byte <= 0x80) continue;
    if (i + 1 == text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

const char* Name(TextEncoding encoding) { return encoding == TextEncoding::kUtf8 ? "UTF-8" : "code page 936"; }

// One reading, checked on its own; returns its message ("" when read).
std::string CheckReading(std::string_view text, TextEncoding encoding, const ReadResult& result) {
  std::int64_t thrown = 0;
  std::string message;
  try {
    thrown = capsum::ReadCapitals(text, encoding);
  } catch (const capsum::ECapitalsError& error) {
    message = error.Message();
    if (result.ok) Fail("ReadCapitals refuses what TryReadCapitals reads", text, message);
    if (error.Position() != result.position) Fail("the error's place is not the result's", text, message);
  } catch (const std::exception& error) {
    Fail("ReadCapitals raised another error", text, error.what());
  }
  if (result.ok) {
    if (thrown != result.cents) Fail("ReadCapitals and TryReadCapitals disagree", text);
    const std::int64_t magnitude = result.cents < 0 ? -result.cents : result.cents;
    if (magnitude >= 1'000'000'000'000'000) Fail("read an amount beyond the largest", text);
    // capsum's own capitals of that amount read back to it.
    const double amount = static_cast<double>(result.cents) / 100.0;
    if (capsum::CentsOf(amount) != result.cents) Fail("the amount's field does not show the cents read", text);
    const std::string capitals = capsum::ConvertToCapitals(amount);
    if (capsum::ReadCapitals(capitals) != result.cents) Fail("capsum's capitals of it read otherwise", text, capitals);
    return message;
  }
  if (message != capsum::ReadFaultMessage(text, encoding, result)) Fail("two messages for one fault", text, message);
  if (result.offset + result.length > text.size()) Fail("the fault lies outside the text", text, message);
  if (result.position == 0) {
    if (result.length != 0) Fail("a fault of the whole text with a character", text, message);
  } else if (result.length == 0 || result.position > text.size()) {
    Fail("a fault at a character without bytes", text, message);
  }
  if (message != capsum::TooLargeMessage && !message.starts_with("'")) Fail("a message without the text", text, message);
  // The message is text of its encoding, whatever the text was.
  if (encoding == TextEncoding::kUtf8 ? !capsum::reference::IsUtf8(message) : !IsCp936Text(message)) {
    Fail(encoding == TextEncoding::kUtf8 ? "the message is not UTF-8" : "the message is not code page 936", text,
         message);
  }
  return message;
}

// The same text in the other encoding reads the same.
void CheckSameReading(std::string_view utf8, const ReadResult& a, std::string_view utf8Message,
                      std::string_view cp936, const ReadResult& b, std::string_view cp936Message) {
  if (a.ok != b.ok || a.cents != b.cents || a.fault != b.fault || a.position != b.position) {
    Fail("UTF-8 and code page 936 read the same text differently", utf8, std::string(Name(TextEncoding::kCp936)));
  }
  if (!a.ok &&
      SystemConvert(cp936Message, SystemEncoding::kCp936, SystemEncoding::kUtf8) != std::string(utf8Message)) {
    Fail("the code page 936 message is not the UTF-8 one", utf8, cp936Message);
  }
  (void)cp936;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReadResult asUtf8 = capsum::TryReadCapitals(text, TextEncoding::kUtf8);
  const std::string utf8Message = CheckReading(text, TextEncoding::kUtf8, asUtf8);
  const ReadResult asCp936 = capsum::TryReadCapitals(text, TextEncoding::kCp936);
  const std::string cp936Message = CheckReading(text, TextEncoding::kCp936, asCp936);

  if (const std::optional<std::string> cp936 = SystemConvert(text, SystemEncoding::kUtf8, SystemEncoding::kCp936)) {
    const ReadResult other = capsum::TryReadCapitals(*cp936, TextEncoding::kCp936);
    CheckSameReading(text, asUtf8, utf8Message, *cp936, other,
                     other.ok ? std::string() : capsum::ReadFaultMessage(*cp936, TextEncoding::kCp936, other));
  }
  if (const std::optional<std::string> utf8 = SystemConvert(text, SystemEncoding::kCp936, SystemEncoding::kUtf8)) {
    const ReadResult other = capsum::TryReadCapitals(*utf8, TextEncoding::kUtf8);
    CheckSameReading(*utf8, other, other.ok ? std::string() : capsum::ReadFaultMessage(*utf8, TextEncoding::kUtf8, other),
                     text, asCp936, cp936Message);
  }
  return 0;
}
