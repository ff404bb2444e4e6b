#pragma once
// One amount in, one result line out: the row-for-row conversion of the
// console converter. A failing amount leaves an empty result (so the rows
// of a column of invoice amounts stay aligned) and one line on the error
// stream naming where it was and why.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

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

// Lines of standard input, converted a batch at a time: a batch (the lines
// of one read) is cut into consecutive slices, each converted by its own
// thread into memory, and the slices are then written out in order, so the
// output is exactly what one Converter would have written line by line.
// A million amounts take a fraction of the time on a machine with several
// cores; a person typing one line at a time gets a batch of one, done at once.
class BatchConverter {
 public:
  BatchConverter(const Options& options, OutputStream& out, OutputStream& errors);
  ~BatchConverter();
  BatchConverter(const BatchConverter&) = delete;
  BatchConverter& operator=(const BatchConverter&) = delete;

  // A line for the current batch; text must stay valid until Run.
  void Add(std::string_view text) { batch_.push_back(text); }
  // Converts the current batch, then this line at once (it lives in a buffer
  // that is about to be reused).
  void ConvertNow(std::string_view text);
  // Converts and writes the current batch.
  void Run();
  ExitStatus Status() const;

 private:
  struct Slice;

  const Options& options_;
  Converter direct_;
  std::vector<std::unique_ptr<Slice>> slices_;
  std::vector<std::string_view> batch_;
  std::size_t nextNumber_ = 1;
  OutputStream& out_;
  OutputStream& errors_;
};

}  // namespace capsum::cli
