#include "conversion/ErrorText.h"

#include "conversion/CodePage936.h"

namespace capsum {

std::string CompleteErrorMessage(std::string_view message) {
  std::string text(message);
  if (message.empty()) return text;
  // Anything above '.' gets the full stop: letters, digits, ':', a Chinese
  // character (judged by its lead byte); '.', '!', ')', ',', '-', a blank
  // and the like already close it.
  const unsigned char last =
      static_cast<unsigned char>(message[cp936::LastCharacterStart(message)]);
  if (last > static_cast<unsigned char>('.')) text += '.';
  return text;
}

}  // namespace capsum
