/*
 * Keeps the separator in file-level state. It is filled on the first UserDecimalSeparator call and
 * refilled only by ReloadDecimalSeparator. It is read from an installed source function when one
 * is set, otherwise from the user's locale.
 */
#include "winui/Locale.h"

#include <windows.h>

#include "winui/Text.h"

namespace winui {

namespace {

std::wstring ReadUserLocaleDecimal() {
  wchar_t buffer[16] = {};
  // Tries the locale-name call first, then the LCID one. When both fail, the empty result makes
  // SeparatorFrom fall back to '.'.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) > 0) return buffer;
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) > 0) return buffer;
  return {};
}

DecimalSeparatorSource source = nullptr;
bool loaded = false;
char separator = '.';

char SeparatorFrom(const std::wstring& decimal) {
  if (decimal.empty() || decimal[0] == L'\0') return '.';
  // A separator outside ASCII counts only if code page 936 has it as one byte.
  const char byte = ProgramByteFromWide(decimal[0]);
  return byte != 0 ? byte : '.';
}

}  // namespace

char UserDecimalSeparator() {
  if (!loaded) ReloadDecimalSeparator();
  return separator;
}

void ReloadDecimalSeparator() {
  separator = SeparatorFrom(source != nullptr ? source() : ReadUserLocaleDecimal());
  loaded = true;
}

bool IsRegionalSettingsChange(const wchar_t* area) {
  // The ordinal comparison ignores case, so "INTL" also matches. A null area is never a match.
  return area != nullptr && CompareStringOrdinal(area, -1, L"intl", -1, TRUE) == CSTR_EQUAL;
}

DecimalSeparatorSource SetDecimalSeparatorSource(DecimalSeparatorSource newSource) {
  const DecimalSeparatorSource previous = source;
  source = newSource;
  return previous;
}

}  // namespace winui
