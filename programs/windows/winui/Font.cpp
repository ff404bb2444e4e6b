/*
 * Creates fonts from code page 936 names and checks, through a screen DC, which face and character
 * set GDI really selects, so a Chinese request can be steered to a face that covers GB2312.
 */
#include "winui/Font.h"

#include "winui/Text.h"

namespace winui {

namespace {

HFONT MakeFont(const wchar_t* face, int height, BYTE charset) {
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Faces that show GB2312 text, nearest to 宋体 first.
constexpr const wchar_t* kChineseFaces[] = {L"SimSun", L"NSimSun", L"WenQuanYi Micro Hei",
                                            L"Microsoft YaHei", L"SimHei"};

}  // namespace

std::wstring SelectedFaceName(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return face;
}

UINT SelectedCharset(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const int charset = GetTextCharset(dc);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return static_cast<UINT>(charset);
}

HFONT CreateProgramFont(std::string_view name, int height, BYTE charset) {
  const std::wstring face = WideFromProgramText(name);
  HFONT font = MakeFont(face.c_str(), height, charset);
  // Only a GB2312 request whose mapped font lacks that set goes on. Any other charset, a failed
  // creation or a good match returns the first font.
  if (charset != GB2312_CHARSET || font == nullptr || SelectedCharset(font) == GB2312_CHARSET)
    return font;
  // Tries the faces in list order. The first whose selected set is GB2312 replaces the original,
  // which is deleted; when none fits, the original is returned.
  for (const wchar_t* chinese : kChineseFaces) {
    HFONT candidate = MakeFont(chinese, height, charset);
    if (candidate != nullptr && SelectedCharset(candidate) == GB2312_CHARSET) {
      DeleteObject(font);
      return candidate;
    }
    if (candidate != nullptr) DeleteObject(candidate);
  }
  return font;
}

}  // namespace winui
