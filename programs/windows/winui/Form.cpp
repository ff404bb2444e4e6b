/*
 * Builds the top-level form window and acts as the parent of its controls. It keeps them in
 * controls_ in the order they were added, gives each an id from that order, and routes WM_COMMAND,
 * WM_DRAWITEM and the control-colour messages back to the control whose window they name. Sizing
 * moves controls by their anchors against the design client area, activation returns the focus to
 * the remembered control, and closing and minimising go to the host.
 */
#include "winui/Form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "winui/Font.h"
#include "winui/Text.h"
#include "winui/WindowClass.h"

namespace winui {

namespace {

constexpr wchar_t kFormClass[] = L"TForm";
constexpr int kFirstControlId = 100;  // clear of IDOK/IDCANCEL, which dialog keys send
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                             WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;

}  // namespace

TForm::TForm(TFormHost& host) : host_(host) {}

TForm::~TForm() {
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
  if (font_ != nullptr) DeleteObject(font_);
}

void TForm::Create(CreateArgs args) {
  if (handle_ != nullptr) return;
  Caption = std::move(args.caption);
  Left = args.place.left;
  Top = args.place.top;
  Width = args.place.width;
  Height = args.place.height;
  ClientWidth = args.clientWidth;
  ClientHeight = args.clientHeight;
  OnCreate = std::move(args.onCreate);
  font_ = CreateProgramFont(args.fontName, args.fontHeight, args.fontCharset);

  // The outer size keeps the design client area, whatever frame this
  // system draws: the controls and their anchors were laid out in that area.
  RECT place = {Left, Top, Left + Width, Top + Height};
  // Example: a design client area of 300 x 200 is grown by this system's caption and frame, and
  // that outer size is used. Without both client sizes, the designed Width and Height are used as
  // they are.
  if (ClientWidth > 0 && ClientHeight > 0) {
    RECT frame = {0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    place.right = Left + frame.right - frame.left;
    place.bottom = Top + frame.bottom - frame.top;
  }
  const std::wstring caption = WideFromProgramText(Caption);
  const TWindowClass formClass = {
      kFormClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1))};
  // A failed creation throws, leaving the font made above for the destructor to free.
  if (CreateOwnWindow(*this, formClass, kFormExStyle, caption.c_str(), kFormStyle, place,
                      host_.OwnerWindow()) == nullptr)
    throw std::runtime_error("Error creating window");
  // No icon of its own: the form shows the host's (the big one only, as the
  // taskbar entry; its caption shows the scaled copy).
  if (host_.Icon() != nullptr)
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host_.Icon()));
}

// Sets the children's z order, which dialog navigation and DialogChar walk. Controls with TabOrder
// 0 or more come first, by ascending TabOrder, then those with -1 in the order they were added:
// TabOrders -1, 2, 0 give 0, 2, -1. Controls without a window are skipped.
void TForm::UpdateTabOrder() {
  std::vector<TWinControl*> order = controls_;
  std::stable_sort(order.begin(), order.end(), [](const TWinControl* a, const TWinControl* b) {
    const bool aTab = a->TabOrder >= 0, bTab = b->TabOrder >= 0;
    if (aTab != bTab) return aTab;
    return aTab && a->TabOrder < b->TabOrder;
  });
  HWND after = HWND_TOP;
  for (TWinControl* control : order) {
    if (control->Handle() == nullptr) continue;
    SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control->Handle();
  }
}

void TForm::Close() { host_.CloseRequested(*this); }

bool TForm::DialogChar(wchar_t character) {
  // Tab order first, then the labels: the order of the windows.
  for (HWND child = GetWindow(handle_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    TWinControl* control = FindControl(child);
    if (control != nullptr && IsWindowVisible(child) && IsWindowEnabled(child) &&
        control->DialogChar(character))
      return true;
  }
  return false;
}

TWinControl* TForm::FindControl(HWND window) const {
  if (window == nullptr) return nullptr;
  for (TWinControl* control : controls_)
    if (control->Handle() == window) return control;
  return nullptr;
}

// The id is 100 plus the control's index in controls_, so the third control added gets 102; it
// follows the order of the AddControl calls.
int TForm::ControlId(const TWinControl& control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  return kFirstControlId + static_cast<int>(found - controls_.begin());
}

void TForm::AddControl(TWinControl& control) { controls_.push_back(&control); }

void TForm::RemoveControl(TWinControl& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  // Forgets a removed active control, so FocusActiveControl never reaches through a pointer to it.
  if (activeControl_ == &control) activeControl_ = nullptr;
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_DRAWITEM: return OnDrawItem(wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return OnControlColour(message, wParam, lParam);
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_ACTIVATE: return OnActivate(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_CLOSE: return OnClose(wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(wParam, lParam);
    case WM_NEXTDLGCTL: return OnNextDialogControl(wParam, lParam);
    default: return DefaultHandler(message, wParam, lParam);
  }
}

LRESULT TForm::OnCommand(WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(reinterpret_cast<HWND>(lParam));
  // Dialog keys send IDOK/IDCANCEL with the focused control as lParam: only
  // a command carrying the control's own id is the control's.
  if (control != nullptr && LOWORD(wParam) == ControlId(*control) &&
      SendMessageW(control->Handle(), CN_COMMAND, wParam, lParam) != 0)
    return 0;
  // A command from no known control, one with another id, or one the control leaves unhandled
  // (CN_COMMAND returning 0) goes to the default handling.
  return DefaultHandler(WM_COMMAND, wParam, lParam);
}

LRESULT TForm::OnDrawItem(WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  TWinControl* control = item != nullptr ? FindControl(item->hwndItem) : nullptr;
  // A control that drew its item answers TRUE; any other item falls through to the default
  // handling.
  if (control != nullptr && control->ParentDrawItem(*item)) return TRUE;
  return DefaultHandler(WM_DRAWITEM, wParam, lParam);
}

LRESULT TForm::OnControlColour(UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(reinterpret_cast<HWND>(lParam));
  if (control != nullptr) {
    if (HBRUSH brush = control->ParentControlColour(reinterpret_cast<HDC>(wParam)))
      return reinterpret_cast<LRESULT>(brush);
  }
  return DefaultHandler(message, wParam, lParam);
}

LRESULT TForm::OnSize(WPARAM wParam, LPARAM lParam) {
  // Anchors are applied only when a design client size exists, and never while the form is
  // minimised. LOWORD and HIWORD give the new client width and height.
  if (wParam != SIZE_MINIMIZED && ClientWidth > 0 && ClientHeight > 0) {
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    for (TWinControl* control : controls_)
      control->ApplyAnchors(width, height, ClientWidth, ClientHeight);
  }
  return DefaultHandler(WM_SIZE, wParam, lParam);
}

LRESULT TForm::OnActivate(WPARAM wParam, LPARAM lParam) {
  // A nonzero high word means the form is minimised, so the focus is restored only when a form
  // that is not minimised is activated.
  if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
    // Not the default, which focuses the form itself: the focus goes back to
    // the control that had it, or the first time to the first in tab order.
    FocusActiveControl();
    return 0;
  }
  return DefaultHandler(WM_ACTIVATE, wParam, lParam);
}

LRESULT TForm::OnSetFocus(WPARAM, LPARAM) {
  FocusActiveControl();
  return 0;
}

LRESULT TForm::OnClose(WPARAM, LPARAM) {
  Close();
  return 0;
}

LRESULT TForm::OnSysCommand(WPARAM wParam, LPARAM lParam) {
  // The host decides what minimising means (for the main form: the
  // application goes to its taskbar entry).
  if ((wParam & 0xFFF0) == SC_MINIMIZE) {
    host_.MinimizeRequested(*this);
    return 0;
  }
  return DefaultHandler(WM_SYSCOMMAND, wParam, lParam);
}

LRESULT TForm::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
  HWND next = nullptr;
  // A nonzero low word of lParam makes wParam the window to focus. Otherwise wParam picks the
  // direction from the focused window: nonzero means the previous tab stop.
  if (LOWORD(lParam) != 0)
    next = reinterpret_cast<HWND>(wParam);
  else
    next = GetNextDlgTabItem(handle_, GetFocus(), wParam != 0);
  if (next != nullptr) SetFocus(next);
  return 0;
}

void TForm::FocusActiveControl() {
  HWND target = activeControl_ != nullptr ? activeControl_->Handle() : nullptr;
  // A remembered control that is gone, hidden or disabled gives way to the first tab stop. If none
  // is found, the focus is left alone.
  if (target == nullptr || !IsWindowVisible(target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (target != nullptr) SetFocus(target);
}

}  // namespace winui
