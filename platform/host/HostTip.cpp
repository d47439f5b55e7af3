/*
 * Shows a tooltip after the cursor has rested over one area of a window, watched by one repeating
 * platform timer that polls the cursor. Hover records the place and starts the timer. Poll counts
 * the time, calls Show once the delay is reached and hides the tip after the show time. Cancel, or
 * the cursor leaving the area, stops the timer and destroys the tip window. The window procedure
 * is registered once and reused for every tip window the object creates.
 */
#include "uxkit2/host/HostTip.h"

#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

namespace plat::host {

namespace {

constexpr const char* kTipClass = "UxKit2HostTip";
// Below the arrow pointer's tip, as tooltips sit.
constexpr int kBelowCursor = 20;

} // namespace

HostTip::HostTip() : font_(std::make_shared<StdFont>()) {}

HostTip::~HostTip() {
    Cancel();
    if (proc_) UnregisterWindowProc(proc_);
}

void HostTip::Hover(HWND window, const RECT& area, const std::string& text) {
    if (text.empty() || !window) return Cancel();
    const bool samePlace = window == window_ && text == text_ && area.left == area_.left &&
                           area.top == area_.top && area.right == area_.right && area.bottom == area_.bottom;
    // A repeated report for the same window, area and text must not restart the count, or a mouse
    // moving within the area would never see the tip.
    if (samePlace && (timer_ || tipWindow_)) return; // resting, or already shown
    Cancel();
    window_ = window;
    area_ = area;
    text_ = text;
    waited_ = 0;
    timer_ = SetHostTimer(kPoll, [this] { Poll(); });
}

void HostTip::Cancel() {
    if (timer_) KillHostTimer(timer_);
    timer_ = 0;
    window_ = 0;
    Hide();
}

bool HostTip::CursorInside() const {
    POINT p;
    if (!IsWindow(window_) || !IsWindowVisible(window_) || !GetCursorPos(&p)) return false;
    HWND under = WindowFromPoint(p);
    if (under != window_ && !IsChild(window_, under)) return false;
    POINT client = p;
    ScreenToClient(window_, &client);
    return client.x >= area_.left && client.x < area_.right && client.y >= area_.top &&
           client.y < area_.bottom;
}

void HostTip::Poll() {
    // Leaving the area, or the window being destroyed or hidden, cancels at once.
    if (!CursorInside()) return Cancel();
    waited_ += kPoll;
    // With kPoll 100 and kInitialDelay 500 the tip appears on the fifth tick; waited_ then
    // restarts from 0 and reaches kShowTime 5000 after fifty more ticks.
    if (!tipWindow_ && waited_ >= kInitialDelay) {
        waited_ = 0;
        Show();
    } else if (tipWindow_ && waited_ >= kShowTime) {
        // Shown long enough: it stays away until the mouse moves to another place.
        if (timer_) KillHostTimer(timer_);
        timer_ = 0;
        Hide();
    }
}

void HostTip::Show() {
    EnsureWindowClass(kTipClass);
    RECT text{0, 0, 0, 0};
    {
        const WindowDC screen(0);
        const ScopedSelect font(screen.dc(), font_->hFont());
        DrawText(screen.dc(), text_.c_str(), -1, &text, DT_CALCRECT | DT_NOPREFIX);
    }
    // Six and four pixels wider and taller than the measured text, matching the 3 and 2 pixel
    // insets Paint draws the text at.
    const int w = text.width() + 6, h = text.height() + 4;
    POINT p{0, 0};
    GetCursorPos(&p);
    // Kept on screen horizontally: on a 1024-pixel-wide screen with w 200, a cursor at x 900
    // places the tip at 824.
    const int x = std::clamp(static_cast<int>(p.x), 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
    int y = p.y + kBelowCursor;
    // With no room below the cursor, the tip goes above it instead.
    if (y + h > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, static_cast<int>(p.y) - h);
    tipWindow_ = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTipClass, "", WS_POPUP,
                                x, y, w, h, window_ ? GetAncestor(window_, GA_ROOT) : 0, 0, 0, nullptr);
    if (!tipWindow_) return;
    if (!proc_)
        proc_ = RegisterWindowProc([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (auto painted = PaintMessage(hwnd, msg, [this](HDC dc) { Paint(dc); })) return *painted;
            // The pointer passes through to what lies below.
            return msg == WM_NCHITTEST ? HTTRANSPARENT : DefWindowProc(hwnd, msg, wParam, lParam);
        });
    SetWindowLong(tipWindow_, GWL_WNDPROC, static_cast<LONG>(proc_));
    ShowWindow(tipWindow_, SW_SHOWNOACTIVATE);
    UpdateWindow(tipWindow_);
}

void HostTip::Hide() {
    HWND tip = tipWindow_;
    tipWindow_ = 0;
    if (tip) DestroyWindow(tip);
}

void HostTip::Paint(HDC dc) {
    RECT r;
    GetClientRect(tipWindow_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    const ScopedSelect font(dc, font_->hFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT text{3, 2, r.right - 3, r.bottom - 2};
    DrawText(dc, text_.c_str(), -1, &text, DT_NOPREFIX);
}

} // namespace plat::host
