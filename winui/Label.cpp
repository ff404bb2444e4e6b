/*
 * Sizes a label's window to its one-line caption in the form's font, hands a matching mnemonic on
 * to FocusControl, and paints the label in window-text colour on the button face.
 */
#include "winui/Label.h"

#include "winui/Form.h"
#include "winui/Text.h"

namespace winui {

void TLabel::Created() {
  if (!AutoSize) return;
  const std::wstring caption = WideFromProgramText(Text());
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, Owner().Font());
  RECT bounds = {0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  Width = bounds.right - bounds.left;
  Height = bounds.bottom - bounds.top;
  // SWP_NOMOVE ignores Left and Top, so only the size changes to the measured caption.
  SetWindowPos(Handle(), nullptr, Left, Top, Width, Height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

bool TLabel::DialogChar(wchar_t character) {
  if (FocusControl == nullptr || FocusControl->Handle() == nullptr) return false;
  if (!MatchesMnemonic(Text(), character)) return false;
  // A hidden or disabled target cannot take the focus, so the character is left for the other
  // controls.
  if (!IsWindowVisible(FocusControl->Handle()) || !IsWindowEnabled(FocusControl->Handle()))
    return false;
  SetFocus(FocusControl->Handle());
  return true;
}

HBRUSH TLabel::ParentControlColour(HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace winui
