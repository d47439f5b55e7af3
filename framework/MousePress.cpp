/*
 * Handle sorts each message: a move raises MouseMove with every button held, a capture change goes
 * to Lost, and a button message is looked up in kButtonMessages for its button bit and stroke,
 * then passed to Press, DoubleClick or Release. Two fields carry a press from one message to the
 * next: held_ for the press as a whole, and armed_ with one bit per button whose release may still
 * click. LetGo raises lettingGo_ around its own ReleaseCapture so that Lost can tell that capture
 * change from a real loss.
 */
#include "uxkit2/framework/MousePress.h"

#include <vector>

#include "uxkit2/framework/ControlBase.h"

namespace uxkit2 {

namespace {

enum class Stroke { Down, DoubleClick, Up };

struct ButtonMessage {
    plat::UINT message;
    int16_t button;
    Stroke stroke;
};

// Nine rows, three strokes for each of the three buttons; a message not listed here is not a
// button message, and Handle returns false for it.
constexpr ButtonMessage kButtonMessages[] = {
    {plat::WM_LBUTTONDOWN, kLeftButton, Stroke::Down},
    {plat::WM_LBUTTONDBLCLK, kLeftButton, Stroke::DoubleClick},
    {plat::WM_LBUTTONUP, kLeftButton, Stroke::Up},
    {plat::WM_RBUTTONDOWN, kRightButton, Stroke::Down},
    {plat::WM_RBUTTONDBLCLK, kRightButton, Stroke::DoubleClick},
    {plat::WM_RBUTTONUP, kRightButton, Stroke::Up},
    {plat::WM_MBUTTONDOWN, kMiddleButton, Stroke::Down},
    {plat::WM_MBUTTONDBLCLK, kMiddleButton, Stroke::DoubleClick},
    {plat::WM_MBUTTONUP, kMiddleButton, Stroke::Up},
};

} // namespace

// X and Y are the signed client coordinates of the message, so under capture a release left of the
// window gives a negative X such as -5.0.
void MousePress::RaiseMouseEvent(ControlBase& control, const char* event, int16_t button, plat::WPARAM keys,
                                 plat::LPARAM at) {
    std::vector<plat::host::Variant> args = {button, MouseShiftState(keys),
                                             static_cast<float>(plat::GET_X_LPARAM(at)),
                                             static_cast<float>(plat::GET_Y_LPARAM(at))};
    control.RaiseEvent(event, args);
}

// In a client area of 100 by 20, an armed left release at (10, 5) gives Click, while one at (100,
// 5) gives nullptr because x must be below the width.
const char* PressRules::ClickOf(const MouseRelease& release) const {
    return release.button == kLeftButton && release.pressedHere && release.Inside() ? "Click" : nullptr;
}

bool MousePress::Handle(ControlBase& control, plat::UINT message, plat::WPARAM keys, plat::LPARAM at) {
    if (message == plat::WM_MOUSEMOVE) {
        RaiseMouseEvent(control, "MouseMove", MouseButtonsHeld(keys), keys, at);
        return true;
    }
    if (message == plat::WM_CAPTURECHANGED) {
        Lost(control);
        return true;
    }
    const ButtonMessage* found = nullptr;
    for (const ButtonMessage& m : kButtonMessages)
        if (m.message == message) found = &m;
    if (!found) return false;
    // A handler may release the last reference to the control, and this press goes with it: both stay
    // until the message is done.
    const auto keep = control.weak_from_this().lock();
    const plat::host::ControlSurface* surface = control.Surface();
    // A control without a surface gets window 0: no capture is taken, and Release stops before any
    // click.
    const plat::HWND window = surface ? surface->hWnd() : 0;
    switch (found->stroke) {
    case Stroke::Down:
        Press(control, window, found->button, keys, at);
        break;
    case Stroke::DoubleClick:
        // A double click that the rules do not count is a second press, so a right double click on
        // a default control raises MouseDown again.
        if (static_cast<const PressRules&>(control).DoubleClicks(found->button))
            DoubleClick(control, window, found->button);
        else
            Press(control, window, found->button, keys, at);
        break;
    case Stroke::Up:
        Release(control, window, found->button, keys, at);
        break;
    }
    return true;
}

void MousePress::Press(ControlBase& control, plat::HWND window, int16_t button, plat::WPARAM keys,
                       plat::LPARAM at) {
    if (window) plat::SetCapture(window);
    held_ = true;
    armed_ |= button;
    // PressBegan runs before MouseDown, so the MouseDown handler already sees the control drawn as
    // held.
    static_cast<PressRules&>(control).PressBegan(button);
    RaiseMouseEvent(control, "MouseDown", button, keys, at);
}

void MousePress::DoubleClick(ControlBase& control, plat::HWND window, int16_t button) {
    // The second press of a double click is the double click: its release clicks nothing.
    armed_ &= ~button;
    if (window) plat::SetCapture(window);
    control.RaiseEvent("DblClick");
}

void MousePress::Release(ControlBase& control, plat::HWND window, int16_t button, plat::WPARAM keys,
                         plat::LPARAM at) {
    PressRules& rules = control;
    // Capture goes back and the held state ends before MouseUp is raised, so its handler sees the
    // press over.
    LetGo(window, keys);
    held_ = false;
    rules.PressEnded();
    RaiseMouseEvent(control, "MouseUp", button, keys, at);
    // Read after MouseUp: its handler may have given the mouse to another window, ending the press.
    MouseRelease release;
    release.button = button;
    release.pressedHere = (armed_ & button) != 0;
    release.at = plat::POINT{plat::GET_X_LPARAM(at), plat::GET_Y_LPARAM(at)};
    armed_ &= ~button;
    // A window that went with its form during MouseUp has no client area, and clicks nothing.
    plat::RECT client{};
    if (!window || !plat::GetClientRect(window, &client)) return;
    release.client = plat::SIZE{client.right - client.left, client.bottom - client.top};
    if (const char* event = rules.ClickOf(release)) control.RaiseEvent(event);
}

void MousePress::Lost(ControlBase& control) {
    // The flag is up only while LetGo releases capture; the WM_CAPTURECHANGED this produces is the
    // control's own letting go, so armed_ and held_ stay as they are.
    if (lettingGo_) return;
    armed_ = 0;
    if (!held_) return;
    held_ = false;
    static_cast<PressRules&>(control).PressEnded();
}

void MousePress::LetGo(plat::HWND window, plat::WPARAM keys) {
    // Capture stays while another button is still down in the message's key state, and is left
    // alone when this window does not hold it.
    if (MouseButtonsHeld(keys) || !window || plat::GetCapture() != window) return;
    // ReleaseCapture sends WM_CAPTURECHANGED to this window while it runs, so the flag must be up
    // across the call.
    lettingGo_ = true;
    plat::ReleaseCapture();
    lettingGo_ = false;
}

} // namespace uxkit2
