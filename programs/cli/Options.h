#pragma once
// The command line of the console converter.
//   capsum-cli [--read | --check] [--tsv] [--cp936] [--separator C]
//              [--style accountant|window] [--unit 元|圆] [--closing program|rules] [--opening none|人民币]
//              [--rounding program|digits] [--zero omit|write] [--lang en|zh]
//              [--input FILE] [--output FILE] [--] [LINE...]
// The writing-style options are the core's vocabulary (core/Vocabulary.h):
// --NAME WORD or --NAME=WORD for each of its choices.
// An argument that starts with '-' followed by a digit or the decimal
// separator is an amount, not an option, so "capsum-cli -5 -.5" converts two
// negative amounts (and "--separator , -,5" one); any other amount that
// starts with '-' goes after "--".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Catalogue.h"
#include "core/Style.h"
#include "core/Words.h"

namespace capsum::cli {

// What each line is and what is written for it.
enum class Mode {
  kConvert,  // an amount in figures -> its capitals
  kRead,     // capitals -> the amount in figures
  kCheck,    // figures, a tab, capitals -> the line, a tab, a verdict
};

struct Options {
  bool help = false;
  bool version = false;
  Mode mode = Mode::kConvert;
  // Code page 936 bytes rather than UTF-8: the capitals written, and the
  // capitals read by --read and --check.
  bool cp936 = false;
  // What the arguments are written in: UTF-8, or on Linux with --cp936 code
  // page 936 (on Windows they come from the wide command line as UTF-8).
  // The style words are read, and the command line's errors written, in it.
  capsum::TextEncoding argumentEncoding = capsum::TextEncoding::kUtf8;
  bool tsv = false;    // input, tab, result on each line
  char separator = '.';
  // The language of every message, and of --help: --lang (the last one
  // before "--"), else what the caller put here before ParseOptions (capsum-
  // cli puts its user's locale's, LocaleLanguage()).
  capsum::Language language = capsum::Language::kEnglish;
  // How capitals are written when converting, and what --check takes for
  // exactly capsum's (--read reads every style): the accountant's form
  // unless the options say otherwise.
  capsum::WritingStyle style = capsum::kAccountantStyle;
  // The places in argv of the lines given as arguments; none means: read
  // standard input.
  std::vector<int> amounts;
  // --input FILE and --output FILE: the argument holding the name (0: none)
  // and where the name starts in it (after "--input=", or 0). The place, not
  // the name: on Windows the name is taken again from the wide argument.
  struct FileArgument {
    int index = 0;
    std::size_t offset = 0;
  };
  FileArgument input;
  FileArgument output;
};

// Reads argv[1..argc-1]. On a bad command line returns false and sets error
// to a one-line description without the program name, in
// options.argumentEncoding and options.language (--lang's if given); an argument it echoes is escaped as every
// message's echo is (core/Messages.h: \xHH, \u{202E}).
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The text of --help, in English or Simplified Chinese.
std::string_view HelpText(capsum::Language language);
std::string_view ChineseHelpText();  // HelpChinese.cpp

// The language the user's locale asks for, when --lang is not given: on
// Windows the user's interface language (GetUserDefaultUILanguage: any
// Chinese one), elsewhere the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, as POSIX orders them (a name that starts with zh;
// core/Vocabulary.h's LanguageOfLocale).
capsum::Language LocaleLanguage();

// The text of --version: the program's name and version, one line.
std::string_view VersionText();

}  // namespace capsum::cli
