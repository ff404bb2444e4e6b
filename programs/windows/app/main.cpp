// capsum's main routine: brings up the application with its title, creates
// the main window and runs it until it is closed.

#include <windows.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "app/Startup.h"
#include "core/Errors.h"
#include "ui/Form1.h"
#include "winui/Application.h"
#include "winui/MessageBox.h"

// An exception that escapes everything ends the program at once. The
// runtime's own handler would first print the exception's demangled type to
// a console that a GUI program does not have, and its demangler alone is a
// sixth of the executable.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace {

// The main window could not be made: there is no loop to report through,
// so the box is shown here and the program ends.
int FailStart(const char* message) {
  winui::ShowMessageBox(nullptr, message, capsum::kApplicationTitle,
                        MB_OK | MB_ICONERROR | MB_TASKMODAL);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  winui::TApplication application;
  try {
    capsum::StartApplication(application);
  } catch (const capsum::Exception& error) {
    return FailStart(error.what());
  } catch (const std::bad_alloc&) {
    return FailStart("Out of memory");
  } catch (const std::exception& error) {
    return FailStart(error.what());
  }
#ifdef CAPSUM_CLOSE_AFTER_FIRST_PAINT
  // The start-up benchmark's build: the window closes itself as soon as it
  // has been painted once.
  application.ShowMainForm();
  PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
#endif
  application.Run();
  return 0;
}
