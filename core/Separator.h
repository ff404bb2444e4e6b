#pragma once
// Which byte may separate the whole from the fraction digits of a figure
// (the decimal separator: '.' by default, ',' as much of Europe writes it),
// the one rule of every front end: capsum-cli's --separator, the C face's
// separator argument, the web module's option.
//
// An amount's digits, blanks and signs are read before the separator is
// looked for, and 'e'/'E' opens the exponent, so none of them could ever
// separate ("--separator e" would make 1e2 mean 1.2 while 1E2 stayed an
// exponent). A control character cannot be seen, and a byte above 0x7F is
// part of a multi-byte character in either encoding. Everything else
// printable in ASCII may: '.', ',', '\'', '/', ':', '_', letters but e/E...

namespace capsum {

constexpr bool CanSeparate(char separator) {
  const auto c = static_cast<unsigned char>(separator);
  return c >= 0x21 && c < 0x7F && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E';
}

}  // namespace capsum
