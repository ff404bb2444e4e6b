// The real main window, created in this process as the program creates it,
// driven through the program's own message loop with real messages, and
// read back through Windows.

#include <gtest/gtest.h>
#include <windows.h>
// Declarations only: oleacc itself is loaded by the test that plays the screen reader.
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "core/Errors.h"
#include "ui/Form1.h"
#include "winui/Application.h"
#include "winui/FlatHintWindow.h"
#include "winui/Font.h"
#include "winui/HintController.h"
#include "winui/Locale.h"
#include "winui/MessageBox.h"
#include "winui/Text.h"

namespace {


// ---- the message-box seam: every box is recorded, none is shown ----------

struct Box {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT flags;
  bool formEnabled;
  HWND capture;
};
std::vector<Box> boxes;

int RecordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
  const bool enabled = Form1 != nullptr && IsWindowEnabled(Form1->Handle());
  boxes.push_back({owner, text, caption, flags, enabled, GetCapture()});
  return IDOK;
}

// A real MessageBoxW that presses its own OK as soon as it is up: the timer
// runs inside the box's modal loop.
BOOL CALLBACK PressOk(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
  }
  return TRUE;
}
void CALLBACK CloseBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), &PressOk, 0);
}
int RealBoxPressedAtOnce(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
  boxes.push_back({owner, text, caption, flags, false, nullptr});
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, &CloseBoxTimer);
  const int result = MessageBoxW(owner, text, caption, flags);
  KillTimer(nullptr, timer);
  return result;
}

std::wstring commaSeparator() { return L","; }
std::wstring pointSeparator() { return L"."; }

// ---- reading the window back --------------------------------------------

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// Live GDI objects of the process: Wine's GDI table takes a handle by its
// index alone, so every index that names an object is counted.
int CountGdiObjects() {
  int count = 0;
  for (ULONG_PTR index = 1; index < 0x10000; ++index)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
  return count;
}

// Live windows of this thread, the controls included, and their menus.
int CountUserObjects() {
  struct Counter {
    static BOOL CALLBACK Child(HWND window, LPARAM count) {
      ++*reinterpret_cast<int*>(count);
      if (GetMenu(window) != nullptr) ++*reinterpret_cast<int*>(count);
      return TRUE;
    }
    static BOOL CALLBACK Top(HWND window, LPARAM count) {
      Child(window, count);
      EnumChildWindows(window, &Counter::Child, count);
      return TRUE;
    }
  };
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &Counter::Top, reinterpret_cast<LPARAM>(&count));
  return count;
}

// ---- the fixture: the application as the program starts it ---------------

// The application, remembering who reported each error.
std::vector<winui::TComponent*> senders;
class RecordingApplication : public winui::TApplication {
 public:
  void ReportError(const capsum::Exception& error, winui::TComponent* sender) override {
    senders.push_back(sender);
    TApplication::ReportError(error, sender);
  }
};

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    previousBox_ = winui::SetMessageBoxFunction(&RecordBox);
    // Amounts below use '.', whatever the locale of the run.
    winui::SetDecimalSeparatorSource(&pointSeparator);
    winui::ReloadDecimalSeparator();
    senders.clear();
    app_ = std::make_unique<RecordingApplication>();
    capsum::StartApplication(*app_);
    app_->ShowMainForm();
    ASSERT_TRUE(WaitFor([] { return GetFocus() == Form1->Edit1.Handle(); }))
        << "the window never gave Edit1 the focus";
  }

  void TearDown() override {
    app_.reset();
    Form1 = nullptr;
    winui::SetMessageBoxFunction(previousBox_);
    winui::SetDecimalSeparatorSource(nullptr);
  }

  // Handles every message waiting, through the program's loop.
  void Pump() { app_->ProcessMessages(); }

  // Polls (handling messages) until `done` or five seconds have passed.
  bool WaitFor(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!done()) {
      if (GetTickCount64() > deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      app_->ProcessMessages();
    }
    return true;
  }

  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam = 0) {
    PostMessageW(window, message, wParam, lParam);
    Pump();
  }

  // Characters as TranslateMessage delivers them to the focused window.
  void Type(const std::wstring& characters) {
    for (wchar_t c : characters) PostMessageW(GetFocus(), WM_CHAR, c, 1);
    Pump();
  }

  // A key with its up and down, to the focused window.
  void Key(UINT virtualKey) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(focus, WM_KEYUP, virtualKey, 0xC0000001);
    Pump();
  }

  // Alt+letter: what TranslateMessage makes of it.
  void Alt(wchar_t letter, HWND window = nullptr) {
    PostMessageW(window != nullptr ? window : GetFocus(), WM_SYSCHAR, letter, 0x20000001);
    Pump();
  }

  void ClickAt(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    Pump();
  }
  void ClickButton() { ClickAt(Form1->BitBtn1.Handle(), 10, 10); }

  void SetEdit1(const std::wstring& text) { SetWindowTextW(Form1->Edit1.Handle(), text.c_str()); }
  std::wstring Edit1() const { return TextOf(Form1->Edit1.Handle()); }
  std::wstring Edit2() const { return TextOf(Form1->Edit2.Handle()); }

  std::unique_ptr<winui::TApplication> app_;
  winui::MessageBoxFunction previousBox_ = nullptr;
};

// ---- the window and its layout -------------------------------------------

TEST_F(Form1Test, FormHasItsPlaceStylesCaptionAndOwner) {
  HWND form = Form1->Handle();
  RECT outer;
  GetWindowRect(form, &outer);
  EXPECT_EQ(outer.left, 277);
  EXPECT_EQ(outer.top, 256);
  // The design client area is kept whatever frame this system draws.
  RECT client;
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 233);
  EXPECT_EQ(client.bottom, 65);
  std::printf("outer size on this system: %ld x %ld\n", outer.right - outer.left,
              outer.bottom - outer.top);

  const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME) << "sizeable";
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(TextOf(form), L"Dastrel V1.O");
  EXPECT_EQ(GetClassLongPtrW(form, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(GetMenu(form), nullptr);

  // Owned by the application window, which carries the one taskbar entry.
  HWND application = app_->Handle();
  EXPECT_EQ(GetWindow(form, GW_OWNER), application);
  EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(application));
  RECT appRect;
  GetWindowRect(application, &appRect);
  EXPECT_EQ(appRect.right - appRect.left, 0);
  EXPECT_EQ(appRect.bottom - appRect.top, 0);
  EXPECT_EQ(TextOf(application), L"Velkor--Dastrel V1.O");
  HICON icon = reinterpret_cast<HICON>(SendMessageW(application, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour = {};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // The form shows the application's icon, having none of its own.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(form, WM_GETICON, ICON_BIG, 0)), icon);
}

TEST_F(Form1Test, ControlsHaveTheirRectanglesTextsAndSettings) {
  struct Expected {
    winui::TWinControl* control;
    int left, top, width, height;
    const wchar_t* text;
  };
  const Expected table[] = {
      {&Form1->Edit1, 51, 9, 108, 20, L"0.00"},      {&Form1->BitBtn1, 163, 7, 66, 25, L"转换(&C)"},
      {&Form1->Edit2, 51, 39, 178, 20, L""},         {&Form1->Label3, 4, 12, -1, -1, L"金额(&J):"},
      {&Form1->Label2, 5, 43, -1, -1, L"大写(&D):"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(testing::Message() << "control at " << e.left << "," << e.top);
    const RECT rect = RectInParent(e.control->Handle());
    EXPECT_EQ(rect.left, e.left);
    EXPECT_EQ(rect.top, e.top);
    if (e.width >= 0) {
      EXPECT_EQ(rect.right - rect.left, e.width);
      EXPECT_EQ(rect.bottom - rect.top, e.height);
    } else {
      // Labels size themselves to the caption in the form's font: with
      // 宋体 that is 48 x 12, reaching under the box they name.
      HDC dc = GetDC(nullptr);
      HGDIOBJ old = SelectObject(dc, Form1->Font());
      RECT extent = {0, 0, 0, 0};
      DrawTextW(dc, e.text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
      SelectObject(dc, old);
      ReleaseDC(nullptr, dc);
      EXPECT_EQ(rect.right - rect.left, extent.right);
      EXPECT_EQ(rect.bottom - rect.top, extent.bottom);
      if (winui::SelectedFaceName(Form1->Font()) == L"SimSun") {
        EXPECT_EQ(rect.right - rect.left, 48);
        EXPECT_EQ(rect.bottom - rect.top, 12);
      }
    }
    EXPECT_EQ(TextOf(e.control->Handle()), e.text);
    EXPECT_TRUE(IsWindowVisible(e.control->Handle()));
    EXPECT_TRUE(IsWindowEnabled(e.control->Handle()));
  }
  HWND edit1 = Form1->Edit1.Handle();
  EXPECT_EQ(
      GetWindowLongPtrW(edit1, GWL_EXSTYLE) & (WS_EX_RTLREADING | WS_EX_LAYOUTRTL | WS_EX_RIGHT),
      0);
  EXPECT_EQ(SendMessageW(edit1, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_EQ(SendMessageW(Form1->Edit2.Handle(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_FALSE(GetWindowLongPtrW(Form1->Edit2.Handle(), GWL_STYLE) & ES_READONLY);
  // The button's picture: 16 x 16, its lower-left pixel transparent.
  EXPECT_TRUE(Form1->BitBtn1.HasGlyph());
}

TEST_F(Form1Test, EveryControlUsesSongTi12OfGb2312) {
  for (winui::TWinControl* control : {static_cast<winui::TWinControl*>(&Form1->Label2),
                                      static_cast<winui::TWinControl*>(&Form1->Label3),
                                      static_cast<winui::TWinControl*>(&Form1->Edit1),
                                      static_cast<winui::TWinControl*>(&Form1->Edit2),
                                      static_cast<winui::TWinControl*>(&Form1->BitBtn1)}) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logical = {};
    GetObjectW(font, sizeof logical, &logical);
    EXPECT_EQ(logical.lfHeight, -12);
    EXPECT_EQ(logical.lfCharSet, GB2312_CHARSET);
    // What GDI selects must show Chinese: 宋体 itself or the nearest CJK face.
    EXPECT_EQ(winui::SelectedCharset(font), static_cast<UINT>(GB2312_CHARSET))
        << "selected face: " << winui::ProgramTextFromWide(winui::SelectedFaceName(font));
  }
  HFONT font = Form1->Font();
  LOGFONTW logical = {};
  GetObjectW(font, sizeof logical, &logical);
  std::printf("font asked: %s, selected: %s\n",
              winui::ProgramTextFromWide(logical.lfFaceName).c_str(),
              winui::ProgramTextFromWide(winui::SelectedFaceName(font)).c_str());
}

TEST_F(Form1Test, ZOrderAndTabOrderAreEdit1BitBtn1Edit2) {
  HWND first = GetWindow(Form1->Handle(), GW_CHILD);
  EXPECT_EQ(first, Form1->Edit1.Handle());
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), Form1->BitBtn1.Handle());
  EXPECT_EQ(GetWindow(GetWindow(first, GW_HWNDNEXT), GW_HWNDNEXT), Form1->Edit2.Handle());
  EXPECT_FALSE(GetWindowLongPtrW(Form1->Label2.Handle(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrW(Form1->Label3.Handle(), GWL_STYLE) & WS_TABSTOP);

  const HWND forward[] = {Form1->BitBtn1.Handle(), Form1->Edit2.Handle(), Form1->Edit1.Handle()};
  for (HWND expected : forward) {
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), expected);
  }
  // Shift+Tab goes the other way.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Form1->Edit2.Handle());
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Form1->BitBtn1.Handle());
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  // Tabbing into an edit box selects its whole text.
  SetWindowTextW(Form1->Edit2.Handle(), L"abc");
  Key(VK_TAB);
  ASSERT_EQ(GetFocus(), Form1->Edit2.Handle());
  EXPECT_EQ(Selection(Form1->Edit2.Handle()), std::make_pair(DWORD{0}, DWORD{3}));
}

// ---- start-up state, the filter, the conversion --------------------------

// comctl32 costs every start of the program some 3.5 MB under Wine: neither
// an import nor the manifest (whose common-controls dependency would load it
// for the stock edit boxes and buttons) may bring it back, and the glyph is
// blended by gdi32 itself, without msimg32.
// Nothing for screen readers is loaded either until one asks (the test that
// plays the screen reader, last in this file, loads oleacc into the process).
TEST_F(Form1Test, WindowIsUpWithoutTheCommonControlsOrMsimg32) {
  ASSERT_TRUE(IsWindowVisible(Form1->Handle()));
  EXPECT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"oleacc.dll"), nullptr);
}

TEST_F(Form1Test, StartsWithEdit1SelectedAndTypingReplacesIt) {
  EXPECT_EQ(Edit1(), L"0.00");
  EXPECT_EQ(Edit2(), L"");
  EXPECT_EQ(Selection(Form1->Edit1.Handle()), std::make_pair(DWORD{0}, DWORD{4}));
  Type(L"5");
  EXPECT_EQ(Edit1(), L"5");
}

TEST_F(Form1Test, FilterLetsOnlyTheCharactersOfANumberThrough) {
  struct Case {
    wchar_t character;
    bool passes;
  };
  const Case table[] = {
      {L'0', true},  {L'9', true},  {L'-', true},  {L'.', true},  {L'a', false}, {L'Z', false},
      {L' ', false}, {L',', false}, {L'+', false}, {L'e', false}, {13, false},   {27, false},
      {3, false},    {22, false},   {24, false},   {26, false},   {1, false},    {L'中', false},
      {0xE9, false}, {0x7F, false}, {L'/', false}, {L':', false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(c.character));
    SetEdit1(L"12");
    SendMessageW(Form1->Edit1.Handle(), EM_SETSEL, 2, 2);
    Type(std::wstring(1, c.character));
    EXPECT_EQ(Edit1(), c.passes ? L"12" + std::wstring(1, c.character) : L"12");
  }
  // The filter checks characters, not the number: this can be typed.
  SetEdit1(L"");
  Type(L"1-2..3");
  EXPECT_EQ(Edit1(), L"1-2..3");
  // Backspace (8) passes and deletes; Delete arrives as a key and works.
  Type(std::wstring(1, wchar_t{8}));
  EXPECT_EQ(Edit1(), L"1-2..");
  SendMessageW(Form1->Edit1.Handle(), EM_SETSEL, 0, 0);
  Key(VK_DELETE);
  EXPECT_EQ(Edit1(), L"-2..");
}

TEST_F(Form1Test, ButtonConvertsEdit1IntoEdit2) {
  struct Case {
    const wchar_t* amount;
    const wchar_t* capitals;
  };
  const Case table[] = {
      {L"0.00", L"整"},     {L"1001.05", L"壹仟零壹元零伍分整"},  {L"-1.5", L"负壹元伍角整"},
      {L"10", L"壹拾元整"}, {L"1000010000", L"壹拾亿零壹万元整"}, {L"  12.5  ", L"壹拾贰元伍角整"},
  };
  for (const Case& c : table) {
    SetEdit1(c.amount);
    ClickButton();
    EXPECT_EQ(Edit2(), c.capitals) << "amount " << winui::ProgramTextFromWide(c.amount);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Form1Test, EmptyEdit1DoesNothing) {
  SetWindowTextW(Form1->Edit2.Handle(), L"earlier");
  SetEdit1(L"");
  ClickButton();
  EXPECT_EQ(Edit2(), L"earlier");
  EXPECT_TRUE(boxes.empty());
  // Blanks are not empty: they are parsed, and fail.
  SetEdit1(L" ");
  ClickButton();
  EXPECT_EQ(boxes.size(), 1u);
}

// ---- errors ----------------------------------------------------------------

TEST_F(Form1Test, ParseErrorShowsOneBoxAndKeepsBothBoxes) {
  SetEdit1(L"2");
  ClickButton();
  ASSERT_EQ(Edit2(), L"贰元整");
  SetEdit1(L"1.2.3");
  ClickButton();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"'1.2.3' is not a valid floating point value.");
  EXPECT_EQ(boxes[0].caption, L"Velkor--Dastrel V1.O");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(boxes[0].flags, 0x10u);
  EXPECT_EQ(boxes[0].owner, app_->Handle());
  EXPECT_FALSE(boxes[0].formEnabled) << "the main window must take no input while the box is open";
  EXPECT_EQ(boxes[0].capture, nullptr);
  EXPECT_EQ(Edit1(), L"1.2.3");
  EXPECT_EQ(Edit2(), L"贰元整");
  EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
  // A second failure gives a second box; the window goes on working.
  ClickButton();
  EXPECT_EQ(boxes.size(), 2u);
  SetEdit1(L"3");
  ClickButton();
  EXPECT_EQ(Edit2(), L"叁元整");
}

TEST_F(Form1Test, OtherErrorsOfTheConversionTakeTheSameWay) {
  struct Case {
    const wchar_t* amount;
    const wchar_t* message;
  };
  const Case table[] = {
      {L"1e400", L"Floating point overflow."},
      {L"10000000000000", L"Amount too large: the largest is 9999999999999.99."},
      {L"-", L"'-' is not a valid floating point value."},
  };
  for (const Case& c : table) {
    boxes.clear();
    SetEdit1(c.amount);
    ClickButton();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
  }
}

TEST_F(Form1Test, ReportErrorReleasesTheCaptureAndKeepsEAbortSilent) {
  SetEdit1(L"x");
  SetCapture(Form1->Edit2.Handle());
  ASSERT_EQ(GetCapture(), Form1->Edit2.Handle());
  Alt(L'c');
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].capture, nullptr);
  // A click's error comes through the button's own procedure.
  ClickButton();
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[1], &Form1->BitBtn1);
  boxes.clear();
  senders.clear();

  // EAbort is reported, and shows nothing.
  Form1->BitBtn1.OnClick = [](winui::TComponent*) { throw capsum::EAbort("silent"); };
  ClickButton();
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_TRUE(boxes.empty());

  // Errors that are not the program's own still end in the box, never in Windows.
  Form1->BitBtn1.OnClick = [](winui::TComponent*) { throw std::runtime_error("boom"); };
  ClickButton();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"boom.");
  Form1->Edit1.OnKeyPress = [](winui::TComponent*, char&) { throw capsum::EConvertError("key!"); };
  SetFocus(Form1->Edit1.Handle());
  Type(L"1");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"key!");
  EXPECT_EQ(senders.back(), &Form1->Edit1);
}

TEST_F(Form1Test, RealErrorBoxReturnsToTheWindow) {
  winui::SetMessageBoxFunction(&RealBoxPressedAtOnce);
  SetEdit1(L"1.2.3");
  HWND active = GetActiveWindow();
  ClickButton();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
  // The activation comes back through X events; keys then reach the window.
  // (Alt+C rather than a posted click: a click's capture can be cancelled
  // by a late activation message.)
  SetEdit1(L"4");
  Alt(L'c', Form1->Edit1.Handle());
  EXPECT_EQ(Edit2(), L"肆元整");
}

// ---- keyboard ----------------------------------------------------------------

TEST_F(Form1Test, AltCConvertsAndTheFocusStays) {
  SetEdit1(L"7");
  for (wchar_t letter : {L'c', L'C'}) {
    SetWindowTextW(Form1->Edit2.Handle(), L"");
    Alt(letter);
    EXPECT_EQ(Edit2(), L"柒元整");
    EXPECT_EQ(GetFocus(), Form1->Edit1.Handle());
  }
}

TEST_F(Form1Test, AltDAndAltJMoveTheFocusSelectingAll) {
  SetWindowTextW(Form1->Edit2.Handle(), L"text");
  SetEdit1(L"123");
  Alt(L'd');
  EXPECT_EQ(GetFocus(), Form1->Edit2.Handle());
  EXPECT_EQ(Selection(Form1->Edit2.Handle()), std::make_pair(DWORD{0}, DWORD{4}));
  Alt(L'J');
  EXPECT_EQ(GetFocus(), Form1->Edit1.Handle());
  EXPECT_EQ(Selection(Form1->Edit1.Handle()), std::make_pair(DWORD{0}, DWORD{3}));
}

TEST_F(Form1Test, LettersAloneActAsAcceleratorsOnTheButton) {
  SetEdit1(L"8");
  SetFocus(Form1->BitBtn1.Handle());
  Pump();
  Type(L"c");
  EXPECT_EQ(Edit2(), L"捌元整");
  EXPECT_EQ(GetFocus(), Form1->BitBtn1.Handle());
  Type(L"d");
  EXPECT_EQ(GetFocus(), Form1->Edit2.Handle());
  // In an edit box the same letter is a character (Edit2 has no filter).
  SetWindowTextW(Form1->Edit2.Handle(), L"");
  Type(L"c");
  EXPECT_EQ(Edit2(), L"c");
  EXPECT_EQ(GetFocus(), Form1->Edit2.Handle());
}

TEST_F(Form1Test, EnterAndSpacePressOnlyTheFocusedButton) {
  SetEdit1(L"6");
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit2(), L"");
  EXPECT_EQ(Edit1(), L"6");
  EXPECT_EQ(GetFocus(), Form1->Edit1.Handle());
  EXPECT_TRUE(IsWindowVisible(Form1->Handle()));

  SetFocus(Form1->BitBtn1.Handle());
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(Edit2(), L"陆元整");
  SetWindowTextW(Form1->Edit2.Handle(), L"");
  Key(VK_SPACE);
  EXPECT_EQ(Edit2(), L"陆元整");
}

TEST_F(Form1Test, ClickInAnEditBoxSelectsNothing) {
  SetWindowTextW(Form1->Edit2.Handle(), L"abcdef");
  ClickAt(Form1->Edit2.Handle(), 60, 8);
  ASSERT_EQ(GetFocus(), Form1->Edit2.Handle());
  const auto selection = Selection(Form1->Edit2.Handle());
  EXPECT_EQ(selection.first, selection.second);
}

TEST_F(Form1Test, CtrlVTypedInsertsNothingButPasteDoes) {
  SetClipboard(L"ab1");
  SetEdit1(L"");
  Type(std::wstring(1, wchar_t{22}));
  EXPECT_EQ(Edit1(), L"");
  Post(Form1->Edit1.Handle(), WM_PASTE, 0);
  EXPECT_EQ(Edit1(), L"ab1");
}

// ---- resizing, separator, closing, minimising ----------------------------

TEST_F(Form1Test, AnchorsFollowTheRightEdgeOnly) {
  HWND form = Form1->Handle();
  RECT outer;
  GetWindowRect(form, &outer);
  SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  RECT client;
  GetClientRect(form, &client);
  ASSERT_EQ(client.right, 333);
  struct Expected {
    winui::TWinControl* control;
    int left, top, width, height;
  };
  const Expected wider[] = {{&Form1->Edit1, 51, 9, 208, 20},
                            {&Form1->BitBtn1, 263, 7, 66, 25},
                            {&Form1->Edit2, 51, 39, 278, 20}};
  for (const Expected& e : wider) {
    const RECT rect = RectInParent(e.control->Handle());
    EXPECT_EQ(rect.left, e.left);
    EXPECT_EQ(rect.top, e.top);
    EXPECT_EQ(rect.right - rect.left, e.width);
    EXPECT_EQ(rect.bottom - rect.top, e.height);
    EXPECT_EQ(client.right - rect.right, e.control == &Form1->Edit1 ? 74 : 4);
  }
  const RECT label3 = RectInParent(Form1->Label3.Handle());
  SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 80,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  for (const Expected& e : wider) {
    const RECT rect = RectInParent(e.control->Handle());
    EXPECT_EQ(rect.top, e.top);
    EXPECT_EQ(rect.bottom - rect.top, e.height);
    EXPECT_EQ(rect.left, e.left);
  }
  const RECT label3After = RectInParent(Form1->Label3.Handle());
  EXPECT_EQ(label3After.left, label3.left);
  EXPECT_EQ(label3After.top, label3.top);
}

// What Windows sends to every top-level window when a setting changes.
void AnnounceSettingChange(const wchar_t* area) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area),
                      SMTO_ABORTIFHUNG, 2000, &result);
}

TEST_F(Form1Test, DecimalSeparatorFollowsTheRegionalSettings) {
  winui::SetDecimalSeparatorSource(&pointSeparator);
  winui::ReloadDecimalSeparator();
  SetEdit1(L"1.5");
  ClickButton();
  EXPECT_EQ(Edit2(), L"壹元伍角整");

  // The user switches to a comma; nothing changes until Windows announces it.
  winui::SetDecimalSeparatorSource(&commaSeparator);
  AnnounceSettingChange(L"Environment");
  Pump();
  EXPECT_EQ(winui::UserDecimalSeparator(), '.');
  AnnounceSettingChange(L"intl");
  Pump();
  EXPECT_EQ(winui::UserDecimalSeparator(), ',');
  SetEdit1(L"2,5");
  ClickButton();
  EXPECT_EQ(Edit2(), L"贰元伍角整");
  EXPECT_TRUE(boxes.empty());
  SetEdit1(L"1.5");
  ClickButton();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"'1.5' is not a valid floating point value.");
  // The comma still cannot be typed: the filter knows only '.'.
  SetEdit1(L"3");
  SendMessageW(Form1->Edit1.Handle(), EM_SETSEL, 1, 1);
  Type(L",");
  EXPECT_EQ(Edit1(), L"3");
}

// The user's real locale: this run is repeated with LC_ALL set (see the
// CMake registration), which tells it through CAPSUM_EXPECTED_SEPARATOR.
TEST_F(Form1Test, DecimalSeparatorComesFromTheUsersLocale) {
  const char* expected = std::getenv("CAPSUM_EXPECTED_SEPARATOR");
  if (expected == nullptr || expected[0] == '\0') GTEST_SKIP() << "no locale given for this run";
  winui::SetDecimalSeparatorSource(nullptr);
  winui::ReloadDecimalSeparator();
  EXPECT_EQ(winui::UserDecimalSeparator(), expected[0]);
  SetEdit1(std::wstring(L"1") + static_cast<wchar_t>(expected[0]) + L"5");
  ClickButton();
  EXPECT_EQ(Edit2(), L"壹元伍角整");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Form1Test, ClosingEndsTheLoopAndDestroysTheWindowOnce) {
  static HWND watched = nullptr;
  static int destroyed = 0;
  watched = Form1->Handle();
  destroyed = 0;
  struct Hook {
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
      const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
      if (code == HC_ACTION && message->hwnd == watched && message->message == WM_DESTROY)
        ++destroyed;
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &Hook::Proc, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([this] { return app_->Terminated(); }));
  // Closed, not yet destroyed: the application destroys it after its loop.
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(IsWindow(watched));
  app_->DestroyComponents();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(IsWindow(watched));
  app_.reset();
  EXPECT_EQ(destroyed, 1);
  UnhookWindowsHookEx(hook);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The program's own ending: the loop runs until the form is closed, then
// every window of the program goes, each once, and only after the loop.
TEST_F(Form1Test, RunEndsByDestroyingEveryWindowOnceAfterTheLoop) {
  struct Watched {
    HWND window;
    int destroyed;
    bool afterLoop;
  };
  static std::vector<Watched> watched;
  static winui::TApplication* application = nullptr;
  watched.clear();
  application = app_.get();
  for (HWND window : {app_->Handle(), Form1->Handle(), Form1->Label2.Handle(),
                      Form1->Label3.Handle(), Form1->Edit1.Handle(), Form1->Edit2.Handle(),
                      Form1->BitBtn1.Handle()})
    watched.push_back({window, 0, true});
  struct Hook {
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
      const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
      if (code == HC_ACTION && message->message == WM_DESTROY)
        for (Watched& w : watched)
          if (w.window == message->hwnd) {
            ++w.destroyed;
            w.afterLoop = w.afterLoop && application->Terminated();
          }
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &Hook::Proc, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
  app_->Run();
  UnhookWindowsHookEx(hook);
  for (const Watched& w : watched) {
    SCOPED_TRACE(testing::Message() << "window " << w.window);
    EXPECT_EQ(w.destroyed, 1);
    EXPECT_TRUE(w.afterLoop);
    EXPECT_FALSE(IsWindow(w.window));
  }
  EXPECT_EQ(app_->MainForm(), nullptr);
  EXPECT_EQ(app_->Handle(), nullptr);
  EXPECT_EQ(app_->Hints().HintCount(), 0u);
  Form1 = nullptr;
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Form1Test, MinimisingMinimisesTheApplicationAndRestoringBringsItBack) {
  HWND form = Form1->Handle();
  // Under Wine both steps go through the X server, which a busy machine may
  // answer only after a few turns of the loop: wait for them, as a person would.
  Post(form, WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form) && IsIconic(app_->Handle()); }));
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_TRUE(IsIconic(app_->Handle()));
  // Windows' own state changes at once; under Wine the X window manager
  // iconifies the window a little later, and Wine, told of that after a
  // restore, minimises the window anew (seen now and then on a loaded
  // machine). A person looks for the taskbar button before clicking it: so
  // does the test.
  // How long the window manager takes is up to the machine's load: should
  // it iconify the window after the restore all the same, the person clicks
  // the taskbar button again, and so does the test, a few times at most. A
  // restore counts once the window has stayed restored for half a second.
  const auto restored = [&] { return IsWindowVisible(form) && !IsIconic(app_->Handle()); };
  bool stayed = false;
  for (int click = 0; click < 5 && !stayed; ++click) {
    const ULONGLONG settled = GetTickCount64() + 500;
    WaitFor([&] { return GetTickCount64() >= settled; });
    Post(app_->Handle(), WM_SYSCOMMAND, SC_RESTORE);
    if (!WaitFor(restored)) continue;
    const ULONGLONG held = GetTickCount64() + 500;
    stayed = WaitFor([&] { return !restored() || GetTickCount64() >= held; }) && restored();
  }
  EXPECT_TRUE(stayed) << "the window did not stay restored";
  EXPECT_FALSE(IsIconic(app_->Handle()));
  // Still working.
  SetEdit1(L"9");
  ClickButton();
  EXPECT_EQ(Edit2(), L"玖元整");
}

// ---- the flat look ------------------------------------------------------------

// What is on screen in a window, frame included.
std::vector<COLORREF> Pixels(HWND window, RECT& size) {
  GetWindowRect(window, &size);
  OffsetRect(&size, -size.left, -size.top);
  std::vector<COLORREF> pixels;
  HDC dc = GetWindowDC(window);
  for (int y = 0; y < size.bottom; ++y)
    for (int x = 0; x < size.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return pixels;
}

int Brightness(COLORREF colour) {
  return GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
}

TEST_F(Form1Test, EditBoxesHaveAFlatFrameTintedWhileFocused) {
  auto frameColour = [](HWND edit) {
    RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetWindowDC(edit);
    RECT size;
    GetWindowRect(edit, &size);
    const COLORREF top = GetPixel(dc, (size.right - size.left) / 2, 0);
    const COLORREF inner = GetPixel(dc, (size.right - size.left) / 2, 1);
    ReleaseDC(edit, dc);
    return std::make_pair(top, inner);
  };
  HWND edit1 = Form1->Edit1.Handle(), edit2 = Form1->Edit2.Handle();
  ASSERT_EQ(GetFocus(), edit1);
  EXPECT_EQ(frameColour(edit1).first, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(frameColour(edit1).second, GetSysColor(COLOR_WINDOW)) << "one pixel, not a sunken edge";
  EXPECT_EQ(frameColour(edit2).first, GetSysColor(COLOR_BTNSHADOW));
  Alt(L'd');
  EXPECT_EQ(frameColour(edit2).first, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(frameColour(edit1).first, GetSysColor(COLOR_BTNSHADOW));
  // The mouse over a box tints it too.
  Post(edit1, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(frameColour(edit1).first, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Form1Test, ButtonPictureIsDimmedWhileIdleAndFullWhenHot) {
  HWND button = Form1->BitBtn1.Handle();
  // The picture's place on the button.
  HDC dc = GetDC(button);
  RECT client;
  GetClientRect(button, &client);
  POINT glyphAt;
  RECT caption;
  Form1->BitBtn1.LayOut(dc, client, glyphAt, caption);
  ReleaseDC(button, dc);
  auto glyphBrightness = [&] {
    UpdateWindow(button);
    RECT size;
    const std::vector<COLORREF> pixels = Pixels(button, size);
    long sum = 0;
    for (int y = glyphAt.y; y < glyphAt.y + 16; ++y)
      for (int x = glyphAt.x; x < glyphAt.x + 16; ++x)
        sum += Brightness(pixels[static_cast<std::size_t>(y * size.right + x)]);
    return sum;
  };
  ASSERT_NE(GetFocus(), button);
  const long idle = glyphBrightness();
  Post(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(Form1->BitBtn1.MouseInControl());
  const long hot = glyphBrightness();
  EXPECT_LT(hot, idle) << "the idle picture is lightened by DimLevel";
  Post(button, WM_MOUSELEAVE, 0);
  EXPECT_EQ(glyphBrightness(), idle);
  // Pressed, the shading is reversed: the face goes darker.
  const auto faceAt = [&] {
    UpdateWindow(button);
    RECT size;
    const std::vector<COLORREF> pixels = Pixels(button, size);
    return Brightness(
        pixels[static_cast<std::size_t>((size.bottom - 4) * size.right + size.right / 2)]);
  };
  const int released = faceAt();
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Pump();
  const int pressed = faceAt();
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_LT(pressed, released);
}

// ---- robustness --------------------------------------------------------------

TEST_F(Form1Test, HugeInputGetsTheParseErrorAndTheWindowStaysUsable) {
  SetClipboard(std::wstring(100000, L'x'));
  SetEdit1(L"");
  Post(Form1->Edit1.Handle(), WM_PASTE, 0);
  ASSERT_EQ(Edit1().size(), 100000u) << "the box has no limit of its own";
  ClickButton();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            L"'" + std::wstring(100000, L'x') + L"' is not a valid floating point value.");

  const std::wstring digits(5000, L'7');
  SetEdit1(digits);
  ClickButton();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"'" + digits + L"' is not a valid floating point value.");

  SetEdit1(L"1001.05");
  ClickButton();
  EXPECT_EQ(Edit2(), L"壹仟零壹元零伍分整");
}

TEST_F(Form1Test, ConversionsAndErrorBoxesLeaveNoObjectsBehind) {
  winui::SetMessageBoxFunction(&RealBoxPressedAtOnce);
  auto round = [this](int conversions, int errors) {
    for (int i = 0; i < conversions; ++i) {
      SetEdit1(std::to_wstring(i) + L".25");
      ClickButton();
    }
    for (int i = 0; i < errors; ++i) {
      SetEdit1(L"1.2.3");
      Alt(L'c', Form1->Edit1.Handle());
    }
  };
  round(20, 5);  // first use: caches, fonts, the box's class
  const int gdiBefore = CountGdiObjects();
  const int userBefore = CountUserObjects();
  // The counts see what they are meant to see: ten brushes, one window.
  std::vector<HBRUSH> brushes;
  for (int i = 0; i < 10; ++i) brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
  HWND extra = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, Form1->Handle(), nullptr,
                               nullptr, nullptr);
  ASSERT_EQ(CountGdiObjects(), gdiBefore + 10);
  ASSERT_EQ(CountUserObjects(), userBefore + 1);
  for (HBRUSH brush : brushes) DeleteObject(brush);
  DestroyWindow(extra);
  ASSERT_EQ(CountGdiObjects(), gdiBefore);
  boxes.clear();
  round(1000, 100);
  EXPECT_EQ(boxes.size(), 100u);
  EXPECT_EQ(Edit2(), L"玖佰玖拾玖元贰角伍分整");
  const int gdiAfter = CountGdiObjects();
  const int userAfter = CountUserObjects();
  std::printf("GDI objects %d -> %d, windows %d -> %d\n", gdiBefore, gdiAfter, userBefore,
              userAfter);
  // A leak per conversion or per box would show as hundreds.
  EXPECT_LE(gdiAfter - gdiBefore, 5);
  EXPECT_LE(userAfter - userBefore, 0);
}

// ---- hints -------------------------------------------------------------------

// Each control brings its hint when its window is made and takes it back
// when the window goes: no hint is left behind for a window that is gone.
TEST_F(Form1Test, ControlsRegisterTheirHintsAndTakeThemBack) {
  winui::THintController& hints = app_->Hints();
  struct Expected {
    winui::TWinControl* control;
    bool hinted;
  };
  const Expected table[] = {{&Form1->Edit1, true},   {&Form1->BitBtn1, true},
                            {&Form1->Edit2, true},   {&Form1->Label2, false},
                            {&Form1->Label3, false}};
  for (const Expected& e : table) EXPECT_EQ(hints.HasHint(e.control->Handle()), e.hinted);
  EXPECT_EQ(hints.HintCount(), 3u);
  HWND edit2 = Form1->Edit2.Handle();
  DestroyWindow(edit2);
  EXPECT_FALSE(hints.HasHint(edit2));
  EXPECT_EQ(hints.HintCount(), 2u);
  app_->DestroyComponents();
  EXPECT_EQ(hints.HintCount(), 0u);
}

// The hint window is owned by the application window, as tool tips are, so
// it never gets a taskbar button or a place in Alt+Tab.
TEST_F(Form1Test, HintWindowIsAnOwnedToolWindowBesideThePointer) {
  HWND edit1 = Form1->Edit1.Handle();
  RECT rect;
  GetWindowRect(edit1, &rect);
  const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
  POINT client = centre;
  ScreenToClient(edit1, &client);
  PostMessageW(edit1, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  ASSERT_TRUE(WaitFor([] {
    const winui::TFlatHintWindow* window = Form1->FlatHint1.Window();
    return window != nullptr && window->Handle() != nullptr && IsWindowVisible(window->Handle());
  })) << "no hint within five seconds of resting on Edit1";
  HWND hint = Form1->FlatHint1.Window()->Handle();
  EXPECT_EQ(TextOf(hint), L"请在这里输入要转换的金额");
  EXPECT_EQ(GetWindow(hint, GW_OWNER), app_->Handle());
  const LONG_PTR exStyle = GetWindowLongPtrW(hint, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
  EXPECT_NE(GetActiveWindow(), hint);
  // A key ends it.
  Key(VK_END);
  EXPECT_FALSE(IsWindowVisible(hint));
}

// ---- screen readers ------------------------------------------------------------

// What a screen reader does: asks for each control's object through oleacc
// and reads its name, keyboard shortcut and role. Last in this file: it
// loads oleacc into the process for good.
TEST_F(Form1Test, ScreenReadersHearTheLabelsCaptionsAndShortcuts) {
  HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
  HMODULE ole32 = LoadLibraryW(L"ole32.dll");
  HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
  ASSERT_NE(oleacc, nullptr);
  ASSERT_NE(ole32, nullptr);
  ASSERT_NE(oleaut32, nullptr);
  const auto objectFromWindow = reinterpret_cast<decltype(&AccessibleObjectFromWindow)>(
      reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
  const auto coInitializeEx = reinterpret_cast<decltype(&CoInitializeEx)>(
      reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitializeEx")));
  const auto sysFreeString = reinterpret_cast<decltype(&SysFreeString)>(
      reinterpret_cast<void*>(GetProcAddress(oleaut32, "SysFreeString")));
  ASSERT_TRUE(objectFromWindow && coInitializeEx && sysFreeString);
  coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  struct Expected {
    winui::TWinControl* control;
    const wchar_t* name;
    const wchar_t* shortcut;
    long role;
  };
  const Expected table[] = {
      {&Form1->Edit1, L"金额", L"Alt+J", ROLE_SYSTEM_TEXT},
      {&Form1->Edit2, L"大写", L"Alt+D", ROLE_SYSTEM_TEXT},
      {&Form1->BitBtn1, L"转换", L"Alt+C", ROLE_SYSTEM_PUSHBUTTON},
  };
  auto take = [&](BSTR text) {
    std::wstring taken = text != nullptr ? std::wstring(text) : L"<none>";
    if (text != nullptr) sysFreeString(text);
    return taken;
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(winui::ProgramTextFromWide(e.name));
    IAccessible* object = nullptr;
    ASSERT_EQ(objectFromWindow(e.control->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                               __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_NE(object, nullptr);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    EXPECT_EQ(object->get_accName(self, &text), S_OK);
    EXPECT_EQ(take(text), e.name);
    text = nullptr;
    EXPECT_EQ(object->get_accKeyboardShortcut(self, &text), S_OK);
    EXPECT_EQ(take(text), e.shortcut);
    VARIANT role;
    role.vt = VT_EMPTY;
    EXPECT_EQ(object->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, e.role);
    object->Release();
  }
  // The edit boxes and the button keep working as before.
  SetEdit1(L"5");
  Alt(L'c');
  EXPECT_EQ(Edit2(), L"伍元整");
}

}  // namespace
