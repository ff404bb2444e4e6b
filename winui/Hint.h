#pragma once
// The application's hint mechanism: which control shows which hint, when a
// hint appears and goes, and the flat hint window that shows it.

#include <windows.h>

#include <string>

namespace winui {

// Gives a control its hint text (code page 936); an empty text removes it.
void SetControlHint(HWND control, std::string hint);

// The message loop hands every message here before dispatching it, so the
// hint follows the mouse from control to control.
void HintPreTranslate(const MSG& message);

// Hides any hint and shows no more (the application is ending).
void CancelHints();

}  // namespace winui
