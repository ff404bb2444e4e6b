/*
 * Initialises the application, sets its title, then creates the main form through Form1, in that
 * order.
 */
#include "app/Startup.h"

#include "ui/Form1.h"
#include "winui/Application.h"

namespace capsum {

void StartApplication(winui::TApplication& application) {
  application.Initialize();
  application.SetTitle(kApplicationTitle);
  application.CreateForm(Form1);
}

}  // namespace capsum
