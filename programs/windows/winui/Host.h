#pragma once
// What the parts of the layer need from the application above them, as small
// interfaces that the application implements and hands down. Nothing below
// the application includes it: a form learns its owner window, its icon and
// where its close and minimise requests go from its TFormHost; the exception
// boundary reports through an IErrorReporter.

#include <windows.h>

namespace capsum {
class Exception;
}

namespace winui {

class TComponent;
class TForm;
class THintController;

// The application-wide error display. `sender` is the component whose
// window procedure was running when the error escaped.
class IErrorReporter {
 public:
  virtual void ReportError(const capsum::Exception& error, TComponent* sender) = 0;

 protected:
  ~IErrorReporter() = default;
};

// What a form needs from the application that owns it.
class TFormHost {
 public:
  // The window that owns the form (and every other top-level window of the
  // program): it carries the taskbar entry.
  virtual HWND OwnerWindow() const = 0;
  virtual HICON Icon() const = 0;
  virtual IErrorReporter& Reporter() = 0;
  // The hint mechanism; controls register their hints with it.
  virtual THintController& Hints() = 0;
  // The form was asked to close (close box, Alt+F4, system menu) or to minimise.
  virtual void CloseRequested(TForm& form) = 0;
  virtual void MinimizeRequested(TForm& form) = 0;

 protected:
  ~TFormHost() = default;
};

}  // namespace winui
