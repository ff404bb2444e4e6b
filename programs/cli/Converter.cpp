#include "cli/Converter.h"

#include <cstdint>
#include <string>

#include "core/Capitals.h"
#include "core/Catalogue.h"
#include "core/Encodings.h"
#include "core/Check.h"
#include "core/ErrorText.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Style.h"

namespace capsum::cli {

namespace {

// The encoding of the capitals, written or read.
TextEncoding EncodingOf(const Options& options) {
  return options.cp936 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
}

// An amount in cents as figures, by the core's one writer of them.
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

void Converter::Line(std::string_view text, std::string_view where, std::size_t number, bool padded) {
  switch (options_.mode) {
    case Mode::kConvert: ConvertLine(text, where, number, padded); break;
    case Mode::kRead: ReadLine(text, where, number); break;
    case Mode::kCheck: CheckLine(text, where, number); break;
  }
}

void Converter::ConvertLine(std::string_view text, std::string_view where, std::size_t number, bool padded) {
  if (!text.empty()) {
    if (options_.tsv) {
      out_.AppendEscaped(text);
      out_.Append('\t');
    }
    // The capitals go straight into the output buffer, in the output's own
    // encoding and the chosen style; a failure is known without an exception
    // and costs one message.
    char* room = out_.Reserve(kStyledCapitalsBufferSize);
    auto& capitals = *reinterpret_cast<char(*)[kStyledCapitalsBufferSize]>(room);
    std::size_t length = 0;
    const Fault fault =
        padded ? TryConvertText(PaddedText{text}, options_.separator, options_.style, EncodingOf(options_),
                                capitals, length)
               : TryConvertText(text, options_.separator, options_.style, EncodingOf(options_), capitals, length);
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
  CheckCells cells;
  const std::size_t control = FindControl(text);
  if (control != text.size() && text[control] == '\t' && FindControl(text, control + 1) == text.size()) {
    // The usual line: one tab between the cells and nothing to escape, so
    // the cells are echoed as the line came.
    cells = {text.substr(0, control), text.substr(control + 1), true};
    out_.Append(text);
    out_.Append('\t');
  } else {
    cells = SplitCells(text);
    AppendCells(cells);
  }
  // A row whose two cells are both empty (a blank spreadsheet row) has
  // nothing to check.
  if (cells.figure.empty() && cells.capitals.empty()) {
    out_.EndLine();
    return;
  }

  // The core judges; this only writes the verdict and says why.
  const TextEncoding encoding = EncodingOf(options_);
  const CheckResult check = CheckPair(cells.figure, options_.separator, cells.capitals, encoding, options_.style);
  switch (check.verdict) {
    case Verdict::kOk: out_.Append("ok"); break;
    case Verdict::kSameAmount: out_.Append("same-amount"); break;
    case Verdict::kMismatch:
      someFailed_ = true;
      out_.Append("mismatch");
      BeginReport(where, number);
      WriteMismatchMessage(check.figure.Signed(), check.capitals.cents, encoding,
                           [&](std::string_view piece) { errors_.Append(piece); }, MessageOptionsFor(Cell::kNone));
      errors_.EndLine();
      break;
    case Verdict::kError: {
      someFailed_ = true;
      out_.Append("error");
      // Both faults, the figure's first, each on a line of its own; when both
      // cells fail, each message says its cell (a line without a tab says
      // that it has no capitals).
      const bool both = BothCellsFail(check) && cells.hasTab;
      if (check.figureFault != Fault::kNone) {
        ReportFault(where, number, check.figureFault, cells.figure, both ? Cell::kFigure : Cell::kNone);
      }
      if (!check.capitals.ok) {
        const Cell cell = both ? Cell::kCapitals : Cell::kNone;
        if (cells.hasTab) {
          ReportReadFault(where, number, cells.capitals, check.capitals, cell);
        } else {
          BeginReport(where, number);
          WriteCatalogueMessage(TextId::kNoTab, encoding, [&](std::string_view piece) { errors_.Append(piece); },
                                MessageOptionsFor(Cell::kNone));
          errors_.EndLine();
        }
      }
      break;
    }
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
  WriteLostCharactersMessage(text, EncodingOf(options_), [&](std::string_view piece) { errors_.Append(piece); },
                             MessageOptionsFor(Cell::kNone));
  errors_.EndLine();
  out_.EndLine();
}

void Converter::BeginReport(std::string_view where, std::size_t number) {
  errors_.Append("capsum-cli: ");
  // "line 3: " or "第 3 行：", in the language of the message it begins.
  WriteProgramMessage(where == "argument" ? TextId::kCliArgument : TextId::kCliLine, EncodingOf(options_),
                      [&](std::string_view piece) { errors_.Append(piece); }, MessageOptionsFor(Cell::kNone), {}, {},
                      number);
}

MessageOptions Converter::MessageOptionsFor(Cell cell) const {
  MessageOptions options;
  options.language = options_.language;
  options.cell = cell;
  // How figures were read, for the message of one that is no number; the
  // lenient reading as this program asks for it.
  options.separator = options_.separator;
  options.figures = options_.style.figures;
  options.lenientOption = "--lenient";
  return options;  // quoteEnds 0: a line is echoed whole, streamed
}

void Converter::ReportFault(std::string_view where, std::size_t number, Fault fault, std::string_view text,
                            Cell cell) {
  // The core's words, their echoed text escaped and the full stop added by
  // the writer itself.
  BeginReport(where, number);
  WriteFaultMessage(fault, text, EncodingOf(options_), [&](std::string_view piece) { errors_.Append(piece); },
                    MessageOptionsFor(cell));
  errors_.EndLine();
}

void Converter::ReportReadFault(std::string_view where, std::size_t number, std::string_view capitals,
                                const ReadResult& result, Cell cell) {
  // Echoed to the error stream as the core words it, piece by piece, so that
  // a failing line of megabytes is never held twice.
  BeginReport(where, number);
  const TextEncoding encoding = EncodingOf(options_);
  const auto sink = [&](std::string_view piece) { errors_.Append(piece); };
  WriteCapitalsMessage(capitals, encoding, result, sink, MessageOptionsFor(cell));
  errors_.EndLine();
  // Capitals saved in the other encoding (Notepad's "ANSI" on a Chinese
  // Windows is code page 936): said once a run, after the first such line.
  if (!hinted_ && !SaysTooLarge(result) && FailedAsOtherEncoding(capitals, encoding, result.offset, result.length)) {
    hinted_ = true;
    BeginReport(where, number);
    WriteCatalogueMessage(encoding == TextEncoding::kUtf8 ? TextId::kHintUseCp936 : TextId::kHintUseUtf8, encoding,
                          sink, MessageOptionsFor(Cell::kNone));
    errors_.EndLine();
  }
}

}  // namespace capsum::cli
