#pragma once
// capsum's start-up, shared by the program's main routine and the in-process
// tests: the application object's initialisation step, the title, and the
// main window, created as the application's main form.

namespace winui {
class TApplication;
}

namespace capsum {

// The application title: the taskbar entry and the caption of every error box.
inline constexpr char kApplicationTitle[] = "Velkor--Dastrel V1.O";

// Brings `application` up to the point where its loop can run. Throws when
// the main window cannot be made.
void StartApplication(winui::TApplication& application);

}  // namespace capsum
