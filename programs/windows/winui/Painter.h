#pragma once
// The flat look as the controls see it: a painter they call after Windows
// has painted them. The painter knows nothing of the controls' classes; an
// edit box hands it its window and whether it is "hot" (mouse over it or
// focus in it), a button hands it its face (picture and caption drawing)
// and its state. XPMenu's TXPMenu is the one painter of the program.

#include <windows.h>

namespace winui {

// What kind of painting a control asks of a painter.
enum class TPaintKind { kNone, kEdit, kButton };

// How a button's picture is drawn: as it is, lightened towards white by
// `dimPercent`, or as a one-colour silhouette (its shadow).
struct TGlyphLook {
  int dimPercent = 0;
  bool silhouette = false;
  COLORREF silhouetteColour = 0;
};

// A button's face: where its picture and caption go and how they are drawn.
class IButtonFace {
 public:
  // Where the picture and the caption go in `bounds`, centred together.
  virtual void LayOut(HDC dc, const RECT& bounds, POINT& glyphAt, RECT& captionRect) const = 0;
  virtual void DrawGlyph(HDC dc, int x, int y, const TGlyphLook& look) const = 0;
  virtual void DrawCaption(HDC dc, const RECT& captionRect, bool enabled) const = 0;

 protected:
  ~IButtonFace() = default;
};

class IControlPainter {
 public:
  // Draws the frame of the edit box `edit` over the one Windows drew.
  virtual void PaintEditFrame(HWND edit, bool hot) const = 0;
  // Draws an owner-drawn button completely.
  virtual void PaintButton(const IButtonFace& face, const DRAWITEMSTRUCT& item, bool hot) const = 0;

 protected:
  ~IControlPainter() = default;
};

}  // namespace winui
