// capsum.h compiled as C++98, the oldest C++ a user may hold it in (without
// noexcept); ThreadsTest.cpp compiles it as C++20.
#include "capsum.h"

int capsum_header_as_cxx98(char* out, size_t capacity, size_t* written) {
  return capsum_to_capitals("1", 1, '.', CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8, out, capacity, written);
}
