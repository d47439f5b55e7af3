/*
 * Drives real windows, input, pointer shapes, message boxes and sound through SDL2 on behalf of
 * the window manager. The constructor starts SDL video and attaches the backend to the manager.
 * idle() then calls Present(), which mirrors each visible, unminimised top-level window into a
 * borderless SDL window and sends it a composed image, either whole or only its changed
 * rectangles. idle() next waits for SDL events, which handleEvent turns into injected mouse, key
 * and character input or into window moves, resizes and closes. Each SDL window's Native record
 * doubles as the data of SDL's hit-test callback, which hands frame drags and resizes to the
 * desktop.
 */
#include "uxkit2/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/services/Sound.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

// Record kept in natives_ under its top-level HWND; its address is passed to SDL as the hit-test
// callback's data, and the unique_ptr keeps that address fixed while the entry exists.
struct SdlBackend::Native {
    SdlBackend* owner = nullptr;
    HWND hwnd = 0;
    SDL_Window* window = nullptr;
    RECT placed; // where the SDL window was last put, in screen pixels
    // What the SDL window shows; none when it is to be composed and shown whole.
    std::unique_ptr<gdi::Bitmap> image;
};

namespace {

// Short way to reach the window manager service of the backend's own System.
user::WindowManager& Wm(System& sys) {
    return sys.service<user::WindowManager>();
}

// Maps an SDL key code to a virtual-key code, or 0 when the key has no mapping, which handleEvent
// then drops. Letters map to their upper-case character codes, so SDLK_c gives 'C'; digits map to
// their character codes; F1 to F12 and keypad 1 to 9 map to consecutive runs.
int VirtualKeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0:
        return 0x60;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LSHIFT:
        return VK_LSHIFT;
    case SDLK_RSHIFT:
        return VK_RSHIFT;
    case SDLK_LCTRL:
        return VK_LCONTROL;
    case SDLK_RCTRL:
        return VK_RCONTROL;
    case SDLK_LALT:
        return VK_LMENU;
    case SDLK_RALT:
        return VK_RMENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_MULTIPLY:
        return 0x6A;
    case SDLK_KP_PLUS:
        return 0x6B;
    case SDLK_KP_MINUS:
        return 0x6D;
    case SDLK_KP_PERIOD:
        return 0x6E;
    case SDLK_KP_DIVIDE:
        return 0x6F;
    case SDLK_SEMICOLON:
        return 0xBA;
    case SDLK_EQUALS:
        return 0xBB;
    case SDLK_COMMA:
        return 0xBC;
    case SDLK_MINUS:
        return 0xBD;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_SLASH:
        return 0xBF;
    case SDLK_BACKQUOTE:
        return 0xC0;
    case SDLK_LEFTBRACKET:
        return 0xDB;
    case SDLK_BACKSLASH:
        return 0xDC;
    case SDLK_RIGHTBRACKET:
        return 0xDD;
    case SDLK_QUOTE:
        return 0xDE;
    default:
        return 0;
    }
}

// Picks the SDL system cursor for a standard pointer id; any id not listed, the plain arrow
// included, gets the arrow.
SDL_SystemCursor SystemCursorOf(uint32_t id) {
    switch (id) {
    case IDC_IBEAM:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT:
        return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_APPSTARTING:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_SIZENWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZE:
    case IDC_SIZEALL:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO:
        return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND:
        return SDL_SYSTEM_CURSOR_HAND;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Builds an SDL colour cursor from an icon's pixels, or returns nullptr for an empty icon or when
// SDL fails. A set mask byte makes a pixel fully transparent. Any other pixel becomes opaque, with
// the COLORREF's red, green and blue moved into ARGB order, so red 0x0000FF becomes 0xFFFF0000. An
// index past the end of a short mask vector counts as opaque, and past the end of the colour data
// it counts as black.
SDL_Cursor* CursorFromIcon(const gdi::Icon& icon) {
    if (icon.width <= 0 || icon.height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < icon.height; ++y) {
        // Rows are addressed through the surface's pitch, which may be wider than width * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < icon.width; ++x) {
            size_t i = static_cast<size_t>(y) * icon.width + x;
            bool transparent = i < icon.mask.size() && icon.mask[i] != 0;
            COLORREF c = 0;
            if (icon.hasColour && i < icon.colour.size())
                c = icon.colour[i];
            else if (i < icon.xorMono.size())
                c = icon.xorMono[i];
            // A monochrome cursor's "invert the screen" pixels are shown black, as SDL cannot invert.
            if (transparent && !icon.hasColour && c) transparent = false, c = 0;
            row[x] =
                transparent ? 0u : (0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(s, icon.hotX, icon.hotY);
    // The temporary surface is freed whether or not the cursor was made.
    SDL_FreeSurface(s);
    return cursor;
}

// Dragging and sizing by the frame are left to the desktop through SDL; everything else (the client
// area, caption buttons) reaches the window manager as ordinary mouse input.
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
    auto* native = static_cast<SdlBackend::Native*>(data);
    auto& wm = user::wm();
    // A window the manager no longer knows is treated as plain client area.
    if (!wm.window(native->hwnd)) return SDL_HITTEST_NORMAL;
    // SDL gives the point relative to the window, and wm.hitTest wants a screen point: a point
    // (10, 5) in a window whose origin is (200, 100) is tested at (210, 105).
    POINT o = wm.screenOrigin(native->hwnd);
    switch (wm.hitTest(native->hwnd, POINT{o.x + area->x, o.y + area->y})) {
    case HTCAPTION:
        return SDL_HITTEST_DRAGGABLE;
    case HTTOPLEFT:
        return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOP:
        return SDL_HITTEST_RESIZE_TOP;
    case HTTOPRIGHT:
        return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTRIGHT:
        return SDL_HITTEST_RESIZE_RIGHT;
    case HTBOTTOMRIGHT:
        return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case HTBOTTOM:
        return SDL_HITTEST_RESIZE_BOTTOM;
    case HTBOTTOMLEFT:
        return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTLEFT:
        return SDL_HITTEST_RESIZE_LEFT;
    default:
        return SDL_HITTEST_NORMAL;
    }
}

// Sends a window's image to the display: the parts given, or all of it.
void Show(SDL_Window* window, gdi::Bitmap& image, const SDL_Rect* parts, int count) {
    // When SDL cannot give the window's surface, nothing is shown this time.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    // Wraps the image's own pixel vector, four bytes per pixel with no row padding, in a format
    // whose 32-bit layout puts blue, green and red where a COLORREF does; the wrapper is freed
    // before this call returns.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(image.px.data(), image.width, image.height, 32,
                                                          image.width * 4, SDL_PIXELFORMAT_XBGR8888);
    if (!src) return;
    if (!parts) {
        SDL_BlitSurface(src, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    } else {
        for (int i = 0; i < count; ++i) {
            // Image and window are the same size, so each part goes to the same place. The copy is
            // needed because SDL_BlitSurface writes the clipped rectangle back into its
            // destination, which would otherwise change parts before SDL_UpdateWindowSurfaceRects
            // reads them.
            SDL_Rect at = parts[i];
            SDL_BlitSurface(src, &parts[i], target, &at);
        }
        SDL_UpdateWindowSurfaceRects(window, parts, count);
    }
    SDL_FreeSurface(src);
}

} // namespace

SdlBackend::SdlBackend(System& sys) : sys_(sys) {
    // A library does not take over its program's signals: Ctrl+C and kill end a program showing windows
    // as they end any other, with the signal's status, instead of reaching SDL as a quit request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // When video cannot start, ok_ stays false and the backend is never attached; methods that
    // check ok_ then return at once.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // Without a display SDL falls back to drivers that show nothing; nobody could see or close a
    // window there, so they count as no display at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    // ok_ is set only once a driver that really shows windows is running.
    ok_ = true;
    // now() counts milliseconds from this point.
    start_ = SDL_GetTicks64();
    SDL_DisplayMode mode;
    // The first display's desktop size becomes the manager's screen size; when SDL cannot report
    // it, the manager keeps the size it already had.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) Wm(sys_).setScreenSize(mode.w, mode.h);
    // Text input events are what carry non-ASCII characters to handleEvent.
    SDL_StartTextInput();
    // Attached only after SDL video, the clock and the screen size are set up.
    Wm(sys_).attachBackend(this);
}

// Plays PCM samples on a freshly opened audio device. SDL audio starts on first use, and any
// device left open by an earlier sound is closed first, which cuts that sound off. The samples are
// then queued in one go. With async false, the call returns only once the queue has drained,
// checking every 5 ms.
bool SdlBackend::playWave(const WaveData& wave, bool async) {
    if (!audio_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = wave.sampleRate;
    // Any depth other than 8 bits is taken as signed 16-bit little-endian, the format beep
    // produces.
    want.format = wave.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(wave.channels);
    want.samples = 1024;
    if (audio_) SDL_CloseAudioDevice(audio_);
    // With no obtained spec and no allowed changes, SDL converts from the requested format to
    // whatever the hardware needs.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!audio_) return false;
    SDL_QueueAudio(audio_, wave.samples.data(), static_cast<Uint32>(wave.samples.size()));
    SDL_PauseAudioDevice(audio_, 0);
    while (!async && SDL_GetQueuedAudioSize(audio_) > 0)
        SDL_Delay(5);
    return true;
}

// Undoes the constructor. It detaches from the manager only if the manager still points at this
// backend, destroys every SDL window and cached cursor, closes audio and then stops the SDL parts
// in use.
SdlBackend::~SdlBackend() {
    if (!ok_) return;
    auto& wm = Wm(sys_);
    if (wm.attached() == this) wm.attachBackend(nullptr);
    for (auto& [h, n] : natives_)
        SDL_DestroyWindow(n->window);
    natives_.clear();
    for (auto& [k, c] : cursors_)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
    if (audio_) SDL_CloseAudioDevice(audio_);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | (audio_ ? SDL_INIT_AUDIO : 0));
    // SDL's own helpers (its desktop-bus connection) go only with SDL_Quit, once nothing else uses SDL.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

uint64_t SdlBackend::now() {
    // Milliseconds since construction; 0 when SDL video never started.
    return ok_ ? SDL_GetTicks64() - start_ : 0;
}

void SdlBackend::sleep(DWORD ms) {
    SDL_Delay(ms);
}

void* SdlBackend::NativeWindow(HWND hwnd) const {
    auto it = natives_.find(hwnd);
    return it == natives_.end() ? nullptr : it->second->window;
}

// Linear search over the SDL windows; returns 0 when the id matches none, as for events from a
// window already destroyed.
HWND SdlBackend::windowOfId(uint32_t sdlId) const {
    for (auto& [h, n] : natives_)
        if (SDL_GetWindowID(n->window) == sdlId) return h;
    return 0;
}

void SdlBackend::Present() {
    if (!ok_) return;
    auto& wm = Wm(sys_);
    // Painting runs first, so that takeBackendDirty collects into changed_ everything it drew;
    // changed_ then decides how much of each image is composed again.
    wm.paintAll();
    wm.takeBackendDirty(changed_);
    // Windows that are gone or hidden lose their SDL window.
    for (auto it = natives_.begin(); it != natives_.end();) {
        user::Window* w = wm.window(it->first);
        // Child windows never keep an SDL window of their own, so a window that has a parent loses
        // any it had.
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || w->parent) {
            SDL_DestroyWindow(it->second->window);
            it = natives_.erase(it);
            // Setting dirty_ makes every remaining window be composed whole in this same pass.
            dirty_ = true;
        } else {
            ++it;
        }
    }
    const std::vector<HWND> tops = wm.topLevels();
    // Walked from the back of topLevels()'s list, so the window at its front is the last one
    // shown.
    for (auto t = tops.rbegin(); t != tops.rend(); ++t) {
        HWND h = *t;
        user::Window* w = wm.window(h);
        // A window with an empty rectangle is skipped here, but it keeps any SDL window it already
        // had.
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || w->rect.empty()) continue;
        auto& native = natives_[h];
        if (!native) {
            // The frame is drawn by the window manager, so SDL adds none. Tool and popup windows
            // stay off the taskbar, and no-activate windows are made tooltips.
            Uint32 flags = SDL_WINDOW_BORDERLESS;
            if ((w->exStyle & WS_EX_TOOLWINDOW) || (w->style & WS_POPUP)) flags |= SDL_WINDOW_SKIP_TASKBAR;
            if (w->exStyle & WS_EX_NOACTIVATE) flags |= SDL_WINDOW_TOOLTIP;
            native = std::make_unique<Native>();
            native->owner = this;
            native->hwnd = h;
            native->window = SDL_CreateWindow(w->text.c_str(), w->rect.left, w->rect.top, w->rect.width(),
                                              w->rect.height(), flags);
            // When SDL cannot make the window, the empty entry is removed, and the next Present
            // tries again.
            if (!native->window) {
                natives_.erase(h);
                continue;
            }
            native->placed = w->rect;
            // Hit testing lets the desktop move and size the window through its frame.
            SDL_SetWindowHitTest(native->window, &HitTest, native.get());
        }
        // A moved or resized window is placed again, and its image is dropped so the whole window
        // is composed below.
        if (!(native->placed == w->rect)) {
            SDL_SetWindowPosition(native->window, w->rect.left, w->rect.top);
            SDL_SetWindowSize(native->window, w->rect.width(), w->rect.height());
            native->placed = w->rect;
            native->image.reset();
        }
        if (dirty_ || changed_.all || !native->image) {
            native->image = wm.composeWindow(h);
            if (native->image) Show(native->window, *native->image, nullptr, 0);
        } else {
            // Only the changed rectangles are composed again and sent to the display.
            std::vector<SDL_Rect> parts;
            for (const RECT& r : changed_.rects) {
                // For a window at (100, 50)-(300, 250) and a change at (250, 200)-(400, 300), the
                // overlap (250, 200)-(300, 250) becomes (150, 150)-(200, 200) in window pixels,
                // sent as SDL_Rect{150, 150, 50, 50}.
                RECT part = IntersectRects(r, w->rect);
                if (part.empty()) continue;
                OffsetRect(&part, -w->rect.left, -w->rect.top);
                wm.composeWindowPart(h, *native->image, part);
                parts.push_back(SDL_Rect{part.left, part.top, part.width(), part.height()});
            }
            if (!parts.empty())
                Show(native->window, *native->image, parts.data(), static_cast<int>(parts.size()));
        }
        SDL_ShowWindow(native->window);
    }
    // The active window is raised only when the window set changed and it lacks input focus, so an
    // unchanged screen never raises it again.
    if (HWND active = wm.active(); active && natives_.count(active)) {
        SDL_Window* win = natives_[active]->window;
        if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS) && dirty_) SDL_RaiseWindow(win);
    }
    // Everything that was forced is now shown; presented_ records the manager's generation at this
    // Present.
    dirty_ = false;
    presented_ = wm.generation();
}

bool SdlBackend::idle(std::optional<uint64_t> deadline) {
    // Returns false once SDL has reported a quit, or when SDL video never started.
    if (!ok_) return false;
    Present();
    // Wake up for the next timer, and now and then to show what changed without any input.
    int timeout = 50;
    // The remaining time to the deadline is clamped at 0, then capped at 50 ms: with a deadline of
    // 1000 and now() at 980 it waits 20 ms, and at 1010 it does not wait.
    if (deadline) timeout = static_cast<int>(std::min<uint64_t>(*deadline - std::min(*deadline, now()), 50));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) {
        handleEvent(&e);
        // After the first event, everything already queued is handled without waiting.
        while (SDL_PollEvent(&e))
            handleEvent(&e);
    }
    return !quit_;
}

void SdlBackend::handleEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    auto& wm = Wm(sys_);
    // Turns an SDL window's local position into a screen point; for an unknown window the position
    // is used as it is.
    auto toScreen = [&](uint32_t id, int x, int y) {
        HWND h = windowOfId(id);
        POINT o = h ? wm.screenOrigin(h) : POINT{};
        return POINT{o.x + x, o.y + y};
    };
    switch (e.type) {
    case SDL_QUIT: // interrupted (Ctrl+C, a termination signal): no input will come any more
        quit_ = true;
        break;
    case SDL_MOUSEMOTION:
        wm.injectMouseMove(toScreen(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // The pointer is moved first, so the press or release lands where SDL saw it; buttons
        // other than right and middle count as left.
        wm.injectMouseMove(toScreen(e.button.windowID, e.button.x, e.button.y));
        user::MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? user::MouseButton::Right
                              : e.button.button == SDL_BUTTON_MIDDLE ? user::MouseButton::Middle
                                                                     : user::MouseButton::Left;
        wm.injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL:
        // One wheel notch becomes one WHEEL_DELTA, with the sign of SDL's direction.
        wm.injectWheel(e.wheel.y * WHEEL_DELTA);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (int vk = VirtualKeyOf(e.key.keysym.sym)) wm.injectKey(vk, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT: {
        // Plain ASCII comes from the key messages; other characters arrive only as text.
        const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
            uint32_t cp = *s;
            // The lead byte gives the count of continuation bytes. For example, "é" is 0xC3 0xA9:
            // extra is 1, cp starts at 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which
            // is injected. The three bytes of "€" decode to 0x20AC, which becomes '?'.
            int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
            if (extra) cp &= (0x3F >> extra);
            ++s;
            // Stops early at a byte that is not a continuation, so a truncated sequence cannot
            // swallow the next character.
            for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s)
                cp = (cp << 6) | (*s & 0x3F);
            if (cp >= 0x80) wm.injectChar(cp < 0x100 ? cp : '?');
        }
        break;
    }
    case SDL_WINDOWEVENT: {
        // Events for SDL windows that map to no top-level window are ignored; for the others,
        // natives_[h] below finds the existing entry.
        HWND h = windowOfId(e.window.windowID);
        if (!h) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus gained through the desktop makes the window active as if clicked, unless it
            // already is.
            if (wm.active() != h) wm.setActive(h, WA_CLICKACTIVE);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing through the desktop is posted as the close system command rather than
            // destroying anything here.
            wm.post(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_MOVED: {
            // The user moved the window through the frame (SDL's hit test): follow it.
            auto& n = natives_[h];
            // placed is updated first, so the next Present finds it equal to the rectangle setPos
            // gives and does not move the window back.
            n->placed = MakeRect(e.window.data1, e.window.data2, n->placed.width(), n->placed.height());
            wm.setPos(h, 0, e.window.data1, e.window.data2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            auto& n = natives_[h];
            // The new size is recorded the same way, and the image is dropped, so Present composes
            // the window whole at its new size.
            n->placed = MakeRect(n->placed.left, n->placed.top, e.window.data1, e.window.data2);
            n->image.reset();
            wm.setPos(h, 0, 0, 0, e.window.data1, e.window.data2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            // The desktop no longer holds the window's contents: its image is composed again, and
            // dirty_ makes every window be composed whole.
            natives_[h]->image.reset();
            dirty_ = true;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// A null cursor hides the pointer. Other cursors are cached by standard id, or by handle for
// custom ones, and each is made once: standard ids become SDL system cursors, while custom ones
// are built from their icon. When making fails, the pointer stays as it was but is shown. The
// cache is freed only by the destructor.
void SdlBackend::cursorChanged(HCURSOR cursor) {
    if (!ok_) return;
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    uint32_t id = StandardCursorId(cursor);
    uint32_t key = id ? id : cursor;
    auto it = cursors_.find(key);
    if (it == cursors_.end()) {
        SDL_Cursor* c = nullptr;
        if (id)
            c = SDL_CreateSystemCursor(SystemCursorOf(id));
        else if (gdi::Icon* icon = gdi::iconFrom(cursor))
            c = CursorFromIcon(*icon);
        if (!c) return;
        it = cursors_.emplace(key, c).first;
    }
    SDL_SetCursor(static_cast<SDL_Cursor*>(it->second));
}

// Maps message-box flags onto an SDL message box. The low four bits pick the buttons, and unknown
// values give OK alone. MB_DEFBUTTON2 makes the second button the Return default. With more than
// one button, Escape picks the last one, so with MB_YESNOCANCEL it answers IDCANCEL. Bits 4 to 7
// pick error, warning or information. Returns the chosen button's id, or 0 when SDL is not running
// or the box could not be shown.
int SdlBackend::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    struct Button {
        int id;
        const char* label;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, "Yes"}, {IDNO, "No"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        break;
    default:
        buttons = {{IDOK, "OK"}};
        break;
    }
    size_t defaultIndex = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == buttons.size() - 1 && buttons.size() > 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONHAND)
        kind = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONEXCLAMATION)
        kind = SDL_MESSAGEBOX_WARNING;
    // The box is parented to the SDL window of the owner's top-level ancestor, when that ancestor
    // has one.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : 0;
    SDL_MessageBoxData box{kind,
                           root ? static_cast<SDL_Window*>(NativeWindow(root)) : nullptr,
                           caption.c_str(),
                           text.c_str(),
                           static_cast<int>(data.size()),
                           data.data(),
                           nullptr};
    int chosen = 0;
    if (!ok_ || SDL_ShowMessageBox(&box, &chosen) != 0) return 0;
    // Closing the box without a button answers as Escape would.
    return chosen > 0 ? chosen : (buttons.size() > 1 ? buttons.back().id : IDOK);
}

void SdlBackend::beep(UINT) {
    // A short 800 Hz tone: there is no system sound scheme to ask.
    WaveData tone;
    tone.channels = 1;
    tone.sampleRate = 22050;
    tone.bitsPerSample = 16;
    // 22050 / 10 = 2205 samples make a tenth of a second. The value flips sign every 22050 / 1600,
    // about 13.8 samples, so a full cycle takes about 27.6 samples, roughly 800 per second.
    for (int i = 0; i < tone.sampleRate / 10; ++i) {
        int16_t v = ((i * 800 * 2 / tone.sampleRate) % 2) ? 4000 : -4000;
        // Low byte first, matching the signed 16-bit little-endian format playWave picks for 16
        // bits.
        tone.samples.push_back(static_cast<uint8_t>(v & 0xFF));
        tone.samples.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    // Played asynchronously, so the caller does not wait for the tone.
    playWave(tone, true);
}

bool SdlBackend::playSound(const void* wav, std::size_t bytes) {
    WaveData wave;
    // Fails when the data does not parse as a wave or cannot be played; playback never waits.
    return ParseWave(wav, bytes, wave) && playWave(wave, true);
}

} // namespace plat
