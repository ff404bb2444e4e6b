#pragma once
// One line in, one result line out: the row-for-row work of the console
// converter in its three modes. A failing line leaves an empty result (so
// the rows of a column of invoice amounts stay aligned) and one line on the
// error stream naming where it was and why. Failures are learnt of without
// exceptions, so a column of bad lines costs little more than a good one.

#include <cstddef>
#include <string_view>

#include "cli/Options.h"
#include "cli/Streams.h"
#include "core/Errors.h"
#include "core/Messages.h"
#include "core/Reader.h"

namespace capsum::cli {

enum ExitStatus : int {
  kAllConverted = 0,
  kSomeFailed = 1,
  kBadCommandLine = 2,
  kInternalError = 3,
};

// A --check line's two cells: the figure, and the capitals after the first
// tab (none when the line has no tab).
struct CheckCells {
  std::string_view figure;
  std::string_view capitals;
  bool hasTab = false;
};

class Converter {
 public:
  Converter(const Options& options, OutputStream& out, OutputStream& errors);

  // Writes the output line of one input line (or argument). where is "line"
  // or "argument", number counts from 1. padded: kLedgerTextPadding readable
  // bytes follow the text (a line of the LineReader's).
  void Line(std::string_view text, std::string_view where, std::size_t number, bool padded = false);
  // A line that could not be taken in the input encoding (an argument with a
  // character that code page 936 lacks, shown as '?'): an empty result and
  // a message, whatever the mode (with --check, the verdict error).
  void UnreadableLine(std::string_view text, std::string_view where, std::size_t number);

  // kAllConverted or kSomeFailed.
  ExitStatus Status() const { return someFailed_ ? kSomeFailed : kAllConverted; }

 private:
  void ConvertLine(std::string_view text, std::string_view where, std::size_t number, bool padded);
  // Apart from Line, so that the converting mode's path does not pay for
  // their frames.
  [[gnu::noinline]] void ReadLine(std::string_view text, std::string_view where, std::size_t number);
  [[gnu::noinline]] void CheckLine(std::string_view text, std::string_view where, std::size_t number);
  void AppendCells(const CheckCells& cells);

  // "capsum-cli: line N: " on the error stream, then the message: its
  // pieces with the echoed input escaped, the full stop, the line end.
  void BeginReport(std::string_view where, std::size_t number);
  MessageOptions MessageOptionsFor(Cell cell) const;
  void ReportFault(std::string_view where, std::size_t number, Fault fault, std::string_view text, Cell cell = Cell::kNone);
  // The reader's message, echoed to the error stream as it is made, so that
  // a failing line of megabytes is never held twice.
  void ReportReadFault(std::string_view where, std::size_t number, std::string_view capitals,
                       const ReadResult& result, Cell cell = Cell::kNone);

  const Options& options_;
  OutputStream& out_;
  OutputStream& errors_;
  bool someFailed_ = false;
  bool hinted_ = false;  // the hint of the other encoding was given
};

}  // namespace capsum::cli
