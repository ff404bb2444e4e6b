#pragma once
// The user's decimal separator, the one character between the integer and
// the fraction digits of a typed amount: the first character of the user's
// default locale's LOCALE_SDECIMAL, or '.' when that is empty or is not a
// single code page 936 byte. Read once and kept; read again when Windows
// announces a change of the regional settings (WM_SETTINGCHANGE "intl").
//
// The source is a seam: Wine caches locale values per process, so a test
// puts its own source in place to see the separator follow a change.

#include <string>

namespace winui {

using DecimalSeparatorSource = std::wstring (*)();

char UserDecimalSeparator();

// Reads the separator again from the source (the regional settings changed).
void ReloadDecimalSeparator();

// True for the WM_SETTINGCHANGE parameter that announces new regional settings.
bool IsRegionalSettingsChange(const wchar_t* area);

// Puts `source` in place of the user's locale (nullptr restores it) and
// returns the source it replaced. The separator is read from it at the next
// announcement of new regional settings (or ReloadDecimalSeparator).
DecimalSeparatorSource SetDecimalSeparatorSource(DecimalSeparatorSource source);

}  // namespace winui
