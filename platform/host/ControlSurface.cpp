#include "uxkit2/host/ControlSurface.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/host/Screen.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

namespace plat::host {

namespace {

constexpr const char* kSurfaceClass = "UxKit2Surface";

void RegisterSurfaceClass() {
    // The default pointer over a control is the arrow.
    EnsureWindowClass(kSurfaceClass, CS_DBLCLKS, LoadCursor(0, IDC_ARROW));
}

COLORREF Translate(uint32_t oleColour) {
    COLORREF c = 0;
    return OleTranslateColor(oleColour, 0, &c) == S_OK ? c : 0;
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

ControlSurface::~ControlSurface() {
    Destroy();
}

bool ControlSurface::Create(HWND parent, const RECT& pixels, bool visible) {
    Destroy();
    RegisterSurfaceClass();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
    hwnd_ = CreateWindowEx(0, kSurfaceClass, "", style, pixels.left, pixels.top, pixels.width(),
                           pixels.height(), parent, 0, 0, nullptr);
    if (!hwnd_) return false;
    proc_ = RegisterWindowProc([this](HWND h, UINT m, WPARAM w, LPARAM l) { return Procedure(h, m, w, l); });
    SetWindowLong(hwnd_, GWL_WNDPROC, static_cast<LONG>(proc_));
    MakeImage(pixels.width(), pixels.height());
    if (mask_ != CLR_NONE) SetWindowMaskColour(hwnd_, mask_);
    SetFont(font_);
    Cls();
    return true;
}

void ControlSurface::Destroy() {
    if (font_ && fontListener_) font_->RemoveListener(fontListener_);
    fontListener_ = 0;
    fontSelection_.Restore();
    image_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
    if (proc_) UnregisterWindowProc(proc_);
    hwnd_ = 0;
    proc_ = 0;
}

void ControlSurface::MakeImage(int width, int height) {
    if (!image_) {
        image_.reset(CreateSurfaceDC(hwnd_));
        SetBkMode(hDC(), TRANSPARENT);
        SetTextColor(hDC(), Translate(foreColor_));
    } else {
        // The resized window kept the old picture's top-left part; the rest takes the back colour.
        FillBack(RECT{size_.cx, 0, width, height});
        FillBack(RECT{0, size_.cy, width, height});
    }
    size_ = SIZE{width, height};
}

void ControlSurface::FillBack(const RECT& area) {
    if (area.empty()) return;
    // A system colour fills with the system's own brush: nothing to make or keep per control.
    COLORREF known = 0;
    if ((backColor_ & 0xFFFFFF00u) == 0x80000000u && OleTranslateColor(backColor_, 0, &known) == S_OK) {
        FillRect(hDC(), &area, static_cast<HBRUSH>((backColor_ & 0xFF) + 1));
        return;
    }
    const COLORREF colour = Translate(backColor_);
    if (!backBrush_ || colour != backColour_) {
        backBrush_ = GdiObject(CreateSolidBrush(colour));
        backColour_ = colour;
    }
    FillRect(hDC(), &area, backBrush_.get());
}

void ControlSurface::Move(const RECT& pixels) {
    if (!hwnd_) return;
    MoveWindow(hwnd_, pixels.left, pixels.top, pixels.width(), pixels.height(), TRUE);
    if (pixels.width() != size_.cx || pixels.height() != size_.cy) MakeImage(pixels.width(), pixels.height());
}

void ControlSurface::SetVisible(bool visible) {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

void ControlSurface::SetMaskColour(COLORREF colour) {
    if (mask_ == colour) return;
    mask_ = colour;
    if (!hwnd_) return;
    SetWindowMaskColour(hwnd_, colour);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ControlSurface::SetForeColor(uint32_t oleColour) {
    foreColor_ = oleColour;
    if (image_) SetTextColor(hDC(), Translate(oleColour));
}

void ControlSurface::SetFont(std::shared_ptr<StdFont> font) {
    if (!font) return;
    // Select the new font before letting go of the old object, whose handle can only be deleted once
    // no device context holds it.
    if (image_) {
        // The image's own font is the one that goes back at the end; later fonts replace each other.
        if (fontSelection_)
            SelectObject(hDC(), font->hFont());
        else
            fontSelection_ = ScopedSelect(hDC(), font->hFont());
    }
    // The same font again (a control sets it before each caption) keeps the listener it has.
    if (font == font_ && fontListener_) return;
    if (font_ && fontListener_) font_->RemoveListener(fontListener_);
    font_ = std::move(font);
    // The surface follows changes of its font object: the next text uses the new handle.
    fontListener_ = font_->AddListener([this](const std::string&) { SetFont(font_); });
}

void ControlSurface::SetMousePointer(int16_t pointer) {
    mousePointer_ = pointer;
    PointerChanged();
}

void ControlSurface::SetMouseIcon(std::shared_ptr<StdPicture> icon) {
    mouseIcon_ = std::move(icon);
    PointerChanged();
}

void ControlSurface::PointerChanged() {
    POINT cursor;
    if (!hwnd_ || !GetCursorPos(&cursor) || WindowFromPoint(cursor) != hwnd_) return;
    SendMessage(hwnd_, WM_SETCURSOR, hwnd_,
                MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)));
}

bool ControlSurface::Enabled() const {
    return !hwnd_ || IsWindowEnabled(hwnd_);
}

void ControlSurface::SetEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void ControlSurface::Cls() {
    CurrentX = CurrentY = 0;
    if (image_) FillBack(RECT{0, 0, size_.cx, size_.cy});
}

namespace {

// Calls each(start, length) for every line of the text, as SplitLines cuts it, without copying:
// controls measure their captions on every repaint.
template <typename Each> void ForEachLine(const std::string& text, Each each) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        each(start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    each(start, text.size() - start);
}

} // namespace

int ControlSurface::TextWidth(const std::string& text) const {
    int widest = 0;
    if (!image_) return widest;
    ForEachLine(text, [&](size_t start, size_t length) {
        SIZE s;
        if (GetTextExtentPoint32(hDC(), text.data() + start, static_cast<int>(length), &s))
            widest = std::max<int>(widest, s.cx);
    });
    return widest;
}

int ControlSurface::TextHeight(const std::string& text) const {
    SIZE s;
    if (!image_ || !GetTextExtentPoint32(hDC(), "X", 1, &s)) return 0;
    int lines = 0;
    ForEachLine(text, [&](size_t, size_t) { ++lines; });
    return s.cy * lines;
}

void ControlSurface::Print(const std::string& text) {
    if (!image_) return;
    for (const std::string& line : SplitLines(text)) {
        TextOut(hDC(), static_cast<int>(std::lround(CurrentX)), static_cast<int>(std::lround(CurrentY)),
                line.c_str(), static_cast<int>(line.size()));
        SIZE s;
        GetTextExtentPoint32(hDC(), "X", 1, &s);
        CurrentX = 0;
        CurrentY += s.cy;
    }
}

void ControlSurface::Refresh() {
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void ControlSurface::Refresh(const RECT& area) {
    if (!hwnd_) return;
    const RECT part = IntersectRects(area, RECT{0, 0, size_.cx, size_.cy});
    if (part.empty()) return;
    InvalidateRect(hwnd_, &part, FALSE);
    UpdateWindow(hwnd_);
}

double ControlSurface::ScaleX(double value, int from, int to) {
    auto toTwips = [](double v, int mode) {
        switch (mode) {
        case vbPixels:
            return v * kTwipsPerPixel;
        case vbHimetric:
            return v * 1440.0 / 2540.0;
        default:
            return v;
        }
    };
    double twips = toTwips(value, from);
    switch (to) {
    case vbPixels:
        return twips / kTwipsPerPixel;
    case vbHimetric:
        return twips * 2540.0 / 1440.0;
    default:
        return twips;
    }
}

LRESULT ControlSurface::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the image covers everything
    case WM_SETCURSOR:
        if (static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))) == HTCLIENT) {
            if (HCURSOR c = CursorOfMousePointer(mousePointer_, mouseIcon_.get())) {
                SetCursor(c);
                return TRUE;
            }
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        PaintDrawnSurface(hwnd); // the image is the window's surface: nothing to copy
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (focus_) {
            FocusHandler handler = focus_; // the handler may replace itself
            handler(msg == WM_SETFOCUS);
        }
        return 0;
    default:
        if (keyRouter_ && (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR)) {
            KeyRouter router = keyRouter_;
            if (router(msg, wParam, lParam)) return 0;
        }
        // A press gives a focusable control the focus before the control hears of the press.
        if (canGetFocus_ && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                             msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
                if (!IsWindow(hwnd)) return 0; // a focus handler closed the form
            }
        if (input_ && ((msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) ||
                       (msg >= WM_KEYDOWN && msg <= WM_CHAR) || msg == WM_CAPTURECHANGED)) {
            InputHandler handler = input_; // the handler may replace itself
            handler(msg, wParam, lParam);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::host
