#pragma once
// The base of the windowed controls on a form (label, edit box, button): the
// child window, its place and anchors, its text, its hint, and the messages
// the form hands back to it (commands, owner drawing, colours, dialog
// characters) so that a control's behaviour lives with the control.

#include <windows.h>

#include <string>
#include <string_view>

#include "winui/Component.h"

namespace winui {

class TForm;

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// A WM_COMMAND that the form passes back to the control it concerns, so
// that the control's handler runs inside the control's own procedure (and
// an error from it is reported with the control as sender).
inline constexpr UINT CN_COMMAND = 0xBC00 + WM_COMMAND;

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TForm& owner);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }
  TForm& Owner() const { return owner_; }

  // Place in the form's client area, as designed; anchors keep the distances
  // to the edges of the form's design client area.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  unsigned Anchors = akLeft | akTop;
  int TabOrder = -1;  // -1: takes no focus (labels)
  std::string Hint;   // code page 936; shown when ShowHint is true
  bool ShowHint = true;

  // The designed place, before the window is made.
  void SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
  }

  // Makes the window (the form's child), once.
  void CreateHandle();

  // The window's text, code page 936.
  std::string Text() const;
  void SetText(std::string_view text);

  // Moves the control to follow the form's client area (anchors).
  void ApplyAnchors(int clientWidth, int clientHeight, int designWidth, int designHeight);

  // Messages from the form about this control. Return true when handled.
  virtual bool ParentCommand(WORD /*notification*/) { return false; }
  virtual bool ParentDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  virtual HBRUSH ParentControlColour(HDC /*dc*/) { return nullptr; }
  // A character that may be this control's mnemonic; true when it acted.
  virtual bool DialogChar(wchar_t /*character*/) { return false; }

  bool MouseInControl() const { return mouseInControl_; }

 protected:
  // What CreateHandle makes: class, styles and the control's own set-up.
  virtual const wchar_t* ClassName() const = 0;
  virtual DWORD Style() const = 0;
  virtual DWORD ExStyle() const { return 0; }
  virtual void Created() {}

  // The subclass procedure's body; DefaultHandler runs the stock control.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
  // Called when the mouse enters or leaves the control.
  virtual void MouseHoverChanged() {}

  // The mnemonic of a caption ("转换(&C)" -> 'C'), upper case; 0 if none.
  static wchar_t Mnemonic(std::string_view caption);
  static bool MatchesMnemonic(std::string_view caption, wchar_t character);

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void TrackMouse();

  TForm& owner_;
  HWND handle_ = nullptr;
  WNDPROC stockProc_ = nullptr;  // the stock control's own procedure
  bool mouseInControl_ = false;
  std::string creationText_;
};

}  // namespace winui
