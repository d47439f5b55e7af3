// The window manager: one per system (System::service<WindowManager>()). It keeps the windows, their
// classes, procedures and properties, the message queue, timers, input state, activation, focus and
// capture, and composes the screen image from the windows' own surfaces.
//
// Members are implemented by topic: WindowManager.cpp (windows, classes, procedures, properties),
// MessageQueue.cpp (sending, posting, loops, timers), WindowInput.cpp (input, activation, focus,
// capture, hooks, cursors), WindowPainting.cpp (invalidation, device contexts, composition) and
// NonClient.cpp (the frame, hit testing, system move and size).
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "uxkit2/backend/Backend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/user/User.h"

namespace plat::user {

class MenuTracker;

struct WindowClass {
    std::string name;
    WNDCLASS wc; // its string fields are not kept; see name and menuName
    std::string menuName;
    ATOM atom = 0;
};

// A window property is a handle object so that the system's live-object count sees it.
struct WindowProp : Object {
    WindowProp() : Object(ObjKind::Other) {}
    std::string name;
    HANDLE value = 0;
};

struct Window : Object {
    Window() : Object(ObjKind::Window) {}
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;            // child windows only
    HWND owner = 0;             // top-level windows only
    std::vector<HWND> children; // z-order, topmost first
    RECT rect;                  // parent's client coordinates (screen for top-level windows)
    RECT normalRect;            // the restored position, kept while minimised or maximised
    std::string text;
    LONG id = 0;
    LONG userData = 0;
    HINSTANCE instance = 0;
    HFONT font = 0;
    std::vector<LONG> extra;
    std::vector<HANDLE> props; // WindowProp handles in the order they were set
    DWORD processId = 0;
    DWORD threadId = 0;

    std::unique_ptr<gdi::Bitmap> surface; // the whole window, frame included
    std::optional<RECT> update;           // client coordinates
    bool eraseNeeded = false;
    bool frameDirty = true;
    bool painting = false;
    COLORREF mask = CLR_NONE;
    bool destroying = false;
    bool created = false;

    // The window manager's bookkeeping: the window's place in paint order (valid for one ordering of
    // the windows), the ordering in which it was queued for painting, and the part of its surface
    // already reported drawn since the screen was last composed.
    uint64_t paintOrder = 0;
    uint64_t paintOrdering = 0;
    uint64_t queuedOrdering = 0;
    uint64_t drawnEpoch = 0;
    RECT drawn;
};

// Screen rectangles whose pixels changed, or the whole screen. A handful of rectangles is kept; more
// are merged, which composes a little more than changed but keeps every addition cheap.
struct DirtyRegion {
    bool all = false;
    std::vector<RECT> rects;

    void add(const RECT& r);
    void addAll() {
        all = true;
        rects.clear();
    }
    void clear() {
        all = false;
        rects.clear();
    }
    bool empty() const { return !all && rects.empty(); }
};

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    enum class Type { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Char };
    Type type = Type::MouseMove;
    POINT pt;
    MouseButton button = MouseButton::Left;
    int delta = 0;
    int vk = 0;
    uint32_t ch = 0;
    DWORD time = 0;
};

class WindowManager {
  public:
    explicit WindowManager(System& sys);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    System& sys;

    // ---- backend ----
    // The backend in use; when none was attached, the system's default one is taken on first need.
    Backend& backend();
    void attachBackend(Backend* backend); // nullptr detaches
    Backend* attached() const { return backend_; }
    // Message times are the clock's low 32 bits, as GetTickCount; timers compare the full clock.
    DWORD now() { return static_cast<DWORD>(backend().now()); }
    uint64_t clock() { return backend().now(); }

    // ---- windows (WindowManager.cpp) ----
    Window* window(HWND h) const { return sys.handles().find<Window>(h, ObjKind::Window); }
    WNDPROC registerProc(WindowProcedure proc);
    bool unregisterProc(WNDPROC id);
    const WindowProcedure* proc(WNDPROC id) const;
    WNDPROC defProcId() const { return defProc_; }
    ATOM registerClass(const WNDCLASS& wc);
    bool unregisterClass(const std::string& name);
    std::shared_ptr<WindowClass> findClass(const std::string& name) const;
    HWND create(DWORD exStyle, const std::string& className, const std::string& name, DWORD style, int x,
                int y, int w, int h, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
    bool destroy(HWND h);
    const std::vector<HWND>& topLevels() const { return topLevels_; } // z-order, topmost first
    std::vector<HWND>& siblingsOf(HWND h);
    LRESULT call(WNDPROC proc, HWND h, UINT msg, WPARAM w, LPARAM l);
    LRESULT defaultProc(HWND h, UINT msg, WPARAM w, LPARAM l);
    std::size_t liveProperties() const { return liveProps_; }
    HWND setProp(HWND h, const char* name, HANDLE value);
    HANDLE removeProp(HWND h, const char* name);
    WindowProp* findProp(const Window& w, const char* name) const;
    void removeAllProps(Window& w);
    void setParent(HWND h, HWND parent);

    // ---- geometry and z-order (WindowPainting.cpp) ----
    RECT clientOffsetRect(const Window& w) const; // client area within the window rectangle
    POINT screenOrigin(HWND h) const;             // window's top-left in screen coordinates
    POINT clientScreenOrigin(HWND h) const;
    bool visible(HWND h) const; // the window and its ancestors
    bool setPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
    void raise(HWND h); // to the top of its siblings, owned windows above their owner
    HWND windowFromPoint(POINT screen, bool skipDisabled) const;

    // ---- painting and composition (WindowPainting.cpp) ----
    void invalidate(HWND h, const RECT* clientRect, bool erase, bool children);
    void validate(HWND h, const RECT* clientRect);
    // The frame is drawn again with the window's next paint.
    void frameChanged(HWND h);
    HDC makeDC(HWND h, bool wholeWindow, const std::optional<RECT>& clientClip);
    gdi::Bitmap* surfaceOf(HWND h) const;
    // Something on the screen may have changed: a screen context composes the screen again before it
    // draws on it.
    void surfaceChanged() { ++generation_; }
    uint64_t generation() const { return generation_; }
    // Part of a window's surface (window coordinates) was drawn: only that part of the screen is
    // composed again. Device contexts of windows report what they draw on their own; code that writes
    // a window's surface directly reports it here.
    void surfaceDrawn(HWND h, const RECT& windowRect);
    // A device context of the window reached for its surface to draw: its visible part (the whole
    // window when it has none) is reported drawn, once per composition of the screen.
    void noteDrawn(Window& w, const gdi::DC& dc);
    // Windows were moved, shown, hidden, restacked, reparented or restyled: the paint order and the
    // order of composition are worked out again, and the whole screen is composed again.
    void layoutChanged();
    // The first window in paint order (top-level windows from the top, each window before its
    // children) with a pending update or frame. Pending windows wait in a queue in that order, so
    // finding the next one does not walk the windows.
    HWND nextWindowToPaint();
    void paintNow(HWND h);
    void paintAll(); // every pending WM_PAINT, depth first
    // The screen image: the desktop colour under every visible top-level window and its children.
    // Only what changed since it was last composed is composed again.
    const gdi::Bitmap& screenImage();
    // What the next screenImage() composes again, in screen coordinates.
    const DirtyRegion& screenDirty() const { return screenDirty_; }
    // One window and its children as they are on the screen, in a bitmap of the window's size.
    std::unique_ptr<gdi::Bitmap> windowImage(HWND h);
    // A top-level window and its children alone, for a backend that shows each window by itself.
    std::unique_ptr<gdi::Bitmap> composeWindow(HWND h);
    // Composes a part (window coordinates) of such an image again, in place.
    void composeWindowPart(HWND h, gdi::Bitmap& image, const RECT& part);
    // What changed on the screen since the last call (screen coordinates), for a backend that keeps
    // window images of its own; `out` is overwritten.
    void takeBackendDirty(DirtyRegion& out);
    void setScreenSize(int w, int h);

    // ---- non-client area (NonClient.cpp) ----
    // The caption looks active or not as `look` says (1 / 0), or as the activation state has it (-1).
    void drawFrame(HWND h, int look = -1);
    void drawCaptionContent(HWND h, const RECT& bar, bool activeLook); // buttons, icon and title
    LRESULT hitTest(HWND h, POINT screen) const;
    void systemMoveSize(HWND h, LRESULT hit);
    HCURSOR cursorForHit(LRESULT hit);

    // ---- messages, loops, timers (MessageQueue.cpp) ----
    LRESULT send(HWND h, UINT msg, WPARAM w, LPARAM l);
    bool post(HWND h, UINT msg, WPARAM w, LPARAM l);
    // WM_QUIT is not queued: it is handed out once the queue holds nothing else.
    void postQuit(int code) {
        quitPosted_ = true;
        quitCode_ = code;
    }
    bool peek(MSG* out, HWND filter, UINT min, UINT max, bool remove);
    bool get(MSG* out, HWND filter, UINT min, UINT max, int* result);
    LRESULT dispatch(const MSG& msg);
    void doEvents();
    bool runModal(const std::function<bool()>& done);
    UINT registerMessage(const std::string& name);
    uintptr_t setTimer(HWND h, uintptr_t id, UINT elapse, TIMERPROC proc, std::function<void()> host);
    bool killTimer(HWND h, uintptr_t id, bool host);
    std::optional<uint64_t> nextTimerDue() const;
    void removeWindowTimersAndMessages(HWND h);
    DWORD messageTime() const { return messageTime_; }
    POINT messagePos() const { return messagePos_; } // the pointer when the current message was made
    void sendToAll(UINT msg, WPARAM w, LPARAM l);    // every window, children included, parents first
    int modalDepth() const { return modalDepth_; }

    // ---- input (WindowInput.cpp) ----
    void injectMouseMove(POINT screen);
    void injectMouseButton(MouseButton b, bool down);
    void injectWheel(int delta);
    void injectKey(int vk, bool down);
    void injectChar(uint32_t ch);
    void postNext(const MSG& m); // handed out before anything else (WM_CHAR of TranslateMessage)
    WPARAM mouseKeyFlags() const;
    // Turns a raw input event into the message it becomes (hit test, capture, activation, hooks);
    // false when it becomes none.
    bool cook(const InputEvent& e, MSG* out);
    POINT cursorPos() const { return cursor_; }
    HWND active() const { return active_; }
    HWND focus() const { return focus_; }
    HWND capture() const { return capture_; }
    HWND setActive(HWND h, WORD how);
    HWND setFocus(HWND h);
    HWND setCapture(HWND h);
    void releaseCapture();
    SHORT keyState(int vk) const;
    SHORT asyncKeyState(int vk) const;
    HHOOK setHook(int kind, HOOKPROC proc);
    bool unhook(HHOOK h);
    LRESULT callNextHook(HHOOK h, int code, WPARAM w, LPARAM l);
    LRESULT runKeyboardHooks(int code, WPARAM w, LPARAM l);
    HCURSOR standardCursor(uint32_t id);
    uint32_t standardCursorId(HCURSOR c) const;
    HCURSOR setCursor(HCURSOR c);
    // A screen-wide pointer that wins over every window's own while it is set (0 ends it).
    HCURSOR setScreenCursor(HCURSOR c);
    HCURSOR screenCursor() const { return screenCursor_; }
    // The pointer shown: the screen-wide one if set, else the one the windows chose.
    HCURSOR cursor() const { return screenCursor_ ? screenCursor_ : cursorShape_; }
    void windowGoing(HWND h); // capture, focus and activation leave a window being hidden or destroyed
    void activateNextAfter(HWND h);
    // While set, keys go to this window whatever has the focus: a menu being tracked takes them all.
    void setKeyboardOwner(HWND h) { keyboardOwner_ = h; }
    HWND keyboardOwner() const { return keyboardOwner_; }

    // ---- popup menus (MenuTracker.cpp) ----
    MenuTracker* menuTracker = nullptr; // the menu being tracked; there is one at a time
    UINT menuShowDelay = 400;           // SPI_GETMENUSHOWDELAY

  private:
    // A timer is known by its window and id (host and thread timers have no window and ids of their
    // own). Timers wait in a schedule ordered by when they are due, and among those due together by
    // when they were set, so that taking the next one and destroying a window's costs do not grow with
    // the number of timers.
    struct TimerKey {
        HWND hwnd = 0;
        uintptr_t id = 0;
        auto operator<=>(const TimerKey&) const = default;
    };
    struct Timer {
        UINT elapse = 0;
        uint64_t due = 0;
        uint64_t order = 0;
        TIMERPROC proc = nullptr;
        std::function<void()> host;
        bool isHost = false;
    };
    struct TimerDue {
        uint64_t due = 0;
        uint64_t order = 0;
        TimerKey key;
        auto operator<=>(const TimerDue&) const = default;
    };
    void scheduleTimer(const TimerKey& key, Timer& timer, uint64_t due, uint64_t order);
    struct QueueEntry {
        bool input = false;
        MSG msg;
        InputEvent event;
    };
    struct Hook {
        HHOOK handle;
        HOOKPROC proc;
    };

    void linkTopLevel(HWND h);
    void unlinkWindow(HWND h);
    void destroyTree(HWND h);
    void sendDestroy(HWND h);
    void sendNcDestroy(HWND h);
    void postInput(const InputEvent& e);
    bool cookMouse(const InputEvent& e, MSG* out);
    bool cookKey(const InputEvent& e, MSG* out);
    LPARAM keyData(int vk, bool down, bool wasDown) const;
    HWND keyTarget() const { return window(keyboardOwner_) ? keyboardOwner_ : focus_ ? focus_ : active_; }
    void composeInto(gdi::Bitmap& target, HWND h, POINT origin, const RECT& clip);
    bool takeTimer(MSG* out, HWND filter, uint64_t t);

    // A visible window in the order of composition (bottom to top, each window before its children),
    // where it lies on the screen and what its ancestors' client areas leave of it.
    struct Layer {
        Window* window = nullptr;
        POINT origin;   // the surface's top-left on the screen
        RECT bounds;    // the part of the surface that can show, in screen coordinates
        size_t end = 0; // one past the window's last descendant
    };
    void orderChanged();
    void orderForPaint();
    void queuePaint(Window& w, HWND h);
    void stackLayers();
    void gridLayers();
    // The layers among [first, last) that may show in `area`, in order, into candidates_; false when
    // the area covers so much of the grid that walking all of them costs less.
    bool layersIn(const RECT& area, size_t first, size_t last);
    // Composes the layers [first, last) within `area` (screen coordinates) onto `target`, whose
    // top-left is at `shift` on the screen, over the desktop colour.
    void composeLayers(gdi::Bitmap& target, POINT shift, size_t first, size_t last, const RECT& area);

    Backend* backend_ = nullptr;
    std::unordered_map<WNDPROC, std::shared_ptr<const WindowProcedure>> procs_;
    WNDPROC nextProc_ = 0x00A00001;
    WNDPROC defProc_ = 0;
    std::map<std::string, std::shared_ptr<WindowClass>> classes_; // by lower-case name
    ATOM nextAtom_ = 0xC000;
    std::vector<HWND> topLevels_;
    std::size_t liveProps_ = 0;

    std::deque<QueueEntry> queue_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    std::map<TimerKey, Timer> timers_;
    std::set<TimerDue> schedule_;
    uint64_t timerOrder_ = 0;
    uintptr_t nextHostTimer_ = 1;
    std::map<std::string, UINT> registered_; // by lower-case name
    UINT nextRegistered_ = kFirstRegisteredMessage;
    DWORD messageTime_ = 0;
    POINT messagePos_;
    int modalDepth_ = 0;

    POINT cursor_;
    HWND active_ = 0;
    HWND focus_ = 0;
    HWND capture_ = 0;
    HWND lastMouseWindow_ = 0;
    HWND keyboardOwner_ = 0;
    BYTE keys_[256] = {};      // bit 7 down, bit 0 toggled: as of the message being handled
    BYTE asyncKeys_[256] = {}; // as of now
    std::vector<Hook> hooks_;  // newest first
    std::map<uint32_t, HCURSOR> standardCursors_;
    HCURSOR cursorShape_ = 0;
    HCURSOR screenCursor_ = 0;
    HWND ncPressedWindow_ = 0; // a caption button held down
    LRESULT ncPressedHit_ = 0;
    struct Click {
        HWND hwnd = 0;
        UINT message = 0;
        DWORD time = 0;
        POINT pt;
    } lastClick_;

    std::unique_ptr<gdi::Bitmap> screen_;
    uint64_t generation_ = 1;
    uint64_t composedGeneration_ = 0;
    bool screenDrawn_ = false; // drawn on through a screen context since it was composed

    // Windows waiting for WM_PAINT: a heap of (place in paint order, window), smallest first. Entries
    // whose window was painted or went are dropped as they come to the top.
    std::vector<std::pair<uint64_t, HWND>> paintQueue_;
    uint64_t paintOrdering_ = 0;
    bool paintOrderValid_ = false;

    std::vector<Layer> layers_;
    bool layersValid_ = false;
    // A grid over the layers' bounds: per cell, the layers reaching into it, in order (cellLayers_
    // from cellStart_[cell] to cellStart_[cell + 1]). Composing a small area looks at the layers of
    // the few cells it touches, not at every window.
    RECT gridArea_;
    int cellSize_ = 1, gridColumns_ = 0;
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellLayers_;
    std::vector<uint32_t> candidates_;
    DirtyRegion screenDirty_;
    DirtyRegion backendDirty_;
    uint64_t drawnEpoch_ = 1; // moves on whenever dirty rectangles are taken
};

WindowManager& wm();

// The standard "Edit" class (EditWindow.cpp), registered with every window manager.
void RegisterEditClass(WindowManager& m);

} // namespace plat::user
