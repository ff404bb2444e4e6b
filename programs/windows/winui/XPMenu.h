#pragma once
// XPMenu1's component: the flat look of the form's edit boxes and button.
// The edit boxes get a flat one-pixel frame in place of the sunken edge,
// tinted with the highlight colour while the mouse is over the box or it has
// the focus. The button is flat with a rounded edge on a face lighter than
// the button face; its picture is dimmed by DimLevel while the button is
// idle and in full colour with a small shadow while the mouse is over it or
// it has just gained the focus; pressed, its shading is reversed.
//
// Settings that concern menus, bars and containers are kept as given; the
// form has none of those, so they show nowhere. It paints through the
// controls' painter interface and knows them only by the kind of painting
// they ask for.

#include <windows.h>

#include <cstdint>
#include <string>

#include "winui/Component.h"
#include "winui/Painter.h"

namespace winui {

class TForm;

// A colour: an RGB value, or with the top bit set a system colour index.
using TColor = std::uint32_t;
inline constexpr TColor kSystemColour = 0x80000000u;
inline constexpr TColor clBtnFace = kSystemColour | COLOR_BTNFACE;
inline constexpr TColor clHighlight = kSystemColour | COLOR_HIGHLIGHT;
inline constexpr TColor clMenuText = kSystemColour | COLOR_MENUTEXT;
inline constexpr TColor clInactiveCaption = kSystemColour | COLOR_INACTIVECAPTION;
inline constexpr TColor clWindowText = kSystemColour | COLOR_WINDOWTEXT;
COLORREF ColorToRGB(TColor colour);

enum TXPControl : unsigned {
  xcMainMenu = 1u << 0,
  xcPopupMenu = 1u << 1,
  xcToolbar = 1u << 2,
  xcControlbar = 1u << 3,
  xcCombo = 1u << 4,
  xcEdit = 1u << 5,
  xcMaskEdit = 1u << 6,
  xcMemo = 1u << 7,
  xcRichEdit = 1u << 8,
  xcCheckBox = 1u << 9,
  xcRadioButton = 1u << 10,
  xcButton = 1u << 11,
  xcBitBtn = 1u << 12,
  xcSpeedButton = 1u << 13,
  xcPanel = 1u << 14,
  xcGroupBox = 1u << 15,
  xcAllControls = (1u << 16) - 1
};
enum TXPContainer : unsigned {
  xccForm = 1u << 0,
  xccFrame = 1u << 1,
  xccToolbar = 1u << 2,
  xccCoolbar = 1u << 3,
  xccControlbar = 1u << 4,
  xccPanel = 1u << 5,
  xccScrollBox = 1u << 6,
  xccGroupBox = 1u << 7,
  xccTabSheet = 1u << 8,
  xccPageScroller = 1u << 9,
  xccAllContainers = (1u << 10) - 1
};

class TXPMenu : public TComponent, public IControlPainter {
 public:
  explicit TXPMenu(TForm& owner) : owner_(owner) {}
  ~TXPMenu() override;

  int DimLevel = 30;
  int GrayLevel = 10;
  std::string FontName = "Tahoma";
  int FontHeight = -11;
  BYTE FontCharset = DEFAULT_CHARSET;
  TColor FontColor = clMenuText;
  TColor Color = clBtnFace;
  bool DrawMenuBar = false;
  TColor IconBackColor = clBtnFace;
  TColor MenuBarColor = clBtnFace;
  TColor SelectColor = clHighlight;
  TColor SelectBorderColor = clHighlight;
  TColor SelectFontColor = clMenuText;
  TColor DisabledColor = clInactiveCaption;
  TColor SeparatorColor = clBtnFace;
  TColor CheckedColor = clHighlight;
  int IconWidth = 24;
  bool DrawSelect = true;
  bool UseSystemColors = true;
  bool UseDimColor = false;
  bool OverrideOwnerDraw = false;
  bool Gradient = false;
  bool FlatMenu = false;
  bool AutoDetect = true;
  unsigned XPContainers = xccAllContainers;
  unsigned XPControls = xcAllControls;

  // Restyles (or gives back) the form's controls that exist now.
  void SetActive(bool active);
  bool Active() const { return active_; }

  // IControlPainter
  void PaintEditFrame(HWND edit, bool hot) const override;
  void PaintButton(const IButtonFace& face, const DRAWITEMSTRUCT& item, bool hot) const override;

 private:
  void Apply(bool active);

  TForm& owner_;
  bool active_ = false;
};

}  // namespace winui
