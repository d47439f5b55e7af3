// Windows, procedures, properties and messages.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "support/WindowFixture.h"
#include "uxkit2/user/WindowManager.h"

using namespace plat;
using uxtest::WindowTest;

namespace {
using Pairs = std::vector<std::pair<HWND, UINT>>;
}

// Each window gets WM_NCCREATE then WM_CREATE before its child is created.
TEST_F(WindowTest, CreateAndDestroySendTheirMessagesInOrder) {
    HWND top = Top(10, 10, 200, 100);
    HWND a = Child(top, 0, 0, 50, 50, 1);
    HWND b = Child(a, 0, 0, 10, 10, 2);
    EXPECT_EQ(Order({WM_NCCREATE, WM_CREATE}), (Pairs{{top, WM_NCCREATE},
                                                      {top, WM_CREATE},
                                                      {a, WM_NCCREATE},
                                                      {a, WM_CREATE},
                                                      {b, WM_NCCREATE},
                                                      {b, WM_CREATE}}));
    seen.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes down the tree; WM_NCDESTROY comes back up, children before their parent.
    EXPECT_EQ(Order({WM_DESTROY, WM_NCDESTROY}), (Pairs{{top, WM_DESTROY},
                                                        {a, WM_DESTROY},
                                                        {b, WM_DESTROY},
                                                        {b, WM_NCDESTROY},
                                                        {a, WM_NCDESTROY},
                                                        {top, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(b));
    // A second destroy of a handle that is already gone fails.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Window), 0u);
}

TEST_F(WindowTest, CreateFailsCleanlyWhenCreateRefuses) {
    handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    // The handler's -1 from WM_CREATE makes creation fail. No window handle is left live.
    EXPECT_EQ(Top(0, 0, 10, 10), 0u);
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Window), 0u);
    // An unknown class fails, and so does WS_CHILD with parent 0.
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(CreateWindowEx(0, "TestWnd", "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr),
              0u); // child without parent
}

TEST_F(WindowTest, OwnedWindowsAreDestroyedBeforeTheirOwner) {
    HWND owner = Top(0, 0, 100, 100);
    HWND owned = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    // For an owned popup, GetParent reports the owner.
    EXPECT_EQ(GetParent(owned), owner);
    seen.clear();
    DestroyWindow(owner);
    // The owned window receives WM_DESTROY before its owner.
    EXPECT_EQ(Order({WM_DESTROY}), (Pairs{{owned, WM_DESTROY}, {owner, WM_DESTROY}}));
}

TEST_F(WindowTest, ProcessThreadParentsChildrenAndClasses) {
    HWND top = Top(0, 0, 100, 100);
    HWND first = Child(top, 0, 0, 10, 10, 7);
    HWND second = Child(top, 0, 0, 10, 10, 8);
    DWORD pid = 0;
    // GetWindowThreadProcessId returns the thread id and writes the process id through the
    // pointer.
    EXPECT_EQ(GetWindowThreadProcessId(top, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetWindow(top, GW_CHILD), first); // creation order is z-order
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindowLong(second, GWL_ID), 8);
    EXPECT_EQ(GetClassNameOf(first), "TestWnd");
    // The class name matches case-insensitively. Passing a child as the second argument starts the
    // search after it, and passing the last match gives 0.
    EXPECT_EQ(FindWindowEx(top, 0, "testwnd", nullptr), first);
    EXPECT_EQ(FindWindowEx(top, first, "TestWnd", nullptr), second);
    EXPECT_EQ(FindWindowEx(top, second, "TestWnd", nullptr), 0u);
    EXPECT_TRUE(IsChild(top, second));

    HWND other = Top(200, 0, 100, 100);
    // SetParent returns the old parent. first leaves top's child list, so second becomes top's
    // first child.
    EXPECT_EQ(SetParent(first, other), top);
    EXPECT_EQ(GetParent(first), other);
    EXPECT_EQ(GetWindow(top, GW_CHILD), second);
    // first is now a child of other, so making other a child of first would form a cycle.
    EXPECT_EQ(SetParent(other, first), 0u) << "a window cannot become its own descendant's child";
    EXPECT_FALSE(UnregisterClass("TestWnd", 0)) << "windows of the class still exist";
}

TEST_F(WindowTest, WindowLongsAndTheProcedureSlot) {
    HWND w = Top(0, 0, 10, 10);
    EXPECT_EQ(static_cast<WNDPROC>(GetWindowLong(w, GWL_WNDPROC)), proc);
    int subclassCalls = 0;
    WNDPROC previous = 0;
    // sub captures previous by reference, so by the time it runs, previous holds the procedure it
    // replaced.
    WNDPROC sub = RegisterWindowProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 1) {
            ++subclassCalls;
            return 40 + CallWindowProc(previous, h, m, wp, lp);
        }
        return CallWindowProc(previous, h, m, wp, lp);
    });
    previous = static_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, static_cast<LONG>(sub)));
    EXPECT_EQ(previous, proc);
    handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) return 2;
        return std::nullopt;
    };
    // The fixture's procedure returns the handler's 2, and sub adds 40, giving 42.
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 42);
    EXPECT_EQ(subclassCalls, 1);
    // A refused procedure returns 0 and keeps sub installed, as the next call, which returns sub,
    // shows.
    EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0x7FFFFFF0), 0) << "an unknown procedure is refused";
    EXPECT_EQ(static_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, static_cast<LONG>(previous))), sub);

    EXPECT_TRUE(AddWindowStyle(w, 0x2000));
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & 0x2000, 0x2000);
    // User data starts at 0, so setting it returns 0.
    EXPECT_EQ(SetWindowLong(w, GWL_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 99);
    // An unknown handle reads as 0.
    EXPECT_EQ(GetWindowLong(0x12345, GWL_STYLE), 0);
}

TEST_F(WindowTest, PropertiesByNameGoWithTheWindow) {
    size_t before = uxtest::LiveObjects();
    HWND w = Top(0, 0, 10, 10);
    size_t withWindow = uxtest::LiveObjects();
    EXPECT_TRUE(SetProp(w, "1234", 77));
    EXPECT_TRUE(SetProp(w, "C1234", 1));
    // "C1234" and "c1234" name the same property.
    EXPECT_EQ(GetProp(w, "c1234"), 1u) << "names are case-insensitive";
    EXPECT_EQ(GetProp(w, "missing"), 0u);
    // Setting an existing name replaces its value without adding an entry, so the enumeration
    // lists two.
    EXPECT_TRUE(SetProp(w, "1234", 78));
    std::vector<std::pair<std::string, HANDLE>> all;
    EnumProps(w, [&](HWND, const char* name, HANDLE v) {
        all.emplace_back(name, v);
        return TRUE;
    });
    EXPECT_EQ(all, (std::vector<std::pair<std::string, HANDLE>>{{"1234", 78}, {"C1234", 1}}));
    // Each property counts as one live object: two properties give +2.
    EXPECT_EQ(uxtest::LiveObjects(), withWindow + 2) << "leak checks see properties";
    EXPECT_EQ(RemoveProp(w, "1234"), 78u);
    // Removing an already removed name returns 0.
    EXPECT_EQ(RemoveProp(w, "1234"), 0u);
    EXPECT_EQ(user::wm().liveProperties(), 1u);
    DestroyWindow(w);
    // Destroying the window frees its remaining property.
    EXPECT_EQ(user::wm().liveProperties(), 0u);
    EXPECT_EQ(uxtest::LiveObjects(), before);
    // SetProp fails on a destroyed handle.
    EXPECT_FALSE(SetProp(w, "x", 1));
}

TEST_F(WindowTest, SendMessageIsSynchronousAndReentrant) {
    HWND a = Top(0, 0, 10, 10);
    HWND b = Top(20, 0, 10, 10);
    std::vector<int> trace;
    handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        trace.push_back(static_cast<int>(wp));
        if (wp < 3) {
            HWND other = h == a ? b : a;
            LRESULT inner = SendMessage(other, WM_USER, wp + 1, 0);
            trace.push_back(-static_cast<int>(wp));
            return inner + 1;
        }
        return 100;
    };
    // a handles 0 and sends 1 to b, b sends 2 to a, and a sends 3 to b, which returns 100.
    // Unwinding adds 1 at each level: 101, 102, 103.
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 103);
    // Each handler records wp on entry and -wp after its nested send returns. For wp 0, -wp is 0,
    // so the trace ends with 0.
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, -2, -1, 0}));
    // Sending to an unknown handle returns 0.
    EXPECT_EQ(SendMessage(0x7777, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAfterTheSenderReturns) {
    HWND w = Top(0, 0, 10, 10);
    std::vector<int> got;
    handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            got.push_back(static_cast<int>(wp));
            // A post made while handling 1 is queued behind 2, which was already waiting.
            if (wp == 1) PostMessage(w, WM_USER, 3, 0);
        }
        return std::nullopt;
    };
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER, 2, 0);
    // PostMessage only queues. Nothing is handled until DoEvents runs.
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    DoEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(WindowTest, MessagesToADestroyedWindowAreDropped) {
    HWND w = Top(0, 0, 10, 10);
    PostMessage(w, WM_USER, 1, 0);
    DestroyWindow(w);
    seen.clear();
    DoEvents();
    // The message posted before the destroy is never delivered.
    EXPECT_TRUE(Of(WM_USER).empty());
}

TEST_F(WindowTest, ModalLoopRunsUntilItsConditionHolds) {
    HWND w = Top(0, 0, 10, 10);
    int handled = 0;
    bool closed = false;
    handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            ++handled;
            if (wp == 2) closed = true;
        }
        return std::nullopt;
    };
    // The user acts while the loop waits: three posts, one per idle turn.
    int step = 0;
    // Each idle turn posts wp 0, 1, 2 and so on. Handling wp 2 sets closed, so the loop returns
    // true after three posts.
    screen.OnIdle([&] {
        // After five posts the idle callback reports that it has nothing more to do.
        if (step >= 5) return false;
        PostMessage(w, WM_USER, static_cast<WPARAM>(step++), 0);
        return true;
    });
    EXPECT_TRUE(RunModalLoop([&] { return closed; }));
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(step, 3) << "the loop stops as soon as the condition holds";

    closed = false;
    step = 10; // nothing more will come
    // closed is never set and idle returns false at once, so the loop gives up and returns false.
    EXPECT_FALSE(RunModalLoop([&] { return closed; }));
}

TEST_F(WindowTest, ModalLoopLeavesQuitForTheOuterLoop) {
    PostQuitMessage(3);
    // The loop returns false on a quit and leaves WM_QUIT queued, so GetMessage returns FALSE with
    // exit code 3.
    EXPECT_FALSE(RunModalLoop([] { return false; }));
    MSG m;
    EXPECT_EQ(GetMessage(&m, 0, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowTest, ModalLoopsNestOnlySoDeep) {
    // Each loop opens the next one as soon as it runs; past the limit a loop is refused at once instead
    // of using up the stack, and every loop that opened still ends.
    int deepest = 0, refused = 0, ended = 0;
    std::function<void()> open = [&] {
        bool opened = false;
        bool done = RunModalLoop([&] {
            if (!opened) {
                opened = true;
                // The depth is recorded from inside the condition, while this loop is open.
                deepest = std::max(deepest, ModalLoopDepth());
                open();
            }
            return true;
        });
        // done true counts as a loop that ended; false counts as one that was refused.
        ++(done ? ended : refused);
    };
    open();
    // The deepest level reached equals the limit, each of those loops ends, and exactly one
    // attempt past the limit is refused.
    EXPECT_EQ(deepest, kMaxModalLoopDepth);
    EXPECT_EQ(ended, kMaxModalLoopDepth);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(WindowTest, RegisteredMessagesByName) {
    UINT a = RegisterWindowMessage("commctrl_DragListMsg");
    // Registered messages are numbered from 0xC000 up. Names compare case-insensitively, and an
    // empty name gives 0.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("COMMCTRL_DRAGLISTMSG"), a);
    EXPECT_NE(RegisterWindowMessage("another"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(WindowTest, NothingIsLeftAfterDestroyingEverything) {
    size_t before = uxtest::LiveObjects();
    HWND top = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Each child carries a property, a timer and a DC that is taken and released, so the final
    // count covers all of them.
    for (int i = 0; i < 5; ++i) {
        HWND c = Child(top, i * 20, 0, 20, 20, i);
        SetProp(c, "p", 1);
        SetTimer(c, 1, 10, nullptr);
        HDC dc = GetDC(c);
        ReleaseDC(c, dc);
    }
    HHOOK hook = SetWindowsHookEx(
        WH_KEYBOARD, [](int, WPARAM, LPARAM) { return LRESULT{0}; }, 0, GetCurrentThreadId());
    screen.Screenshot();
    UnhookWindowsHookEx(hook);
    DestroyWindow(top);
    // Advancing 50 units, past the 10-unit timer interval, lets any timer still running come due
    // before the count.
    screen.AdvanceClock(50);
    EXPECT_EQ(uxtest::LiveObjects(), before);
}
