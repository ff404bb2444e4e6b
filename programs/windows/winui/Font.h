#pragma once
// Fonts by name, height and character set, as the form's settings give them.
// Where the named font is missing, Windows' font mapper picks another; for a
// Chinese character set the pick must still show Chinese, so when the
// mapper's choice does not cover the character set the nearest CJK face on
// the system is used instead.

#include <windows.h>

#include <string>
#include <string_view>

namespace winui {

// name is code page 936. The caller owns the font (DeleteObject).
HFONT CreateProgramFont(std::string_view name, int height, BYTE charset);

// The face and character set that GDI actually selects for a font.
std::wstring SelectedFaceName(HFONT font);
UINT SelectedCharset(HFONT font);

}  // namespace winui
