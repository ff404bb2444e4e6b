/*
 * Wraps a stock Windows child control in a form. Each control registers with its owner on
 * construction and leaves it on destruction. Until CreateHandle runs, text is kept in
 * creationText_ and becomes the window text at creation. CreateHandle subclasses the window so
 * that every message passes through SubclassProc, then HandleMessage, then DefaultHandler, which
 * hands it to the stock procedure. At WM_NCDESTROY the hook is removed and handle_ is cleared.
 * Mnemonic and MatchesMnemonic find a caption's accelerator in code page 936 text.
 */
#include "winui/Control.h"

#include <stdexcept>

#include "winui/Form.h"
#include "winui/Guard.h"
#include "winui/Text.h"

namespace winui {

namespace {

// Puts `procedure` in front of the stock control's own and hangs `self` on
// the window; returns the stock procedure, which the control calls on.
// Replacing the window procedure directly rather than through the common
// controls' subclass chain keeps comctl32 out of the process: loading it
// alone costs Wine some 3.5 MB and time at every start.
WNDPROC SubclassControl(HWND window, WNDPROC procedure, void* self) {
  // The user data is set before the procedure is swapped, so the first message that reaches
  // SubclassProc already finds the control.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

}  // namespace

TWinControl::TWinControl(TForm& owner) : owner_(owner) { owner_.AddControl(*this); }

TWinControl::~TWinControl() {
  owner_.RemoveControl(*this);
  // DestroyWindow sends WM_NCDESTROY, which clears handle_. IsWindow skips a window that is
  // already gone.
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
}

void TWinControl::CreateHandle() {
  if (handle_ != nullptr) return;
  const std::wstring text = WideFromProgramText(creationText_);
  handle_ = CreateWindowExW(ExStyle(), ClassName(), text.c_str(),
                            Style() | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Left, Top, Width,
                            Height, owner_.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(owner_.ControlId(*this))),
                            GetModuleHandleW(nullptr), nullptr);
  // On failure stockProc_ stays unset and nothing is subclassed.
  if (handle_ == nullptr) throw std::runtime_error("Error creating window");
  stockProc_ = SubclassControl(handle_, &TWinControl::SubclassProc, this);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(owner_.Font()), FALSE);
  // Runs after subclassing and font setup, so the hook sees a working window.
  Created();
}

// Before creation it returns the stored text; after creation it reads the live window, converting
// back to program text.
std::string TWinControl::Text() const {
  if (handle_ == nullptr) return creationText_;
  const int length = GetWindowTextLengthW(handle_);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle_, wide.data(), length + 1);
  // Trims to the count actually copied, and to empty if the copy failed.
  wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return ProgramTextFromWide(wide);
}

void TWinControl::SetText(std::string_view text) {
  // After creation only the window is updated, not creationText_.
  if (handle_ == nullptr) {
    creationText_ = std::string(text);
    return;
  }
  const std::wstring wide = WideFromProgramText(text);
  SetWindowTextW(handle_, wide.c_str());
}

// Left, Top, Width and Height are never changed, so each call starts again from the design layout.
// Example: design width 233 and client width 300 give dx = 67; Edit1 (left and right anchors)
// widens from 108 to 175, while BitBtn1 (right anchor only) moves from 163 to 230.
void TWinControl::ApplyAnchors(int clientWidth, int clientHeight, int designWidth,
                               int designHeight) {
  if (handle_ == nullptr) return;
  const int dx = clientWidth - designWidth;
  const int dy = clientHeight - designHeight;
  int left = Left, top = Top, width = Width, height = Height;
  if (Anchors & akRight) {
    if (Anchors & akLeft)
      width += dx;
    else
      left += dx;
  }
  if (Anchors & akBottom) {
    if (Anchors & akTop)
      height += dy;
    else
      top += dy;
  }
  // Shrinking below the design size could otherwise make the size negative.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  SetWindowPos(handle_, nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

LRESULT TWinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // TME_LEAVE reports a single WM_MOUSELEAVE, so tracking is re-armed each time the mouse
      // enters.
      if (!mouseInControl_) {
        mouseInControl_ = true;
        TrackMouse();
        MouseHoverChanged();
      }
      break;
    // Answered here and never passed to the stock procedure; ParentCommand's result becomes 1 or
    // 0.
    case CN_COMMAND: return ParentCommand(HIWORD(wParam)) ? 1 : 0;
    case WM_MOUSELEAVE:
      if (mouseInControl_) {
        mouseInControl_ = false;
        MouseHoverChanged();
      }
      break;
    default: break;
  }
  return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(stockProc_, handle_, message, wParam, lParam);
}

void TWinControl::TrackMouse() {
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = handle_;
  TrackMouseEvent(&track);
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Reached once WM_NCDESTROY has cleared the user data.
  if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window goes: the stock procedure is put back for its own last
    // message, and the control forgets the window.
    const WNDPROC stock = control->stockProc_;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stock));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    control->handle_ = nullptr;
    control->stockProc_ = nullptr;
    return CallWindowProcW(stock, window, message, wParam, lParam);
  }
  return Guarded(control, 0, [&] { return control->HandleMessage(message, wParam, lParam); });
}

// Skips both bytes of each double-byte character, so a trail byte equal to '&' is not taken. "&&"
// is a literal ampersand. The character after a single '&' is returned in upper case, for example
// L'C' for "(&C)". A caption ending in '&' yields 0.
wchar_t TWinControl::Mnemonic(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(caption[i]);
    if (byte >= 0x81 && byte <= 0xFE) {  // lead byte of a double-byte character
      ++i;
      continue;
    }
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const unsigned char next = static_cast<unsigned char>(caption[i + 1]);
    // substr clamps a lead byte at the end of the caption to one byte; if the conversion gives
    // nothing, the result is 0.
    const std::size_t length = (next >= 0x81 && next <= 0xFE) ? 2 : 1;
    std::wstring wide = WideFromProgramText(caption.substr(i + 1, length));
    if (wide.empty()) return 0;
    CharUpperBuffW(wide.data(), 1);
    return wide[0];
  }
  return 0;
}

// The comparison ignores case by upper-casing both sides. A caption without a mnemonic never
// matches.
bool TWinControl::MatchesMnemonic(std::string_view caption, wchar_t character) {
  const wchar_t mnemonic = Mnemonic(caption);
  if (mnemonic == 0) return false;
  wchar_t upper = character;
  CharUpperBuffW(&upper, 1);
  return upper == mnemonic;
}

}  // namespace winui
