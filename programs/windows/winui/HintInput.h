#pragma once
// The hint controller's Win32 side: the screen it looks at (windows under
// the pointer, their parents, WM_MOUSELEAVE tracking) and the messages of
// the loop that move it.

#include <windows.h>

#include "winui/HintController.h"

namespace winui {

class TWin32HintDesktop final : public IHintDesktop {
 public:
  HintTarget WindowAt(HintPoint point) const override;
  HintTarget ParentOf(HintTarget window) const override;
  bool IsVisible(HintTarget window) const override;
  void TrackLeaving(HintTarget window, HintPoint cursor) override;
};

// The message loop hands every message here before dispatching it, so the
// hint follows the mouse from control to control and goes on a click or key.
void FeedHints(THintController& hints, const MSG& message) noexcept;

}  // namespace winui
