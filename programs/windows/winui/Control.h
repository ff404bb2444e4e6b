#pragma once
// The base of the windowed controls on a form (label, edit box, button): the
// child window, its place and anchors, its caption, its hint, the painter
// that gives it the flat look, and the messages the form hands back to it
// (commands, owner drawing, colours, dialog characters) so that a control's
// behaviour lives with the control. A control reaches the window it lives on
// only through TControlParent, declared here.

#include <windows.h>

#include <string>
#include <string_view>

#include "winui/Component.h"
#include "winui/Host.h"
#include "winui/Painter.h"

namespace winui {

class TWinControl;

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// A place in the parent's client area, in pixels, as designed.
struct TPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What a control needs of the window it lives on (a form).
class TControlParent {
 public:
  virtual HWND Handle() const = 0;
  virtual HFONT Font() const = 0;
  virtual IErrorReporter& Reporter() = 0;
  virtual THintController& Hints() = 0;
  virtual void AddControl(TWinControl& control) = 0;
  virtual void RemoveControl(TWinControl& control) = 0;
  virtual int ControlId(const TWinControl& control) const = 0;
  // The focus bookkeeping: a control calls FocusEntered when it gets the
  // focus; it is an entry when the previously active control was another one.
  virtual bool IsEntering(const TWinControl& control) const = 0;
  virtual void FocusEntered(TWinControl& control) = 0;

 protected:
  ~TControlParent() = default;
};

// A WM_COMMAND that the form passes back to the control it concerns, so
// that the control's handler runs inside the control's own procedure (and
// an error from it is reported with the control as sender).
inline constexpr UINT CN_COMMAND = 0xBC00 + WM_COMMAND;

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TControlParent& parent);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }
  TControlParent& Parent() const { return parent_; }

  // As made (see the controls' CreateArgs); anchors keep the distances to
  // the edges of the form's design client area.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  unsigned Anchors = akLeft | akTop;
  int TabOrder = -1;  // -1: takes no focus (labels)
  std::string Hint;   // code page 936; shown when ShowHint is true
  bool ShowHint = true;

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

  // The flat look: what kind of painting the control asks for, and the
  // painter that does it (nullptr: Windows' own look).
  virtual TPaintKind PaintKind() const { return TPaintKind::kNone; }
  void SetPainter(const IControlPainter* painter);

  // What a screen reader hears for this control: its name after a caption
  // ("金额(&J):" names it 金额, with the shortcut Alt+J).
  void NameAfter(std::wstring_view caption);
  const std::wstring& AccessibleName() const { return accessibleName_; }
  const std::wstring& AccessibleShortcut() const { return accessibleShortcut_; }

  bool MouseInControl() const { return mouseInControl_; }

 protected:
  // What every control is made with; the controls' CreateArgs carry it.
  struct TCommonArgs {
    TPlace place;
    unsigned anchors;
    int tabOrder;
    std::string_view text;
    std::string_view hint;
    bool showHint;
  };
  // Makes the window (the parent's child), once, and registers its hint.
  void CreateHandle(const TCommonArgs& args);

  // What CreateHandle makes: class, styles and the control's own set-up.
  virtual const wchar_t* ClassName() const = 0;
  virtual DWORD Style() const = 0;
  virtual DWORD ExStyle() const { return 0; }
  virtual void Created() {}
  // The role a screen reader announces (ROLE_SYSTEM_*); 0: Windows' own answer.
  virtual long AccessibleRole() const { return 0; }

  // The subclass procedure's body; DefaultHandler runs the stock control.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
  // Called when the mouse enters or leaves the control.
  virtual void MouseHoverChanged() {}
  // Draws the control again (its painter changed).
  virtual void Repaint() {}
  const IControlPainter* Painter() const { return painter_; }

  // The caption as Windows shows it (UTF-16, converted once) and its
  // mnemonic ("转换(&C)" -> 'C', upper case; 0 if none).
  const std::wstring& Caption() const { return caption_; }
  bool MatchesMnemonic(wchar_t character) const;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void TrackMouse();
  // True when the window has a frame, scroll bars or a caption around its client area.
  bool HasNonClientArea() const;
  void WindowGone();
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);

  TControlParent& parent_;
  HWND handle_ = nullptr;
  WNDPROC stockProc_ = nullptr;  // the stock control's own procedure
  const IControlPainter* painter_ = nullptr;
  bool mouseInControl_ = false;
  std::wstring caption_;
  wchar_t mnemonic_ = 0;
  std::wstring accessibleName_;
  std::wstring accessibleShortcut_;
};

}  // namespace winui
