// The hint timing rules, step by step against a fake clock: a table of
// mouse, keyboard and timer events for each scenario, and after each step
// the hint that shows (or none). The controller is the program's own; the
// screen, the clock and the hint window are fakes that record what it does.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "winui/HintController.h"

namespace {

using winui::HintPoint;
using winui::HintTarget;
using winui::HintTimer;
using winui::THintController;

// Three controls side by side, as on the main window: two with hints and a
// label without one; everything else is the desktop.
struct Control {
  // Each entry's address is its identity as a HintTarget, so the name is only for reading the
  // table.
  const char* name;
  // Edges in the form's client pixels: WindowAt counts left and top as inside and right and bottom
  // as outside, so edit1 covers x 51 to 158.
  long left, top, right, bottom;
};
// Order matters: WindowAt returns the first match, and the label (x 4 to 51) and edit1 (from x 51)
// share x 51, which therefore belongs to edit1.
const Control kControls[] = {
    {"edit1", 51, 9, 159, 29},
    {"button", 163, 7, 229, 32},
    {"label", 4, 12, 52, 24},
};
// Any point inside no control but inside these 233 x 65 pixels is the form; anything beyond it is
// no window at all.
const Control kFrame = {"form", 0, 0, 233, 65};

// The target is the address of the table entry, so only entries of kControls and kFrame give
// targets that compare equal; a copy would be another target.
HintTarget Target(const Control& control) { return &control; }

class FakeDesktop final : public winui::IHintDesktop {
 public:
  // Controls are tried before the frame because every control lies inside it; kOffWindow (500,
  // 500) falls through to nullptr.
  HintTarget WindowAt(HintPoint point) const override {
    for (const Control& control : kControls)
      if (point.x >= control.left && point.x < control.right && point.y >= control.top &&
          point.y < control.bottom)
        return Target(control);
    if (point.x >= kFrame.left && point.x < kFrame.right && point.y >= kFrame.top &&
        point.y < kFrame.bottom)
      return Target(kFrame);
    return nullptr;
  }
  HintTarget ParentOf(HintTarget window) const override {
    // Every control's parent is the form, and the form has none.
    return window == Target(kFrame) ? nullptr : Target(kFrame);
  }
  bool IsVisible(HintTarget) const override { return true; }
  // Records each window the controller asks to track, one entry per request, so a test can count
  // how often tracking was renewed.
  void TrackLeaving(HintTarget window, HintPoint) override { tracked.push_back(window); }
  std::vector<HintTarget> tracked;
};

// The clock. Like a Windows timer, a started timer fires again and again,
// every period, until it is stopped: a controller that forgets to stop one
// gets its event again.
class FakeClock final : public winui::IHintTimers {
 public:
  // Starting a timer that already runs replaces its due time: a Start at 300 for 500 ms makes it
  // due at 800, not at the earlier time.
  void Start(HintTimer timer, unsigned milliseconds) override {
    timers_[timer] = {now + milliseconds, milliseconds};
  }
  // Erasing by key, so stopping a timer that is not running does nothing.
  void Stop(HintTimer timer) override { timers_.erase(timer); }
  // Moves the clock to `time`, firing every timer that falls due on the way, in order.
  void AdvanceTo(unsigned long time, THintController& controller) {
    // Picks the earliest due timer up to `time`; on equal due times the strict < keeps the one
    // first in key order.
    while (true) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= time && (next == timers_.end() || it->second.due < next->second.due))
          next = it;
      if (next == timers_.end()) break;
      // The clock stands at the firing time during the callback, so a Start inside TimerFired
      // counts from there.
      now = next->second.due;
      // Rescheduled before the callback, so a Stop or Start made inside TimerFired overrides this
      // next due time; `next` is not used after the call.
      next->second.due = now + next->second.period;
      controller.TimerFired(next->first);
    }
    // The clock ends exactly at `time` even when nothing fired.
    now = time;
  }
  unsigned long now = 0;

 private:
  struct Running {
    unsigned long due;
    unsigned long period;
  };
  // Keyed by timer, so each timer has at most one pending firing.
  std::map<HintTimer, Running> timers_;
};

class FakeWindow final : public winui::IHintWindow {
 public:
  bool Prepare() override { return true; }
  void Show(HintPoint cursor, const std::wstring& text) override {
    shown = text;
    at = cursor;
    ++shows;
  }
  // Only the text is cleared: `at` and `shows` keep the last showing, which the tests read
  // afterwards.
  void Hide() override { shown.clear(); }
  std::wstring shown;
  HintPoint at;
  int shows = 0;
};

// kClick and kKey both become UserAction; they differ only in the scenario names.
enum class Do { kMove, kLeave, kClick, kKey, kNothing, kUnregisterEdit1 };
struct Step {
  // Absolute times: the clock is advanced to each step's time before the step is done.
  unsigned long at;  // milliseconds from the start
  Do what;
  HintPoint where;         // for moves and leaving
  const wchar_t* showing;  // the hint that shows after the step; L"" for none
};
struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

// (100, 20) lies inside edit1 (51..158, 9..28); the Elsewhere point is still on edit1, so a move
// to it is a move within the same control.
constexpr HintPoint kOnEdit1{100, 20};
constexpr HintPoint kOnEdit1Elsewhere{110, 21};
constexpr HintPoint kOnButton{190, 20};
constexpr HintPoint kOnLabel{10, 15};
// Below every control but inside the frame, so it resolves to the form.
constexpr HintPoint kOnForm{100, 50};
constexpr HintPoint kOffWindow{500, 500};
const wchar_t kEdit1Hint[] = L"请在这里输入要转换的金额";
const wchar_t kButtonHint[] = L"点击这里进行金额转换";

// Times used below: 500 ms of rest before a hint, 5000 ms showing, 25 ms to swap to another
// control's hint; for example a move at 300 restarts the wait, so the hint comes at 300 + 500 =
// 800.
const Scenario kScenarios[] = {
    {"resting 500 ms shows the hint, 5000 ms later it goes and stays gone",
     {{0, Do::kMove, kOnEdit1, L""},
      {499, Do::kNothing, {}, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {5499, Do::kNothing, {}, kEdit1Hint},
      {5500, Do::kNothing, {}, L""},
      {9000, Do::kMove, kOnEdit1Elsewhere, L""},
      {20000, Do::kNothing, {}, L""}}},
    {"every move while waiting restarts the 500 ms",
     {{0, Do::kMove, kOnEdit1, L""},
      {300, Do::kMove, kOnEdit1Elsewhere, L""},
      {799, Do::kNothing, {}, L""},
      {800, Do::kNothing, {}, kEdit1Hint}}},
    {"moving on while a hint shows swaps it after 25 ms",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {1000, Do::kMove, kOnButton, L""},
      {1024, Do::kNothing, {}, L""},
      {1025, Do::kNothing, {}, kButtonHint},
      {6025, Do::kNothing, {}, L""}}},
    {"moving on after the hint went waits the full 500 ms",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {5500, Do::kNothing, {}, L""},
      {6000, Do::kMove, kOnButton, L""},
      {6025, Do::kNothing, {}, L""},
      {6499, Do::kNothing, {}, L""},
      {6500, Do::kNothing, {}, kButtonHint}}},
    {"leaving hides at once; coming back waits 500 ms again",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {700, Do::kLeave, kOffWindow, L""},
      {800, Do::kMove, kOnEdit1, L""},
      {1299, Do::kNothing, {}, L""},
      {1300, Do::kNothing, {}, kEdit1Hint}}},
    {"leaving for the form around the controls hides too",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {600, Do::kMove, kOnForm, L""},
      {5000, Do::kNothing, {}, L""}}},
    {"leaving before the wait is over shows nothing",
     {{0, Do::kMove, kOnEdit1, L""},
      {200, Do::kLeave, kOffWindow, L""},
      {1000, Do::kNothing, {}, L""}}},
    {"a click hides it for the rest of the visit",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {900, Do::kClick, {}, L""},
      {1000, Do::kMove, kOnEdit1Elsewhere, L""},
      {3000, Do::kNothing, {}, L""},
      {3100, Do::kLeave, kOffWindow, L""},
      {3200, Do::kMove, kOnEdit1, L""},
      {3700, Do::kNothing, {}, kEdit1Hint}}},
    {"a key hides it; a key before the hint cancels it",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {600, Do::kKey, {}, L""},
      {1200, Do::kNothing, {}, L""},
      {1300, Do::kMove, kOnButton, L""},
      {1400, Do::kKey, {}, L""},
      {2500, Do::kNothing, {}, L""}}},
    {"a control without a hint shows none",
     {{0, Do::kMove, kOnLabel, L""}, {600, Do::kNothing, {}, L""}}},
    {"a control whose window goes takes its hint with it",
     {{0, Do::kMove, kOnEdit1, L""},
      {500, Do::kNothing, {}, kEdit1Hint},
      {600, Do::kUnregisterEdit1, {}, L""},
      {700, Do::kMove, kOnEdit1Elsewhere, L""},
      {2000, Do::kNothing, {}, L""}}},
};

TEST(HintControllerTest, TimingRulesAgainstAFakeClock) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    FakeDesktop desktop;
    FakeClock clock;
    FakeWindow window;
    // Fresh fakes and a fresh controller for each scenario, so no timer or hint carries over from
    // the one before.
    THintController controller(clock, desktop);
    controller.Register(Target(kControls[0]), kEdit1Hint);
    controller.Register(Target(kControls[1]), kButtonHint);
    controller.SetWindow(&window);
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE(testing::Message() << "at " << step.at << " ms");
      // Timers due up to the step's time fire first: a 500 ms wait begun at 0 has fired by the
      // time the step at 500 is checked.
      clock.AdvanceTo(step.at, controller);
      switch (step.what) {
        // The window under the point is passed, so kOnForm reaches the controller as the form and
        // kOffWindow as no window.
        case Do::kMove: controller.MouseOver(desktop.WindowAt(step.where), step.where); break;
        case Do::kLeave:
          // Leaving is told by the control that was left, with where the mouse is now.
          for (const Control& control : kControls)
            if (controller.HasHint(Target(control)))
              controller.MouseLeft(Target(control), step.where);
          break;
        case Do::kClick:
        case Do::kKey: controller.UserAction(); break;
        case Do::kUnregisterEdit1: controller.Unregister(Target(kControls[0])); break;
        case Do::kNothing: break;
      }
      // The fake's record and the controller's own view must agree after every step.
      EXPECT_EQ(window.shown, std::wstring(step.showing));
      EXPECT_EQ(controller.Showing(), !window.shown.empty());
    }
  }
}

TEST(HintControllerTest, HintShowsWhereTheMouseRestedAndLeavingIsTracked) {
  FakeDesktop desktop;
  FakeClock clock;
  FakeWindow window;
  THintController controller(clock, desktop);
  controller.Register(Target(kControls[0]), kEdit1Hint);
  controller.SetWindow(&window);
  // The first move over a control asks once for leaving to be tracked.
  controller.MouseOver(Target(kControls[0]), kOnEdit1);
  ASSERT_EQ(desktop.tracked.size(), 1u);
  EXPECT_EQ(desktop.tracked[0], Target(kControls[0]));
  clock.AdvanceTo(300, controller);
  // A move 300 ms in restarts the wait, so the hint is due at 800 and placed at this later point.
  controller.MouseOver(Target(kControls[0]), kOnEdit1Elsewhere);
  clock.AdvanceTo(800, controller);
  EXPECT_EQ(window.at, kOnEdit1Elsewhere) << "the hint goes where the mouse came to rest";
  // One showing, not one per move.
  EXPECT_EQ(window.shows, 1);
  // Moving between the control's client area and its frame is a "leaving"
  // that stays on the control: the hint stays and leaving is tracked anew.
  controller.MouseLeft(Target(kControls[0]), kOnEdit1);
  EXPECT_EQ(window.shown, kEdit1Hint);
  EXPECT_EQ(desktop.tracked.size(), 2u);
}

TEST(HintControllerTest, RegistrationFollowsTheControlsWindows) {
  FakeDesktop desktop;
  FakeClock clock;
  THintController controller(clock, desktop);
  controller.Register(Target(kControls[0]), kEdit1Hint);
  controller.Register(Target(kControls[1]), kButtonHint);
  // Three registrations, but the empty hint adds nothing, so the count is two.
  controller.Register(Target(kControls[2]), L"");  // an empty hint registers nothing
  EXPECT_EQ(controller.HintCount(), 2u);
  EXPECT_FALSE(controller.HasHint(Target(kControls[2])));
  controller.Unregister(Target(kControls[0]));
  controller.Unregister(Target(kControls[1]));
  EXPECT_EQ(controller.HintCount(), 0u);
}

TEST(HintControllerTest, NothingShowsWithoutAWindowOrAfterCancel) {
  FakeDesktop desktop;
  FakeClock clock;
  FakeWindow window;
  THintController controller(clock, desktop);
  controller.Register(Target(kControls[0]), kEdit1Hint);
  // With no window installed the wait runs out at 500 without anything to show on.
  controller.MouseOver(Target(kControls[0]), kOnEdit1);
  clock.AdvanceTo(1000, controller);
  EXPECT_EQ(window.shows, 0) << "no window installed yet";
  controller.SetWindow(&window);
  // A new move after SetWindow starts the wait again; the hint is due at 1000 and has shown by
  // 1500.
  controller.MouseOver(Target(kControls[0]), kOnEdit1);
  clock.AdvanceTo(1500, controller);
  EXPECT_EQ(window.shown, kEdit1Hint);
  controller.Cancel();
  EXPECT_EQ(window.shown, L"");
  // Moving away and back after Cancel does not bring the hint back: by 5000 ms the count of
  // showings is still the one from before.
  controller.MouseOver(Target(kControls[1]), kOnButton);
  controller.MouseOver(Target(kControls[0]), kOnEdit1);
  clock.AdvanceTo(5000, controller);
  EXPECT_EQ(window.shows, 1);
}

}  // namespace
