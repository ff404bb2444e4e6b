// A C++ program of capsum's users: the C face from C++, in a style set by
// its names and words.
#include <capsum.h>

#include <cstdio>
#include <string>

int main() {
  unsigned style = CAPSUM_STYLE_DEFAULT;
  const std::string zero = "zero=write";
  if (capsum_style_set(&style, nullptr, 0, zero.data(), zero.size(), CAPSUM_UTF8) != CAPSUM_OK) return 1;
  if (style != CAPSUM_STYLE_ZERO_WRITE) return 2;
  char out[CAPSUM_CAPITALS_CAPACITY];
  std::size_t n = 0;
  if (capsum_to_capitals("1680.32", 7, '.', style, CAPSUM_UTF8, out, sizeof out, &n) != CAPSUM_OK) return 3;
  // 壹仟陆佰捌拾元零叁角贰分
  const std::string expected = "\xE5\xA3\xB9\xE4\xBB\x9F\xE9\x99\x86\xE4\xBD\xB0\xE6\x8D\x8C\xE6\x8B\xBE"
                               "\xE5\x85\x83\xE9\x9B\xB6\xE5\x8F\x81\xE8\xA7\x92\xE8\xB4\xB0\xE5\x88\x86";
  if (std::string(out, n) != expected) return 4;
  char message[256];
  if (capsum_style_message("unit", 4, "x", 1, CAPSUM_UTF8, 0, message, sizeof message, &n) != CAPSUM_OK) return 5;
  if (std::string(message, n).find("unit must be") != 0) return 6;
  std::printf("capsum %s from C++: ok\n", capsum_version_string());
  return 0;
}
