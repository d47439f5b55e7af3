// What the window system asks of the machine it runs on: a clock, a way to wait for input, a place
// to show the screen, pointer shapes, message boxes and sounds. The headless backend keeps a virtual
// screen and clock for tests and scripted runs; the SDL2 backend shows real windows.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "uxkit2/core/Types.h"

namespace plat {

class Backend {
  public:
    virtual ~Backend() = default;

    // Milliseconds since the backend started; 64 bits, so it never wraps.
    virtual uint64_t now() = 0;
    // The message loop has nothing to do: wait for input, or until `deadline` (the next timer) if
    // given. Returns false when no input can ever come any more, which ends modal loops.
    virtual bool idle(std::optional<uint64_t> deadline) = 0;
    virtual void sleep(DWORD ms) = 0;

    // Window state changed (created, shown, hidden, moved, destroyed, repainted).
    virtual void windowsChanged() {}
    virtual void cursorChanged(HCURSOR) {}

    virtual int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    virtual void beep(UINT type) = 0;
    // A WAV image played asynchronously; false when it cannot be played.
    virtual bool playSound(const void* wav, std::size_t bytes) = 0;
};

} // namespace plat
