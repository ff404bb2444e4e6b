// The error box's text: the message, with a full stop added when its last
// character (in code page 936) comes after '.'.

#include <gtest/gtest.h>

#include <string>

#include "core/Amount.h"
#include "core/ErrorText.h"
#include "core/Errors.h"

namespace capsum {
namespace {

struct MessageCase {
  std::string message;
  std::string shown;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << testing::PrintToString(c.message); }

class CompleteErrorMessageText : public testing::TestWithParam<MessageCase> {};

TEST_P(CompleteErrorMessageText, AddsTheFullStopByItsRule) {
  EXPECT_EQ(CompleteErrorMessage(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    FullStop, CompleteErrorMessageText,
    testing::Values(
        MessageCase{"", ""}, MessageCase{"Done.", "Done."}, MessageCase{"Oops!", "Oops!"},
        MessageCase{"(x)", "(x)"}, MessageCase{"a,", "a,"}, MessageCase{"a-", "a-"},
        MessageCase{"trailing ", "trailing "}, MessageCase{"a\"", "a\""}, MessageCase{"100%", "100%"},
        MessageCase{"a'", "a'"}, MessageCase{"a+", "a+"}, MessageCase{"a*", "a*"},
        MessageCase{"a\n", "a\n"}, MessageCase{"#", "#"}, MessageCase{"$", "$"}, MessageCase{"&", "&"},
        MessageCase{"Floating point overflow", "Floating point overflow."},
        MessageCase{"Error 42", "Error 42."}, MessageCase{"Reason:", "Reason:."},
        MessageCase{"a/", "a/."}, MessageCase{"[x]", "[x]."}, MessageCase{"~", "~."},
        // Ends in 整 (D5 FB): a Chinese character is compared by its lead byte.
        MessageCase{"\xD5\xFB", "\xD5\xFB."},
        // 亿 (D2 DA) then a '.' of one byte: the '.' is the last character.
        MessageCase{"\xD2\xDA.", "\xD2\xDA."},
        // A pair whose trail byte is below '.' (0x81 0x21 is not valid GB2312, but
        // the walk still takes it as one character led by 0x81).
        MessageCase{"x\x81!", "x\x81!."},
        // Only a pair read from the start counts: here 0xB0 0xA1 (啊) is followed
        // by 0x21 '!' as a character of its own.
        MessageCase{"\xB0\xA1!", "\xB0\xA1!"},
        // A lead byte with no trail byte is a character by itself.
        MessageCase{"abc\xC1", "abc\xC1."}, MessageCase{"\x7F", "\x7F."}, MessageCase{"\x80", "\x80."}));

// What the user sees for 1.2.3 in the input box.
TEST(CompleteErrorMessage, TheParseErrorGetsOneFullStop) {
  try {
    ParseAmount("1.2.3", '.');
    ADD_FAILURE() << "1.2.3 parsed";
  } catch (const Exception& e) {
    EXPECT_EQ(CompleteErrorMessage(e.Message()), "'1.2.3' is not a valid floating point value.");
  }
}

}  // namespace
}  // namespace capsum
