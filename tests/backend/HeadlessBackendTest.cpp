// The headless backend: virtual clock and timers, screen size, screenshots, message boxes, sounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/TempDir.h"
#include "support/WindowFixture.h"

using namespace plat;
using uxtest::WindowTest;

// Each WM_TIMER appends its id and the tick count read inside the handler, so the list shows both
// the firing order and the time at which each timer ran.
TEST_F(WindowTest, TimersFireInOrderAsTheVirtualClockMoves) {
    HWND w = Top(0, 0, 10, 10);
    std::vector<std::pair<uintptr_t, DWORD>> fired;
    handler = [&](HWND, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) fired.emplace_back(id, GetTickCount());
        return std::nullopt;
    };
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 100, nullptr);
    std::vector<DWORD> hostFired;
    // A host timer runs a callback with no window; a non-zero id means it was set.
    uintptr_t host = SetHostTimer(250, [&] { hostFired.push_back(GetTickCount()); });
    EXPECT_NE(host, 0u);
    screen.AdvanceClock(99);
    EXPECT_TRUE(fired.empty()) << "the clock moves only when told";
    // After 99 + 501 = 600 ms, timer 2 is due at 100 through 600, timer 1 at 300 and 600, and the
    // host timer at 250 and 500. GetTickCount inside each handler reads that timer's own deadline
    // rather than 600, so the clock steps from deadline to deadline.
    screen.AdvanceClock(501);
    using P = std::pair<uintptr_t, DWORD>;
    EXPECT_EQ(fired, (std::vector<P>{
                         {2, 100}, {2, 200}, {1, 300}, {2, 300}, {2, 400}, {2, 500}, {1, 600}, {2, 600}}))
        << "timers due together fire in the order they were set";
    EXPECT_EQ(hostFired, (std::vector<DWORD>{250, 500}));
    EXPECT_TRUE(KillTimer(w, 2));
    // The first kill removed timer 2, so a second kill of the same id finds nothing and fails.
    EXPECT_FALSE(KillTimer(w, 2));
    EXPECT_TRUE(KillHostTimer(host));
    fired.clear();
    hostFired.clear();
    screen.AdvanceClock(300);
    // From 600 to 900 only timer 1 is left, and it is due once, at 900. The killed host timer adds
    // nothing.
    EXPECT_EQ(fired, (std::vector<P>{{1, 900}}));
    EXPECT_TRUE(hostFired.empty());
    DestroyWindow(w);
    screen.AdvanceClock(1000); // the window's timers went with it
    // The count is unchanged because the only entry is still the one from 900.
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(WindowTest, AOneMillisecondTimerFiresOnlyAfterTheCurrentMessage) {
    HWND w = Top(0, 0, 10, 10);
    std::vector<std::string> trace;
    uintptr_t deferred = 0;
    handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            deferred = SetHostTimer(1, [&] {
                // The callback kills its own timer, so it runs once even though its interval is 1
                // ms.
                KillHostTimer(deferred);
                trace.push_back("timer");
            });
            Sleep(5); // time passes while the message is still being handled
            trace.push_back("message done");
        }
        return std::nullopt;
    };
    SendMessage(w, WM_USER, 0, 0);
    // Sleep(5) has already passed the 1 ms deadline, yet the timer has not run while SendMessage
    // was still in progress.
    EXPECT_EQ(trace, (std::vector<std::string>{"message done"}));
    // Pumping after the message returns is what runs the due timer.
    screen.Pump();
    EXPECT_EQ(trace, (std::vector<std::string>{"message done", "timer"}));
}

TEST_F(WindowTest, TimersKeepFiringPastTheThirtyTwoBitClock) {
    // Past 2^32 ms (49.7 days) the tick count wraps; timers set afterwards still fire on time, once per
    // interval, and the loop that runs them ends.
    screen.AdvanceClock(0xFFFFFF00u);
    screen.AdvanceClock(0x200);
    EXPECT_EQ(GetTickCount64(), 0x100000100ull);
    EXPECT_EQ(GetTickCount(), 0x100u) << "the 32-bit count wraps as it always has";
    HWND w = Top(0, 0, 10, 10);
    std::vector<uint64_t> fired;
    handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Records milliseconds since the timer was set, so the expected values need no 64-bit
        // offsets.
        if (m == WM_TIMER) fired.push_back(GetTickCount64() - 0x100000100ull);
        return std::nullopt;
    };
    SetTimer(w, 1, 100, nullptr);
    screen.AdvanceClock(350);
    // 350 ms holds exactly three 100 ms intervals, and each one fires once.
    EXPECT_EQ(fired, (std::vector<uint64_t>{100, 200, 300}));
}

TEST_F(WindowTest, TimerErrorsAndSleep) {
    // A handle not made by Top here gets no window timer, and a host timer with no callback is
    // refused; both return 0.
    EXPECT_EQ(SetTimer(0x7777, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetHostTimer(10, nullptr), 0u);
    DWORD t = GetTickCount();
    // Sleep moves the virtual clock forward by exactly its argument.
    Sleep(40);
    EXPECT_EQ(GetTickCount(), t + 40);
}

TEST_F(WindowTest, ScreenSizeAndPngScreenshots) {
    screen.SetScreenSize(320, 200);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    HWND w = Top(10, 10, 50, 30);
    uxtest::TempDir dir;
    std::string path = dir.path() + "/shot.png";
    ASSERT_TRUE(screen.SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte PNG signature plus the IHDR chunk: 4 bytes of length, 4 of type, 13
    // of data and 4 of CRC.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // PNG stores integers big-endian, most significant byte first.
    auto be32 = [&](size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    // Width sits at offset 16, after the 8-byte signature, the 4-byte length and "IHDR". Height
    // follows at 20. Both match the size set above, not the window's.
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 200);
    EXPECT_TRUE(screen.SaveWindowShot(w, dir.path() + "/window.png"));
    // A handle with no window behind it and a folder that does not exist both make saving fail.
    EXPECT_FALSE(screen.SaveWindowShot(0x7777, dir.path() + "/none.png"));
    EXPECT_FALSE(screen.SaveScreenshot(dir.path() + "/no/such/folder/x.png"));
}

TEST_F(WindowTest, MessageBoxesAndSoundsAreRecorded) {
    HWND w = Top(0, 0, 10, 10);
    // With no answer queued, each result here is the box's default button: Yes for the first box,
    // and Cancel for the third, where MB_DEFBUTTON2 picks the second of OK/Cancel. A queued answer
    // is used by the next box only.
    EXPECT_EQ(MessageBox(w, "Save changes?", "UxKit2", MB_YESNO | MB_ICONQUESTION), IDYES);
    screen.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBox(w, "Again?", "UxKit2", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(0, "Done", "UxKit2", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(screen.MessageBoxes().size(), 3u);
    EXPECT_EQ(screen.MessageBoxes()[0].text, "Save changes?");
    EXPECT_EQ(screen.MessageBoxes()[0].owner, w);
    EXPECT_EQ(screen.MessageBoxes()[1].answer, IDNO);
    // The beep is recorded as a sound whose beep flag is set.
    MessageBeep(MB_ICONEXCLAMATION);
    const char wav[] = "RIFF";
    // sizeof wav is 5, which counts the terminating null, and the recorded byte count keeps that
    // size.
    EXPECT_TRUE(screen.playSound(wav, sizeof wav));
    // A null buffer is refused and not recorded, which is why only two sounds remain.
    EXPECT_FALSE(screen.playSound(nullptr, 0));
    ASSERT_EQ(screen.Sounds().size(), 2u);
    EXPECT_TRUE(screen.Sounds()[0].beep);
    EXPECT_EQ(screen.Sounds()[1].bytes, sizeof wav);
}

TEST_F(WindowTest, TypedTextArrivesAsCharacters) {
    HWND w = Top(0, 0, 10, 10);
    SetFocus(w);
    std::string got;
    handler = [&](HWND, UINT m, WPARAM ch, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR) got += static_cast<char>(ch);
        return std::nullopt;
    };
    // Each character, including the byte above 0x7F, reaches the focused window as one WM_CHAR.
    screen.Type("Hi, 2+2=4!\xe9");
    EXPECT_EQ(got, "Hi, 2+2=4!\xe9");
    // Characters such as 'H' and '!' use Shift, but the key is released once typing ends.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0) << "Shift is let go again";
}
