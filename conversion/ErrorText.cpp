#include "conversion/ErrorText.h"

#include <cstddef>

namespace capsum {

namespace {

constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

std::string CompleteErrorMessage(std::string_view message) {
  std::string text(message);
  if (TakesFullStop(message)) text += '.';
  return text;
}

bool TakesFullStop(std::string_view message) {
  if (message.empty()) return false;

  // The last character's first byte: a trail byte can look like '.' or a
  // letter, so the message is walked from its start in code page 936 pairs.
  std::size_t last = 0;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    const bool pair = IsLeadByte(static_cast<unsigned char>(message[i])) && i + 1 < message.size();
    i += pair ? 2 : 1;
  }
  // Anything above '.' gets the full stop: letters, digits, ':', a Chinese
  // character; '.', '!', ')', ',', '-', a blank and the like already close it.
  return static_cast<unsigned char>(message[last]) > static_cast<unsigned char>('.');
}

}  // namespace capsum
