/*
 * Wraps the stock EDIT window. Create stores the settings before CreateHandle, since ExStyle and
 * Created read them while the window is made. Characters then pass through OnKeyPress one byte at
 * a time, focus changes decide whether the whole text gets selected, and the painter draws the
 * frame after Windows' own non-client painting.
 */
#include "winui/Edit.h"

#include <utility>

#include "winui/Accessible.h"
#include "winui/Text.h"

namespace winui {

namespace {

// The byte the key handler sees for a UTF-16 character.
char KeyByte(wchar_t character) {
  // ASCII passes unchanged. Any other character becomes the lead byte of its code page 936 form,
  // or 0x80 when that form is empty or starts below 128, so the handler always sees a non-ASCII
  // key as a byte of 128 or more.
  if (character < 128) return static_cast<char>(character);
  const std::string bytes = ProgramTextFromWide(std::wstring_view(&character, 1));
  const unsigned char first = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  return static_cast<char>(first >= 128 ? first : 0x80);
}

}  // namespace

void TEdit::Create(CreateArgs args) {
  AutoSelect = args.autoSelect;
  MaxLength = args.maxLength;
  LeftToRight = args.leftToRight;
  OnKeyPress = std::move(args.onKeyPress);
  CreateHandle({args.place, args.anchors, args.tabOrder, args.text, args.hint, args.showHint});
}

long TEdit::AccessibleRole() const { return kRoleText; }

void TEdit::Created() {
  // No limit of its own: the largest the edit control takes.
  SendMessageW(Handle(), EM_SETLIMITTEXT,
               MaxLength > 0 ? static_cast<WPARAM>(MaxLength) : 0x7FFFFFFE, 0);
  // Clears every right-to-left bit the window carries after creation, whatever ExStyle asked for.
  if (LeftToRight) {
    const LONG_PTR exStyle = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE,
                      exStyle & ~static_cast<LONG_PTR>(WS_EX_RTLREADING | WS_EX_LAYOUTRTL |
                                                       WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR));
  }
}

void TEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

void TEdit::Repaint() {
  if (Handle() != nullptr) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

LRESULT TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The edit control takes the focus inside this message: that entry
      // comes from the mouse and selects nothing.
      clicking_ = true;
      const LRESULT result = TWinControl::HandleMessage(message, wParam, lParam);
      // Cleared right after the stock handling, so a later keyboard entry selects the text again.
      clicking_ = false;
      return result;
    }
    case WM_SETFOCUS: {
      // Asked before FocusEntered updates the form's bookkeeping, so the answer compares against
      // the control that was active before this one.
      const bool entering = Parent().IsEntering(*this);
      Parent().FocusEntered(*this);
      const LRESULT result = TWinControl::HandleMessage(message, wParam, lParam);
      // Selects only on a keyboard entry from another control: a re-focus of the same box, or a
      // focus taken during a click, keeps the caret where it is.
      if (entering && AutoSelect && !clicking_) SelectAll();
      Repaint();
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = TWinControl::HandleMessage(message, wParam, lParam);
      Repaint();
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = TWinControl::HandleMessage(message, wParam, lParam);
      if (Painter() != nullptr)
        Painter()->PaintEditFrame(Handle(), MouseInControl() || GetFocus() == Handle());
      return result;
    }
    default: return TWinControl::HandleMessage(message, wParam, lParam);
  }
}

LRESULT TEdit::OnChar(WPARAM wParam, LPARAM lParam) {
  if (!OnKeyPress) return TWinControl::HandleMessage(WM_CHAR, wParam, lParam);
  const wchar_t character = static_cast<wchar_t>(wParam);
  const char original = KeyByte(character);
  char key = original;
  OnKeyPress(this, key);
  // A key of 0 swallows the message. A key left as it was sends the original wParam, which keeps
  // the full UTF-16 character.
  if (key == 0) return 0;
  if (key != original) {
    if (static_cast<unsigned char>(key) < 128) {
      wParam = static_cast<unsigned char>(key);
    } else {
      // A lone byte of 128 or more is no whole character of code page 936.
      const std::wstring wide = WideFromProgramText(std::string_view(&key, 1));
      if (wide.empty()) return 0;
      wParam = wide[0];
    }
  }
  return TWinControl::HandleMessage(WM_CHAR, wParam, lParam);
}

}  // namespace winui
