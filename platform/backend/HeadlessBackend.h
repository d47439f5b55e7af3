// The headless backend: a virtual screen (1024 x 768 unless set otherwise), a virtual clock that
// moves only when told, injected mouse and keyboard input that takes the same path as real input,
// screenshots, and records of the message boxes and sounds that would have been shown or played.
//
// One per system: `plat::System::current().service<plat::HeadlessBackend>()`. It is the system's default
// backend: the window manager takes it on first need when no other backend was attached.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/backend/Backend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/user/User.h"

namespace plat {

namespace user {
enum class MouseButton;
}

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(System& sys);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    struct MessageBoxRecord {
        HWND owner = 0;
        std::string text;
        std::string caption;
        UINT type = 0;
        int answer = 0;
    };
    struct SoundRecord {
        bool beep = false; // a beep of `type`, or a WAV image of `bytes` bytes
        UINT type = 0;
        std::size_t bytes = 0;
    };

    // ---- the virtual screen and clock ----
    void SetScreenSize(int width, int height);
    // Moves the clock forward; every timer that falls due fires in order, each at its own time.
    void AdvanceClock(DWORD ms);
    // Handles every message that is ready (input, posted messages, paints, due timers).
    void Pump();

    // ---- input: each call queues the event and then handles what is ready ----
    // Runs fn with handling held back: its input only joins the queue, so that a loop that the first
    // event opens (a system move, a menu) finds the events that follow it. Pump() handles them.
    void Queue(const std::function<void()>& fn);
    void MouseMove(int x, int y);   // screen pixels
    void MouseDown(int button = 0); // 0 left, 1 right, 2 middle
    void MouseUp(int button = 0);
    void Click(int x, int y, int button = 0);
    void DoubleClick(int x, int y, int button = 0);
    void Wheel(int delta);
    void KeyDown(int vk);
    void KeyUp(int vk);
    void KeyPress(int vk); // down and up
    void Char(uint32_t ch);
    // Types text as key presses (Shift where the character needs it); other characters as WM_CHAR.
    void Type(const std::string& text);

    // ---- modal loops ----
    // Called when a message loop runs out of messages (a modal loop waiting for the user). The step
    // drives the loop on (input, clock); returning false says nothing more will come, which ends
    // the loop. Without a step a loop that would wait ends at once. The step may itself open a modal
    // loop (a dialog that shows a message box); that loop is driven by the same step, so nested loops
    // are played from one script as a person would work through them.
    void OnIdle(std::function<bool()> step) { idleStep_ = std::move(step); }

    // ---- images ----
    std::unique_ptr<gdi::Bitmap> Screenshot();
    std::unique_ptr<gdi::Bitmap> WindowShot(HWND hwnd);
    COLORREF ScreenPixel(int x, int y);
    bool SaveScreenshot(const std::string& pngPath);
    bool SaveWindowShot(HWND hwnd, const std::string& pngPath);

    // ---- records ----
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    const std::vector<SoundRecord>& Sounds() const { return sounds_; }
    // The next message boxes answer these, in order; afterwards a box answers its default button.
    void QueueMessageBoxAnswer(int answer) { answers_.push_back(answer); }
    // Decides each box's answer as it opens: given the box with its queued or default answer, returns
    // the answer (a script player reads it from the next line). Nothing set: the answer stands.
    using MessageBoxAnswerer = std::function<int(const MessageBoxRecord&)>;
    void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { answerer_ = std::move(answerer); }
    HCURSOR CurrentCursor() const { return cursor_; }

    // ---- Backend ----
    uint64_t now() override { return clock_; }
    bool idle(std::optional<uint64_t> deadline) override;
    // Time passes without handling anything, as in a sleeping thread.
    void sleep(DWORD ms) override { clock_ += ms; }
    void cursorChanged(HCURSOR c) override { cursor_ = c; }
    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    void beep(UINT type) override { sounds_.push_back(SoundRecord{true, type, 0}); }
    bool playSound(const void* wav, std::size_t bytes) override;

  private:
    System& sys_;
    uint64_t clock_ = 0;
    std::function<bool()> idleStep_;
    int holding_ = 0;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<SoundRecord> sounds_;
    std::deque<int> answers_;
    MessageBoxAnswerer answerer_;
    HCURSOR cursor_ = 0;
};

// Writes a bitmap as an RGB PNG file; false when the file cannot be written.
bool WritePngFile(const std::string& path, const gdi::Bitmap& image);

} // namespace plat
