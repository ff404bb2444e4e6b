#pragma once
// A push button with a 16 x 16 picture left of its caption, the two centred
// together with 4 pixels between them. The picture's lower-left pixel gives
// its transparent colour. The button is owner-drawn: plainly, or by the
// painter when one is set, to which it hands its face.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winui/Control.h"

namespace winui {

class TBitBtn : public TWinControl, public IButtonFace {
 public:
  using TWinControl::TWinControl;

  static constexpr int kGlyphSize = 16;

  using ClickHandler = std::function<void(TComponent* sender)>;

  struct CreateArgs {
    TPlace place{};
    unsigned anchors = akLeft | akTop;
    int tabOrder = -1;
    std::string text{};  // code page 936
    std::string hint{};  // code page 936
    bool showHint = true;
    const wchar_t* glyph = nullptr;  // the program's bitmap resource, if any
    int spacing = 4;
    ClickHandler onClick{};
  };
  // Makes the button, once.
  void Create(CreateArgs args);

  int Spacing = 4;
  // Enter or Space with the focus, a click, or the accelerator.
  ClickHandler OnClick;
  void Click();

  bool HasGlyph() const { return !glyph_.empty(); }
  COLORREF TransparentColour() const { return transparent_; }

  // IButtonFace
  void LayOut(HDC dc, const RECT& bounds, POINT& glyphAt, RECT& captionRect) const override;
  void DrawGlyph(HDC dc, int x, int y, const TGlyphLook& look) const override;
  void DrawCaption(HDC dc, const RECT& captionRect, bool enabled) const override;

  bool Pressed() const { return pressed_; }
  bool FreshFocus() const { return freshFocus_; }

  TPaintKind PaintKind() const override { return TPaintKind::kButton; }
  bool ParentCommand(WORD notification) override;
  bool ParentDrawItem(const DRAWITEMSTRUCT& item) override;
  bool DialogChar(wchar_t character) override;

 protected:
  const wchar_t* ClassName() const override { return L"BUTTON"; }
  DWORD Style() const override { return BS_OWNERDRAW | WS_TABSTOP; }
  void Created() override;
  long AccessibleRole() const override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void MouseHoverChanged() override;
  void Repaint() override;

 private:
  void LoadGlyph(const wchar_t* name);
  void DrawPlain(const DRAWITEMSTRUCT& item) const;

  std::vector<COLORREF> glyph_;  // kGlyphSize rows of kGlyphSize, top row first
  COLORREF transparent_ = 0;
  bool pressed_ = false;
  bool freshFocus_ = false;
};

}  // namespace winui
