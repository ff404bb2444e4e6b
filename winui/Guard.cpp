#include "winui/Guard.h"

#include <exception>
#include <new>

#include "conversion/Errors.h"
#include "winui/Application.h"

namespace winui {

namespace {
void Report(const capsum::Exception& error, TComponent* sender) {
  if (Application != nullptr) Application->ReportError(error, sender);
}
}  // namespace

void ReportCurrentException(TComponent* sender) noexcept {
  try {
    try {
      throw;
    } catch (const capsum::Exception& error) {
      Report(error, sender);
    } catch (const std::bad_alloc&) {
      Report(capsum::Exception("Out of memory"), sender);
    } catch (const std::exception& error) {
      Report(capsum::Exception(error.what()), sender);
    } catch (...) {
      Report(capsum::Exception("Unknown error"), sender);
    }
  } catch (...) {
    // Reporting itself failed (no memory left for the box's text): the
    // program carries on without the box rather than unwinding into Windows.
  }
}

}  // namespace winui
