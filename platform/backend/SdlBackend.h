// The SDL2 backend: one borderless SDL window per visible top-level window, showing exactly that
// window's image (frame included, drawn by the window manager), real mouse, keyboard and text input,
// pointer shapes, SDL's window hit test for dragging and sizing by the frame, the real clock, message
// boxes and audio.
//
// One per system: `plat::System::current().service<plat::SdlBackend>()`; check ok() before relying
// on it (no display, for instance) and fall back to the headless backend.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "uxkit2/backend/Backend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

struct WaveData;

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(System& sys);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when SDL could not start its video part; the backend then stays detached.
    bool ok() const { return ok_; }
    // Brings the SDL windows in line with the top-level windows and shows their current images.
    void Present();
    // The SDL window showing a top-level window (nullptr when it has none), for tests.
    void* NativeWindow(HWND hwnd) const;

    uint64_t now() override;
    bool idle(std::optional<uint64_t> deadline) override;
    void sleep(DWORD ms) override;
    void windowsChanged() override { dirty_ = true; }
    void cursorChanged(HCURSOR cursor) override;
    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    void beep(UINT type) override;
    bool playSound(const void* wav, std::size_t bytes) override;

    struct Native; // one SDL window and what it shows

  private:
    void handleEvent(const void* event);
    bool playWave(const WaveData& wave, bool async);
    HWND windowOfId(uint32_t sdlId) const;

    System& sys_;
    bool ok_ = false;
    bool dirty_ = true;
    bool quit_ = false; // SDL was asked to quit: loops waiting for input end
    uint64_t presented_ = 0;
    uint64_t start_ = 0;
    uint32_t audio_ = 0;
    std::map<HWND, std::unique_ptr<Native>> natives_;
    user::DirtyRegion changed_;         // what changed on the screen since the last Present
    std::map<uint32_t, void*> cursors_; // standard pointer id or cursor handle -> SDL_Cursor
};

} // namespace plat
