// What a control does with the mouse, written once for every control: from a button going down on the
// control until its release (or until another window takes the mouse) the control keeps the mouse, so
// that the release comes back to it even outside its window; it raises the standard events MouseMove,
// MouseDown, MouseUp and DblClick with their Button, Shift, X and Y arguments (MouseState.h); and it
// leaves to the control's own rules (PressRules) what differs between controls: which double clicks
// are double clicks, what a release clicks, and how a held press looks.
//
// For a button b (kLeftButton, kRightButton, kMiddleButton), in the order things happen:
//
//   message                      | the mouse                 | control and events            | then
//   -----------------------------+---------------------------+-------------------------------+---------------
//   move                         | -                         | MouseMove(buttons held)       | -
//   b down                       | kept                      | PressBegan(b), MouseDown(b)   | held, b armed
//   b double click, DoubleClicks | kept                      | DblClick                      | b not armed
//   b double click, otherwise    | as b down                 |                               |
//   b up                         | let go if no button is    | PressEnded, MouseUp(b), then  | not held,
//                                | held any more             | ClickOf's event, if any       | b not armed
//   another window takes it      | lost                      | PressEnded, if held           | not held,
//                                |                           |                               | nothing armed
//   the control lets it go       | -                         | -                             | -
//
// Armed: b's press began on the control and was neither the second press of a double click nor lost.
// The common click (PressRules' default) is a left release that is armed and inside the window. Held
// covers one press at a time: any button's release ends it, while another button that is still down
// stays armed. While a press is held every move comes to the control, inside the window or out; where
// the pointer is meanwhile (leaving and coming back) is the control's to watch, asking Held(): the push
// button polls for it, a control of several items hit-tests the moves.
//
// The rules in use:
//
//   control              | DoubleClicks | ClickOf                                   | PressBegan..PressEnded
//   ---------------------+--------------+-------------------------------------------+-----------------------
//   default (header,     | left         | Click: left, armed, inside                | -
//     progress bar)      |              |                                           |
//   push button          | left         | default                                   | drawn down
//   container            | every button | RightClick for the right button, Click    | -
//                        |              | for the others, armed or not, inside or   |
//                        |              | on the right or bottom edge               |
//
// A handler may unload the control's form: the control stays alive until the message is done, and
// once its window is gone nothing more comes of the message (no click).
#pragma once
#include <cstdint>

#include "uxkit2/framework/MouseState.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

class ControlBase;

// A release, as a control's click rule sees it.
struct MouseRelease {
    int16_t button = 0;       // kLeftButton, kRightButton or kMiddleButton
    bool pressedHere = false; // armed (see above)
    plat::POINT at{};         // client pixels
    plat::SIZE client{};      // the client area's size in pixels

    // The release point is one of the client area's pixels.
    bool Inside() const { return at.x >= 0 && at.y >= 0 && at.x < client.cx && at.y < client.cy; }
};

// A control's own share of the mouse. The defaults are what most controls do: a left double click is
// DblClick, a left press and release both inside the window is Click, and a press looks like nothing.
class PressRules {
  public:
    // Whether a double click of the button raises DblClick; otherwise it is a press like any other.
    virtual bool DoubleClicks(int16_t button) const { return button == kLeftButton; }
    // The event a release raises after MouseUp, or nullptr for none.
    virtual const char* ClickOf(const MouseRelease& release) const;
    // A press began, before MouseDown: the control may show it held.
    virtual void PressBegan(int16_t /*button*/) {}
    // A button came up (before MouseUp), or the press was lost: the control shows it no longer held.
    virtual void PressEnded() {}

  protected:
    ~PressRules() = default;
};

class MousePress {
  public:
    // Handles one message of the control's window as the table above says, under the control's rules:
    // the mouse messages and WM_CAPTURECHANGED. Returns false, having done nothing, for any other
    // message.
    bool Handle(ControlBase& control, plat::UINT message, plat::WPARAM keys, plat::LPARAM at);

    // A button went down on the control and has come up nowhere yet, nor has the mouse been lost.
    bool Held() const { return held_; }

  private:
    void Press(ControlBase& control, plat::HWND window, int16_t button, plat::WPARAM keys, plat::LPARAM at);
    void DoubleClick(ControlBase& control, plat::HWND window, int16_t button);
    void Release(ControlBase& control, plat::HWND window, int16_t button, plat::WPARAM keys, plat::LPARAM at);
    void Lost(ControlBase& control);
    // Raises `event`(Button, Shift, X, Y) with the client point of the message.
    static void RaiseMouseEvent(ControlBase& control, const char* event, int16_t button, plat::WPARAM keys,
                                plat::LPARAM at);
    // Gives the mouse back once no button is held any more. Meanwhile the window hears of the capture
    // changing, which is then no loss.
    void LetGo(plat::HWND window, plat::WPARAM keys);

    bool held_ = false;
    int16_t armed_ = 0; // buttons whose press may still become a click
    bool lettingGo_ = false;
};

} // namespace uxkit2
