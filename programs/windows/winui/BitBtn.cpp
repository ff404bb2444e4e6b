/*
 * Draws and runs an owner-drawn push button with an optional 16 x 16 picture. Create stores the
 * spacing, the click handler and the picture before the window exists, then CreateHandle makes it
 * and calls Created to take the accessible name from the caption. Clicks and draw requests reach
 * the button through the parent's ParentCommand and ParentDrawItem. Drawing goes to the painter
 * when one is set, otherwise to DrawPlain; both use LayOut, DrawGlyph and DrawCaption. Focus and
 * hover set freshFocus_, which the painter's hot look reads.
 */
#include "winui/BitBtn.h"

#include <utility>

#include "winui/Accessible.h"

namespace winui {

namespace {

// A 32-bit top-down DIB section; bits receives its pixels.
HBITMAP CreateDib(HDC dc, int width, int height, std::uint32_t*& bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so bits[0] is the top-left pixel and rows run in the
  // same order as glyph_.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits = static_cast<std::uint32_t*>(pixels);
  return bitmap;
}

// Moves the channel toward white by percent; for example, channel 100 at 50 percent gives 100 +
// 155 * 50 / 100 = 177. Percent 0 leaves it unchanged, and the result stays within 0..255 only for
// percent 0 to 100.
BYTE Lighten(BYTE channel, int percent) {
  return static_cast<BYTE>(channel + (255 - channel) * percent / 100);
}

}  // namespace

void TBitBtn::Create(CreateArgs args) {
  // The spacing and the picture are set before the window is made, so the first draw request
  // already finds them.
  Spacing = args.spacing;
  OnClick = std::move(args.onClick);
  if (args.glyph != nullptr) LoadGlyph(args.glyph);
  CreateHandle({args.place, args.anchors, args.tabOrder, args.text, args.hint, args.showHint});
}

// Runs from CreateHandle once the caption is known; the accessible name and the Alt shortcut come
// from it.
void TBitBtn::Created() { NameAfter(Caption()); }

long TBitBtn::AccessibleRole() const { return kRolePushButton; }

void TBitBtn::Repaint() { InvalidateRect(Handle(), nullptr, FALSE); }

void TBitBtn::Click() {
  if (OnClick) OnClick(this);
}

void TBitBtn::LoadGlyph(const wchar_t* name) {
  HBITMAP source = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  // With no loadable bitmap, glyph_ stays empty and the button draws its caption alone, with no
  // gap.
  if (source == nullptr) return;
  HDC screen = GetDC(nullptr);
  HDC sourceDc = CreateCompatibleDC(screen);
  HDC copyDc = CreateCompatibleDC(screen);
  std::uint32_t* bits = nullptr;
  // The picture is copied into a 32-bit DIB so its pixels can be read in one known layout,
  // whatever the source's depth.
  HBITMAP copy = CreateDib(screen, kGlyphSize, kGlyphSize, bits);
  if (copy != nullptr) {
    HGDIOBJ oldSource = SelectObject(sourceDc, source);
    HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, kGlyphSize, kGlyphSize, sourceDc, 0, 0, SRCCOPY);
    // Flushes the batched BitBlt so the bits are complete before they are read.
    GdiFlush();
    glyph_.resize(kGlyphSize * kGlyphSize);
    for (std::size_t i = 0; i < glyph_.size(); ++i) {
      const std::uint32_t bgr = bits[i];
      // A DIB pixel holds red in bits 16 to 23 and blue in the low byte, while COLORREF is the
      // reverse; 0x00FF8000 becomes RGB(255, 128, 0).
      glyph_[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // Index (16 - 1) * 16 = 240 is the first pixel of the bottom row, because the rows are
    // top-down.
    transparent_ = glyph_[(kGlyphSize - 1) * kGlyphSize];  // the lower-left pixel
    SelectObject(copyDc, oldCopy);
    SelectObject(sourceDc, oldSource);
    DeleteObject(copy);
  }
  DeleteDC(copyDc);
  DeleteDC(sourceDc);
  ReleaseDC(nullptr, screen);
  DeleteObject(source);
}

void TBitBtn::DrawGlyph(HDC dc, int x, int y, const TGlyphLook& look) const {
  if (glyph_.empty()) return;
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = CreateDib(dc, kGlyphSize, kGlyphSize, bits);
  if (bitmap == nullptr) return;
  for (std::size_t i = 0; i < glyph_.size(); ++i) {
    const COLORREF colour = look.silhouette ? look.silhouetteColour : glyph_[i];
    // The test uses the picture's own colour, so a silhouette keeps the picture's transparent
    // holes.
    if (glyph_[i] == transparent_) {
      bits[i] = 0;  // fully transparent (premultiplied)
      continue;
    }
    const BYTE r = Lighten(GetRValue(colour), look.dimPercent);
    const BYTE g = Lighten(GetGValue(colour), look.dimPercent);
    const BYTE b = Lighten(GetBValue(colour), look.dimPercent);
    // Alpha 255 means an opaque pixel needs no premultiplying; its colour channels go in as they
    // are.
    bits[i] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
              (static_cast<std::uint32_t>(g) << 8) | b;
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // AC_SRC_ALPHA blends by each pixel's alpha, with the constant alpha left at 255.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // gdi32's own entry point: msimg32's AlphaBlend only forwards to it.
  GdiAlphaBlend(dc, x, y, kGlyphSize, kGlyphSize, memory, 0, 0, kGlyphSize, kGlyphSize, blend);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void TBitBtn::LayOut(HDC dc, const RECT& bounds, POINT& glyphAt, RECT& captionRect) const {
  const std::wstring& caption = Caption();
  HGDIOBJ old = SelectObject(dc, Parent().Font());
  RECT text = {0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  const int textWidth = text.right - text.left, textHeight = text.bottom - text.top;
  const int glyphWidth = glyph_.empty() ? 0 : kGlyphSize;
  // The gap counts only when there are both a picture and a caption.
  const int gap = (glyph_.empty() || caption.empty()) ? 0 : Spacing;
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // Centres picture, gap and text as one block; for width 75 and 16 + 4 + 40 = 60, left is (75 -
  // 60 + 1) / 2 = 8, and the +1 puts an odd spare pixel on the left.
  const int left = bounds.left + (width - (glyphWidth + gap + textWidth) + 1) / 2;
  glyphAt = {left, bounds.top + (height - kGlyphSize + 1) / 2};
  captionRect.left = left + glyphWidth + gap;
  captionRect.top = bounds.top + (height - textHeight + 1) / 2;
  captionRect.right = captionRect.left + textWidth;
  captionRect.bottom = captionRect.top + textHeight;
}

void TBitBtn::DrawCaption(HDC dc, const RECT& captionRect, bool enabled) const {
  const std::wstring& caption = Caption();
  HGDIOBJ old = SelectObject(dc, Parent().Font());
  SetBkMode(dc, TRANSPARENT);
  RECT rect = captionRect;
  // A disabled caption is embossed: a highlight copy one pixel down and right, then the
  // shadow-coloured text in place.
  if (!enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    OffsetRect(&rect, 1, 1);
    DrawTextW(dc, caption.c_str(), -1, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextW(dc, caption.c_str(), -1, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
  SelectObject(dc, old);
}

bool TBitBtn::ParentCommand(WORD notification) {
  if (notification != BN_CLICKED) return false;
  Click();
  return true;
}

bool TBitBtn::ParentDrawItem(const DRAWITEMSTRUCT& item) {
  // The pressed state is recorded on each draw for the painter to read through Pressed.
  pressed_ = (item.itemState & ODS_SELECTED) != 0;
  // The button looks hot while the mouse is over it, or from the moment it gains the focus until
  // the mouse leaves it.
  if (Painter() != nullptr)
    Painter()->PaintButton(*this, item, MouseInControl() || freshFocus_);
  else
    DrawPlain(item);
  return true;
}

bool TBitBtn::DialogChar(wchar_t character) {
  if (!MatchesMnemonic(character)) return false;
  Click();
  return true;
}

LRESULT TBitBtn::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      // A quick second click is a click, not a double-click notification.
      return TWinControl::HandleMessage(WM_LBUTTONDOWN, wParam, lParam);
    case WM_SETFOCUS:
      // The parent hears of the focus before freshFocus_ is set.
      Parent().FocusEntered(*this);
      freshFocus_ = true;
      break;
    case WM_KILLFOCUS: freshFocus_ = false; break;
    default: break;
  }
  return TWinControl::HandleMessage(message, wParam, lParam);
}

void TBitBtn::MouseHoverChanged() {
  // Called on both entering and leaving; only leaving ends the look of fresh focus.
  if (!MouseInControl()) freshFocus_ = false;
  Repaint();
}

void TBitBtn::DrawPlain(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT bounds = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  // The stock push frame is drawn first, and the content then moves one pixel down and right while
  // pressed.
  DrawFrameControl(dc, &bounds, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  POINT glyphAt;
  RECT captionRect;
  LayOut(dc, bounds, glyphAt, captionRect);
  if (pressed) {
    ++glyphAt.x, ++glyphAt.y;
    OffsetRect(&captionRect, 1, 1);
  }
  DrawGlyph(dc, glyphAt.x, glyphAt.y, TGlyphLook{});
  DrawCaption(dc, captionRect, (item.itemState & ODS_DISABLED) == 0);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = bounds;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace winui
