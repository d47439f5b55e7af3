// Window message subclassing: the order and responses of subscribers, the bookkeeping in window
// properties, restoring the window's procedure, and the service's errors.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/WindowFixture.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/modSubclass.h"
#include "uxkit2/user/WindowManager.h"

using namespace plat;
using uxkit2::EMsgResponse;

namespace {

// Records its calls into a shared log and answers a fixed result.
class Recorder : public uxkit2::ISubclass {
  public:
    // Keeps only a reference to the log, so the log must outlive the recorder. The response goes
    // to the base class through SetMsgResponse and is not stored here.
    Recorder(std::string name, std::vector<std::string>& log, EMsgResponse response, LRESULT result)
        : name_(std::move(name)), log_(log), result_(result) {
        SetMsgResponse(response);
    }
    // Logs the name before it runs the hook, so anything the hook causes is logged after this
    // subscriber. The fixed result is returned whatever the hook did.
    LRESULT WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) override {
        log_.push_back(name_);
        if (during) during(h, m, w, l);
        return result_;
    }
    // Optional hook that runs inside WindowProc; an empty function is skipped.
    std::function<void(HWND, UINT, WPARAM, LPARAM)> during;

  private:
    std::string name_;
    std::vector<std::string>& log_;
    LRESULT result_;
};

// Each test gets a fresh top-level window whose own procedure is the handler set in SetUp.
class SubclassTest : public uxtest::WindowTest {
  protected:
    void SetUp() override {
        // The window's own procedure answers 1000 + message and is logged as "window".
        handler = [this](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Only these two messages are answered. WM_SYSCOLORCHANGE (21) gives 1021 and WM_USER
            // (1024) gives 2024; nullopt declines every other message.
            if (m == WM_SYSCOLORCHANGE || m == WM_USER) {
                log.push_back("window");
                return 1000 + static_cast<LRESULT>(m);
            }
            return std::nullopt;
        };
        // original is read before any subscription so that later checks can compare against it.
        // baseline counts the window manager's live properties so that leftover bookkeeping shows
        // up as a difference.
        hwnd = Top(0, 0, 50, 50);
        original = static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC));
        baseline = user::wm().liveProperties();
    }
    // Every recorder writes to the shared log; by default it consumes and returns 0.
    std::shared_ptr<Recorder> Make(const std::string& name, EMsgResponse response = uxkit2::emrConsume,
                                   LRESULT result = 0) {
        return std::make_shared<Recorder>(name, log, response, result);
    }
    // Takes a snapshot of every property on the window, name to value; the callback returns TRUE
    // so enumeration visits them all.
    std::map<std::string, HANDLE> Props() const {
        std::map<std::string, HANDLE> out;
        EnumProps(hwnd, [&](HWND, const char* name, HANDLE v) {
            out[name] = v;
            return TRUE;
        });
        return out;
    }
    // Property names are built from the window handle written in decimal.
    std::string H() const { return std::to_string(hwnd); }

    std::vector<std::string> log;
    HWND hwnd = 0;
    WNDPROC original = 0;
    size_t baseline = 0;
};

TEST_F(SubclassTest, BookkeepingLivesInNamedWindowProperties) {
    auto a = Make("A");
    auto b = Make("B");
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    uxkit2::SubscribeMessage(b.get(), hwnd, WM_SYSCOLORCHANGE);
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_USER);
    // After the first subscription the window's procedure is the shared dispatcher, not its own.
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), uxkit2::SubclassDispatcherId());
    // Layout after two subscriptions to 21 and one to 1024. The bare handle holds the original
    // procedure and "C" plus the handle holds the window's total, 3. Each "#<message>C" holds that
    // message's count, and "#<message>#<n>" holds the n-th subscriber's address, numbered from 1
    // in subscription order.
    std::map<std::string, HANDLE> expected{{H(), original},
                                           {"C" + H(), 3},
                                           {H() + "#21C", 2},
                                           {H() + "#21#1", a->Address()},
                                           {H() + "#21#2", b->Address()},
                                           {H() + "#1024C", 1},
                                           {H() + "#1024#1", a->Address()}};
    EXPECT_EQ(Props(), expected);
}

TEST_F(SubclassTest, ResponsesDecideWhenTheWindowsProcedureRunsAndWhoseResultWins) {
    struct Case {
        const char* name;
        std::vector<EMsgResponse> responses; // subscribers S0, S1... in subscription order
        std::vector<std::string> order;
        LRESULT result;
    };
    using enum EMsgResponse;
    // Si returns 100 + i and the window returns 1021, so the result shows whose answer won.
    // Pre-processing counts only for S0 and post-processing only for the last subscriber. In the
    // three-subscriber case the window already ran before S0, so S2's post-processing adds no
    // second call and S2's 102 is returned.
    const Case cases[] = {
        {"one consumer", {emrConsume}, {"S0"}, 100},
        {"one post-processor", {emrPostProcess}, {"S0", "window"}, 1021},
        {"one pre-processor", {emrPreprocess}, {"window", "S0"}, 100},
        {"two consumers", {emrConsume, emrConsume}, {"S0", "S1"}, 101},
        {"first pre, last post",
         {emrPreprocess, emrConsume, emrPostProcess},
         {"window", "S0", "S1", "S2"},
         102},
        {"only the last may post-process", {emrPostProcess, emrConsume}, {"S0", "S1"}, 101},
        {"only the first may pre-process", {emrConsume, emrPreprocess}, {"S0", "S1"}, 101},
        {"last post-processes after all", {emrConsume, emrPostProcess}, {"S0", "S1", "window"}, 1021},
    };
    // Each case subscribes its own recorders and clears the log so that only the dispatch is
    // recorded. It then unsubscribes them all, and the check for the original procedure makes the
    // next case start from an unsubclassed window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Recorder>> subs;
        for (size_t i = 0; i < c.responses.size(); ++i) {
            subs.push_back(Make("S" + std::to_string(i), c.responses[i], 100 + static_cast<LRESULT>(i)));
            uxkit2::SubscribeMessage(subs.back().get(), hwnd, WM_SYSCOLORCHANGE);
        }
        log.clear();
        EXPECT_EQ(SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0), c.result);
        EXPECT_EQ(log, c.order);
        for (auto& s : subs)
            uxkit2::UnsubscribeMessage(s.get(), hwnd, WM_SYSCOLORCHANGE);
        EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), original);
    }
}

// A holds only message 21, so WM_USER passes through to the original procedure: 1000 + 1024 comes
// back and no subscriber logs.
TEST_F(SubclassTest, AMessageWithoutSubscribersGoesStraightToThePreviousProcedure) {
    auto a = Make("A");
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 1000 + static_cast<LRESULT>(WM_USER));
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

TEST_F(SubclassTest, UnsubscribingMovesLaterEntriesDownAndTheLastOneRestoresTheWindow) {
    auto a = Make("A"), b = Make("B"), c = Make("C");
    for (auto* s : {a.get(), b.get(), c.get()})
        uxkit2::SubscribeMessage(s, hwnd, WM_SYSCOLORCHANGE);
    // Removing B, the middle of three, moves C from slot 3 to slot 2 and drops slot 3. Both the
    // per-message count and the window's total go from 3 to 2.
    uxkit2::UnsubscribeMessage(b.get(), hwnd, WM_SYSCOLORCHANGE);
    auto props = Props();
    EXPECT_EQ(props[H() + "#21C"], 2u);
    EXPECT_EQ(props[H() + "#21#1"], a->Address());
    EXPECT_EQ(props[H() + "#21#2"], c->Address());
    EXPECT_FALSE(props.count(H() + "#21#3"));
    EXPECT_EQ(props["C" + H()], 2u);
    SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));

    // Removing the last two restores the original procedure and deletes every property, including
    // the saved procedure and the counts. The window then answers 1021 on its own again.
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    uxkit2::UnsubscribeMessage(c.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), original);
    EXPECT_EQ(EnumProps(hwnd, [](HWND, const char*, HANDLE) { return TRUE; }), -1); // none left
    EXPECT_EQ(user::wm().liveProperties(), baseline);
    log.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0), 1021);
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

TEST_F(SubclassTest, UnsubscribingWhatWasNeverSubscribedChangesNothing) {
    auto a = Make("A"), stranger = Make("X");
    // On a window that was never subclassed: no count appears (a negative one would stop the next
    // subscription from ever installing the dispatcher).
    uxkit2::UnsubscribeMessage(stranger.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_TRUE(Props().empty());
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), uxkit2::SubclassDispatcherId());

    // While A is subscribed: the window stays subclassed and A's entry and the counts stay.
    const auto before = Props();
    // Each of these three calls names a subscriber and message pair that has no entry, so the
    // properties must come out exactly as before.
    uxkit2::UnsubscribeMessage(stranger.get(), hwnd, WM_SYSCOLORCHANGE);
    uxkit2::UnsubscribeMessage(stranger.get(), hwnd, WM_USER);
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_USER); // A holds 21, not this one
    EXPECT_EQ(Props(), before);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), uxkit2::SubclassDispatcherId());
    SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));

    // A's own unsubscription still gives the window back after the stray calls, so those calls
    // left the counts intact.
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), original);
    EXPECT_EQ(user::wm().liveProperties(), baseline);
}

// Runs fn and checks the error it raises. Returning normally is a failure, and exceptions other
// than uxkit2::Error are not caught here.
void ExpectError(const std::function<void()>& fn, int32_t number, const std::string& description) {
    try {
        fn();
        ADD_FAILURE() << "nothing raised";
    } catch (const uxkit2::Error& e) {
        EXPECT_EQ(e.Number(), number);
        EXPECT_EQ(e.Source(), "UxKit2.WindowProc");
        EXPECT_EQ(e.Description(), description);
    }
}

TEST_F(SubclassTest, ADuplicateSubscriptionIsRefusedAndLeavesTheCountsAlone) {
    auto a = Make("A");
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    const auto before = Props();
    // Subscribing the same recorder to the same message again raises, and every property must stay
    // as it was.
    ExpectError([&] { uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE); },
                static_cast<int32_t>(0x8004331A), "Message already handled by another class");
    EXPECT_EQ(Props(), before);
    SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A"})); // the first subscription is in force, once
    // One unsubscription is enough to give the window back.
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), original);
    EXPECT_EQ(user::wm().liveProperties(), baseline);
}

TEST_F(SubclassTest, InvalidAndForeignWindowsAreRefusedWithNothingChanged) {
    auto a = Make("A");
    // 0x7FFFFFF0 stands for a handle that names no window.
    ExpectError([&] { uxkit2::SubscribeMessage(a.get(), 0x7FFFFFF0u, WM_SYSCOLORCHANGE); },
                static_cast<int32_t>(0x8004331B), "Invalid window");
    // A window of another process.
    user::wm().window(hwnd)->processId = GetCurrentProcessId() + 1;
    // Changing the recorded process id makes the window look foreign. Neither refusal leaves a
    // property or replaces the procedure.
    ExpectError([&] { uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE); },
                static_cast<int32_t>(0x8004331C), "Can't modify external window");
    EXPECT_TRUE(Props().empty());
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)), original);
}

// Numbers up to 1000 are raised as they are, with an empty source. 13081, which is 0x3319, comes
// back as 0x80043319 with the service's source and description.
TEST_F(SubclassTest, ErrorNumbersUpTo1000AreRaisedUnchanged) {
    try {
        uxkit2::RaiseSubclassError(380);
        ADD_FAILURE();
    } catch (const uxkit2::Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Source(), "");
    }
    ExpectError([] { uxkit2::RaiseSubclassError(13081); }, static_cast<int32_t>(0x80043319),
                "Can't subclass window");
}

// A consumes and returns 7, yet inside its WindowProc it can run the window's own procedure and
// get 1021. The log shows A before window because the recorder logs before its hook runs.
TEST_F(SubclassTest, ASubscriberSeesTheCurrentMessageAndCanCallThePreviousProcedure) {
    auto a = Make("A", uxkit2::emrConsume, 7);
    LRESULT fromPrevious = 0;
    int32_t current = 0;
    a->during = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        current = uxkit2::CurrentMessageId();
        fromPrevious = uxkit2::CallPreviousProcedure(h, m, w, l);
    };
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0), 7);
    // CurrentMessageId reports the message being dispatched, WM_SYSCOLORCHANGE or 21.
    EXPECT_EQ(current, 21);
    EXPECT_EQ(fromPrevious, 1021);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "window"}));
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
}

// PreprocessedResult hands a pre-processing subscriber the window's answer, while SendMessage
// still returns the subscriber's own 7.
TEST_F(SubclassTest, APreprocessingSubscriberCanGiveBackTheWindowsAnswer) {
    auto a = Make("A", uxkit2::emrPreprocess, 7);
    auto b = Make("B", uxkit2::emrConsume, 8);
    LRESULT seenByA = -1, seenByB = -1;
    a->during = [&](HWND, UINT, WPARAM, LPARAM) { seenByA = uxkit2::PreprocessedResult(); };
    b->during = [&](HWND, UINT, WPARAM, LPARAM) { seenByB = uxkit2::PreprocessedResult(); };
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    EXPECT_EQ(SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0), 7); // the subscriber's result still wins
    EXPECT_EQ(seenByA, 1021);
    // Only the subscriber that the window's procedure ran for sees its answer.
    uxkit2::SubscribeMessage(b.get(), hwnd, WM_SYSCOLORCHANGE);
    SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    // B is the second subscriber. The window's procedure ran before A but not before B, so B reads
    // 0.
    EXPECT_EQ(seenByB, 0);
    // Two dispatches: first window then A, then window, A and B.
    EXPECT_EQ(log, (std::vector<std::string>{"window", "A", "window", "A", "B"}));
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    uxkit2::UnsubscribeMessage(b.get(), hwnd, WM_SYSCOLORCHANGE);
}

// A runs first and, during its own call, unsubscribes B and destroys C. The dispatch then calls
// neither, so only A is logged.
TEST_F(SubclassTest, SubscribersRemovedOrGoneDuringADispatchAreNotCalled) {
    auto a = Make("A"), b = Make("B"), c = Make("C");
    for (auto* s : {a.get(), b.get(), c.get()})
        uxkit2::SubscribeMessage(s, hwnd, WM_SYSCOLORCHANGE);
    // A takes B off and releases the last reference to C, which never unsubscribed.
    a->during = [&](HWND h, UINT m, WPARAM, LPARAM) {
        uxkit2::UnsubscribeMessage(b.get(), h, m);
        // The service was given only the raw pointer, so this shared pointer was C's sole owner.
        // Resetting it destroys the recorder while its entry is still registered.
        c.reset();
    };
    SendMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
}

// Destroying the subscribed window takes its properties away, so the live count is back at
// baseline, and a later unsubscription for the dead handle doesn't throw.
TEST_F(SubclassTest, ADestroyedWindowTakesItsBookkeepingWithIt) {
    auto a = Make("A");
    uxkit2::SubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE);
    DestroyWindow(hwnd);
    EXPECT_EQ(user::wm().liveProperties(), baseline);
    EXPECT_NO_THROW(uxkit2::UnsubscribeMessage(a.get(), hwnd, WM_SYSCOLORCHANGE));
}

} // namespace
