#include "core/ErrorText.h"

#include "core/CodePage936.h"

namespace capsum {

std::string CompleteErrorMessage(std::string_view message) {
  std::string text(message);
  if (TakesFullStop(message)) text += '.';
  return text;
}

bool TakesFullStop(std::string_view message) {
  if (message.empty()) return false;
  // Anything above '.' gets the full stop: letters, digits, ':', a Chinese
  // character (judged by its lead byte); '.', '!', ')', ',', '-', a blank
  // and the like already close it.
  const unsigned char last =
      static_cast<unsigned char>(message[cp936::LastCharacterStart(message)]);
  return last > static_cast<unsigned char>('.');
}

}  // namespace capsum
