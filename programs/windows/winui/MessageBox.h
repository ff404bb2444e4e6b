#pragma once
// The message box, with a seam: every box the program shows goes through
// ShowMessageBox, and a test can put its own function in place of
// MessageBoxW to capture text, caption, owner and flags without a modal loop.

#include <windows.h>

#include <string_view>

namespace winui {

using MessageBoxFunction = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                   UINT flags);

// Shows a box; text and caption are code page 936. Returns the button pressed.
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags);

// Puts `function` in place of MessageBoxW (nullptr restores it); returns the
// one it replaced.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

}  // namespace winui
