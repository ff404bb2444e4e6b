#pragma once
// A form: a top-level window of the program's own class, owned by the
// window its host names (the application window, so the form has no taskbar
// button of its own), holding controls. The C++ object is bound to its
// window at WM_NCCREATE; the window procedure then reads like a table of
// contents, one OnXxx per message. The form hands commands, owner drawing
// and colours back to the control they concern, keeps the controls anchored
// when it is resized, and keeps track of the control that has the focus, so
// that activation gives the focus back to it (or, the first time, to the
// first control in tab order).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "winui/Component.h"
#include "winui/Control.h"
#include "winui/Host.h"

namespace winui {

class TForm : public TComponent, public TControlParent {
 public:
  explicit TForm(TFormHost& host);
  ~TForm() override;

  struct CreateArgs {
    std::string caption{};   // code page 936
    TPlace place{};          // outer place as designed, frame and caption included
    int clientWidth = 0;     // client area at design time; the anchors keep their distances
    int clientHeight = 0;    // to its edges, and the window is sized to keep it
    std::string fontName{};  // code page 936; every control uses this font
    int fontHeight = -12;
    BYTE fontCharset = DEFAULT_CHARSET;
    std::function<void(TComponent* sender)> onCreate{};
  };
  // Makes the window (hidden), once.
  void Create(CreateArgs args);

  // As made.
  std::string Caption;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  std::function<void(TComponent* sender)> OnCreate;

  TFormHost& Host() const { return host_; }

  // TControlParent
  HWND Handle() const override { return handle_; }
  HFONT Font() const override { return font_; }
  IErrorReporter& Reporter() override { return host_.Reporter(); }
  THintController& Hints() override { return host_.Hints(); }

  // Orders the controls' windows: those with a tab order first, by tab
  // order, then the others, so that z-order and tab order agree.
  void UpdateTabOrder();

  // Runs OnCreate, as the form's last step of creation.
  void DoCreate() {
    if (OnCreate) OnCreate(this);
  }

  // Asks the host to close the form (closing the main form ends the application).
  void Close();

  // Offers a character to the controls as a mnemonic (Alt+letter, or a
  // letter while a control that takes no characters has the focus).
  bool DialogChar(wchar_t character);

  // The focus bookkeeping: a control calls FocusEntered when it gets the
  // focus; it is an entry (a different control than before) when the
  // previously active control was another one.
  bool IsEntering(const TWinControl& control) const override { return activeControl_ != &control; }
  void FocusEntered(TWinControl& control) override { activeControl_ = &control; }
  TWinControl* ActiveControl() const { return activeControl_; }

  const std::vector<TWinControl*>& Controls() const { return controls_; }
  TWinControl* FindControl(HWND window) const;
  int ControlId(const TWinControl& control) const override;
  void AddControl(TWinControl& control) override;
  void RemoveControl(TWinControl& control) override;

 protected:
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
  }

  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnControlColour(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnSize(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
  LRESULT OnClose(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNextDialogControl(WPARAM wParam, LPARAM lParam);

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);
  void AttachWindow(HWND window) { handle_ = window; }
  IErrorReporter& ErrorReporter() { return host_.Reporter(); }
  TComponent* ErrorSender() { return this; }
  void FocusActiveControl();

  TFormHost& host_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<TWinControl*> controls_;
  TWinControl* activeControl_ = nullptr;
};

}  // namespace winui
