#include "winui/Application.h"

#include <stdexcept>

#include "core/ErrorText.h"
#include "core/Errors.h"
#include "winui/Guard.h"
#include "winui/Locale.h"
#include "winui/MessageBox.h"
#include "winui/Text.h"
#include "winui/WindowClass.h"

namespace winui {

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";

bool IsMinimizeRequest(int show) {
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE ||
         show == SW_FORCEMINIMIZE;
}

BOOL CALLBACK DisableTaskWindow(HWND window, LPARAM list) {
  auto* disabled = reinterpret_cast<std::vector<HWND>*>(list);
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    disabled->push_back(window);
  }
  return TRUE;
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() {
  DestroyComponents();
  hints_.Cancel();
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
}

void TApplication::Initialize() {
  if (handle_ != nullptr) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  // The taskbar entry: a captioned, minimisable popup of zero size in the
  // middle of the screen. It carries the title and the icon.
  const std::wstring title = WideFromProgramText(title_);
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  // The icon comes by WM_SETICON alone, not also as the class's: Wine's X
  // driver converts a class icon for the window manager when it makes the
  // window and converts the window's own again, some 2 ms for nothing.
  TWindowClass applicationClass;
  applicationClass.name = kApplicationClass;
  if (CreateOwnWindow(*this, applicationClass, 0, title.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                      RECT{x, y, x, y}, nullptr) == nullptr)
    throw std::runtime_error("Error creating the application window");
  if (icon_ != nullptr) {
    // One image serves both sizes; the small one is its scaled copy, which
    // Windows makes itself. A second WM_SETICON would only hand the same
    // picture to the window manager again (under Wine, a costly exchange).
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  }
}

void TApplication::SetTitle(std::string_view title) {
  title_ = std::string(title);
  if (handle_ != nullptr) {
    const std::wstring wide = WideFromProgramText(title_);
    SetWindowTextW(handle_, wide.c_str());
  }
}

void TApplication::Run() {
  ShowMainForm();
  while (!terminated_) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    ProcessMessage(message);
  }
  hints_.Cancel();
  // The taskbar entry's window goes first: Windows destroys the windows it
  // owns before it (the main form with its controls, the hint window), all in
  // one call. Under Wine that saves every exit some 3 ms against destroying
  // the form first, which makes Wine hand the activation to the taskbar
  // entry's window just before that one goes too. The forms' objects follow.
  if (handle_ != nullptr) DestroyWindow(handle_);
  DestroyComponents();
}

void TApplication::ShowMainForm() {
  if (shown_ || mainForm_ == nullptr) return;
  shown_ = true;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
  if (handle_ != nullptr)
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  HWND form = mainForm_->Handle();
  if (IsMinimizeRequest(show)) {
    Minimize();
    return;
  }
  ShowWindow(form, show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(form);
  SetForegroundWindow(form);
}

bool TApplication::PreTranslateDialogChar(const MSG& message) {
  if (mainForm_ == nullptr || message.hwnd == nullptr) return false;
  TForm* form = mainForm_;
  if (GetAncestor(message.hwnd, GA_ROOT) != form->Handle()) return false;
  switch (message.message) {
    case WM_SYSCHAR:
      // Alt+letter: the control with that mnemonic acts itself. A button is
      // pressed where the focus is, not focused first as the stock dialog
      // handling would.
      return form->DialogChar(static_cast<wchar_t>(message.wParam));
    case WM_CHAR: {
      // A letter typed on a control that takes no characters (the button)
      // acts as its Alt+letter.
      if (form->FindControl(message.hwnd) == nullptr) return false;
      const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                        reinterpret_cast<LPARAM>(&message));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
      return form->DialogChar(static_cast<wchar_t>(message.wParam));
    }
    case WM_KEYDOWN: {
      // Enter presses the button that has the focus (the form has no default button).
      if (message.wParam != VK_RETURN || form->FindControl(message.hwnd) == nullptr) return false;
      const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                        reinterpret_cast<LPARAM>(&message));
      if (!(code & DLGC_BUTTON)) return false;
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      return true;
    }
    default: return false;
  }
}

void TApplication::ProcessMessage(MSG& message) {
  FeedHints(hints_, message);
  Guarded(*this, this, 0, [&]() -> LRESULT {
    if (PreTranslateDialogChar(message)) return 0;
    if (mainForm_ != nullptr && mainForm_->Handle() != nullptr && message.hwnd != nullptr &&
        GetAncestor(message.hwnd, GA_ROOT) == mainForm_->Handle() &&
        IsDialogMessageW(mainForm_->Handle(), &message))
      return 0;
    TranslateMessage(&message);
    return DispatchMessageW(&message);
  });
}

bool TApplication::ProcessMessages() {
  MSG message;
  while (!terminated_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    ProcessMessage(message);
  }
  return !terminated_;
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<TForm> form = std::move(components_.back());
    components_.pop_back();
    if (form.get() == mainForm_) mainForm_ = nullptr;
  }
}

void TApplication::Minimize() {
  if (mainForm_ != nullptr && mainForm_->Handle() != nullptr)
    ShowWindow(mainForm_->Handle(), SW_HIDE);
  if (handle_ != nullptr) ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore() {
  if (handle_ != nullptr && IsIconic(handle_)) ShowWindow(handle_, SW_RESTORE);
  if (mainForm_ != nullptr && mainForm_->Handle() != nullptr) {
    ShowWindow(mainForm_->Handle(), SW_SHOW);
    SetForegroundWindow(mainForm_->Handle());
  }
}

void TApplication::CloseRequested(TForm& form) {
  if (&form == mainForm_)
    Terminate();
  else if (form.Handle() != nullptr)
    ShowWindow(form.Handle(), SW_HIDE);
}

void TApplication::MinimizeRequested(TForm& form) {
  if (&form == mainForm_)
    Minimize();
  else if (form.Handle() != nullptr)
    ShowWindow(form.Handle(), SW_MINIMIZE);
}

void TApplication::Start(HintTimer timer, unsigned milliseconds) {
  if (handle_ != nullptr) SetTimer(handle_, static_cast<UINT_PTR>(timer), milliseconds, nullptr);
}

void TApplication::Stop(HintTimer timer) {
  if (handle_ != nullptr) KillTimer(handle_, static_cast<UINT_PTR>(timer));
}

void TApplication::ReportError(const capsum::Exception& error, TComponent* /*sender*/) {
  // A button whose handler failed while it was being clicked would stay pressed.
  if (GetCapture() != nullptr) ReleaseCapture();
  if (dynamic_cast<const capsum::EAbort*>(&error) != nullptr) return;
  ShowException(error);
}

void TApplication::ShowException(const capsum::Exception& error) {
  MessageBoxModal(capsum::CompleteErrorMessage(error.Message()), title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBoxModal(std::string_view text, std::string_view caption, UINT flags) {
  HWND active = GetActiveWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), &DisableTaskWindow, reinterpret_cast<LPARAM>(&disabled));
  int result = 0;
  try {
    result = ShowMessageBox(handle_, text, caption, flags);
  } catch (...) {
    for (HWND window : disabled) EnableWindow(window, TRUE);
    throw;
  }
  for (HWND window : disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
  return result;
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND form = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  switch (message) {
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        case SC_CLOSE: break;  // as WM_CLOSE below
        default: return DefWindowProcW(handle_, message, wParam, lParam);
      }
      [[fallthrough]];
    case WM_CLOSE:
      if (mainForm_ != nullptr)
        mainForm_->Close();
      else
        Terminate();
      return 0;
    case WM_SETFOCUS:
      // The taskbar entry was activated: the main form takes over.
      if (form != nullptr && IsWindowVisible(form) && IsWindowEnabled(form)) {
        SetActiveWindow(form);
        return 0;
      }
      break;
    case WM_SETTINGCHANGE:
      if (IsRegionalSettingsChange(reinterpret_cast<const wchar_t*>(lParam)))
        ReloadDecimalSeparator();
      break;
    case WM_TIMER:
      if (wParam == static_cast<WPARAM>(HintTimer::kShow) ||
          wParam == static_cast<WPARAM>(HintTimer::kHide)) {
        hints_.TimerFired(static_cast<HintTimer>(wParam));
        return 0;
      }
      break;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (wParam) Terminate();
      return 0;
    default: break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace winui
