#pragma once
// The application object: its title and icon on the program's one taskbar
// entry (a shown application window of zero size, which owns the main form,
// so the form itself has no taskbar button), creation of the main form, the
// message loop, the error display, and termination.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winui/Component.h"

namespace capsum {
class Exception;
}

namespace winui {

class TForm;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Makes the application window and loads the icon "MAINICON"; the
  // initialisation hook is left empty, so there is nothing else to do.
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);  // code page 936
  HWND Handle() const { return handle_; }
  HICON Icon() const { return icon_; }

  // Creates a form owned by the application; the first becomes the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    if (mainForm_ == nullptr) mainForm_ = reference;
    components_.push_back(std::move(form));
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the application and the main form as the launcher asks, then runs
  // the message loop until Terminate; hints are then switched off and the
  // forms destroyed.
  void Run();
  void ShowMainForm();
  // One message through the loop: hints, the form's mnemonics, the dialog
  // keys (IsDialogMessage), then translation and dispatch.
  void ProcessMessage(MSG& message);
  // Handles every message waiting, without blocking; false once terminated.
  bool ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Destroys the forms (and with them their controls), last created first.
  void DestroyComponents();

  void Minimize();
  void Restore();

  // The application-wide error display: releases the mouse capture; shows
  // nothing for EAbort; otherwise the error box (see ShowException).
  virtual void ReportError(const capsum::Exception& error, TComponent* sender);
  // The error box: the message with its full stop, captioned with the
  // title, MB_OK | MB_ICONERROR, owned by the application window, every
  // other window of the program disabled while it is open.
  void ShowException(const capsum::Exception& error);
  // A modal message box owned by the application window (text, caption: code page 936).
  int MessageBoxModal(std::string_view text, std::string_view caption, UINT flags);

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);
  void AttachWindow(HWND window) { handle_ = window; }
  TComponent* ErrorSender() { return this; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool PreTranslateDialogChar(const MSG& message);

  HWND handle_ = nullptr;
  HICON icon_ = nullptr;
  std::string title_;
  TForm* mainForm_ = nullptr;
  std::vector<std::unique_ptr<TForm>> components_;
  bool terminated_ = false;
  bool shown_ = false;
};

// The one application object, made by the program's main routine.
extern TApplication* Application;

}  // namespace winui
