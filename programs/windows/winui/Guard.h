#pragma once
// The one exception boundary. Windows calls the program's window procedures
// from its own frames, through which no C++ exception may unwind; every
// window procedure and subclass procedure of the layer, and the message loop
// around DispatchMessage, runs its work through Guarded. An error that
// escapes is handed to the error reporter that the procedure's owner was
// given, with the component whose procedure was running as sender, and the
// message gets `failed` as its result.

#include <windows.h>

#include "winui/Host.h"

namespace winui {

// Reports the exception being handled (call only inside a catch block).
// capsum::Exception and its kinds go as they are; std::bad_alloc as
// "Out of memory"; any other std::exception with its what(); anything else
// as "Unknown error". Never throws.
void ReportCurrentException(IErrorReporter& reporter, TComponent* sender) noexcept;

template <class Body>
LRESULT Guarded(IErrorReporter& reporter, TComponent* sender, LRESULT failed,
                Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCurrentException(reporter, sender);
    return failed;
  }
}

}  // namespace winui
