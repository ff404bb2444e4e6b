#pragma once
// One amount in, one result line out: the row-for-row conversion of the
// console converter. A failing amount leaves an empty result (so the rows
// of a column of invoice amounts stay aligned) and one line on the error
// stream naming where it was and why.

#include <cstddef>
#include <string_view>

#include "cli/Options.h"
#include "cli/Streams.h"

namespace capsum::cli {

enum ExitStatus : int {
  kAllConverted = 0,
  kSomeFailed = 1,
  kBadCommandLine = 2,
  kInternalError = 3,
};

class Converter {
 public:
  Converter(const Options& options, OutputStream& out, OutputStream& errors)
      : options_(options), out_(out), errors_(errors) {}

  // Converts one amount into one output line. where is "line" or
  // "argument", number counts from 1.
  void ConvertLine(std::string_view text, std::string_view where, std::size_t number);

  // kAllConverted, kSomeFailed or kInternalError.
  ExitStatus Status() const;

 private:
  void ReportError(std::string_view where, std::size_t number, std::string_view message);

  const Options& options_;
  OutputStream& out_;
  OutputStream& errors_;
  bool someFailed_ = false;
  bool internalError_ = false;
};

}  // namespace capsum::cli
