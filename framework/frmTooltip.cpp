/*
 * Shows a frameless popup tip next to the cursor. The constructor creates the hidden window,
 * routes its messages to Procedure, builds a back image through Resized and prepares a 100 ms
 * timer. ShowTip replaces any earlier tip, then sets its font, colours and caption, places it and
 * shows it without activating it. Paint copies the image and draws the label over it. The tip
 * unloads itself when the pointer moves over it or when the window it serves stops being active.
 */
#include "uxkit2/framework/frmTooltip.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/text/Text.h"

namespace uxkit2 {

namespace {

constexpr const char* kTooltipClass = "UxKit2Tooltip";
constexpr int kTipCheckInterval = 100; // ms between checks of the active window

void RegisterTooltipClass() {
    plat::host::EnsureWindowClass(kTooltipClass, 0, plat::LoadCursor(0, plat::IDC_ARROW));
}

// Converts an OLE colour to a GDI colour, giving black when the translation fails.
plat::COLORREF Translate(uint32_t oleColour) {
    plat::COLORREF c = 0;
    return plat::OleTranslateColor(oleColour, 0, &c) == plat::S_OK ? c : 0;
}

void Fill(plat::HDC dc, const plat::RECT& r, plat::COLORREF colour) {
    const plat::GdiObject brush(plat::CreateSolidBrush(colour));
    plat::FillRect(dc, &r, brush.get());
}

// One step of ShowTip: a step that fails is skipped and the next one runs.
void Step(const std::function<void()>& step) {
    // Only host errors and bad_alloc are swallowed; any other exception leaves ShowTip.
    try {
        step();
    } catch (const plat::host::Error&) {
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

// font_ starts as a new font and SetFont ignores nullptr, so font_->hFont() always has a font when
// text is measured or painted.
frmTooltip::frmTooltip() : font_(std::make_shared<plat::host::StdFont>()) {
    RegisterTooltipClass();
    hwnd_ = plat::CreateWindowEx(plat::WS_EX_TOOLWINDOW, kTooltipClass, "",
                                 plat::WS_POPUP | plat::WS_CLIPSIBLINGS, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (hwnd_) {
        // The procedure calls back into this object, which must stay at its address until Unload
        // unregisters it.
        proc_ = plat::RegisterWindowProc([this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return Procedure(h, m, w, l);
        });
        plat::SetWindowLong(hwnd_, plat::GWL_WNDPROC, static_cast<plat::LONG>(proc_));
        // A first image of 1 by 1 pixel lets TextWidth and SetLabelCaption measure text before the
        // tip has a size, since neither measures anything without an image.
        Resized(0, 0);
    }
    tmrTip_ = std::make_shared<plat::host::HostTimer>();
    tmrTip_->SetEnabled(false);
    tmrTip_->SetInterval(kTipCheckInterval);
    tmrTip_->Connect("Timer", [this](plat::host::DispatchObject&, const plat::host::EventInfo&,
                                     std::span<plat::host::Variant>) { TipTimer(); });
}

frmTooltip::~frmTooltip() {
    Unload();
}

void frmTooltip::Unload() {
    // When Unload runs again, as the destructor's call does after an earlier unload, hwnd_ and
    // proc_ are already zero and only the timer and image steps repeat.
    if (tmrTip_) tmrTip_->SetEnabled(false);
    image_ = plat::MemoryDC();
    const plat::HWND h = hwnd_;
    // hwnd_ is cleared before DestroyWindow, so any member reached while the window is being
    // destroyed treats the tip as unloaded.
    hwnd_ = 0;
    if (h) plat::DestroyWindow(h);
    if (proc_) plat::UnregisterWindowProc(proc_);
    proc_ = 0;
}

void frmTooltip::SetFont(std::shared_ptr<plat::host::StdFont> font) {
    if (font) font_ = std::move(font);
}

void frmTooltip::SetForeColor(uint32_t oleColour) {
    foreColour_ = oleColour;
    if (hwnd_) plat::InvalidateRect(hwnd_, nullptr, plat::FALSE);
}

void frmTooltip::SetBackColor(uint32_t oleColour) {
    backColour_ = oleColour;
    // A new back colour clears the image, as a form's does.
    if (image_) Fill(image_.dc(), plat::RECT{0, 0, size_.cx, size_.cy}, Translate(backColour_));
    if (hwnd_) plat::InvalidateRect(hwnd_, nullptr, plat::FALSE);
}

// Gives the width of the widest line in the tip's font, so lines of 40 and 65 pixels give 65; it
// is 0 without an image.
int frmTooltip::TextWidth(const std::string& text) const {
    if (!image_) return 0;
    const plat::ScopedSelect font(image_.dc(), font_->hFont());
    int widest = 0;
    for (const std::string& line : plat::host::SplitLines(text)) {
        plat::SIZE s;
        if (plat::GetTextExtentPoint32(image_.dc(), line.c_str(), static_cast<int>(line.size()), &s))
            widest = std::max<int>(widest, s.cx);
    }
    return widest;
}

void frmTooltip::SetLabelCaption(const std::string& text) {
    caption_ = text;
    if (!image_) return;
    // Auto-size: as wide as the widest line, as high as the lines.
    plat::SIZE line;
    {
        const plat::ScopedSelect font(image_.dc(), font_->hFont());
        // The height of X serves as the line height, so 16 pixels and three lines make the label
        // 48 high.
        plat::GetTextExtentPoint32(image_.dc(), "X", 1, &line);
    }
    labelSize_ =
        plat::SIZE{TextWidth(text), line.cy * static_cast<plat::LONG>(plat::host::SplitLines(text).size())};
    if (hwnd_) plat::InvalidateRect(hwnd_, nullptr, plat::FALSE);
}

void frmTooltip::Move(int left, int top, int width, int height) {
    if (hwnd_) plat::MoveWindow(hwnd_, left, top, width, height, plat::TRUE);
}

plat::RECT frmTooltip::Rect() const {
    plat::RECT r;
    if (hwnd_) plat::GetWindowRect(hwnd_, &r);
    return r;
}

void frmTooltip::Resized(int width, int height) {
    if (!hwnd_) return;
    // The bitmap is at least 1 by 1 while size_ keeps the true size, so a 0 by 0 window still has
    // an image.
    image_ = plat::MemoryDC(0, std::max(width, 1), std::max(height, 1));
    size_ = plat::SIZE{width, height};
    const plat::HDC image = image_.dc();
    Fill(image, plat::RECT{0, 0, width, height}, Translate(backColour_));
    if (width > 0 && height > 0) {
        // The frame: 3D light along the top and the left, 3D dark shadow along the right and the bottom.
        const plat::COLORREF light = plat::GetSysColor(plat::COLOR_3DLIGHT);
        const plat::COLORREF dark = plat::GetSysColor(plat::COLOR_3DDKSHADOW);
        Fill(image, plat::RECT{0, 0, width, 1}, light);
        Fill(image, plat::RECT{0, 0, 1, height}, light);
        // The dark sides are drawn last, so they take the top-right and bottom-left corner pixels.
        Fill(image, plat::RECT{width - 1, 0, width, height}, dark);
        Fill(image, plat::RECT{0, height - 1, width, height}, dark);
    }
    plat::InvalidateRect(hwnd_, nullptr, plat::FALSE);
}

void frmTooltip::PaintLabel(plat::HDC dc) const {
    const plat::ScopedSelect font(dc, font_->hFont());
    const int mode = plat::SetBkMode(dc, plat::TRANSPARENT);
    const plat::COLORREF oldColour = plat::SetTextColor(dc, Translate(foreColour_));
    plat::SIZE line;
    plat::GetTextExtentPoint32(dc, "X", 1, &line);
    // Each line is clipped to the label's rectangle, so any text beyond labelSize_ is cut off.
    const plat::RECT clip{kLabelPosition.x, kLabelPosition.y, kLabelPosition.x + labelSize_.cx,
                          kLabelPosition.y + labelSize_.cy};
    int y = kLabelPosition.y;
    for (const std::string& text : plat::host::SplitLines(caption_)) {
        plat::ExtTextOut(dc, kLabelPosition.x, y, plat::ETO_CLIPPED, &clip, text.c_str(),
                         static_cast<int>(text.size()), nullptr);
        y += line.cy;
    }
    plat::SetTextColor(dc, oldColour);
    plat::SetBkMode(dc, mode);
}

plat::LRESULT frmTooltip::Procedure(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                                    plat::LPARAM lParam) {
    switch (msg) {
    case plat::WM_ERASEBKGND:
    case plat::WM_PAINT: // the image covers everything
        // Erase and paint both copy the whole image, then draw the label over it.
        return *plat::host::PaintMessage(hwnd, msg, [this](plat::HDC dc) {
            if (image_) plat::BitBlt(dc, 0, 0, size_.cx, size_.cy, image_.dc(), 0, 0, plat::SRCCOPY);
            PaintLabel(dc);
        });
    case plat::WM_SIZE:
        Resized(plat::LOWORD(static_cast<uintptr_t>(lParam)), plat::HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case plat::WM_MOUSEACTIVATE:
        return plat::MA_NOACTIVATE; // the tip never takes the activation from the window it serves
    case plat::WM_MOUSEMOVE:
        // The pointer reached the tip (its label included): the tip is in the way, so it goes.
        Unload();
        return 0;
    default:
        return plat::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void frmTooltip::TipTimer() {
    // On each tick, 100 ms apart, the tip goes as soon as the window it was shown for is no longer
    // the active one.
    if (plat::GetActiveWindow() != CtlHWnd) Unload();
}

bool ShowTip(std::unique_ptr<frmTooltip>& tip, const std::string& text, plat::HWND activeWindow,
             const std::shared_ptr<plat::host::StdFont>& font, uint32_t foreColour, uint32_t backColour) {
    plat::POINT cursor;
    plat::GetCursorPos(&cursor);
    Step([&] {
        // The old tip is destroyed before the new one is made, so at most one exists.
        tip.reset();
        tip = std::make_unique<frmTooltip>();
    });
    // Without a tip nothing more is done; the result is true here, as on every other path.
    if (!tip) return true;
    frmTooltip& t = *tip;
    Step([&] {
        if (font) t.SetFont(font);
    });
    Step([&] { t.SetForeColor(foreColour); });
    Step([&] { t.SetBackColor(backColour); });
    Step([&] {
        t.SetLabelWidth(t.TextWidth(text));
        t.SetLabelCaption(text);
    });
    t.CtlHWnd = activeWindow;
    // The tip sits 2 pixels left of and 18 below the cursor, 8 wider and 5 higher than its label,
    // so a cursor at (1000, 700) and a 120 by 32 label give a 128 by 37 tip at (998, 718).
    int left = cursor.x - 2, top = cursor.y + 18;
    const int width = t.LabelSize().cx + 8, height = t.LabelSize().cy + 5;
    t.Move(left, top, width, height);
    Step([&] {
        t.tmrTip()->SetEnabled(false);
        t.tmrTip()->SetEnabled(true);
    });
    const int screenWidth = plat::GetSystemMetrics(plat::SM_CXSCREEN);
    const int screenHeight = plat::GetSystemMetrics(plat::SM_CYSCREEN);
    // Only the right and bottom edges are kept on screen: on a screen 1024 wide, 998 + 128 passes
    // 1024, so left becomes 896.
    if (left + width > screenWidth) left = screenWidth - width;
    if (top + height > screenHeight) top = screenHeight - height;
    t.Move(left, top, width, height);
    // The tip is shown on top without being moved, sized or activated, and only while its window
    // still exists.
    if (t.Loaded())
        plat::SetWindowPos(t.hWnd(), plat::HWND_TOP, 0, 0, 0, 0,
                           plat::SWP_SHOWWINDOW | plat::SWP_NOACTIVATE | plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    return true;
}

} // namespace uxkit2
