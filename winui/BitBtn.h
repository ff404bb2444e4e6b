#pragma once
// A push button with a 16 x 16 picture left of its caption, the two centred
// together with 4 pixels between them. The picture's lower-left pixel gives
// its transparent colour. The button is owner-drawn: plainly, or by the
// flat look when one is set.

#include <cstdint>
#include <functional>
#include <vector>

#include "winui/Control.h"

namespace winui {

class TXPMenu;

class TBitBtn : public TWinControl {
 public:
  using TWinControl::TWinControl;

  static constexpr int kGlyphSize = 16;
  int Spacing = 4;

  // Enter or Space with the focus, a click, or the accelerator.
  std::function<void(TComponent* sender)> OnClick;
  void Click();

  // Loads the picture from the program's bitmap resource `name`.
  void LoadGlyph(const wchar_t* name);
  bool HasGlyph() const { return !glyph_.empty(); }
  COLORREF TransparentColour() const { return transparent_; }

  // How the picture is drawn: as it is, lightened towards white by
  // `dimPercent`, or as a one-colour silhouette (its shadow).
  struct GlyphLook {
    int dimPercent = 0;
    bool silhouette = false;
    COLORREF silhouetteColour = 0;
  };
  void DrawGlyph(HDC dc, int x, int y, const GlyphLook& look) const;
  // Where the picture and the caption go in `bounds`, centred together.
  void LayOut(HDC dc, const RECT& bounds, POINT& glyphAt, RECT& captionRect) const;
  void DrawCaption(HDC dc, const RECT& captionRect, bool enabled) const;

  bool Pressed() const { return pressed_; }
  bool FreshFocus() const { return freshFocus_; }

  TXPMenu* FlatLook = nullptr;

  bool ParentCommand(WORD notification) override;
  bool ParentDrawItem(const DRAWITEMSTRUCT& item) override;
  bool DialogChar(wchar_t character) override;

 protected:
  const wchar_t* ClassName() const override { return L"BUTTON"; }
  DWORD Style() const override { return BS_OWNERDRAW | WS_TABSTOP; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void MouseHoverChanged() override;

 private:
  void DrawPlain(const DRAWITEMSTRUCT& item) const;

  std::vector<COLORREF> glyph_;  // kGlyphSize rows of kGlyphSize, top row first
  COLORREF transparent_ = 0;
  bool pressed_ = false;
  bool freshFocus_ = false;
};

}  // namespace winui
