/*
 * Gives the user's decimal separator as one code page 936 byte. It is read once and cached until
 * ReloadDecimalSeparator, from the set source or else the user locale, and falls back to '.'
 * whenever no single byte fits.
 */
#include "winui/Locale.h"

#include <windows.h>

#include "winui/Text.h"

namespace winui {

namespace {

std::wstring ReadUserLocaleDecimal() {
  wchar_t buffer[16] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) > 0) return buffer;
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) > 0) return buffer;
  return {};
}

DecimalSeparatorSource source = nullptr;
bool loaded = false;
char separator = '.';

char SeparatorFrom(const std::wstring& decimal) {
  if (decimal.empty() || decimal[0] == L'\0') return '.';
  if (decimal[0] < 128) return static_cast<char>(decimal[0]);
  // A separator outside ASCII counts only if code page 936 has it as one byte.
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(kProgramCodePage, 0, decimal.data(), 1, bytes, 4, nullptr, &usedDefault);
  // More than one byte, or a default character standing in for an unmappable one, cannot be a
  // single char, so '.' is used.
  if (length != 1 || usedDefault) return '.';
  return bytes[0];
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
  return area != nullptr && CompareStringOrdinal(area, -1, L"intl", -1, TRUE) == CSTR_EQUAL;
}

// Returns the previous source so a caller can restore it; the cached separator stays until
// ReloadDecimalSeparator runs.
DecimalSeparatorSource SetDecimalSeparatorSource(DecimalSeparatorSource newSource) {
  const DecimalSeparatorSource previous = source;
  source = newSource;
  return previous;
}

}  // namespace winui
