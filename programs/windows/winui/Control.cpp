#include "winui/Control.h"

#include <stdexcept>

#include "winui/Accessible.h"
#include "winui/Guard.h"
#include "winui/HintController.h"
#include "winui/Text.h"

namespace winui {

namespace {

// Puts `procedure` in front of the stock control's own and hangs `self` on
// the window; returns the stock procedure, which the control calls on.
// Replacing the window procedure directly rather than through the common
// controls' subclass chain keeps comctl32 out of the process: loading it
// alone costs Wine some 3.5 MB and time at every start.
WNDPROC SubclassControl(HWND window, WNDPROC procedure, void* self) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

wchar_t UpperCase(wchar_t character) {
  CharUpperBuffW(&character, 1);
  return character;
}

// The letter after the caption's "&" ("&&" is a literal "&"), upper case.
wchar_t MnemonicOf(std::wstring_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] == L'&') {
      ++i;
      continue;
    }
    return UpperCase(caption[i + 1]);
  }
  return 0;
}

// The caption as a name: "金额(&J):" -> "金额", "转换(&C)" -> "转换",
// "&Open" -> "Open". The mnemonic is announced as the shortcut instead.
std::wstring NameOf(std::wstring_view caption) {
  std::wstring name;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "(&J)": the shortcut's letter in brackets goes as a whole.
    if (caption.substr(i, 2) == L"(&" && i + 3 < caption.size() && caption[i + 2] != L'&' &&
        caption[i + 3] == L')') {
      i += 3;
      continue;
    }
    if (caption[i] == L'&') {
      if (i + 1 < caption.size()) name += caption[++i];  // "&&" -> "&", "&O" -> "O"
      continue;
    }
    name += caption[i];
  }
  while (!name.empty() && (name.back() == L':' || name.back() == L'\xFF1A' || name.back() == L' '))
    name.pop_back();
  return name;
}

}  // namespace

TWinControl::TWinControl(TControlParent& parent) : parent_(parent) { parent_.AddControl(*this); }

TWinControl::~TWinControl() {
  parent_.RemoveControl(*this);
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
}

void TWinControl::CreateHandle(const TCommonArgs& args) {
  if (handle_ != nullptr) return;
  Left = args.place.left;
  Top = args.place.top;
  Width = args.place.width;
  Height = args.place.height;
  Anchors = args.anchors;
  TabOrder = args.tabOrder;
  Hint = std::string(args.hint);
  ShowHint = args.showHint;
  caption_ = WideFromProgramText(args.text);
  mnemonic_ = MnemonicOf(caption_);
  handle_ = CreateWindowExW(ExStyle(), ClassName(), caption_.c_str(),
                            Style() | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Left, Top, Width,
                            Height, parent_.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(parent_.ControlId(*this))),
                            GetModuleHandleW(nullptr), nullptr);
  if (handle_ == nullptr) throw std::runtime_error("Error creating window");
  stockProc_ = SubclassControl(handle_, &TWinControl::SubclassProc, this);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_.Font()), FALSE);
  if (ShowHint) parent_.Hints().Register(handle_, WideFromProgramText(Hint));
  Created();
}

std::string TWinControl::Text() const {
  if (handle_ == nullptr) return ProgramTextFromWide(caption_);
  const int length = GetWindowTextLengthW(handle_);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle_, wide.data(), length + 1);
  wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return ProgramTextFromWide(wide);
}

void TWinControl::SetText(std::string_view text) {
  caption_ = WideFromProgramText(text);
  mnemonic_ = MnemonicOf(caption_);
  if (handle_ != nullptr) SetWindowTextW(handle_, caption_.c_str());
}

bool TWinControl::MatchesMnemonic(wchar_t character) const {
  return mnemonic_ != 0 && UpperCase(character) == mnemonic_;
}

void TWinControl::SetPainter(const IControlPainter* painter) {
  painter_ = painter;
  if (handle_ != nullptr) Repaint();
}

void TWinControl::NameAfter(std::wstring_view caption) {
  accessibleName_ = NameOf(caption);
  const wchar_t mnemonic = MnemonicOf(caption);
  accessibleShortcut_ = mnemonic != 0 ? std::wstring(L"Alt+") + mnemonic : std::wstring();
}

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
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  SetWindowPos(handle_, nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

LRESULT TWinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!mouseInControl_) {
        mouseInControl_ = true;
        TrackMouse();
        MouseHoverChanged();
      }
      break;
    case CN_COMMAND: return ParentCommand(HIWORD(wParam)) ? 1 : 0;
    case WM_MOUSELEAVE:
      if (mouseInControl_) {
        mouseInControl_ = false;
        MouseHoverChanged();
      }
      break;
    case WM_GETOBJECT: return OnGetObject(wParam, lParam);
    case WM_NCPAINT:
      // A control without a frame (the labels, the button) has no
      // non-client area, so there is nothing to paint; the stock handling
      // would still take a window DC and give it back, which Wine pays
      // for with a trip to its server and the X server, about 1 ms a
      // control on every first paint.
      if (!HasNonClientArea()) return 0;
      break;
    default: break;
  }
  return DefaultHandler(message, wParam, lParam);
}

bool TWinControl::HasNonClientArea() const {
  RECT outer, inner;
  GetWindowRect(handle_, &outer);
  GetClientRect(handle_, &inner);
  return outer.right - outer.left != inner.right || outer.bottom - outer.top != inner.bottom;
}

// A screen reader asks for the control's client object: the name comes from
// the control's label or caption, which Windows' own object does not find
// for an edit box whose label lies after it in the window order.
LRESULT TWinControl::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if (!accessibleName_.empty() && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    const LRESULT answer = AnswerAccessibleObject(
        handle_, wParam, {accessibleName_, accessibleShortcut_, AccessibleRole()});
    if (answer > 0) return answer;
  }
  return DefaultHandler(WM_GETOBJECT, wParam, lParam);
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

// The window goes: its hint goes with it, the stock procedure is put back
// for its own last message, and the control forgets the window.
void TWinControl::WindowGone() {
  parent_.Hints().Unregister(handle_);
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stockProc_));
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  handle_ = nullptr;
  stockProc_ = nullptr;
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    const WNDPROC stock = control->stockProc_;
    control->WindowGone();
    return CallWindowProcW(stock, window, message, wParam, lParam);
  }
  return Guarded(control->parent_.Reporter(), control, 0,
                 [&] { return control->HandleMessage(message, wParam, lParam); });
}

}  // namespace winui
