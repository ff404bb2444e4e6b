#pragma once
// The answer to a screen reader's question for a control (WM_GETOBJECT for
// its client object): Windows' own object for the control, with the name,
// keyboard shortcut and role that the program gives it. Everything for it
// (oleacc, COM) is loaded when a screen reader first asks, never at start-up:
// a program that no screen reader looks at never pays for it.

#include <windows.h>

#include <string_view>

namespace winui {

// ROLE_SYSTEM_TEXT and ROLE_SYSTEM_PUSHBUTTON of oleacc.h.
inline constexpr long kRoleText = 0x2A;
inline constexpr long kRolePushButton = 0x2B;

struct TAccessibleAnswer {
  std::wstring_view name;      // "金额"
  std::wstring_view shortcut;  // "Alt+J"; empty: none
  long role = 0;               // 0: Windows' own
};

// The LRESULT for WM_GETOBJECT (OBJID_CLIENT) of `window`; 0 or less when no
// answer could be made, and the stock control's own answer should be used.
LRESULT AnswerAccessibleObject(HWND window, WPARAM wParam, const TAccessibleAnswer& answer);

}  // namespace winui
