#include "cli/Converter.h"

#include <cstdint>
#include <string>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "conversion/ErrorText.h"
#include "conversion/Errors.h"
#include "conversion/Figure.h"
#include "conversion/Reader.h"

namespace capsum::cli {

namespace {

// The encoding of the capitals, written or read.
TextEncoding EncodingOf(const Options& options) {
  return options.cp936 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
}

// An amount in cents as figures with two decimals, '-' for a negative
// non-zero amount, no grouping: "1001.05", "-0.50", "0.00".
void AppendFigures(OutputStream& out, std::int64_t cents) {
  out.Commit(WriteFigure(cents, out.Reserve(kFigureCapacity)));
}

CheckCells SplitCells(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return {line, {}, false};
  return {line.substr(0, tab), line.substr(tab + 1), true};
}

}  // namespace

Converter::Converter(const Options& options, OutputStream& out, OutputStream& errors)
    : options_(options), out_(out), errors_(errors) {}

void Converter::Line(std::string_view text, std::string_view where, std::size_t number) {
  switch (options_.mode) {
    case Mode::kConvert: ConvertLine(text, where, number); break;
    case Mode::kRead: ReadLine(text, where, number); break;
    case Mode::kCheck: CheckLine(text, where, number); break;
  }
}

void Converter::ConvertLine(std::string_view text, std::string_view where, std::size_t number) {
  if (!text.empty()) {
    if (options_.tsv) {
      out_.AppendEscaped(text);
      out_.Append('\t');
    }
    // The capitals go straight into the output buffer, in the output's own
    // encoding; a failure is known without an exception and costs one message.
    char* room = out_.Reserve(kCapitalsBufferSize);
    std::size_t length = 0;
    const Fault fault = TryConvertText(text, options_.separator, EncodingOf(options_),
                                       *reinterpret_cast<char(*)[kCapitalsBufferSize]>(room), length);
    if (fault == Fault::kNone) {
      out_.Commit(length);
    } else {
      someFailed_ = true;
      ReportFault(where, number, fault, text);
    }
  }
  out_.EndLine();
}

void Converter::ReadLine(std::string_view text, std::string_view where, std::size_t number) {
  if (!text.empty()) {
    if (options_.tsv) {
      out_.AppendEscaped(text);
      out_.Append('\t');
    }
    const ReadResult result = TryReadCapitals(text, EncodingOf(options_));
    if (result.ok) {
      AppendFigures(out_, result.cents);
    } else {
      someFailed_ = true;
      ReportReadFault(where, number, text, result);
    }
  }
  out_.EndLine();
}

void Converter::CheckLine(std::string_view text, std::string_view where, std::size_t number) {
  // An empty line is an empty row, as in the other modes.
  if (text.empty()) {
    out_.EndLine();
    return;
  }
  const CheckCells cells = SplitCells(text);
  AppendCells(cells);
  // A row whose two cells are both empty (a blank spreadsheet row) has
  // nothing to check.
  if (cells.figure.empty() && cells.capitals.empty()) {
    out_.EndLine();
    return;
  }

  const TextEncoding encoding = EncodingOf(options_);
  bool readable = true;
  // The figure exactly as the converting mode reads, rounds and limits it.
  Amount amount = 0;
  char expected[kCapitalsBufferSize];
  std::size_t expectedLength = 0;
  Fault fault = TryParseAmount(cells.figure, options_.separator, amount);
  if (fault == Fault::kNone) fault = TryWriteCapitals(amount, encoding, expected, expectedLength);
  if (fault != Fault::kNone) {
    readable = false;
    ReportFault(where, number, fault, cells.figure);
  }

  const std::string_view written(expected, expectedLength);
  if (readable && cells.capitals == written) {
    out_.Append("ok");
    out_.EndLine();
    return;
  }
  const ReadResult read = TryReadCapitals(cells.capitals, encoding);
  if (!read.ok) {
    readable = false;
    if (cells.hasTab) {
      ReportReadFault(where, number, cells.capitals, read);
    } else {
      ReportMessage(where, number, "no capitals: the line has no tab between figure and capitals");
    }
  }
  if (!readable) {
    someFailed_ = true;
    out_.Append("error");
    out_.EndLine();
    return;
  }
  const std::int64_t figureCents = CentsOf(amount);
  if (read.cents == figureCents) {
    out_.Append("same-amount");
  } else {
    someFailed_ = true;
    out_.Append("mismatch");
    BeginReport(where, number);
    errors_.Append("mismatch: the figure says ");
    AppendFigures(errors_, figureCents);
    errors_.Append(", the capitals say ");
    AppendFigures(errors_, read.cents);
    EndReport("say");
  }
  out_.EndLine();
}

void Converter::AppendCells(const CheckCells& cells) {
  // The figure and the capitals as they came, then the verdict in a third
  // column of its own, also when the line had no tab (the capitals cell is
  // empty) or had more (they belong to the capitals, and are escaped).
  out_.AppendEscaped(cells.figure);
  out_.Append('\t');
  out_.AppendEscaped(cells.capitals);
  out_.Append('\t');
}

void Converter::UnreadableLine(std::string_view text, std::string_view where, std::size_t number) {
  if (options_.mode == Mode::kCheck) {
    AppendCells(SplitCells(text));
    out_.Append("error");
  } else if (options_.tsv) {
    out_.AppendEscaped(text);
    out_.Append('\t');
  }
  someFailed_ = true;
  BeginReport(where, number);
  errors_.Append("'");
  errors_.AppendEscaped(text);
  static constexpr std::string_view kLost = "' holds characters that code page 936 does not have, shown as question marks";
  errors_.Append(kLost);
  EndReport(kLost);
  out_.EndLine();
}

void Converter::BeginReport(std::string_view where, std::size_t number) {
  errors_.Append("capsum-cli: ");
  errors_.Append(where);
  errors_.Append(' ');
  errors_.AppendNumber(number);
  errors_.Append(": ");
}

void Converter::EndReport(std::string_view lastPiece) {
  // The error box's rule: a full stop unless the message closes itself.
  if (TakesFullStop(lastPiece)) errors_.Append('.');
  errors_.EndLine();
}

void Converter::ReportFault(std::string_view where, std::size_t number, Fault fault, std::string_view text) {
  const FaultMessage parts = MessageOf(fault);
  BeginReport(where, number);
  errors_.Append(parts.before);
  if (parts.echoesText) errors_.AppendEscaped(text);
  errors_.Append(parts.after);
  const std::string_view last =
      !parts.after.empty() ? parts.after : parts.echoesText && !text.empty() ? text : parts.before;
  EndReport(last);
}

void Converter::ReportMessage(std::string_view where, std::size_t number, std::string_view message) {
  BeginReport(where, number);
  // The program's own words hold no control characters: escaping the whole
  // message escapes just the input it echoes.
  errors_.AppendEscaped(message);
  EndReport(message);
}

void Converter::ReportReadFault(std::string_view where, std::size_t number, std::string_view capitals,
                                const ReadResult& result) {
  BeginReport(where, number);
  // As in ReportMessage: the program's own words hold no control characters.
  // The full stop is decided on the last piece, whose last character is the
  // message's.
  bool fullStop = false;
  WriteReadFaultMessage(capitals, EncodingOf(options_), result, [&](std::string_view piece) {
    errors_.AppendEscaped(piece);
    fullStop = TakesFullStop(piece);
  });
  if (fullStop) errors_.Append('.');
  errors_.EndLine();
}

}  // namespace capsum::cli
