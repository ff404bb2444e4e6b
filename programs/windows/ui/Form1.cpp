/*
 * Builds the main window in one constructor and handles its two events. The form is created first,
 * then the two labels, the two edit boxes and the button, each with its place, anchors, tab
 * position and handlers; the menu and hint components are then set up and switched on, and
 * DoCreate runs last. The key handler keeps the amount box to characters a number is typed with.
 * The click handler reads Edit1, parses it with the user's decimal separator and writes the
 * capitals into Edit2.
 */
#include "ui/Form1.h"

#include <string>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "winui/Locale.h"

// Null until the main form is made; main.cpp reaches the window's handle through it.
TForm1* Form1 = nullptr;

using winui::akLeft;
using winui::akRight;
using winui::akTop;

// The strings below are code page 936 bytes, written as escapes so that the
// source's own encoding does not matter.
TForm1::TForm1(winui::TFormHost& host)
    : TForm(host),
      Label2(*this),
      Label3(*this),
      XPMenu1(*this),
      Edit1(*this),
      Edit2(*this),
      BitBtn1(*this),
      FlatHint1(*this) {
  // A negative fontHeight is a character height in pixels, as in a LOGFONT; the GB2312 character
  // set matches the code page 936 texts below.
  Create({
      .caption = "Dastrel V1.O",
      .place = {.left = 277, .top = 256, .width = 241, .height = 92},
      .clientWidth = 233,
      .clientHeight = 65,
      .fontName = "\xCB\xCE\xCC\xE5",  // 宋体
      .fontHeight = -12,
      .fontCharset = GB2312_CHARSET,
      .onCreate = [this](winui::TComponent* sender) { FormCreate(sender); },
  });

  // Each label's &-marked letter sends the focus to its focusControl: Label2 to Edit2, and Label3
  // to Edit1.
  Label2.Create({
      .place = {.left = 5, .top = 43, .width = 48, .height = 12},
      .text = "\xB4\xF3\xD0\xB4(&D):",  // 大写(&D):
      .focusControl = &Edit2,
  });
  Label3.Create({
      .place = {.left = 4, .top = 12, .width = 48, .height = 12},
      .text = "\xBD\xF0\xB6\xEE(&J):",  // 金额(&J):
      .focusControl = &Edit1,
  });
  // Tab positions run from Edit1 (0) to BitBtn1 (1) to Edit2 (2), so Tab goes from the amount to
  // the button before the capitals. The left and right anchors stretch the box when the form is
  // resized.
  Edit1.Create({
      .place = {.left = 51, .top = 9, .width = 108, .height = 20},
      .anchors = akLeft | akTop | akRight,
      .tabOrder = 0,
      .text = "0.00",
      .hint = "\xC7\xEB\xD4\xDA\xD5\xE2\xC0\xEF\xCA\xE4\xC8\xEB\xD2\xAA\xD7\xAA\xBB\xBB\xB5\xC4"
              "\xBD\xF0\xB6\xEE",  // 请在这里输入要转换的金额
      .leftToRight = true,
      .onKeyPress = [this](winui::TComponent* sender, char& key) { Edit1KeyPress(sender, key); },
  });
  Edit2.Create({
      .place = {.left = 51, .top = 39, .width = 178, .height = 20},
      .anchors = akLeft | akTop | akRight,
      .tabOrder = 2,
      .hint = "\xD5\xE2\xC0\xEF\xCF\xD4\xCA\xBE\xB5\xC4\xCA\xC7\xD7\xAA\xBB\xBB\xBA\xF3\xB5\xC4"
              "\xB4\xF3\xD0\xB4\xBD\xF0\xB6\xEE",  // 这里显示的是转换后的大写金额
  });
  // Anchored only top and right, the button stays by the right edge while the edit boxes widen;
  // the glyph is named by its resource name.
  BitBtn1.Create({
      .place = {.left = 163, .top = 7, .width = 66, .height = 25},
      .anchors = akTop | akRight,
      .tabOrder = 1,
      .text = "\xD7\xAA\xBB\xBB(&C)",  // 转换(&C)
      .hint = "\xB5\xE3\xBB\xF7\xD5\xE2\xC0\xEF\xBD\xF8\xD0\xD0\xBD\xF0\xB6\xEE"
              "\xD7\xAA\xBB\xBB",  // 点击这里进行金额转换
      .glyph = L"BITBTN1_GLYPH",
      .onClick = [this](winui::TComponent* sender) { BitBtn1Click(sender); },
  });
  // Called only after all three tabOrder values have been given.
  UpdateTabOrder();

  // Every property is set before SetActive(true) at the end.
  XPMenu1.DimLevel = 30;
  XPMenu1.GrayLevel = 10;
  XPMenu1.FontName = "Tahoma";
  XPMenu1.FontHeight = -11;
  XPMenu1.FontCharset = GB2312_CHARSET;
  XPMenu1.FontColor = winui::clMenuText;
  XPMenu1.Color = winui::clBtnFace;
  XPMenu1.DrawMenuBar = false;
  XPMenu1.IconBackColor = winui::clBtnFace;
  XPMenu1.MenuBarColor = winui::clBtnFace;
  XPMenu1.SelectColor = winui::clHighlight;
  XPMenu1.SelectBorderColor = winui::clHighlight;
  XPMenu1.SelectFontColor = winui::clMenuText;
  XPMenu1.DisabledColor = winui::clInactiveCaption;
  XPMenu1.SeparatorColor = winui::clBtnFace;
  XPMenu1.CheckedColor = winui::clHighlight;
  XPMenu1.IconWidth = 24;
  XPMenu1.DrawSelect = true;
  XPMenu1.UseSystemColors = true;
  XPMenu1.UseDimColor = false;
  XPMenu1.OverrideOwnerDraw = false;
  XPMenu1.Gradient = false;
  XPMenu1.FlatMenu = false;
  XPMenu1.AutoDetect = true;
  XPMenu1.SetActive(true);

  // Installed only after its font has been set.
  FlatHint1.FontName = "MS Sans Serif";
  FlatHint1.FontHeight = -11;
  FlatHint1.FontCharset = DEFAULT_CHARSET;
  FlatHint1.FontColor = CLR_INVALID;  // the window text colour
  FlatHint1.Install();

  // Runs last, once every control and component is configured.
  DoCreate();
}

// Hooked to onCreate, and it does nothing.
void TForm1::FormCreate(winui::TComponent* /*Sender*/) {}

// Key 8 is backspace. Setting Key to 0 drops the character: '7' and '.' pass, 'a' and ',' become
// 0.
void TForm1::Edit1KeyPress(winui::TComponent* /*Sender*/, char& Key) {
  const bool digit = Key >= '0' && Key <= '9';
  if (!(Key == 8 || Key == '-' || Key == '.' || digit)) Key = 0;
}

void TForm1::BitBtn1Click(winui::TComponent* /*Sender*/) {
  const std::string amountText = Edit1.Text();
  // An empty box leaves Edit2 as it was.
  if (amountText.empty()) return;
  // The separator comes from the user's locale, so the text is parsed with the locale's separator
  // in place of a fixed '.'.
  const capsum::Amount amount = capsum::ParseAmount(amountText, winui::UserDecimalSeparator());
  Edit2.SetText(capsum::ConvertToCapitals(amount));
}
