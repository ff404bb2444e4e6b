#include "winui/FlatHintWindow.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "winui/Font.h"
#include "winui/WindowClass.h"

namespace winui {

namespace {

constexpr wchar_t kClassName[] = L"TFlatHintWindow";
constexpr int kStripWidth = 14;  // the coloured strip that holds the arrow
constexpr int kPaddingX = 4;     // between the text and the frame or strip
constexpr int kPaddingY = 3;
constexpr int kGapRight = 16;  // clears the arrow cursor, which hangs right of the hot spot
constexpr int kGapLeft = 4;
constexpr int kArrowInset = 10;  // the arrow's distance from the window's near edge
constexpr int kArrowHalfHeight = 5;
constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

// True when `font` has a glyph for every character of `text`.
bool FontShows(HFONT font, const std::wstring& text) {
  if (text.empty()) return true;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return true;
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring glyphs(text.size(), L'\0');
  const DWORD done =
      GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                       reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (done == GDI_ERROR) return true;
  return std::none_of(glyphs.begin(), glyphs.end(), [](wchar_t g) { return g == 0xFFFF; });
}

void Fill(HDC dc, const RECT& area, COLORREF color) {
  SetDCBrushColor(dc, color);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

TFlatHintWindow::TFlatHintWindow(THintLook look, HWND owner, IErrorReporter& reporter,
                                 TComponent* sender)
    : look_(std::move(look)), owner_(owner), reporter_(reporter), sender_(sender) {
  if (look_.fontColor == CLR_INVALID) look_.fontColor = GetSysColor(COLOR_WINDOWTEXT);
}

// The window and its font are made when the mouse first comes to a control
// with a hint, not at start-up: a program that is started, used from the
// keyboard and closed never pays for them.
bool TFlatHintWindow::Prepare() {
  if (window_ != nullptr) return true;
  if (font_ == nullptr)
    font_ = CreateProgramFont(look_.fontName, look_.fontHeight, look_.fontCharset);
  // Never activated, never in the task bar, above every other window, and
  // owned by the application window as tool tips are: an owned tool window
  // gets no taskbar button and no place in Alt+Tab, whatever the shell. The
  // hint opens beside the pointer, often over the next control: layered and
  // transparent, it lets the mouse through to that control, so moving on to
  // it is seen at once and its hint follows after the short pause.
  try {
    CreateOwnWindow(
        *this, {kClassName, CS_SAVEBITS},
        WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
        L"", WS_POPUP, RECT{0, 0, 0, 0}, owner_);
  } catch (const std::exception&) {
    return false;
  }
  if (window_ == nullptr) return false;
  SetLayeredWindowAttributes(window_, 0, 255, LWA_ALPHA);
  return true;
}

TFlatHintWindow::~TFlatHintWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
  if (fallbackFont_ != nullptr) DeleteObject(fallbackFont_);
}

// The hint font, unless it lacks glyphs of the text (an "MS Sans Serif" with
// no Chinese in it): then 宋体, or the nearest Chinese face, of the same height.
HFONT TFlatHintWindow::FontFor(const std::wstring& text) {
  if (font_ != nullptr && FontShows(font_, text)) return font_;
  if (fallbackFont_ == nullptr)
    fallbackFont_ = CreateProgramFont("\xCB\xCE\xCC\xE5", look_.fontHeight, GB2312_CHARSET);
  return fallbackFont_ != nullptr ? fallbackFont_ : font_;
}

void TFlatHintWindow::Show(HintPoint at, const std::wstring& text) {
  if (window_ == nullptr) return;
  const POINT cursor{at.x, at.y};
  text_ = text;
  SetWindowTextW(window_, text_.c_str());

  // Size: the text wrapped to what MaxHintWidth leaves beside frame and strip.
  const int chrome = 2 + kStripWidth + 2 * kPaddingX;
  RECT textArea{0, 0, std::max(look_.maxHintWidth - chrome, 1), 0};
  textFont_ = FontFor(text_);
  HDC dc = GetDC(window_);
  HGDIOBJ oldFont = SelectObject(dc, textFont_);
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &textArea,
            kTextFormat | DT_CALCRECT);
  SelectObject(dc, oldFont);
  ReleaseDC(window_, dc);
  const int width = std::min(static_cast<int>(textArea.right) + chrome, look_.maxHintWidth);
  const int height =
      std::max(static_cast<int>(textArea.bottom) + 2 * kPaddingY + 2, 2 * kArrowHalfHeight + 8);

  // Place: beside the pointer, towards the middle of the pointer's screen.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  }
  stripOnLeft_ = cursor.x < (work.left + work.right) / 2;
  const bool downward = cursor.y < (work.top + work.bottom) / 2;
  int left = stripOnLeft_ ? cursor.x + kGapRight : cursor.x - kGapLeft - width;
  int top = downward ? cursor.y - kArrowInset : cursor.y + kArrowInset - height;
  left = std::clamp(left, static_cast<int>(work.left),
                    std::max(static_cast<int>(work.right) - width, static_cast<int>(work.left)));
  top = std::clamp(top, static_cast<int>(work.top),
                   std::max(static_cast<int>(work.bottom) - height, static_cast<int>(work.top)));
  arrowY_ = std::clamp(static_cast<int>(cursor.y) - top, kArrowHalfHeight + 2,
                       height - kArrowHalfHeight - 3);

  SetWindowPos(window_, HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void TFlatHintWindow::Hide() {
  if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
}

void TFlatHintWindow::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);

  Fill(dc, client, look_.colorBorder);
  RECT inside{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  RECT strip = inside;
  RECT body = inside;
  if (stripOnLeft_) {
    strip.right = strip.left + kStripWidth;
    body.left = strip.right;
  } else {
    strip.left = strip.right - kStripWidth;
    body.right = strip.left;
  }
  Fill(dc, strip, look_.colorArrowBackground);
  Fill(dc, body, look_.colorBackground);

  // The arrow: a head pointing at the pointer and a short shaft behind it.
  const int y = arrowY_;
  const int direction = stripOnLeft_ ? 1 : -1;
  const int tip = stripOnLeft_ ? strip.left + 2 : strip.right - 3;
  const POINT head[3] = {{tip, y},
                         {tip + direction * 6, y - kArrowHalfHeight},
                         {tip + direction * 6, y + kArrowHalfHeight}};
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, look_.colorArrow);
  SetDCBrushColor(dc, look_.colorArrow);
  Polygon(dc, head, 3);
  const int shaftFrom = tip + direction * 6;
  const int shaftTo = tip + direction * 10;
  RECT shaft{std::min(shaftFrom, shaftTo), y - 1, std::max(shaftFrom, shaftTo) + 1, y + 2};
  FillRect(dc, &shaft, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);

  RECT textArea{body.left + kPaddingX, body.top + kPaddingY - 1, body.right - kPaddingX,
                body.bottom - kPaddingY + 1};
  HGDIOBJ oldFont = SelectObject(dc, textFont_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look_.fontColor);
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &textArea, kTextFormat);
  SelectObject(dc, oldFont);
  EndPaint(window_, &paint);
}

LRESULT TFlatHintWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;             // WM_PAINT covers every pixel
    case WM_NCHITTEST: return HTTRANSPARENT;  // the mouse reaches whatever lies below
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace winui
