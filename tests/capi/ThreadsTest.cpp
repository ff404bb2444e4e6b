// The C face from C++ (capsum.h compiled as C++ here), and from several
// threads at once: every thread converts, reads and checks the same seeded
// amounts and must get what one thread alone got, byte for byte.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "capsum.h"

namespace {

struct Result {
  std::string capitals;
  std::string message;
  std::int64_t cents = 0;
  int code = 0;
  int verdict = 0;

  bool operator==(const Result&) const = default;
};

std::vector<std::string> Amounts() {
  std::mt19937_64 random(20261217);
  std::vector<std::string> amounts;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t cents = random() % 1'000'000'000'000'000;
    const std::uint64_t digits = random() % 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%s%llu.%02llu%s%s", i % 3 == 0 ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned long long>(cents % 100),
                  i % 5 == 0 ? std::to_string(digits).c_str() : "",
                  i % 97 == 0 ? "x" : "");  // now and then a fault, with its message
    amounts.emplace_back(text);
  }
  return amounts;
}

Result Convert(const std::string& amount, unsigned style) {
  Result r;
  char out[CAPSUM_CAPITALS_CAPACITY];
  std::size_t written = 0;
  r.code = capsum_to_capitals(amount.data(), amount.size(), '.', style, CAPSUM_UTF8, out, sizeof out, &written);
  if (r.code == CAPSUM_OK) {
    r.capitals.assign(out, written);
    capsum_read_capitals(out, written, CAPSUM_UTF8, &r.cents, nullptr);
    if (capsum_check(amount.data(), amount.size(), '.', out, written, style, CAPSUM_UTF8, &r.verdict, nullptr,
                     nullptr, nullptr, nullptr) != CAPSUM_OK)
      r.verdict = -1;
  } else {
    char message[256];
    capsum_amount_message(amount.data(), amount.size(), '.', style, CAPSUM_UTF8, 0, message, sizeof message, &written);
    r.message.assign(message, written);
  }
  return r;
}

}  // namespace

int main() {
  const std::vector<std::string> amounts = Amounts();
  const unsigned styles[] = {CAPSUM_STYLE_DEFAULT,
                             CAPSUM_STYLE_UNIT_YUAN_ROUND | CAPSUM_STYLE_CLOSE_RULES | CAPSUM_STYLE_OPEN_RENMINBI |
                                 CAPSUM_STYLE_ROUND_DIGITS | CAPSUM_STYLE_ZERO_WRITE};
  std::vector<Result> alone;
  for (std::size_t i = 0; i < amounts.size(); ++i) alone.push_back(Convert(amounts[i], styles[i % 2]));

  constexpr int kThreads = 8;
  std::vector<int> differences(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread starts elsewhere, so that different amounts meet.
      for (std::size_t k = 0; k < amounts.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t) * 2503) % amounts.size();
        if (!(Convert(amounts[i], styles[i % 2]) == alone[i])) ++differences[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int failed = 0, ok = 0;
  for (int t = 0; t < kThreads; ++t) failed += differences[static_cast<std::size_t>(t)];
  for (const Result& r : alone) ok += r.code == CAPSUM_OK && r.verdict == CAPSUM_VERDICT_OK ? 1 : 0;
  std::printf("%d threads x %zu amounts: %d differences; %d of them converted and checked ok alone\n", kThreads,
              amounts.size(), failed, ok);
  // The seeded amounts are mostly good ones: a library that fails them all
  // agrees with itself, and that is no pass.
  return failed == 0 && ok > static_cast<int>(amounts.size()) * 9 / 10 ? 0 : 1;
}
