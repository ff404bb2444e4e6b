/*
 * Builds a small window that turns an amount typed in Edit1 into its capitals, shown in Edit2 when
 * BitBtn1 is clicked. The constructor sets each control's properties and then creates its window,
 * always after the form's own window, because a control's window needs its owner's window as
 * parent and takes the owner's font. Hints are installed only once every window exists. Edit1's
 * key filter limits single keystrokes, while the click handler does the parsing and conversion.
 */
#include "ui/Form1.h"

#include <string>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "winui/Hint.h"
#include "winui/Locale.h"

TForm1* Form1 = nullptr;

// The strings below are code page 936 bytes, written as escapes so that the
// source's own encoding does not matter.
TForm1::TForm1()
    : Label2(*this), Label3(*this), XPMenu1(*this), Edit1(*this), Edit2(*this), BitBtn1(*this) {
  Caption = "Dastrel V1.O";
  Left = 277;
  Top = 256;
  Width = 241;
  Height = 92;
  ClientWidth = 233;
  ClientHeight = 65;
  FontName = "\xCB\xCE\xCC\xE5";  // 宋体
  FontHeight = -12;
  FontCharset = GB2312_CHARSET;
  OnCreate = [this](winui::TComponent* sender) { FormCreate(sender); };
  // The form's window must exist before any control's CreateHandle, which passes the owner's
  // handle as parent and sends the owner's font.
  CreateHandle();

  Label2.SetBounds(5, 43, 48, 12);
  Label2.SetText("\xB4\xF3\xD0\xB4(&D):");  // 大写(&D):
  // Lets the label's accelerator move the focus to the edit that it names.
  Label2.FocusControl = &Edit2;
  Label2.CreateHandle();

  Label3.SetBounds(4, 12, 48, 12);
  Label3.SetText("\xBD\xF0\xB6\xEE(&J):");  // 金额(&J):
  Label3.FocusControl = &Edit1;
  Label3.CreateHandle();

  Edit1.SetBounds(51, 9, 108, 20);
  Edit1.Anchors = winui::akLeft | winui::akTop | winui::akRight;
  Edit1.TabOrder = 0;
  Edit1.LeftToRight = true;
  // Set before CreateHandle, so the text is stored and becomes the window's text at creation.
  Edit1.SetText("0.00");
  Edit1.Hint =
      "\xC7\xEB\xD4\xDA\xD5\xE2\xC0\xEF\xCA\xE4\xC8\xEB\xD2\xAA\xD7\xAA\xBB\xBB\xB5\xC4"
      "\xBD\xF0\xB6\xEE";  // 请在这里输入要转换的金额
  Edit1.OnKeyPress = [this](winui::TComponent* sender, char& key) { Edit1KeyPress(sender, key); };
  Edit1.CreateHandle();

  Edit2.SetBounds(51, 39, 178, 20);
  Edit2.Anchors = winui::akLeft | winui::akTop | winui::akRight;
  // With BitBtn1 at 1, Tab runs from the amount to the button and then to the result.
  Edit2.TabOrder = 2;
  Edit2.Hint =
      "\xD5\xE2\xC0\xEF\xCF\xD4\xCA\xBE\xB5\xC4\xCA\xC7\xD7\xAA\xBB\xBB\xBA\xF3\xB5\xC4"
      "\xB4\xF3\xD0\xB4\xBD\xF0\xB6\xEE";  // 这里显示的是转换后的大写金额
  Edit2.CreateHandle();

  BitBtn1.SetBounds(163, 7, 66, 25);
  BitBtn1.Anchors = winui::akTop | winui::akRight;
  BitBtn1.TabOrder = 1;
  BitBtn1.SetText("\xD7\xAA\xBB\xBB(&C)");  // 转换(&C)
  // 点击这里进行金额转换
  BitBtn1.Hint = "\xB5\xE3\xBB\xF7\xD5\xE2\xC0\xEF\xBD\xF8\xD0\xD0\xBD\xF0\xB6\xEE\xD7\xAA\xBB\xBB";
  BitBtn1.LoadGlyph(L"BITBTN1_GLYPH");
  BitBtn1.OnClick = [this](winui::TComponent* sender) { BitBtn1Click(sender); };
  BitBtn1.CreateHandle();

  // Runs once every control's TabOrder has been set.
  UpdateTabOrder();
  for (winui::TWinControl* control :
       {static_cast<winui::TWinControl*>(&Edit1), static_cast<winui::TWinControl*>(&BitBtn1),
        static_cast<winui::TWinControl*>(&Edit2)}) {
    // Needs the window handle, so it can only run after all three CreateHandle calls.
    if (control->ShowHint) winui::SetControlHint(control->Handle(), control->Hint);
  }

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

  FlatHint1.FontName = "MS Sans Serif";
  FlatHint1.FontHeight = -11;
  FlatHint1.FontCharset = DEFAULT_CHARSET;
  FlatHint1.FontColor = CLR_INVALID;  // the window text colour
  FlatHint1.Install();

  DoCreate();
}

void TForm1::FormCreate(winui::TComponent* /*Sender*/) {}

// Clearing Key to 0 drops the keystroke. Backspace (8), digits, '-' and '.' pass in any order and
// count, and pasted text is never filtered, so ParseAmount still sees arbitrary text.
void TForm1::Edit1KeyPress(winui::TComponent* /*Sender*/, char& Key) {
  const bool digit = Key >= '0' && Key <= '9';
  if (!(Key == 8 || Key == '-' || Key == '.' || digit)) Key = 0;
}

void TForm1::BitBtn1Click(winui::TComponent* /*Sender*/) {
  const std::string amountText = Edit1.Text();
  // An empty amount leaves Edit2 unchanged.
  if (amountText.empty()) return;
  // The decimal separator is the user's locale setting, passed on for parsing.
  const capsum::Amount amount = capsum::ParseAmount(amountText, winui::UserDecimalSeparator());
  Edit2.SetText(capsum::ConvertToCapitals(amount));
}
