/*
 * Turns a fault into its message and its error. MessageOf gives the message in parts, taken from
 * the English UTF-8 catalogue words, and ThrowFault joins those parts around the echoed text and
 * raises the error type that belongs to the fault.
 */
#include "core/Errors.h"

#include "core/Catalogue.h"

namespace capsum {

FaultMessage MessageOf(Fault fault) {
  switch (fault) {
    case Fault::kNotANumber: {
      // The catalogue's words around the echoed text.
      const std::string_view words = CatalogueText(TextId::kNotANumber, Language::kEnglish, TextEncoding::kUtf8);
      // "%t" marks where the echoed text goes; mark + 2 steps over those two characters to the
      // words after it.
      const std::size_t mark = words.find("%t");
      return {words.substr(0, mark), true, words.substr(mark + 2)};
    }
    case Fault::kOverflow: return {CatalogueText(TextId::kOverflow, Language::kEnglish, TextEncoding::kUtf8), false, {}};
    case Fault::kTooLarge: return {TooLargeMessage, false, {}};
    case Fault::kNotFinite: return {NotFiniteMessage, false, {}};
    case Fault::kNone: break;
  }
  return {};
}

void ThrowFault(Fault fault, std::string_view text) {
  const FaultMessage parts = MessageOf(fault);
  std::string message;
  // Sized to the whole message, so the three appends that follow do not reallocate.
  message.reserve(parts.before.size() + (parts.echoesText ? text.size() : 0) + parts.after.size());
  message += parts.before;
  if (parts.echoesText) message += text;
  message += parts.after;
  switch (fault) {
    case Fault::kNotANumber: throw EConvertError(std::move(message));
    case Fault::kOverflow: throw EOverflow(std::move(message));
    case Fault::kTooLarge:
    case Fault::kNotFinite:
    case Fault::kNone: break;
  }
  // kTooLarge and kNotFinite both end up here as EAmountOutOfRange.
  throw EAmountOutOfRange(std::move(message));
}

}  // namespace capsum
