/* A C program of capsum's users: converts, reads back and checks, and says
 * whether it got what capsum writes. */
#include <stdio.h>
#include <string.h>

#include <capsum.h>

int main(void) {
  static const char expected[] = "\xE5\xA3\xB9\xE4\xBB\x9F\xE9\x9B\xB6\xE5\xA3\xB9\xE5\x85\x83\xE9\x9B\xB6"
                                 "\xE4\xBC\x8D\xE5\x88\x86"; /* 壹仟零壹元零伍分 */
  char out[CAPSUM_CAPITALS_CAPACITY];
  size_t n = 0;
  int64_t cents = 0;
  int verdict = -1;
  if (capsum_to_capitals("1001.05", 7, '.', CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8, out, sizeof out, &n) != CAPSUM_OK)
    return 1;
  fwrite(out, 1, n, stdout);
  printf("\n");
  if (n != strlen(expected) || memcmp(out, expected, n) != 0) return 2;
  if (capsum_read_capitals(out, n, CAPSUM_UTF8, &cents, NULL) != CAPSUM_OK || cents != 100105) return 3;
  if (capsum_check("1001.05", 7, '.', out, n, 0, CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL) != CAPSUM_OK ||
      verdict != CAPSUM_VERDICT_OK)
    return 4;
  if (capsum_version_number() != CAPSUM_VERSION_NUMBER) return 5;
  printf("capsum %s from C: ok\n", capsum_version_string());
  return 0;
}
