/*
 * Paints the flat look of a form's edit frames and buttons. SetActive hands this object to the
 * matching controls as their painter, or takes it back, and those controls then call
 * PaintEditFrame and PaintButton. Colours are TColor values, resolved at paint time through
 * ColorToRGB, so system colours follow the current theme.
 */
#include "winui/XPMenu.h"

#include "winui/Form.h"

namespace winui {

namespace {

// Each channel moves percent of the way from `from` to `to`, using integer division. For example,
// 240 toward 255 at 50 gives 240 + 15*50/100 = 247.
COLORREF Blend(COLORREF from, COLORREF to, int percent) {
  auto mix = [percent](int a, int b) { return static_cast<BYTE>(a + (b - a) * percent / 100); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle in the background colour. It leaves
// that colour set on the DC.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// Draws a one-pixel border. The brush is made and deleted on each call.
void Frame(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

// With the top bit set, the low byte is a system colour index. For example, clHighlight gives
// GetSysColor(COLOR_HIGHLIGHT). Any other value is used as an RGB value.
COLORREF ColorToRGB(TColor colour) {
  if (colour & kSystemColour) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour);
}

// Gives the painter back so that no control is left pointing at a destroyed object.
TXPMenu::~TXPMenu() {
  if (active_) Apply(false);
}

void TXPMenu::SetActive(bool active) {
  // Setting the same value again does nothing, so Apply never runs twice in a row for one state.
  if (active == active_) return;
  active_ = active;
  Apply(active);
}

void TXPMenu::Apply(bool active) {
  // Only controls that exist now are visited. Edits are affected only with xcEdit set, and buttons
  // only with xcBitBtn. Deactivating hands them nullptr.
  for (TWinControl* control : owner_.Controls()) {
    const TPaintKind kind = control->PaintKind();
    if ((kind == TPaintKind::kEdit && (XPControls & xcEdit)) ||
        (kind == TPaintKind::kButton && (XPControls & xcBitBtn)))
      control->SetPainter(active ? this : nullptr);
  }
}

void TXPMenu::PaintEditFrame(HWND window, bool hot) const {
  RECT outer;
  GetWindowRect(window, &outer);
  // A window DC has its origin at the window's top-left corner, so the screen rectangle is shifted
  // to start at 0,0.
  OffsetRect(&outer, -outer.left, -outer.top);
  // The window DC covers the non-client area, where the border is drawn.
  HDC dc = GetWindowDC(window);
  // The sunken edge is two pixels: a flat line outside, the box's own
  // colour inside.
  Frame(dc, outer, hot ? ColorToRGB(SelectBorderColor) : GetSysColor(COLOR_BTNSHADOW));
  // The inner ring paints over the inner line of the sunken edge in the box's background: the
  // window colour while enabled, the button face while disabled.
  RECT inner = outer;
  InflateRect(&inner, -1, -1);
  Frame(dc, inner, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE));
  ReleaseDC(window, dc);
}

void TXPMenu::PaintButton(const IButtonFace& button, const DRAWITEMSTRUCT& item,
                          bool mouseOrFocus) const {
  HDC dc = item.hDC;
  const RECT bounds = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  const bool hot = enabled && mouseOrFocus;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF white = RGB(255, 255, 255);

  // Behind the rounded corners: the form's colour.
  FillSolid(dc, bounds, ColorToRGB(Color));
  // The face is halfway from the button face to white. The pressed face is 35% of the way toward
  // the shadow colour.
  const COLORREF light = Blend(face, white, 50);
  const COLORREF dark = Blend(face, GetSysColor(COLOR_BTNSHADOW), 35);
  HBRUSH brush = CreateSolidBrush(pressed ? dark : light);
  HPEN pen = CreatePen(
      PS_SOLID, 1, hot || pressed ? ColorToRGB(SelectBorderColor) : GetSysColor(COLOR_BTNSHADOW));
  // The old objects are kept so they can be selected back before the new ones are deleted. GDI
  // objects must not be deleted while selected.
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Fills with the brush and outlines with the pen, with 5x5 ellipses at the corners.
  RoundRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, 5, 5);
  // The shading: a highlight along the top and left, shadow along the
  // bottom and right; reversed while pressed.
  HPEN topLeft = CreatePen(PS_SOLID, 1, pressed ? GetSysColor(COLOR_BTNSHADOW) : white);
  HPEN bottomRight =
      CreatePen(PS_SOLID, 1, pressed ? white : Blend(face, GetSysColor(COLOR_BTNSHADOW), 60));
  SelectObject(dc, topLeft);
  // The shading lines run two pixels inside the outline. One goes up the left side and along the
  // top; the other goes along the bottom and up the right side.
  MoveToEx(dc, bounds.left + 2, bounds.bottom - 3, nullptr);
  LineTo(dc, bounds.left + 2, bounds.top + 2);
  LineTo(dc, bounds.right - 2, bounds.top + 2);
  SelectObject(dc, bottomRight);
  MoveToEx(dc, bounds.left + 2, bounds.bottom - 3, nullptr);
  LineTo(dc, bounds.right - 3, bounds.bottom - 3);
  LineTo(dc, bounds.right - 3, bounds.top + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(topLeft);
  DeleteObject(bottomRight);
  DeleteObject(pen);
  DeleteObject(brush);

  POINT glyphAt;
  RECT captionRect;
  // LayOut decides where the glyph goes and the caption rectangle, and both are adjusted below
  // before drawing.
  button.LayOut(dc, bounds, glyphAt, captionRect);
  // Pressed, the glyph and caption move one pixel down and right, with the glyph in full colour.
  if (pressed) {
    ++glyphAt.x, ++glyphAt.y;
    OffsetRect(&captionRect, 1, 1);
    button.DrawGlyph(dc, glyphAt.x, glyphAt.y, TGlyphLook{});
  } else if (hot) {
    TGlyphLook shadow;
    shadow.silhouette = true;
    shadow.silhouetteColour = GetSysColor(COLOR_BTNSHADOW);
    button.DrawGlyph(dc, glyphAt.x + 1, glyphAt.y + 1, shadow);
    button.DrawGlyph(dc, glyphAt.x - 1, glyphAt.y - 1, TGlyphLook{});
  } else {
    TGlyphLook dimmed;
    // Idle, the glyph is dimmed by DimLevel if enabled and by GrayLevel*5 if disabled. With the
    // defaults that is 30 and 50.
    dimmed.dimPercent = enabled ? DimLevel : GrayLevel * 5;
    button.DrawGlyph(dc, glyphAt.x, glyphAt.y, dimmed);
  }
  button.DrawCaption(dc, captionRect, enabled);
  // The focus rectangle sits four pixels inside the edge and is skipped when focus rectangles are
  // to be hidden.
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = bounds;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace winui
