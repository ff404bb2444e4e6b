#pragma once
// The main window: the amount box, the convert button, the capitals box and
// a label in front of each box; the flat look on the boxes and the button,
// and the flat hint window. Three handlers and no other state: the amount
// lives in Edit1, the capitals in Edit2.

#include "winui/BitBtn.h"
#include "winui/Edit.h"
#include "winui/FlatHint.h"
#include "winui/Form.h"
#include "winui/Label.h"
#include "winui/XPMenu.h"

class TForm1 : public winui::TForm {
 public:
  explicit TForm1(winui::TFormHost& host);

  winui::TLabel Label2;
  winui::TLabel Label3;
  winui::TXPMenu XPMenu1;
  winui::TEdit Edit1;
  winui::TEdit Edit2;
  winui::TBitBtn BitBtn1;
  winui::TFlatHint FlatHint1;

  void FormCreate(winui::TComponent* Sender);
  // Lets through only what a number is typed with: backspace, '-', '.' and
  // the digits. Every other character becomes 0 and never reaches the box.
  void Edit1KeyPress(winui::TComponent* Sender, char& Key);
  // Converts the amount in Edit1 into capitals in Edit2. An empty Edit1
  // does nothing; text that is not a number raises the parse error, which
  // leaves Edit2 as it was.
  void BitBtn1Click(winui::TComponent* Sender);
};

// The main window, made by the program's main routine.
extern TForm1* Form1;
