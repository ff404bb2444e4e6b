#include "winui/Guard.h"

#include <exception>
#include <new>

#include "core/Errors.h"

namespace winui {

void ReportCurrentException(IErrorReporter& reporter, TComponent* sender) noexcept {
  try {
    try {
      throw;
    } catch (const capsum::Exception& error) {
      reporter.ReportError(error, sender);
    } catch (const std::bad_alloc&) {
      reporter.ReportError(capsum::Exception("Out of memory"), sender);
    } catch (const std::exception& error) {
      reporter.ReportError(capsum::Exception(error.what()), sender);
    } catch (...) {
      reporter.ReportError(capsum::Exception("Unknown error"), sender);
    }
  } catch (...) {
    // Reporting itself failed (no memory left for the box's text): the
    // program carries on without the box rather than unwinding into Windows.
  }
}

}  // namespace winui
