#pragma once
// The application object: its title and icon on the program's one taskbar
// entry (a shown application window of zero size, which owns the main form,
// so the form itself has no taskbar button), creation of the main form, the
// message loop, the hints, the error display, and termination. It sits at
// the top of the layer: the parts below reach it only through the
// interfaces it hands them (TFormHost, IErrorReporter, the hint timers).

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winui/Component.h"
#include "winui/Form.h"
#include "winui/HintController.h"
#include "winui/HintInput.h"
#include "winui/Host.h"

namespace winui {

class TApplication : public TComponent,
                     public TFormHost,
                     public IErrorReporter,
                     private IHintTimers {
 public:
  TApplication();
  ~TApplication() override;

  // Makes the application window and loads the icon "MAINICON"; the
  // initialisation hook is left empty, so there is nothing else to do.
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);  // code page 936
  HWND Handle() const { return handle_; }

  // Creates a form owned by the application; the first becomes the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(static_cast<TFormHost&>(*this));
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

  // TFormHost: the application window owns the forms; closing the main form
  // ends the application, minimising it minimises the application.
  HWND OwnerWindow() const override { return handle_; }
  HICON Icon() const override { return icon_; }
  IErrorReporter& Reporter() override { return *this; }
  THintController& Hints() override { return hints_; }
  void CloseRequested(TForm& form) override;
  void MinimizeRequested(TForm& form) override;

  // The application-wide error display: releases the mouse capture; shows
  // nothing for EAbort; otherwise the error box (see ShowException).
  void ReportError(const capsum::Exception& error, TComponent* sender) override;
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
  IErrorReporter& ErrorReporter() { return *this; }
  TComponent* ErrorSender() { return this; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool PreTranslateDialogChar(const MSG& message);

  // IHintTimers: the hint controller's timers run on the application window.
  void Start(HintTimer timer, unsigned milliseconds) override;
  void Stop(HintTimer timer) override;

  TWin32HintDesktop hintDesktop_;
  THintController hints_{*this, hintDesktop_};
  HWND handle_ = nullptr;
  HICON icon_ = nullptr;
  std::string title_;
  TForm* mainForm_ = nullptr;
  std::vector<std::unique_ptr<TForm>> components_;
  bool terminated_ = false;
  bool shown_ = false;
};

}  // namespace winui
