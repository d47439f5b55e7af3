/*
 * Draws a dialog made of parts (shapes, lines, pictures, command buttons, labels and link labels)
 * into one popup window, with no child windows. Part geometry is in twips and Px converts it to
 * pixels when painting or hit-testing. Add measures auto-sized labels, and Create makes a window
 * centred on the screen whose procedure paints parts back to front and hit-tests them front to
 * back. ShowModal runs a modal loop until Close clears hwnd_. The dialog deletes the parts'
 * picture handles and the link cursor when it goes.
 */
#include "uxkit2/host/DialogForm.h"

#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/host/ModalScope.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

namespace plat::host {

namespace {

constexpr const char* kDialogClass = "UxKit2Dialog";
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

// With kTwipsPerPixel 15 the half is 7, so 22 twips gives (22+7)/15 = 1 pixel and 23 gives 2.
int Px(int twips) {
    // Rounded to the nearest pixel, halves away from zero, so -135 twips is -9 pixels.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// Translates an OLE colour, system colours included; a failed translation falls back to 0, which
// is black.
COLORREF Rgb(uint32_t ole) {
    COLORREF c = 0;
    return OleTranslateColor(ole, 0, &c) == S_OK ? c : 0;
}

// Makes a new brush on each call; the brush is released when it leaves scope after FillRect.
void Fill(HDC dc, const RECT& r, uint32_t ole) {
    const GdiObject brush(CreateSolidBrush(Rgb(ole)));
    FillRect(dc, &r, brush.get());
}

// PartAt finds only these parts. A shape, line, picture or plain label counts only when it has an
// onClick handler.
bool Clickable(const DialogPart& p) {
    return p.kind == DialogPart::LinkLabel || p.kind == DialogPart::CommandButton || p.onClick;
}

UINT LabelFormat(const DialogPart& p) {
    return DT_LEFT | DT_NOPREFIX | (p.wordWrap ? DT_WORDBREAK : 0);
}

} // namespace

DialogForm::DialogForm(std::string caption, int widthTwips, int heightTwips, uint32_t backColor,
                       std::shared_ptr<StdFont> font)
    : caption_(std::move(caption)), width_(widthTwips), height_(heightTwips), backColor_(backColor),
      font_(font ? std::move(font) : std::make_shared<StdFont>()) {}

DialogForm::~DialogForm() {
    Close();
    if (proc_) UnregisterWindowProc(proc_);
    for (auto& p : parts_)
        if (p->picture) DeleteObject(p->picture);
    if (linkCursor_) DestroyCursor(linkCursor_);
}

// The right and bottom edges are converted from the summed twips, so a part starting where another
// ends shares its pixel edge.
RECT DialogForm::PixelRect(const DialogPart& p) {
    return RECT{Px(p.left), Px(p.top), Px(p.left + p.width), Px(p.top + p.height)};
}

// Parts are held through unique_ptr, so the returned reference and the pointer kept in pressed_
// stay valid as the vector grows.
DialogPart& DialogForm::Add(DialogPart part) {
    parts_.push_back(std::make_unique<DialogPart>(std::move(part)));
    Measure(*parts_.back());
    return *parts_.back();
}

// Both name and index must match; the earliest part added wins, and nullptr means no such part.
DialogPart* DialogForm::Find(const std::string& name, int index) {
    for (auto& p : parts_)
        if (p->name == name && p->index == index) return p.get();
    return nullptr;
}

void DialogForm::SetCaption(DialogPart& part, std::string caption) {
    part.caption = std::move(caption);
    Measure(part);
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void DialogForm::SetLinkCursor(HCURSOR cursor) {
    if (linkCursor_) DestroyCursor(linkCursor_);
    linkCursor_ = cursor;
}

// A non-wrapping caption measured 40 by 13 pixels becomes 600 by 195 twips. A wrapping label
// measures against at least 1 pixel of width, and any other label starts at width 0 so that
// DT_CALCRECT widens it.
void DialogForm::Measure(DialogPart& part) {
    if (!part.autoSize || (part.kind != DialogPart::Label && part.kind != DialogPart::LinkLabel)) return;
    RECT r{0, 0, part.wordWrap ? std::max(Px(part.width), 1) : 0, 0};
    {
        const MemoryDC dc(0);
        const ScopedSelect font(dc.dc(), (part.font ? part.font : font_)->hFont());
        // A wrapping label keeps its width and grows downwards; any other takes the text's own extent.
        DrawText(dc.dc(), part.caption.c_str(), static_cast<int>(part.caption.size()), &r,
                 LabelFormat(part) | DT_CALCRECT);
    }
    if (!part.wordWrap) part.width = r.width() * kTwipsPerPixel;
    part.height = r.height() * kTwipsPerPixel;
}

// A second call while the window exists does nothing and reports success.
bool DialogForm::Create() {
    if (hwnd_) return true;
    EnsureWindowClass(kDialogClass);
    RECT outer{0, 0, Px(width_), Px(height_)};
    // The client area comes from the twips size; AdjustWindowRectEx grows it to the outer size
    // with the caption and frame.
    AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExStyle);
    const int w = outer.width(), h = outer.height();
    // The window is centred on the screen, but clamped at 0 so a dialog larger than the screen
    // keeps its top-left corner visible.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    hwnd_ = CreateWindowEx(kDialogExStyle, kDialogClass, caption_.c_str(), kDialogStyle, x, y, w, h, 0, 0, 0,
                           nullptr);
    if (!hwnd_) return false;
    // A procedure left from an earlier window, which Close does not unregister, is dropped before
    // the new one is registered.
    if (proc_) UnregisterWindowProc(proc_);
    proc_ = RegisterWindowProc(
        [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return Procedure(hw, m, wp, lp); });
    SetWindowLong(hwnd_, GWL_WNDPROC, static_cast<LONG>(proc_));
    return true;
}

void DialogForm::ShowModal() {
    // Runs before the window is made. If Create fails the dialog returns without showing anything.
    RefuseDeeperModalLoop(caption_);
    if (!Create()) return;
    ModalScope modal(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(hwnd_);
    if (onActivate) onActivate();
    UpdateWindow(hwnd_);
    // The loop ends only once hwnd_ is 0, which Close sets.
    RunModalLoop([this] { return hwnd_ == 0; });
}

void DialogForm::Close() {
    tip_.Cancel();
    // hwnd_ is cleared before DestroyWindow so that the modal loop's condition holds and a nested
    // Close finds no window to destroy.
    HWND hwnd = hwnd_;
    hwnd_ = 0;
    pressed_ = nullptr;
    // The procedure stays registered until the dialog goes: Close may run inside it.
    if (hwnd) DestroyWindow(hwnd);
}

DialogPart* DialogForm::PartAt(int x, int y) {
    // Parts added later paint on top, so the reverse scan hits the topmost clickable part. Right
    // and bottom edges are exclusive.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        DialogPart& p = **it;
        if (!Clickable(p)) continue;
        RECT r = PixelRect(p);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &p;
    }
    return nullptr;
}

void DialogForm::Click(DialogPart& part) {
    if (part.onClick) part.onClick(part);
}

// Paints the back colour over the whole client area, then every part in the order it was added.
void DialogForm::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    Fill(dc, client, backColor_);
    for (const auto& p : parts_)
        PaintPart(dc, *p);
}

void DialogForm::PaintPart(HDC dc, const DialogPart& p) {
    RECT r = PixelRect(p);
    switch (p.kind) {
    case DialogPart::Shape:
        Fill(dc, r, p.backColor);
        return;
    case DialogPart::Line: {
        const GdiObject pen(CreatePen(PS_SOLID, 1, Rgb(p.foreColor)));
        const ScopedSelect selected(dc, pen.get());
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.bottom);
        return;
    }
    case DialogPart::Picture: {
        if (!p.picture) return;
        const MemoryDC mem(dc);
        const ScopedSelect picture(mem.dc(), p.picture);
        BitBlt(dc, r.left, r.top, r.width(), r.height(), mem.dc(), 0, 0, SRCCOPY);
        return;
    }
    case DialogPart::CommandButton: {
        RECT face = r;
        if (p.isDefault) {
            // The default button wears a dark outer frame.
            const GdiObject frame(CreateSolidBrush(RGB(0, 0, 0)));
            FrameRect(dc, &face, frame.get());
            InflateRect(&face, -1, -1);
        }
        // The part held under the mouse draws pushed, and its caption shifts one pixel down and
        // right.
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ == &p ? DFCS_PUSHED : 0));
        const ScopedSelect font(dc, (p.font ? p.font : font_)->hFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        if (pressed_ == &p) OffsetRect(&face, 1, 1);
        DrawText(dc, p.caption.c_str(), static_cast<int>(p.caption.size()), &face,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    case DialogPart::Label:
    case DialogPart::LinkLabel: {
        Fill(dc, r, p.backColor);
        const ScopedSelect font(dc, (p.font ? p.font : font_)->hFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Rgb(p.foreColor));
        DrawText(dc, p.caption.c_str(), static_cast<int>(p.caption.size()), &r, LabelFormat(p));
        return;
    }
    }
}

LRESULT DialogForm::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A paint message goes to Paint, and the result from PaintMessage ends it here.
    if (auto painted = PaintMessage(hwnd, msg, [this](HDC dc) { Paint(dc); })) return *painted;
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && onActivate) onActivate();
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETCURSOR: {
        POINT pt;
        // The link cursor shows only when one was set and the topmost clickable part under the
        // pointer is a link label.
        if (linkCursor_ && LOWORD(lParam) == HTCLIENT && GetCursorPos(&pt) && ScreenToClient(hwnd, &pt))
            if (DialogPart* p = PartAt(pt.x, pt.y); p && p->kind == DialogPart::LinkLabel) {
                SetCursor(linkCursor_);
                return TRUE;
            }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_MOUSEMOVE: {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        const DialogPart* tipped = nullptr;
        // Tool tips take the topmost part with tip text, whether or not it is clickable. Moving
        // off every such part cancels the tip.
        for (auto it = parts_.rbegin(); it != parts_.rend() && !tipped; ++it) {
            RECT r = PixelRect(**it);
            if (!(*it)->toolTipText.empty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                tipped = it->get();
        }
        if (tipped)
            tip_.Hover(hwnd, PixelRect(*tipped), tipped->toolTipText);
        else
            tip_.Cancel();
        return 0;
    }
    case WM_LBUTTONDOWN: {
        tip_.Cancel();
        DialogPart* p = PartAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Only command buttons are pressed with capture; link labels act when the button comes up.
        if (p && p->kind == DialogPart::CommandButton) {
            pressed_ = p;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        DialogPart* p = PartAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        DialogPart* pressed = pressed_;
        if (pressed) {
            pressed_ = nullptr;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            // A click happens only when the button is released over the part that was pressed, so
            // dragging off a button cancels it.
            if (p == pressed) Click(*p);
        } else if (p && p->kind == DialogPart::LinkLabel) {
            Click(*p);
        }
        return 0;
    }
    case WM_KEYDOWN:
        tip_.Cancel();
        // Enter clicks the first default button and Escape the first cancel button, in the order
        // added. Other keys are swallowed.
        for (auto& p : parts_)
            if (p->kind == DialogPart::CommandButton &&
                ((wParam == VK_RETURN && p->isDefault) || (wParam == VK_ESCAPE && p->isCancel))) {
                Click(*p);
                return 0;
            }
        return 0;
    case WM_CLOSE:
        // Closes through Close, so the modal loop ends, rather than leaving the window to the
        // default handling.
        Close();
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::host
