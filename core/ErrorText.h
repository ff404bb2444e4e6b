#pragma once
// How an error's message is completed for the user: a full stop is added
// unless the message is empty or its last character (in code page 936, a
// double-byte character counts by its lead byte) is '.' or below it, so
// "'x' is not a valid floating point value" gets one, "Done." and "Oops!" do not.

#include <string>
#include <string_view>

namespace capsum {

std::string CompleteErrorMessage(std::string_view message);

// Whether the message gets the full stop, by the rule above; for a message
// written out in pieces, asked of its last piece that is not empty.
bool TakesFullStop(std::string_view message);

}  // namespace capsum
