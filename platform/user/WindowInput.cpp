// Input: injected or real mouse and keyboard events become window messages here, through the same
// steps for every backend (hit test, capture, activation on click, double clicks, keyboard hooks,
// key state). Also activation, focus, capture, cursors, message boxes and beeps.
#include <algorithm>
#include <cstdlib>

#include "uxkit2/user/WindowManager.h"

namespace plat {
namespace user {

namespace {

// A bare handle-table object of kind Hook; it only gives each installed hook its HHOOK, which
// unhook destroys again.
struct HookObject : Object {
    HookObject() : Object(ObjKind::Hook) {}
};

// Keys whose low state bit ApplyKey flips on a fresh press; keyState reports that bit as the
// toggle state.
bool IsToggleKey(int vk) {
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL || vk == VK_INSERT || vk == VK_KANA;
}

// Set-1 scan codes of a US keyboard; the second value marks the extended keys.
std::pair<int, bool> ScanCode(int vk) {
    // Indexed by vk - 'A', one byte per letter from A to Z; each byte is read through unsigned
    // char so the result is a plain 0..255 number.
    static const char* kLetters = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13"
                                  "\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
    if (vk >= 'A' && vk <= 'Z') return {static_cast<unsigned char>(kLetters[vk - 'A']), false};
    // Digit keys '1' to '9' map in sequence from 2: '5' gives 0x35 - 0x31 + 2 = 6, and '0' follows
    // '9' as 0x0B.
    if (vk >= '1' && vk <= '9') return {vk - '1' + 2, false};
    if (vk == '0') return {0x0B, false};
    // The first ten function keys count up from 0x3B; VK_F1 + 10 and VK_F1 + 11 are listed in the
    // switch because their codes do not continue that run.
    if (vk >= VK_F1 && vk <= VK_F1 + 9) return {0x3B + vk - VK_F1, false};
    switch (vk) {
    case VK_ESCAPE:
        return {0x01, false};
    case VK_BACK:
        return {0x0E, false};
    case VK_TAB:
        return {0x0F, false};
    case VK_RETURN:
        return {0x1C, false};
    case VK_CONTROL:
    case VK_LCONTROL:
        return {0x1D, false};
    case VK_RCONTROL:
        return {0x1D, true};
    case VK_SHIFT:
    case VK_LSHIFT:
        return {0x2A, false};
    case VK_RSHIFT:
        return {0x36, false};
    case VK_MENU:
    case VK_LMENU:
        return {0x38, false};
    case VK_RMENU:
        return {0x38, true};
    case VK_SPACE:
        return {0x39, false};
    case VK_CAPITAL:
        return {0x3A, false};
    case VK_F1 + 10:
        return {0x57, false};
    case VK_F1 + 11:
        return {0x58, false};
    case VK_NUMLOCK:
        return {0x45, false};
    case VK_SCROLL:
        return {0x46, false};
    case VK_HOME:
        return {0x47, true};
    case VK_UP:
        return {0x48, true};
    case VK_PRIOR:
        return {0x49, true};
    case VK_LEFT:
        return {0x4B, true};
    case VK_RIGHT:
        return {0x4D, true};
    case VK_END:
        return {0x4F, true};
    case VK_DOWN:
        return {0x50, true};
    case VK_NEXT:
        return {0x51, true};
    case VK_INSERT:
        return {0x52, true};
    case VK_DELETE:
        return {0x53, true};
    // Unlisted keys get scan code 0, so keyData leaves bits 16-23 of their lParam empty.
    default:
        return {0, false};
    }
}

// Maps a left or right modifier to its side-less code, so a press of either side also shows in the
// VK_SHIFT, VK_CONTROL or VK_MENU entry.
int GenericKey(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// Updates a 256-entry key-state array in which bit 0x80 means held and bit 1 is the toggle state;
// both the given code and its generic code are written, so VK_LSHIFT down also marks VK_SHIFT
// down.
void ApplyKey(BYTE* keys, int vk, bool down) {
    for (int k : {vk, GenericKey(vk)}) {
        if (down) {
            // The toggle flips only when the key was not already held, so auto-repeat leaves it
            // alone; when vk is its own generic code the second pass sees 0x80 already set and
            // does not flip again. Example: Caps Lock goes 0x00 to 0x81 on press, 0x01 on release,
            // 0x80 on the next press.
            if (!(keys[k] & 0x80) && IsToggleKey(k)) keys[k] ^= 1;
            keys[k] |= 0x80;
        } else {
            keys[k] &= static_cast<BYTE>(~0x80);
        }
    }
}

// Any button other than Left or Right counts as the middle button.
int ButtonKey(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// The character a key gives on a US layout, 0 for none.
uint32_t CharOfKey(int vk, bool shift, bool caps, bool ctrl, bool numLock) {
    // With Ctrl a letter becomes a control code, Ctrl+C giving 'C' - 'A' + 1 = 3; otherwise Shift
    // and Caps Lock cancel each other, so Shift with Caps on gives lower case.
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<uint32_t>(vk - 'A' + 1);
        return static_cast<uint32_t>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    if (ctrl) return 0;
    // Shifted digits index the string by digit value, so Shift+2 gives '@'.
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<uint32_t>(")!@#$%^&*("[vk - '0']) : static_cast<uint32_t>(vk);
    // Keypad digits 0x60 to 0x69 give a character only while Num Lock is on.
    if (vk >= 0x60 && vk <= 0x69) return numLock ? static_cast<uint32_t>('0' + vk - 0x60) : 0;
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return 13;
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    // Keypad operators give their character whatever Num Lock says; only the keypad point depends
    // on it.
    case 0x6A:
        return '*';
    case 0x6B:
        return '+';
    case 0x6D:
        return '-';
    case 0x6E:
        return numLock ? '.' : 0;
    case 0x6F:
        return '/';
    case 0xBA:
        return shift ? ':' : ';';
    case 0xBB:
        return shift ? '+' : '=';
    case 0xBC:
        return shift ? '<' : ',';
    case 0xBD:
        return shift ? '_' : '-';
    case 0xBE:
        return shift ? '>' : '.';
    case 0xBF:
        return shift ? '?' : '/';
    case 0xC0:
        return shift ? '~' : '`';
    case 0xDB:
        return shift ? '{' : '[';
    case 0xDC:
        return shift ? '|' : '\\';
    case 0xDD:
        return shift ? '}' : ']';
    case 0xDE:
        return shift ? '"' : '\'';
    default:
        return 0;
    }
}

// Relies on the Win32 layout in which each button has down, up and double-click codes in a row,
// buttons ordered left, right, middle, in both client and non-client ranges. Example: right button
// up in the client area is WM_LBUTTONDOWN + 1*3 + 1, which is WM_RBUTTONUP; cookMouse adds 2 to a
// down code for a double click.
UINT ButtonMessage(MouseButton b, bool down, bool nonClient) {
    UINT base = nonClient ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
    int index = b == MouseButton::Left ? 0 : b == MouseButton::Right ? 1 : 2;
    return base + static_cast<UINT>(index * 3) + (down ? 0 : 1);
}

} // namespace

// ---- injection ----------------------------------------------------------------------------------

void WindowManager::injectMouseMove(POINT screen) {
    // Stored at injection time, so button, wheel, key and char events injected afterwards carry
    // this point before the move itself is cooked.
    cursor_ = screen;
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.pt = screen;
    e.time = now();
    postInput(e);
}

void WindowManager::injectMouseButton(MouseButton b, bool down) {
    // asyncKeys_ follows input as it is injected, while keys_ changes only when the event is
    // cooked; GetAsyncKeyState reads the first and GetKeyState the second.
    ApplyKey(asyncKeys_, ButtonKey(b), down);
    InputEvent e;
    e.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
    e.button = b;
    e.pt = cursor_;
    e.time = now();
    postInput(e);
}

void WindowManager::injectWheel(int delta) {
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.delta = delta;
    e.pt = cursor_;
    e.time = now();
    postInput(e);
}

void WindowManager::injectKey(int vk, bool down) {
    // Codes outside 1..254 are dropped before they can index the 256-entry key arrays.
    if (vk <= 0 || vk > 0xFE) return;
    ApplyKey(asyncKeys_, vk, down);
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.vk = vk;
    e.pt = cursor_;
    e.time = now();
    postInput(e);
}

void WindowManager::injectChar(uint32_t ch) {
    InputEvent e;
    e.type = InputEvent::Type::Char;
    e.ch = ch;
    e.pt = cursor_;
    e.time = now();
    postInput(e);
}

// The entry goes ahead of every entry already queued, including input posted earlier;
// TranslateMessage uses this so a character comes right after its key message.
void WindowManager::postNext(const MSG& m) {
    QueueEntry e;
    e.msg = m;
    queue_.push_front(e);
}

// ---- cooking input into messages ----------------------------------------------------------------

bool WindowManager::cook(const InputEvent& e, MSG* out) {
    // Key and character events go to the keyboard target; every other event type is handled as
    // mouse input.
    switch (e.type) {
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp:
    case InputEvent::Type::Char:
        return cookKey(e, out);
    default:
        return cookMouse(e, out);
    }
}

// Read from keys_, so the flags describe the state at the event being cooked, not after the latest
// injection.
WPARAM WindowManager::mouseKeyFlags() const {
    WPARAM f = 0;
    if (keys_[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (keys_[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (keys_[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (keys_[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (keys_[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

bool WindowManager::cookMouse(const InputEvent& e, MSG* out) {
    bool down = e.type == InputEvent::Type::MouseDown, up = e.type == InputEvent::Type::MouseUp;
    // Button state changes before the message is built, so its flags include a button just pressed
    // and exclude one just released.
    if (down || up) ApplyKey(keys_, ButtonKey(e.button), down);
    if (e.type == InputEvent::Type::Wheel) {
        // The wheel goes to the focused window, or to the active one when nothing has focus, not
        // to the window under the pointer; defaultProc passes it up the parent chain.
        HWND target = focus_ ? focus_ : active_;
        if (!window(target)) return false;
        *out = MSG{target,
                   WM_MOUSEWHEEL,
                   MAKEWPARAM(static_cast<int>(mouseKeyFlags()), e.delta),
                   MAKELPARAM(e.pt.x, e.pt.y),
                   e.time,
                   e.pt};
        return true;
    }
    // While a window holds the capture it gets every mouse event: the hit test, disabled check and
    // WM_SETCURSOR are skipped and hit stays HTCLIENT, so it receives client coordinates even with
    // the pointer outside it.
    HWND h = capture_;
    LRESULT hit = HTCLIENT;
    UINT mouseMsg =
        e.type == InputEvent::Type::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, down, false);
    if (!h) {
        h = windowFromPoint(e.pt, true);
        // Walks up from the window under the point while each answers HTTRANSPARENT; the guard
        // ends the walk after 64 steps.
        for (int guard = 0; h && guard < 64; ++guard) {
            hit = send(h, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
            // Each send runs window code that may destroy the window, so it is looked up again
            // after every send here and below.
            if (!window(h)) return false;
            if (hit != HTTRANSPARENT) break;
            h = window(h)->parent; // a transparent window passes the pointer to its parent
        }
        if (!h || !window(h)) return false;
        // A disabled window, or one inside a disabled window (a form behind a modal dialog), takes
        // no mouse input.
        for (HWND up = h; up && window(up); up = window(up)->parent)
            if (window(up)->style & WS_DISABLED) {
                if (down) MessageBeep(0);
                return false;
            }
        // The window gets the hit code and the coming mouse message, so it can set the pointer
        // shape before that message arrives.
        send(h, WM_SETCURSOR, h, MAKELPARAM(static_cast<int>(hit), static_cast<int>(mouseMsg)));
        if (!window(h)) return false;
    }
    // Only a press activates: the top-level window is asked through WM_MOUSEACTIVATE unless it is
    // already active or has WS_EX_NOACTIVATE.
    if (down) {
        HWND top = GetAncestor(h, GA_ROOT);
        Window* tw = window(top);
        if (tw && top != active_ && !(tw->exStyle & WS_EX_NOACTIVATE)) {
            LRESULT ma =
                send(h, WM_MOUSEACTIVATE, top, MAKELPARAM(static_cast<int>(hit), static_cast<int>(mouseMsg)));
            // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the top-level window; both EAT answers
            // then drop the click so no button message is made; any other answer lets the click
            // through without activating.
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) setActive(top, WA_CLICKACTIVE);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
        }
        if (!window(h)) return false;
    }
    // Remembered as the window of the latest mouse message; sendNcDestroy clears it when that
    // window goes.
    lastMouseWindow_ = h;
    bool client = hit == HTCLIENT;
    MSG m{h, 0, 0, 0, e.time, e.pt};
    if (client) {
        // Client messages carry the point relative to the client origin plus key and button flags;
        // non-client ones carry screen coordinates and the hit code.
        POINT o = clientScreenOrigin(h);
        m.lParam = MAKELPARAM(e.pt.x - o.x, e.pt.y - o.y);
        m.wParam = mouseKeyFlags();
        m.message =
            e.type == InputEvent::Type::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, down, false);
    } else {
        m.lParam = MAKELPARAM(e.pt.x, e.pt.y);
        m.wParam = static_cast<WPARAM>(hit);
        m.message =
            e.type == InputEvent::Type::MouseMove ? WM_NCMOUSEMOVE : ButtonMessage(e.button, down, true);
    }
    if (down) {
        // A second press of the same button on the same window, soon and near enough, is a double
        // click when the class asks for double clicks (the frame always does).
        Window* w = window(h);
        bool wantsDouble = !client || (w->cls->wc.style & CS_DBLCLKS);
        // The allowed distance each way is half the double-click rectangle: with SM_CXDOUBLECLK at
        // 4, the second press may lie up to 2 pixels left or right of the first.
        int slopX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, slopY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (wantsDouble && lastClick_.hwnd == h && lastClick_.message == m.message &&
            e.time - lastClick_.time <= GetDoubleClickTime() && std::abs(e.pt.x - lastClick_.pt.x) <= slopX &&
            std::abs(e.pt.y - lastClick_.pt.y) <= slopY) {
            // Down code plus 2 is the same button's double-click code; clearing lastClick_ makes a
            // third press start a new pair instead of a second double click.
            m.message += 2;
            lastClick_ = Click{};
        } else {
            // A press that does not complete a pair starts one, replacing the press stored before.
            lastClick_ = Click{h, m.message, e.time, e.pt};
        }
    }
    *out = m;
    return true;
}

// Builds the Win32 key lParam: repeat count 1, scan code in bits 16-23, extended flag in bit 24,
// Alt in bit 29, previous state in bit 30, release in bit 31. Example: a first Up arrow press
// without Alt gives 1 | 0x48 << 16 | 1 << 24 = 0x01480001; its release adds bits 30 and 31,
// 0xC1480001, negative after the cast.
LPARAM WindowManager::keyData(int vk, bool down, bool wasDown) const {
    auto [scan, extended] = ScanCode(vk);
    uint32_t d = 1u | (static_cast<uint32_t>(scan & 0xFF) << 16);
    if (extended) d |= 1u << 24;
    if (keys_[VK_MENU] & 0x80) d |= 1u << 29;
    // Bit 30 is set for a repeat, the key being already down, and for every release.
    if (wasDown || !down) d |= 1u << 30;
    if (!down) d |= 1u << 31;
    return static_cast<LPARAM>(static_cast<int32_t>(d));
}

bool WindowManager::cookKey(const InputEvent& e, MSG* out) {
    HWND target = keyTarget();
    // Character events skip the key state and the hooks; with Alt held they become WM_SYSCHAR with
    // bit 29 set.
    if (e.type == InputEvent::Type::Char) {
        if (!window(target)) return false;
        bool alt = (keys_[VK_MENU] & 0x80) != 0;
        *out = MSG{target, alt ? WM_SYSCHAR : WM_CHAR, e.ch, alt ? (1 | (1 << 29)) : 1, e.time, e.pt};
        return true;
    }
    bool down = e.type == InputEvent::Type::KeyDown;
    // Read before ApplyKey changes the state, so keyData can tell a first press from a repeat.
    bool wasDown = (keys_[e.vk] & 0x80) != 0;
    // The state changes before the hooks run, so a hook reading GetKeyState sees this key applied,
    // and the change stays even when a hook swallows the key.
    ApplyKey(keys_, e.vk, down);
    LPARAM data = keyData(e.vk, down, wasDown);
    // Hooks see the key before any window; a non-zero answer swallows it.
    if (runKeyboardHooks(HC_ACTION, static_cast<WPARAM>(e.vk), data)) return false;
    // Looked up again because a hook may have moved the focus or destroyed the window found at the
    // start.
    target = keyTarget();
    if (!window(target)) return false;
    // With Alt down, or with no window focused, keys arrive as system keys.
    bool sys = (keys_[VK_MENU] & 0x80) || e.vk == VK_MENU || e.vk == VK_F1 + 9 ||
               (!focus_ && target != keyboardOwner_);
    if (e.vk == VK_MENU && !down) sys = true;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    *out = MSG{target, msg, static_cast<WPARAM>(e.vk), data, e.time, e.pt};
    return true;
}

// ---- activation, focus, capture -----------------------------------------------------------------

HWND WindowManager::setActive(HWND h, WORD how) {
    // A window is replaced by its top-level window, so activating a child activates the window
    // containing it; h of 0 deactivates without activating anything.
    if (h) {
        h = GetAncestor(h, GA_ROOT);
        if (!window(h)) return 0;
    }
    HWND old = active_;
    if (h == old) return old;
    // The old window hears first: its frame goes inactive, WM_ACTIVATE names the new window in
    // lParam, and WM_ACTIVATEAPP FALSE is sent only when nothing takes its place.
    if (old && window(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if (window(old)) send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), h);
        if (window(old) && !h) send(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    // Focus inside the old window is dropped with WM_KILLFOCUS and nowhere to go; the default
    // WM_ACTIVATE of the new window calls setFocus to give it a new home.
    if (focus_ && (focus_ == old || IsChild(old, focus_))) {
        HWND lost = focus_;
        focus_ = 0;
        send(lost, WM_KILLFOCUS, 0, 0);
    }
    active_ = h;
    if (h && window(h)) {
        raise(h);
        // WM_ACTIVATEAPP TRUE goes out only on passing from no active window to one.
        if (!old) send(h, WM_ACTIVATEAPP, TRUE, 0);
        if (window(h)) send(h, WM_NCACTIVATE, TRUE, 0);
        if (window(h)) send(h, WM_ACTIVATE, MAKEWPARAM(how, 0), old);
    }
    surfaceChanged();
    backend().windowsChanged();
    // Returns the previously active window, which may be 0.
    return old;
}

HWND WindowManager::setFocus(HWND h) {
    if (h) {
        Window* w = window(h);
        // An unknown or disabled window refuses focus; focus in an inactive top-level window first
        // activates that window.
        if (!w || (w->style & WS_DISABLED)) return 0;
        HWND root = GetAncestor(h, GA_ROOT);
        if (root != active_) setActive(root, WA_ACTIVE);
        if (!window(h)) return 0;
    }
    HWND old = focus_;
    if (h == old) return old;
    // focus_ changes before WM_KILLFOCUS so the losing window already sees the new focus;
    // WM_SETFOCUS is sent only if no handler moved the focus meanwhile.
    focus_ = h;
    if (old && window(old)) send(old, WM_KILLFOCUS, h, 0);
    if (h && window(h) && focus_ == h) send(h, WM_SETFOCUS, old, 0);
    return old;
}

HWND WindowManager::setCapture(HWND h) {
    if (h && !window(h)) return 0;
    HWND old = capture_;
    capture_ = h;
    // The window losing the capture is told, with the new holder in lParam; setting the same
    // window again sends nothing.
    if (old && old != h && window(old)) send(old, WM_CAPTURECHANGED, 0, h);
    return old;
}

void WindowManager::releaseCapture() {
    HWND old = capture_;
    capture_ = 0;
    if (old && window(old)) send(old, WM_CAPTURECHANGED, 0, 0);
}

void WindowManager::windowGoing(HWND h) {
    // Called during destruction: capture, focus and activation held by the window or its
    // descendants are given up in that order.
    if (capture_ && (capture_ == h || IsChild(h, capture_))) releaseCapture();
    if (focus_ && (focus_ == h || IsChild(h, focus_))) setFocus(0);
    if (active_ == h) activateNextAfter(h);
    surfaceChanged();
}

// Chooses the window activated after h: its owner if usable, otherwise the first usable entry of
// topLevels_, which holds the highest window first; with none, setActive(0) leaves nothing active.
void WindowManager::activateNextAfter(HWND h) {
    auto usable = [&](HWND c) {
        Window* w = window(c);
        return c != h && w && (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) &&
               !(w->exStyle & WS_EX_NOACTIVATE) && !w->destroying;
    };
    Window* w = window(h);
    HWND next = 0;
    if (w && w->owner && usable(w->owner)) next = w->owner;
    for (HWND c : topLevels_) {
        if (next) break;
        if (usable(c)) next = c;
    }
    setActive(next, WA_ACTIVE);
}

SHORT WindowManager::keyState(int vk) const {
    if (vk < 0 || vk > 255) return 0;
    // High bit for held and low bit for toggle, so a negative result means held: Caps Lock on and
    // held gives 0x8001. Codes outside 0..255 give 0.
    return static_cast<SHORT>(((keys_[vk] & 0x80) ? 0x8000 : 0) | (keys_[vk] & 1));
}

SHORT WindowManager::asyncKeyState(int vk) const {
    if (vk < 0 || vk > 255) return 0;
    // Only the held bit, from the injected state; no toggle bit.
    return static_cast<SHORT>((asyncKeys_[vk] & 0x80) ? 0x8000 : 0);
}

// ---- hooks --------------------------------------------------------------------------------------

HHOOK WindowManager::setHook(int kind, HOOKPROC proc) {
    // Only WH_KEYBOARD hooks with a procedure are taken; the newest goes to the front and runs
    // first.
    if (kind != WH_KEYBOARD || !proc) return 0;
    HHOOK h = sys.handles().add(std::make_unique<HookObject>());
    hooks_.insert(hooks_.begin(), Hook{h, std::move(proc)});
    return h;
}

bool WindowManager::unhook(HHOOK h) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [h](const Hook& k) { return k.handle == h; });
    if (it == hooks_.end()) return false;
    hooks_.erase(it);
    sys.handles().destroy(h);
    return true;
}

LRESULT WindowManager::callNextHook(HHOOK h, int code, WPARAM w, LPARAM l) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [h](const Hook& k) { return k.handle == h; });
    // Finds h and calls the hook after it; 0 when h is unknown or last, which ends the chain.
    if (it == hooks_.end() || ++it == hooks_.end()) return 0;
    HOOKPROC next = it->proc; // the hook may remove itself while it runs
    return next(code, w, l);
}

LRESULT WindowManager::runKeyboardHooks(int code, WPARAM w, LPARAM l) {
    if (hooks_.empty()) return 0;
    // Only the newest hook is called; older hooks run only if it passes the key on with
    // CallNextHookEx.
    HOOKPROC first = hooks_.front().proc;
    return first(code, w, l);
}

// ---- cursors ------------------------------------------------------------------------------------

HCURSOR WindowManager::standardCursor(uint32_t id) {
    static const uint32_t kIds[] = {IDC_ARROW,    IDC_IBEAM,  IDC_WAIT,        IDC_CROSS,
                                    IDC_UPARROW,  IDC_SIZE,   IDC_ICON,        IDC_SIZENWSE,
                                    IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS,      IDC_SIZEALL,
                                    IDC_NO,       IDC_HAND,   IDC_APPSTARTING, IDC_HELP};
    // Only the ids in kIds are served; any other gives 0.
    if (std::find(std::begin(kIds), std::end(kIds), id) == std::end(kIds)) return 0;
    auto it = standardCursors_.find(id);
    // Each id is made once and cached, so every load of the same id returns the same handle.
    if (it != standardCursors_.end()) return it->second;
    // The shape itself is the backend's (a system pointer); the object only stands for it.
    auto icon = std::make_unique<gdi::Icon>();
    icon->isIcon = false;
    icon->width = icon->height = 32;
    icon->hasColour = true;
    icon->colour.assign(32 * 32, 0);
    icon->mask.assign(32 * 32, gdi::kMonoWhite);
    HCURSOR h = sys.handles().add(std::move(icon), true);
    standardCursors_.emplace(id, h);
    return h;
}

// Reverse lookup by linear search; 0 for any cursor not made by standardCursor.
uint32_t WindowManager::standardCursorId(HCURSOR c) const {
    for (auto& [id, h] : standardCursors_)
        if (h == c) return id;
    return 0;
}

HCURSOR WindowManager::setCursor(HCURSOR c) {
    HCURSOR old = cursorShape_;
    HCURSOR shown = cursor();
    cursorShape_ = c;
    // The backend hears only when cursor() gives a different handle after the change than before;
    // the return is this field's previous value.
    if (cursor() != shown) backend().cursorChanged(cursor());
    return old;
}

HCURSOR WindowManager::setScreenCursor(HCURSOR c) {
    HCURSOR old = screenCursor_;
    HCURSOR shown = cursor();
    screenCursor_ = c;
    if (cursor() != shown) backend().cursorChanged(cursor());
    return old;
}

} // namespace user

using namespace user;

HWND GetActiveWindow() {
    return wm().active();
}
HWND SetActiveWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return 0;
    return wm().setActive(hwnd, WA_ACTIVE);
}
HWND GetForegroundWindow() {
    return wm().active();
}
BOOL SetForegroundWindow(HWND hwnd) {
    // FALSE for an unknown window; otherwise it activates the window and returns TRUE whatever
    // setActive returned.
    return IsWindow(hwnd) && (wm().setActive(hwnd, WA_ACTIVE), TRUE);
}
HWND GetFocus() {
    return wm().focus();
}
HWND SetFocus(HWND hwnd) {
    return wm().setFocus(hwnd);
}
HWND GetCapture() {
    return wm().capture();
}
HWND SetCapture(HWND hwnd) {
    return wm().setCapture(hwnd);
}
BOOL ReleaseCapture() {
    wm().releaseCapture();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    // Only key-down messages make characters; the new message keeps the key message's window,
    // lParam, time and point.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    WindowManager& m = wm();
    bool shift = m.keyState(VK_SHIFT) < 0, ctrl = m.keyState(VK_CONTROL) < 0;
    bool caps = m.keyState(VK_CAPITAL) & 1, num = m.keyState(VK_NUMLOCK) & 1;
    // Alt counts only for WM_SYSKEYDOWN, and with Alt the Ctrl state is ignored, so
    // Ctrl+Alt+letter gives the letter rather than a control code.
    bool alt = msg->message == WM_SYSKEYDOWN && m.keyState(VK_MENU) < 0;
    uint32_t ch = CharOfKey(static_cast<int>(msg->wParam), shift, caps, ctrl && !alt, num);
    if (!ch) return FALSE;
    m.postNext(MSG{msg->hwnd, alt ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

SHORT GetKeyState(int vk) {
    return wm().keyState(vk);
}
SHORT GetAsyncKeyState(int vk) {
    return wm().asyncKeyState(vk);
}

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    // Hooks are accepted for thread 0 or the current thread; another thread gives 0.
    if (threadId != 0 && threadId != GetCurrentThreadId()) return 0;
    return wm().setHook(kind, std::move(proc));
}
BOOL UnhookWindowsHookEx(HHOOK hook) {
    return wm().unhook(hook) ? TRUE : FALSE;
}
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    return wm().callNextHook(hook, code, wParam, lParam);
}

HCURSOR LoadCursor(HINSTANCE instance, uint32_t id) {
    // Only standard cursors are served; a non-zero instance gives 0.
    return instance ? 0 : wm().standardCursor(id);
}
HCURSOR SetCursor(HCURSOR cursor) {
    // A non-zero handle that is not an icon object gives 0 and leaves the cursor as it was.
    if (cursor && !gdi::iconFrom(cursor)) return 0;
    return wm().setCursor(cursor);
}
HCURSOR GetCursor() {
    return wm().cursor();
}
HCURSOR SetScreenCursor(HCURSOR cursor) {
    if (cursor && !gdi::iconFrom(cursor)) return 0;
    return wm().setScreenCursor(cursor);
}
uint32_t StandardCursorId(HCURSOR cursor) {
    return wm().standardCursorId(cursor);
}

BOOL GetCursorPos(POINT* out) {
    if (!out) return FALSE;
    *out = wm().cursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // Clamped to the screen: on a 1920-pixel-wide screen x = -5 becomes 0 and x = 5000 becomes
    // 1919; the move is injected like real input and reaches windows through cookMouse.
    wm().injectMouseMove(POINT{std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)});
    return TRUE;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // A null caption becomes "Error" and null text an empty string.
    return wm().backend().messageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL MessageBeep(UINT type) {
    wm().backend().beep(type);
    return TRUE;
}

} // namespace plat
