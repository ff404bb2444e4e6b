#include "cli/Converter.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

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

namespace {

// Below this many lines a batch is converted on the calling thread: starting
// threads would cost more than it saves.
constexpr std::size_t kLinesPerSlice = 2048;
constexpr unsigned kMostThreads = 16;

// The cores this process may run on (taskset, a container's CPU set), not
// all the machine's: more threads than cores only take turns.
unsigned ThreadCount() {
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  }
#endif
  return std::clamp(cores, 1u, kMostThreads);
}

}  // namespace

struct BatchConverter::Slice {
  explicit Slice(const Options& options) : converter(options, out, errors) {}
  OutputStream out;     // memory only
  OutputStream errors;  // memory only
  Converter converter;
  std::exception_ptr escaped;
};

BatchConverter::BatchConverter(const Options& options, OutputStream& out, OutputStream& errors)
    : options_(options), direct_(options, out, errors), out_(out), errors_(errors) {
  const unsigned threads = ThreadCount();
  for (unsigned i = 0; i < threads; ++i) slices_.push_back(std::make_unique<Slice>(options_));
}

BatchConverter::~BatchConverter() = default;

void BatchConverter::ConvertNow(std::string_view text) {
  Run();
  direct_.ConvertLine(text, "line", nextNumber_++);
}

void BatchConverter::Run() {
  const std::size_t count = batch_.size();
  const std::size_t sliceCount = std::min<std::size_t>(slices_.size(), count / kLinesPerSlice);
  if (sliceCount < 2) {
    for (const std::string_view text : batch_) direct_.ConvertLine(text, "line", nextNumber_++);
    batch_.clear();
    return;
  }
  auto convertSlice = [this, count, sliceCount](std::size_t index) {
    Slice& slice = *slices_[index];
    const std::size_t begin = count * index / sliceCount;
    const std::size_t end = count * (index + 1) / sliceCount;
    try {
      for (std::size_t i = begin; i < end; ++i) {
        slice.converter.ConvertLine(batch_[i], "line", nextNumber_ + i);
      }
    } catch (...) {
      slice.escaped = std::current_exception();  // out of memory: rethrown below
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(sliceCount - 1);
  for (std::size_t index = 1; index < sliceCount; ++index) threads.emplace_back(convertSlice, index);
  convertSlice(0);
  for (std::thread& thread : threads) thread.join();

  for (std::size_t index = 0; index < sliceCount; ++index) {
    Slice& slice = *slices_[index];
    if (slice.escaped) std::rethrow_exception(std::exchange(slice.escaped, nullptr));
    out_.AppendLines(slice.out.Lines());
    errors_.AppendLines(slice.errors.Lines());
    slice.out.Clear();
    slice.errors.Clear();
  }
  nextNumber_ += count;
  batch_.clear();
}

ExitStatus BatchConverter::Status() const {
  ExitStatus worst = direct_.Status();
  for (const auto& slice : slices_) worst = std::max(worst, slice->converter.Status());
  return worst;
}

}  // namespace capsum::cli
