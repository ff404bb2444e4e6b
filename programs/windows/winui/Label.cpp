/*
 * Makes a static caption window. Once it exists, the label names its focus control after the
 * caption and, with AutoSize, shrinks or grows to fit the caption's text. Its mnemonic passes the
 * focus on to that control.
 */
#include "winui/Label.h"

namespace winui {

void TLabel::Create(CreateArgs args) {
  FocusControl = args.focusControl;
  AutoSize = args.autoSize;
  CreateHandle({args.place, args.anchors, -1, args.text, {}, false});
}

void TLabel::Created() {
  if (FocusControl != nullptr) FocusControl->NameAfter(Caption());
  if (!AutoSize) return;
  // Measures in the parent's font, since a fresh window DC carries the default font. The old font
  // is restored before the DC is released.
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, Parent().Font());
  RECT bounds = {0, 0, 0, 0};
  DrawTextW(dc, Caption().c_str(), -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  Width = bounds.right - bounds.left;
  Height = bounds.bottom - bounds.top;
  SetWindowPos(Handle(), nullptr, Left, Top, Width, Height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

bool TLabel::DialogChar(wchar_t character) {
  if (FocusControl == nullptr || FocusControl->Handle() == nullptr) return false;
  if (!MatchesMnemonic(character)) return false;
  // A hidden or disabled target leaves the character unconsumed.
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
