// Windows, classes, procedures and properties; the default window procedure.
#include "uxkit2/user/WindowManager.h"
#include "uxkit2/user/MenuTracker.h"

#include <algorithm>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace user {

namespace {

// ASCII-only lower-casing; classes are keyed by this form, so class lookups ignore letter case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Compares ASCII letters without case; used for class and property names.
bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsChildStyle(DWORD style) {
    return (style & WS_CHILD) != 0;
}

DWORD MainThreadId() {
    // The static is set on the first call, so every later call from any thread returns the id of
    // the thread that called first.
    static const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

} // namespace

WindowManager& wm() {
    return System::current().service<WindowManager>();
}

WindowManager::WindowManager(System& s) : sys(s) {
    // The GDI state must outlive the windows that draw with it, so it is made first.
    gdi::GdiState& gdi = sys.service<gdi::GdiState>();
    // The default procedure finds the manager through System::current() each time it runs rather
    // than holding this.
    defProc_ = registerProc([](HWND h, UINT m, WPARAM w, LPARAM l) {
        return System::current().service<WindowManager>().defaultProc(h, m, w, l);
    });
    gdi.windowDCFactory = [this](HWND h) { return makeDC(h, false, std::nullopt); };
    // Drawing on the screen context lands on the composed image, which is composed again only when
    // a window changed: like a real screen, the windows paint over it.
    gdi.screenSurface = [this]() {
        // Recomposes when there is no image yet or the generation moved on since the last
        // composition; screenDrawn_ records that the screen was drawn on.
        if (!screen_ || composedGeneration_ != generation_) screenImage();
        screenDrawn_ = true;
        return screen_.get();
    };
    gdi.sysColourListeners.push_back([this] {
        sendToAll(WM_SYSCOLORCHANGE, 0, 0);
        layoutChanged(); // the desktop's colour too
        // Walks a copy because handlers of WM_SYSCOLORCHANGE or of the repaint may create or
        // destroy top-level windows.
        for (HWND h : std::vector<HWND>(topLevels_)) {
            if (window(h)) {
                frameChanged(h);
                invalidate(h, nullptr, true, true);
            }
        }
    });
    // The pointer starts at the screen centre: (960, 540) on a 1920x1080 screen.
    cursor_ = POINT{gdi.screenWidth / 2, gdi.screenHeight / 2};
    // Only the toggle bit is set, so Num Lock reads as on but not held, and keypad keys give
    // digits.
    keys_[VK_NUMLOCK] = asyncKeys_[VK_NUMLOCK] = 1; // Num Lock starts on, as keyboards usually do
    RegisterEditClass(*this);
    RegisterMenuClass(*this);
}

WindowManager::~WindowManager() {
    // Windows still alive are freed with the handle table; only the hooks into GDI are taken back.
    gdi::GdiState& gdi = sys.service<gdi::GdiState>();
    // These callbacks capture this; clearing them keeps GDI from calling into the destroyed
    // manager.
    gdi.windowDCFactory = nullptr;
    gdi.screenSurface = nullptr;
    gdi.sysColourListeners.clear();
}

Backend& WindowManager::backend() {
    // The machine was not chosen: take the one the system provides by default (headless).
    if (!backend_) backend_ = &sys.provided<Backend>();
    return *backend_;
}

void WindowManager::attachBackend(Backend* b) {
    // A null pointer makes the next backend() call take the system's provided backend again.
    backend_ = b;
}

// ---- procedures and classes ---------------------------------------------------------------------

WNDPROC WindowManager::registerProc(WindowProcedure p) {
    // A null procedure gives 0; ids are handed out in sequence from nextProc_.
    if (!p) return 0;
    WNDPROC id = nextProc_++;
    procs_.emplace(id, std::make_shared<const WindowProcedure>(std::move(p)));
    return id;
}

bool WindowManager::unregisterProc(WNDPROC id) {
    // The default procedure cannot be removed; any other can, even while windows use it, after
    // which call returns 0 for it.
    return id != defProc_ && procs_.erase(id) > 0;
}

const WindowProcedure* WindowManager::proc(WNDPROC id) const {
    auto it = procs_.find(id);
    // The pointer is valid only while the id stays registered.
    return it == procs_.end() ? nullptr : it->second.get();
}

ATOM WindowManager::registerClass(const WNDCLASS& wc) {
    // A class needs a non-empty name and a registered procedure; extra window bytes must lie in
    // 0..1024 and class bytes must not be negative.
    if (!wc.lpszClassName || !*wc.lpszClassName || !proc(wc.lpfnWndProc)) return 0;
    if (wc.cbWndExtra < 0 || wc.cbWndExtra > 1024 || wc.cbClsExtra < 0) return 0;
    std::string key = Lower(wc.lpszClassName);
    // Names are unique regardless of case: "Button" after "BUTTON" fails with 0.
    if (classes_.count(key)) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->wc = wc;
    c->menuName = wc.lpszMenuName ? wc.lpszMenuName : "";
    // The strings live in the class, and the stored pointers are cleared so the stored WNDCLASS
    // holds nothing pointing into the caller's memory.
    c->wc.lpszClassName = nullptr;
    c->wc.lpszMenuName = nullptr;
    c->atom = nextAtom_++;
    classes_.emplace(key, c);
    return c->atom;
}

bool WindowManager::unregisterClass(const std::string& name) {
    auto it = classes_.find(Lower(name));
    if (it == classes_.end()) return false;
    // A class in use by a window cannot go; the windows keep a reference to it.
    if (it->second.use_count() > 1) return false;
    classes_.erase(it);
    return true;
}

std::shared_ptr<WindowClass> WindowManager::findClass(const std::string& name) const {
    auto it = classes_.find(Lower(name));
    return it == classes_.end() ? nullptr : it->second;
}

LRESULT WindowManager::call(WNDPROC id, HWND h, UINT msg, WPARAM w, LPARAM l) {
    const WindowProcedure* p = proc(id);
    // An unknown procedure id returns 0 without calling anything.
    if (!p) return 0;
    // The menu its window owns closes first, whatever the window's procedure makes of the message:
    // windows that end a mode of their own on it would otherwise leave the menu up.
    if (msg == WM_CANCELMODE && menuTracker) CancelMenuOf(h);
    WindowProcedure keep = *p; // the procedure may unregister itself while it runs
    return keep(h, msg, w, l);
}

// ---- creation and destruction -------------------------------------------------------------------

std::vector<HWND>& WindowManager::siblingsOf(HWND h) {
    Window* w = window(h);
    if (w && w->parent) {
        if (Window* p = window(w->parent)) return p->children;
    }
    // A window without a live parent, or an unknown handle, resolves to the top-level list.
    return topLevels_;
}

// topLevels_ holds the highest window first. Example: with topmost T1 and T2 in [T1, T2, A], a new
// ordinary window B gives [T1, T2, B, A], and a new topmost one goes in front of T1.
void WindowManager::linkTopLevel(HWND h) {
    Window* w = window(h);
    // Topmost windows stay above the others: a new ordinary window goes below them.
    auto pos = topLevels_.begin();
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        while (pos != topLevels_.end()) {
            Window* o = window(*pos);
            if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    topLevels_.insert(pos, h);
}

void WindowManager::unlinkWindow(HWND h) {
    // Windows mostly go in the reverse of the order they came, and children always do when their parent
    // goes: looking from the back makes that cost nothing however many siblings there are.
    auto& sib = siblingsOf(h);
    auto it = std::find(sib.rbegin(), sib.rend(), h);
    // The base of a reverse iterator points one past its element, hence std::next before base().
    if (it != sib.rend()) sib.erase(std::next(it).base());
}

HWND WindowManager::create(DWORD exStyle, const std::string& className, const std::string& name, DWORD style,
                           int x, int y, int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE instance,
                           void* param) {
    auto cls = findClass(className);
    // Creation fails with 0 for an unknown class, a child style without a valid parent, or a
    // non-zero parent that is not a window.
    if (!cls) return 0;
    if (IsChildStyle(style) && !window(parent)) return 0;
    if (parent && !window(parent)) return 0;

    // Overlapped windows always have a caption and a border.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // The window starts hidden whatever the style says; WS_VISIBLE is applied through ShowWindow
    // after the creation messages.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->text = name;
    w->instance = instance;
    // Extra bytes round up to whole 4-byte LONG slots: cbWndExtra 6 gives (6 + 3) / 4 = 2 slots,
    // reached with GetWindowLong indexes 0 and 4.
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra + 3) / 4, 0);
    w->processId = GetCurrentProcessId();
    w->threadId = GetCurrentThreadId();
    // CW_USEDEFAULT for x sets both x and y to 100, ignoring y; for cx it sets 640x480, ignoring
    // cy.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (cx == CW_USEDEFAULT) {
        cx = 640;
        cy = 480;
    }
    x = std::clamp(x, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    y = std::clamp(y, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    // Negative sizes become 0.
    cx = std::clamp(cx, 0, kMaxWindowExtent);
    cy = std::clamp(cy, 0, kMaxWindowExtent);
    w->rect = MakeRect(x, y, cx, cy);
    w->normalRect = w->rect;
    if (IsChildStyle(style)) {
        w->parent = parent;
        // For a child the menu argument is the control id.
        w->id = static_cast<LONG>(menuOrId);
    } else if (parent) {
        // The owner of a top-level window is itself a top-level window.
        HWND o = parent;
        while (Window* ow = window(o)) {
            if (!ow->parent) break;
            o = ow->parent;
        }
        w->owner = o;
    }
    // Each window gets its own 32-bit surface of its outer size.
    w->surface = std::make_unique<gdi::Bitmap>(cx, cy, 32);
    HWND h = sys.handles().add(std::move(w));
    Window* win = window(h);
    orderChanged();
    if (win->parent) {
        // New child windows go to the bottom of their siblings: creation order is tab order.
        window(win->parent)->children.push_back(h);
    } else {
        linkTopLevel(h);
        if (win->owner) raise(win->owner), raise(h);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = name.c_str();
    cs.lpszClass = className.c_str();
    cs.dwExStyle = exStyle;
    WNDPROC p = win->proc;
    // A zero answer to WM_NCCREATE destroys the half-made window and fails creation; the default
    // procedure answers TRUE.
    if (!call(p, h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        destroy(h);
        return 0;
    }
    if (!window(h)) return 0;
    // WM_CREATE goes to the procedure now stored in the window, so one set during WM_NCCREATE
    // already receives it; -1 fails creation.
    if (call(window(h)->proc, h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        destroy(h);
        return 0;
    }
    win = window(h);
    if (!win) return 0;
    // Marked created before the first WM_SIZE and WM_MOVE, which report the client size and the
    // client origin.
    win->created = true;
    RECT client;
    GetClientRect(h, &client);
    send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!window(h)) return 0;
    RECT off = clientOffsetRect(*window(h));
    send(h, WM_MOVE, 0, MAKELPARAM(window(h)->rect.left + off.left, window(h)->rect.top + off.top));
    if (!window(h)) return 0;
    if (style & WS_VISIBLE) {
        // A WS_EX_NOACTIVATE window is shown without being activated.
        ShowWindow(h, (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    if (!window(h)) return 0;
    invalidate(h, nullptr, true, false);
    frameChanged(h);
    return h;
}

// WM_DESTROY reaches a window before its children, depth first; each is marked destroying, and the
// child list is copied because handlers may change it.
void WindowManager::sendDestroy(HWND h) {
    Window* w = window(h);
    if (!w) return;
    w->destroying = true;
    call(w->proc, h, WM_DESTROY, 0, 0);
    w = window(h);
    if (!w) return;
    for (HWND c : std::vector<HWND>(w->children))
        sendDestroy(c);
}

// WM_NCDESTROY goes the other way, children first and the last child first, then the window; only
// after that is its state removed and its handle freed.
void WindowManager::sendNcDestroy(HWND h) {
    Window* w = window(h);
    if (!w) return;
    const std::vector<HWND> children(w->children);
    for (auto c = children.rbegin(); c != children.rend(); ++c)
        sendNcDestroy(*c);
    w = window(h);
    if (!w) return;
    call(w->proc, h, WM_NCDESTROY, 0, 0);
    w = window(h);
    if (!w) return;
    // Timers, queued messages, properties and mouse references go, so no later message or double
    // click names the freed handle.
    removeWindowTimersAndMessages(h);
    removeAllProps(*w);
    if (lastMouseWindow_ == h) lastMouseWindow_ = 0;
    if (lastClick_.hwnd == h) lastClick_ = Click{};
    // siblingsOf reads the parent through the Window, so unlinking must come before the handle is
    // destroyed.
    unlinkWindow(h);
    orderChanged(); // the composition order holds the windows themselves
    sys.handles().destroy(h);
}

bool WindowManager::destroy(HWND h) {
    Window* w = window(h);
    // The destroying flag makes a second destroy of a window already being torn down return false.
    if (!w || w->destroying) return false;
    w->destroying = true;
    // Owned windows go first, as the owner's users expect to find them gone.
    for (HWND o : std::vector<HWND>(topLevels_)) {
        Window* ow = window(o);
        if (ow && ow->owner == h) destroy(o);
    }
    w = window(h);
    if (!w) return true;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // The window is hidden, and capture, focus and activation are given away through windowGoing,
    // before any destroy message is sent.
    w->style &= ~WS_VISIBLE;
    if (wasVisible) layoutChanged();
    windowGoing(h);
    if (wasVisible) surfaceChanged();
    w = window(h);
    if (!w) return true;
    w->destroying = false; // sendDestroy marks it again for the whole tree
    sendDestroy(h);
    sendNcDestroy(h);
    backend().windowsChanged();
    return true;
}

void WindowManager::setParent(HWND h, HWND parent) {
    Window* w = window(h);
    if (!w) return;
    // Unlinked while parent still names the old list; after the change siblingsOf would search the
    // new one.
    unlinkWindow(h);
    if (parent) {
        w->parent = parent;
        w->owner = 0;
        w->style = (w->style | WS_CHILD) & ~WS_POPUP;
        // A window given a parent goes to the front of its siblings, unlike create, which appends
        // children.
        window(parent)->children.insert(window(parent)->children.begin(), h);
    } else {
        w->parent = 0;
        w->style &= ~WS_CHILD;
        // Becoming top-level clears WS_CHILD and goes through linkTopLevel, landing below any
        // topmost windows.
        linkTopLevel(h);
    }
    layoutChanged();
    invalidate(h, nullptr, true, true);
    frameChanged(h);
    surfaceChanged();
    backend().windowsChanged();
}

// ---- properties ---------------------------------------------------------------------------------

WindowProp* WindowManager::findProp(const Window& w, const char* name) const {
    // Properties are handle-table objects of kind Other listed on the window; names compare
    // without case, so "Foo" and "FOO" are one property.
    if (!name) return nullptr;
    for (HANDLE ph : w.props) {
        auto* p = sys.handles().find<WindowProp>(ph, ObjKind::Other);
        if (p && SameName(p->name, name)) return p;
    }
    return nullptr;
}

HWND WindowManager::setProp(HWND h, const char* name, HANDLE value) {
    Window* w = window(h);
    if (!w || !name || !*name) return 0;
    // An existing name gets its value replaced without a new handle.
    if (WindowProp* p = findProp(*w, name)) {
        p->value = value;
        return h;
    }
    auto p = std::make_unique<WindowProp>();
    p->name = name;
    p->value = value;
    w->props.push_back(sys.handles().add(std::move(p)));
    // liveProps_ counts properties over all windows; removeProp and removeAllProps count it down.
    ++liveProps_;
    return h;
}

HANDLE WindowManager::removeProp(HWND h, const char* name) {
    Window* w = window(h);
    if (!w) return 0;
    WindowProp* p = findProp(*w, name);
    if (!p) return 0;
    HANDLE value = p->value;
    HANDLE ph = p->handle;
    w->props.erase(std::remove(w->props.begin(), w->props.end(), ph), w->props.end());
    sys.handles().destroy(ph);
    --liveProps_;
    return value;
}

void WindowManager::removeAllProps(Window& w) {
    for (HANDLE ph : w.props) {
        sys.handles().destroy(ph);
        --liveProps_;
    }
    w.props.clear();
}

// ---- the default procedure ----------------------------------------------------------------------

LRESULT WindowManager::defaultProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = window(h);
    // Messages for an unknown window return 0.
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        destroy(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // An empty BeginPaint and EndPaint pair marks the update area painted.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH br = w->cls->wc.hbrBackground;
        // Returns 1 only when the class brush filled the client area; with no brush the background
        // is left to WM_PAINT.
        if (!br) return 0;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(static_cast<HDC>(wp), &rc, br);
        return 1;
    }
    case WM_NCPAINT:
        drawFrame(h);
        return 0;
    case WM_NCACTIVATE:
        // The frame is redrawn active or inactive as wParam says, and TRUE lets the change go
        // ahead.
        drawFrame(h, wp ? 1 : 0);
        return TRUE;
    case WM_ACTIVATE:
        // On activation the window takes focus itself unless the focus already lies in it or a
        // descendant; a minimized window takes none.
        if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            if (!focus_ || (focus_ != h && !IsChild(h, focus_))) setFocus(h);
        }
        return 0;
    case WM_SETTEXT:
        w->text = lp ? reinterpret_cast<const char*>(lp) : "";
        frameChanged(h);
        drawFrame(h);
        return TRUE;
    case WM_GETTEXT: {
        if (wp == 0 || !lp) return 0;
        // wParam is the buffer size including the terminator: text "Hello" with wParam 4 copies
        // "Hel", writes 0 after it and returns 3; wParam 0 writes nothing.
        size_t n = std::min<size_t>(wp - 1, w->text.size());
        std::memcpy(reinterpret_cast<char*>(lp), w->text.data(), n);
        reinterpret_cast<char*>(lp)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        // The length excludes the terminator, so a buffer needs one byte more.
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = static_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT:
        return w->font;
    case WM_NCHITTEST:
        // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the origin stay
        // negative.
        return hitTest(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_SETCURSOR: {
        // The parent answers first; a non-zero reply from it ends the message, so a parent can set
        // the cursor for its children.
        if (w->parent && send(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
        // Sign-extended from the low word so HTERROR, a negative code, is recognized.
        LRESULT hit = static_cast<SHORT>(LOWORD(lp));
        if (hit == HTERROR) {
            UINT mouseMsg = HIWORD(lp);
            if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
                MessageBeep(0);
            return FALSE;
        }
        if (hit == HTCLIENT) {
            HCURSOR c = w->cls->wc.hCursor;
            // A class without a cursor returns FALSE and leaves the shape unchanged.
            if (!c) return FALSE;
            setCursor(c);
            return TRUE;
        }
        setCursor(cursorForHit(hit));
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if (w->parent) {
            // A parent's non-zero answer decides for the child; otherwise the click activates.
            LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wp, lp);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
        // Wheel messages climb the parent chain; a top-level window drops them.
        if (w->parent) return send(w->parent, msg, wp, lp);
        return 0;
    case WM_NCLBUTTONDOWN:
        // A press on the frame starts moving or sizing, the hit code naming the part grabbed.
        systemMoveSize(h, static_cast<LRESULT>(wp));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window the key was pressed in to close (a held key asks once).
        if (wp == VK_F4 && !(HIWORD(lp) & KF_REPEAT))
            post(GetAncestor(h, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before matching.
        switch (wp & 0xFFF0) {
        case SC_CLOSE:
            send(h, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
            systemMoveSize(h, HTCAPTION);
            break;
        case SC_SIZE:
            systemMoveSize(h, HTBOTTOMRIGHT);
            break;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        if (!pos) return 0;
        RECT off = clientOffsetRect(*w);
        RECT r = w->rect;
        // WM_MOVE reports the client origin, the window position plus the client offset; WM_SIZE
        // sends the client size from the offset rect, its kind from the minimize and maximize
        // styles.
        if (!(pos->flags & SWP_NOMOVE)) send(h, WM_MOVE, 0, MAKELPARAM(r.left + off.left, r.top + off.top));
        if (!(pos->flags & SWP_NOSIZE) && window(h)) {
            WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
            send(h, WM_SIZE, kind, MAKELPARAM(off.right - off.left, off.bottom - off.top));
        }
        return 0;
    }
    case WM_CANCELMODE:
        if (capture_ == h) releaseCapture();
        return 0;
    default:
        return 0;
    }
}

} // namespace user

using namespace user;

// ---- the calls ----------------------------------------------------------------------------------

WNDPROC RegisterWindowProc(WindowProcedure proc) {
    return wm().registerProc(std::move(proc));
}
BOOL UnregisterWindowProc(WNDPROC id) {
    return wm().unregisterProc(id) ? TRUE : FALSE;
}
WNDPROC DefWindowProcId() {
    return wm().defProcId();
}

ATOM RegisterClass(const WNDCLASS* wc) {
    return wc ? wm().registerClass(*wc) : 0;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    return className && wm().unregisterClass(className) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    if (!className || !out) return FALSE;
    auto c = wm().findClass(className);
    if (!c) return FALSE;
    *out = c->wc;
    return TRUE;
}

std::string GetClassNameOf(HWND hwnd) {
    Window* w = wm().window(hwnd);
    return w ? w->cls->name : std::string();
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    Window* w = wm().window(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // Truncated to fit with its terminator: class "Edit" with size 3 gives "Ed" and returns 2.
    int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    if (!className) return 0;
    return wm().create(exStyle, className, windowName ? windowName : "", style, x, y, width, height, parent,
                       menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    return wm().destroy(hwnd) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd) {
    return wm().window(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    return wm().visible(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = wm().window(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = wm().window(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // When the requested state already holds, nothing is sent; the return tells whether the window
    // was disabled before.
    if (enable == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window gives up the focus and the mouse.
        if (wm().focus() == hwnd || IsChild(hwnd, wm().focus())) wm().setFocus(0);
        if (wm().capture() == hwnd) wm().releaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = wm().window(hwnd);
    // Walks the parent chain at any depth; owned windows are not children, and a window is not its
    // own child.
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = wm().window(w->parent);
    }
    return FALSE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}
DWORD GetCurrentThreadId() {
    return MainThreadId();
}
HINSTANCE GetModuleHandle(const char*) {
    return 0x00400000;
}
HWND GetDesktopWindow() {
    return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    Window* w = wm().window(hwnd);
    if (!w) return 0;
    if (processId) *processId = w->processId;
    return w->threadId;
}

HWND GetParent(HWND hwnd) {
    Window* w = wm().window(hwnd);
    if (!w) return 0;
    // A top-level window reports its owner, as GWL_HWNDPARENT does.
    return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    // Refuses an unknown window or parent, the window itself, or one of its descendants, which
    // would make the parent chain a loop; newParent 0 makes it top-level.
    if (!w || (newParent && !m.window(newParent)) || newParent == hwnd || IsChild(hwnd, newParent)) return 0;
    HWND old = w->parent;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (wasVisible) m.surfaceChanged();
    m.setParent(hwnd, newParent);
    // Keep the place on the screen a top-level window had only when it stays top-level.
    return old ? old : 0;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return 0;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT: {
        // GA_ROOT climbs parents to the top-level window, and GA_ROOTOWNER then follows owners
        // from there; a top-level window is its own root.
        HWND h = hwnd;
        while (Window* x = m.window(h)) {
            if (!x->parent) break;
            h = x->parent;
        }
        return h;
    }
    case GA_ROOTOWNER: {
        HWND h = GetAncestor(hwnd, GA_ROOT);
        while (Window* x = m.window(h)) {
            if (!x->owner) break;
            h = x->owner;
        }
        return h;
    }
    default:
        return 0;
    }
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return 0;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    // Sibling relations use the list siblingsOf gives; a window missing from it gives 0 for all of
    // them.
    auto& sib = m.siblingsOf(hwnd);
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    if (it == sib.end()) return 0;
    switch (relation) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        return (it + 1) == sib.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return it == sib.begin() ? 0 : *(it - 1);
    default:
        return 0;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // With 0, the first entry of topLevels_, the highest window.
    if (hwnd == 0) return wm().topLevels().empty() ? 0 : wm().topLevels().front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    WindowManager& m = wm();
    std::vector<HWND> list;
    if (parent) {
        Window* p = m.window(parent);
        if (!p) return 0;
        list = p->children;
    } else {
        list = m.topLevels();
    }
    // childAfter must be in the copied list, else 0; the class name matches without case, the
    // window name with case.
    auto it = list.begin();
    if (childAfter) {
        it = std::find(list.begin(), list.end(), childAfter);
        if (it == list.end()) return 0;
        ++it;
    }
    for (; it != list.end(); ++it) {
        Window* w = m.window(*it);
        if (!w) continue;
        if (className && !SameName(w->cls->name, className)) continue;
        if (windowName && w->text != windowName) continue;
        return *it;
    }
    return 0;
}

namespace {
// Visits windows depth first, each before its children, over copies of the lists so the callback
// may create or destroy windows; the first FALSE ends the whole walk.
bool EnumTree(const std::vector<HWND>& list, const std::function<BOOL(HWND)>& fn) {
    for (HWND h : std::vector<HWND>(list)) {
        Window* w = wm().window(h);
        if (!w) continue;
        if (!fn(h)) return false;
        w = wm().window(h);
        if (w && !EnumTree(w->children, fn)) return false;
    }
    return true;
}
} // namespace

BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& fn) {
    Window* p = wm().window(parent);
    if (!p || !fn) return FALSE;
    return EnumTree(p->children, fn) ? TRUE : FALSE;
}

BOOL EnumWindows(const std::function<BOOL(HWND)>& fn) {
    if (!fn) return FALSE;
    // Top-level windows only, highest first; ones destroyed during the walk are skipped.
    for (HWND h : std::vector<HWND>(wm().topLevels()))
        if (wm().window(h) && !fn(h)) return FALSE;
    return TRUE;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = wm().window(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC:
        return static_cast<LONG>(w->proc);
    case GWL_HINSTANCE:
        return static_cast<LONG>(w->instance);
    case GWL_HWNDPARENT:
        return static_cast<LONG>(w->parent ? w->parent : w->owner);
    case GWL_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    default:
        // Other indexes address extra LONG slots by byte offset: index 4 is slot 1, while a
        // negative or unaligned index such as 6, or one past the end, reads 0.
        if (index < 0 || index % 4 != 0 || static_cast<size_t>(index / 4) >= w->extra.size()) return 0;
        return w->extra[index / 4];
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return 0;
    LONG previous = 0;
    switch (index) {
    case GWL_WNDPROC:
        // Another process's window keeps its procedure, and an unknown procedure id is refused.
        if (w->processId != GetCurrentProcessId() || !m.proc(static_cast<WNDPROC>(value))) return 0;
        previous = static_cast<LONG>(w->proc);
        w->proc = static_cast<WNDPROC>(value);
        return previous;
    case GWL_HINSTANCE:
        previous = static_cast<LONG>(w->instance);
        w->instance = static_cast<HINSTANCE>(value);
        return previous;
    case GWL_HWNDPARENT: {
        if (w->parent) return 0; // child windows change parents through SetParent
        HWND newOwner = static_cast<HWND>(value);
        if (newOwner && (!m.window(newOwner) || newOwner == hwnd)) return 0;
        previous = static_cast<LONG>(w->owner);
        // The owner is normalized to its top-level window, as create does.
        w->owner = newOwner ? GetAncestor(newOwner, GA_ROOT) : 0;
        if (w->owner) {
            // An owned window stays above its owner.
            auto& tl = m.siblingsOf(hwnd);
            auto me = std::find(tl.begin(), tl.end(), hwnd);
            auto ow = std::find(tl.begin(), tl.end(), w->owner);
            // When the owner stands before the window, that is above it, the window moves to just
            // before the owner: [O, A, W] with owner O becomes [W, O, A].
            if (ow < me) {
                tl.erase(me);
                ow = std::find(tl.begin(), tl.end(), w->owner);
                tl.insert(ow, hwnd);
                m.layoutChanged();
                m.surfaceChanged();
            }
        }
        return previous;
    }
    case GWL_ID:
        previous = w->id;
        w->id = value;
        return previous;
    case GWL_STYLE: {
        previous = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        // Visibility and the frame's size go with the style.
        if (w->style != static_cast<DWORD>(previous)) m.layoutChanged();
        // frameChanged runs even when the style is unchanged.
        m.frameChanged(hwnd);
        return previous;
    }
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        if (w->exStyle != static_cast<DWORD>(previous)) m.layoutChanged();
        m.frameChanged(hwnd);
        return previous;
    case GWL_USERDATA:
        previous = w->userData;
        w->userData = value;
        return previous;
    default:
        // Same slot rules as GetWindowLong; a write outside the slots is ignored and returns 0.
        if (index < 0 || index % 4 != 0 || static_cast<size_t>(index / 4) >= w->extra.size()) return 0;
        previous = w->extra[index / 4];
        w->extra[index / 4] = value;
        return previous;
    }
}

BOOL AddWindowStyle(HWND hwnd, DWORD bits) {
    if (!IsWindow(hwnd)) return FALSE;
    // Only adds bits, and goes through SetWindowLong so its layout and frame updates apply.
    SetWindowLong(hwnd, GWL_STYLE,
                  static_cast<LONG>(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) | bits));
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Goes through WM_GETTEXT, so a window procedure may answer with its own text.
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

std::string GetWindowTextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    if (n <= 0) return std::string();
    // One byte extra for the terminator; the result is cut to the count actually copied, which is
    // shorter if the text shrank between the two messages.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return wm().call(proc, hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return wm().defaultProc(hwnd, msg, wParam, lParam);
}

BOOL SetProp(HWND hwnd, const char* name, HANDLE value) {
    return wm().setProp(hwnd, name, value) ? TRUE : FALSE;
}

HANDLE GetProp(HWND hwnd, const char* name) {
    Window* w = wm().window(hwnd);
    if (!w) return 0;
    WindowProp* p = wm().findProp(*w, name);
    return p ? p->value : 0;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
    return wm().removeProp(hwnd, name);
}

int EnumProps(HWND hwnd, const std::function<BOOL(HWND, const char*, HANDLE)>& fn) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    // -1 means nothing was enumerated: unknown window, no callback or no properties; otherwise the
    // last callback result, 0 when the callback stopped early.
    if (!w || !fn || w->props.empty()) return -1;
    int last = -1;
    // The handle list is copied so the callback may add or remove properties; ones removed during
    // the walk are skipped.
    for (HANDLE ph : std::vector<HANDLE>(w->props)) {
        auto* p = m.sys.handles().find<WindowProp>(ph, ObjKind::Other);
        if (!p) continue;
        std::string name = p->name; // the callback may remove the property
        last = fn(hwnd, name.c_str(), p->value);
        if (!last) break;
    }
    return last;
}

} // namespace plat
