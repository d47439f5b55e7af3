// Host timers fire on the virtual clock and stop with their object.
#include <gtest/gtest.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/MessageBox.h"

using namespace plat::host;

namespace {

// Each test gets its own System; the HeadlessBackend service reference is taken from it, so it
// must be declared after sys, and it supplies the virtual clock that AdvanceClock moves.
struct HostTimers : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
};

TEST_F(HostTimers, FireEveryIntervalWhileEnabled) {
    auto timer = std::make_shared<HostTimer>();
    std::vector<plat::DWORD> at;
    timer->Connect(
        "Timer", [&](DispatchObject&, const EventInfo&, std::span<Variant>) { at.push_back(screen.now()); });
    timer->SetInterval(100);
    // With an interval of 100, moving the clock from 0 to 250 fires at 100 and 200; disabled, the
    // next 300 pass silently up to 550.
    screen.AdvanceClock(250);
    timer->SetEnabled(false);
    screen.AdvanceClock(300);
    // Enabling again restarts the interval from 550, so the third firing comes at 650 rather than
    // on the old 100-step grid.
    timer->Let("Enabled", true); // starts the count again
    screen.AdvanceClock(100);
    EXPECT_EQ(at, (std::vector<plat::DWORD>{100, 200, 650}));
    // A negative interval is refused with an Error instead of being stored.
    EXPECT_THROW(timer->SetInterval(-1), Error);
}

TEST_F(HostTimers, AHandlerMayReleaseItsTimer) {
    auto timer = std::make_shared<HostTimer>();
    std::weak_ptr<HostTimer> watch = timer;
    int fired = 0;
    timer->Connect("Timer", [&](DispatchObject&, const EventInfo&, std::span<Variant>) {
        ++fired;
        // Resetting the only shared_ptr inside the handler destroys the timer, so despite the 10
        // ms interval no later tick fires during the 100 ms advance.
        timer.reset();
    });
    timer->SetInterval(10);
    screen.AdvanceClock(100);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(HostTimers, MessageBoxesReachThePlatform) {
    // The queued answer is returned instead of waiting for a user, and each call is recorded by
    // the backend.
    screen.QueueMessageBoxAnswer(vbNo);
    EXPECT_EQ(MsgBox("Delete?", vbYesNo | vbQuestion, "Images"), vbNo);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].text, "Delete?");
    EXPECT_EQ(screen.MessageBoxes()[0].caption, "Images");
    EXPECT_EQ(screen.MessageBoxes()[0].type, static_cast<plat::UINT>(vbYesNo | vbQuestion));
    // MsgBox also keeps its own log, separate from the backend's record.
    EXPECT_EQ(MessageBoxLog().size(), 1u);
}

} // namespace
