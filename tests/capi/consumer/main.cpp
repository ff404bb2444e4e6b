// A C++ program of capsum's users, on the core's own calls.
#include <cstdio>
#include <string>

#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Reader.h"

int main() {
  // 1001.05 in code page 936, the core's own encoding.
  const std::string capitals = capsum::ConvertToCapitals(1001.05);
  if (capitals != "\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB") return 1;
  if (capsum::ReadCapitals(capitals) != 100105) return 2;
  const capsum::CheckResult check =
      capsum::CheckPair("1001.05", '.', capitals, capsum::TextEncoding::kCp936, capsum::kDefaultStyle);
  if (check.verdict != capsum::Verdict::kOk) return 3;
  try {
    capsum::ReadCapitals("x");
    return 4;
  } catch (const capsum::ECapitalsError&) {
  }
  std::printf("capsum from C++: ok\n");
  return 0;
}
