#include "cli/Converter.h"

#include <charconv>
#include <exception>
#include <new>
#include <string>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "conversion/ErrorText.h"
#include "conversion/Errors.h"
#include "cli/Utf8Capitals.h"

namespace capsum::cli {

void Converter::ConvertLine(std::string_view text, std::string_view where, std::size_t number) {
  std::string& line = out_.Line();
  if (text.empty()) {
    out_.EndLine();
    return;
  }
  if (options_.tsv) {
    line.append(text);
    line.push_back('\t');
  }
  const std::size_t resultStart = line.size();
  try {
    const std::string capitals = ConvertToCapitals(ParseAmount(text, options_.separator));
    if (options_.cp936) {
      line.append(capitals);
    } else if (!AppendUtf8Capitals(capitals, line)) {
      internalError_ = true;
      ReportError(where, number, "internal error: the capitals text holds a byte that is not one of its words");
    }
  } catch (const Exception& error) {
    // Not a number, too large for a double, or too large for a cheque: the
    // user's input, reported as the error box would report it.
    line.resize(resultStart);
    someFailed_ = true;
    ReportError(where, number, CompleteErrorMessage(error.Message()));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    line.resize(resultStart);
    internalError_ = true;
    ReportError(where, number, std::string("internal error: ") + error.what());
  }
  out_.EndLine();
}

void Converter::ReportError(std::string_view where, std::size_t number, std::string_view message) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string head = "capsum-cli: ";
  head.append(where);
  head.push_back(' ');
  head.append(digits, end);
  head.append(": ");
  errors_.WriteLine(head, message);
}

ExitStatus Converter::Status() const {
  if (internalError_) return kInternalError;
  return someFailed_ ? kSomeFailed : kAllConverted;
}

}  // namespace capsum::cli
