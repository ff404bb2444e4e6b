#pragma once
// A form: a top-level window of the program's own class, owned by the
// application window (so it has no taskbar button of its own), holding
// controls. The C++ object is bound to its window at WM_NCCREATE; the window
// procedure then reads like a table of contents, one OnXxx per message.
// The form hands commands, owner drawing and colours back to the control
// they concern, keeps the controls anchored when it is resized, and keeps
// track of the control that has the focus, so that activation gives the
// focus back to it (or, the first time, to the first control in tab order).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "winui/Component.h"

namespace winui {

class TWinControl;

class TForm : public TComponent {
 public:
  TForm();
  ~TForm() override;

  HWND Handle() const { return handle_; }

  // Settings, applied by CreateHandle.
  std::string Caption;  // code page 936
  int Left = 0;
  int Top = 0;
  int Width = 0;  // outer size as designed, frame and caption included
  int Height = 0;
  int ClientWidth = 0;   // client area at design time; the anchors keep their
  int ClientHeight = 0;  // distances to its edges, and the window is sized to keep it
  std::string FontName;  // code page 936
  int FontHeight = -12;
  BYTE FontCharset = DEFAULT_CHARSET;

  std::function<void(TComponent* sender)> OnCreate;

  // Makes the window (hidden) with the settings above.
  void CreateHandle();
  HFONT Font() const { return font_; }

  // Orders the controls' windows: those with a tab order first, by tab
  // order, then the others, so that z-order and tab order agree.
  void UpdateTabOrder();

  // Runs OnCreate, as the form's last step of creation.
  void DoCreate() {
    if (OnCreate) OnCreate(this);
  }

  // Closing the main form ends the application; any other form is hidden.
  void Close();

  // Offers a character to the controls as a mnemonic (Alt+letter, or a
  // letter while a control that takes no characters has the focus).
  bool DialogChar(wchar_t character);

  // The focus bookkeeping: a control calls FocusEntered when it gets the
  // focus; it is an entry (a different control than before) when the
  // previously active control was another one.
  bool IsEntering(const TWinControl& control) const { return activeControl_ != &control; }
  void FocusEntered(TWinControl& control) { activeControl_ = &control; }
  TWinControl* ActiveControl() const { return activeControl_; }

  const std::vector<TWinControl*>& Controls() const { return controls_; }
  TWinControl* FindControl(HWND window) const;
  int ControlId(const TWinControl& control) const;
  void AddControl(TWinControl& control);
  void RemoveControl(TWinControl& control);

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
  TComponent* ErrorSender() { return this; }
  void FocusActiveControl();

  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<TWinControl*> controls_;
  TWinControl* activeControl_ = nullptr;
};

}  // namespace winui
