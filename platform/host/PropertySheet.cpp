/*
 * Builds and runs a hand-painted popup property sheet. Layout sizes the page area and measures the
 * tab captions. Create makes the window and one ControlSurface per page, then gives each page
 * Initialize and SelectionChanged. The sheet is each page's site: a changed flag repaints Apply,
 * and a page's window is found by its position in pages_. Clicks, keys and the close box reach
 * Press through Procedure. Close clears hwnd_, which ends ShowModal's loop.
 */
#include "uxkit2/host/PropertySheet.h"

#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/host/ModalScope.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

namespace plat::host {

namespace {

constexpr const char* kSheetClass = "UxKit2PropertySheet";
constexpr DWORD kSheetStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;
constexpr DWORD kSheetExStyle = WS_EX_DLGMODALFRAME;

// Pixels of the classic sheet: tabs on top of a raised frame around the page, buttons below it.
constexpr int kMargin = 6;
constexpr int kTabTop = 6;
constexpr int kTabHeight = 18;
constexpr int kTabPadding = 8;
constexpr int kFrameInset = 4; // the frame's two edge lines and a gap of two
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// With this minimum, the three buttons and their two gaps span exactly the frame's outer width:
// 3*75 + 2*6 - 2*4 = 229 pixels of page.
constexpr int kMinPageWidth = 3 * kButtonWidth + 2 * kButtonGap - 2 * kFrameInset;

// Indexed by Button, so the order must match OK, Cancel, Apply.
const char* const kButtonCaptions[] = {"OK", "Cancel", "&Apply"};

// Rounds to the nearest whole pixel and counts negative sizes as 0.
int Px(int twips) {
    return (std::max(twips, 0) + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

} // namespace

PropertySheet::PropertySheet(std::string caption, std::vector<ObjectRef> selected)
    : caption_(std::move(caption)), selected_(std::move(selected)),
      font_(std::make_shared<StdFont>("Tahoma", 8.25)) {}

PropertySheet::~PropertySheet() {
    Close();
    // Pages are shared and may outlive the sheet, so each is detached, unless another sheet has
    // since become its site.
    for (auto& page : pages_)
        if (page->Site() == this) page->SetSite(nullptr);
    if (proc_) UnregisterWindowProc(proc_);
}

void PropertySheet::AddPage(std::shared_ptr<PropertyPage> page) {
    // A page added after Create would get no surface, so it is ignored, as is a null page.
    if (!page || hwnd_) return;
    page->SetSite(this);
    pages_.push_back(std::move(page));
}

std::vector<std::shared_ptr<PropertyPage>> PropertySheet::PagesFor(const DispatchObject& control,
                                                                   const TypeLibrary& library,
                                                                   std::vector<std::string>* missing) {
    std::vector<std::shared_ptr<PropertyPage>> pages;
    for (const std::string& progId : control.Class().propertyPages) {
        std::shared_ptr<PropertyPage> page;
        try {
            // A ProgID that raises Error, or whose object is not a PropertyPage, goes to missing
            // when that is given. Other exceptions propagate.
            page = std::dynamic_pointer_cast<PropertyPage>(library.CreateObject(progId));
        } catch (const Error&) {
        }
        if (page)
            pages.push_back(std::move(page));
        else if (missing)
            missing->push_back(progId);
    }
    return pages;
}

void PropertySheet::Layout() {
    // The width starts at the minimum and the height at 0; each grows to the largest page.
    page_ = SIZE{kMinPageWidth, 0};
    for (const auto& page : pages_) {
        page_.cx = std::max(page_.cx, Px(page->Width()));
        page_.cy = std::max(page_.cy, Px(page->Height()));
    }
    tabWidths_.clear();
    // Captions are measured in the sheet font on a memory DC, with padding on both sides.
    const MemoryDC dc(0);
    const ScopedSelect font(dc.dc(), font_->hFont());
    for (const auto& page : pages_) {
        RECT r{0, 0, 0, 0};
        DrawText(dc.dc(), page->Caption().c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
        tabWidths_.push_back(r.width() + 2 * kTabPadding);
    }
}

RECT PropertySheet::PageRect() const {
    const int left = kMargin + kFrameInset, top = kTabTop + kTabHeight + kFrameInset;
    return RECT{left, top, left + page_.cx, top + page_.cy};
}

RECT PropertySheet::TabRect(size_t index) const {
    int x = kMargin;
    // Tabs sit side by side from the margin. An index past the measured tabs gets a zero-width
    // rectangle at the end of the row.
    for (size_t i = 0; i < index && i < tabWidths_.size(); ++i)
        x += tabWidths_[i];
    const int w = index < tabWidths_.size() ? tabWidths_[index] : 0;
    return RECT{x, kTabTop, x + w, kTabTop + kTabHeight};
}

RECT PropertySheet::ButtonRect(Button button) const {
    const RECT page = PageRect();
    // Buttons line up on the right at the frame's outer edge. Apply ends there, Cancel 81 pixels
    // (one button and one gap) left of it, and OK 162 pixels left of it.
    const int right = page.right + kFrameInset - (2 - button) * (kButtonWidth + kButtonGap);
    const int top = page.bottom + kFrameInset + 8;
    return RECT{right - kButtonWidth, top, right, top + kButtonHeight};
}

bool PropertySheet::Create() {
    if (hwnd_) return true;
    if (pages_.empty()) return false;
    Layout();
    EnsureWindowClass(kSheetClass);
    const RECT apply = ButtonRect(Apply);
    // The client area ends kMargin to the right of Apply and 8 pixels below it. AdjustWindowRectEx
    // turns this into the outer size for the sheet's style.
    RECT outer{0, 0, apply.right + kMargin, apply.bottom + 8};
    AdjustWindowRectEx(&outer, kSheetStyle, FALSE, kSheetExStyle);
    const int w = outer.width(), h = outer.height();
    // Clamped to 0, so a sheet larger than the screen starts at its top-left corner.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    hwnd_ = CreateWindowEx(kSheetExStyle, kSheetClass, caption_.c_str(), kSheetStyle, x, y, w, h, 0, 0, 0,
                           nullptr);
    if (!hwnd_) return false;
    if (proc_) UnregisterWindowProc(proc_);
    proc_ = RegisterWindowProc(
        [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return Procedure(hw, m, wp, lp); });
    SetWindowLong(hwnd_, GWL_WNDPROC, static_cast<LONG>(proc_));

    active_ = 0;
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto surface = std::make_unique<ControlSurface>();
        if (!surface->Create(hwnd_, PageRect(), i == 0)) {
            // Close removes the surfaces made so far and clears hwnd_.
            Close();
            return false;
        }
        surface->SetBackColor(0x8000000F);
        surface->SetFont(font_);
        surface->Cls();
        // A weak reference, so input arriving after the page is gone is dropped and does not keep
        // the page alive.
        std::weak_ptr<PropertyPage> page = pages_[i];
        surface->SetInputHandler([page](UINT msg, WPARAM w, LPARAM l) {
            if (auto p = page.lock()) p->HandleInput(msg, w, l);
        });
        surfaces_.push_back(std::move(surface));
    }
    // A page may look at the selection or its window from Initialize: both are ready by now.
    for (size_t i = 0; i < pages_.size() && hwnd_; ++i) {
        auto page = pages_[i];
        page->Initialize();
        page->SelectionChanged();
        if (i < surfaces_.size()) surfaces_[i]->Refresh();
    }
    // This is also false when a page closed the sheet during Initialize or SelectionChanged, which
    // clears hwnd_ and stops the loop above.
    return hwnd_ != 0;
}

void PropertySheet::ShowModal() {
    // Checked before any window is made, so a refused sheet leaves nothing to clean up.
    RefuseDeeperModalLoop(caption_);
    if (!Create()) return;
    // Other windows stay disabled until this function returns after the loop.
    ModalScope modal(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(hwnd_);
    UpdateWindow(hwnd_);
    RunModalLoop([this] { return hwnd_ == 0; });
}

void PropertySheet::Activate(size_t index) {
    if (index >= pages_.size() || index == active_) return;
    active_ = index;
    for (size_t i = 0; i < surfaces_.size(); ++i)
        surfaces_[i]->SetVisible(i == active_);
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PropertySheet::SetSelection(std::vector<ObjectRef> selected) {
    selected_ = std::move(selected);
    // Before Create, the pages hear of the new list only when Create calls SelectionChanged.
    if (!hwnd_) return;
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto page = pages_[i];
        page->SelectionChanged();
        if (i < surfaces_.size()) surfaces_[i]->Refresh();
    }
}

void PropertySheet::EditProperty(size_t index, const std::string& property) {
    if (index >= pages_.size()) return;
    Activate(index);
    auto page = pages_[index];
    page->EditProperty(property);
}

bool PropertySheet::CanApply() const {
    return std::any_of(pages_.begin(), pages_.end(), [](const auto& p) { return p->Changed(); });
}

bool PropertySheet::ApplyChanges() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto page = pages_[i];
        // Pages are applied in tab order. The first that throws stops the rest, so later changed
        // pages also keep their flags.
        if (!page->Changed()) continue;
        std::string problem, title = caption_;
        try {
            page->ApplyChanges();
            // The flag is cleared only once ApplyChanges has returned, so a throw leaves it set.
            page->SetChanged(false);
            continue;
        } catch (const Error& e) {
            problem = e.Description();
            // The error's own source, when it has one, becomes the title in place of the sheet
            // caption.
            if (!e.Source().empty()) title = e.Source();
        } catch (const std::exception& e) {
            // Other exceptions keep the sheet caption as title; anything not derived from
            // std::exception is not caught here.
            problem = e.what();
        }
        // The page keeps its changes and stays changed: the user can mend the field and apply again.
        Activate(i);
        MsgBox(problem, vbCritical, title);
        return false;
    }
    return true;
}

void PropertySheet::Press(Button button) {
    switch (button) {
    case OK:
        if (ApplyChanges()) Close();
        return;
    case Cancel:
        Close();
        return;
    case Apply:
        // Does nothing when no page is changed, matching the disabled button.
        if (CanApply()) ApplyChanges();
        return;
    }
}

void PropertySheet::Close() {
    if (!hwnd_) return;
    // hwnd_ is copied and cleared before DestroyWindow, so messages sent during destruction find
    // the sheet already closed and the modal loop can end.
    HWND hwnd = hwnd_;
    for (auto page : pages_) {
        try {
            page->Terminate();
        } catch (...) {
            // Closing goes on whatever one page does.
        }
    }
    hwnd_ = 0;
    pressed_ = -1;
    surfaces_.clear();
    DestroyWindow(hwnd);
}

void PropertySheet::PageChanged(PropertyPage&) {
    if (hwnd_) {
        // Only the Apply button is repainted, since its enabled look follows CanApply.
        RECT r = ButtonRect(Apply);
        InvalidateRect(hwnd_, &r, FALSE);
    }
}

ControlSurface* PropertySheet::PageSurface(const PropertyPage& page) const {
    // Matches by position, so surfaces_ must stay parallel to pages_. Before Create and after
    // Close this gives nullptr.
    for (size_t i = 0; i < pages_.size() && i < surfaces_.size(); ++i)
        if (pages_[i].get() == &page) return surfaces_[i].get();
    return nullptr;
}

int PropertySheet::HitButton(int x, int y) const {
    for (int b = OK; b <= Apply; ++b) {
        RECT r = ButtonRect(static_cast<Button>(b));
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return b;
    }
    return -1;
}

void PropertySheet::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const ScopedSelect font(dc, font_->hFont());
    SetBkMode(dc, TRANSPARENT);

    RECT page = PageRect();
    RECT frame{page.left - kFrameInset, page.top - kFrameInset, page.right + kFrameInset,
               page.bottom + kFrameInset};
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);

    for (size_t i = 0; i < pages_.size(); ++i) {
        RECT tab = TabRect(i);
        const bool chosen = i == active_;
        if (chosen) {
            // The chosen tab stands out and joins the page: no frame line below it.
            tab = RECT{tab.left - 2, tab.top - 2, tab.right + 2, tab.bottom + 1};
            RECT gap{tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom + 1};
            FillRect(dc, &gap, GetSysColorBrush(COLOR_BTNFACE));
        }
        RECT edge{tab.left, tab.top, tab.right, tab.bottom + (chosen ? 0 : 1)};
        DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // The caption uses the unenlarged rectangle, so it does not move when its tab is chosen.
        RECT text = TabRect(i);
        DrawText(dc, pages_[i]->Caption().c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    for (int b = OK; b <= Apply; ++b) {
        RECT face = ButtonRect(static_cast<Button>(b));
        const bool enabled = b != Apply || CanApply();
        if (b == OK) {
            // OK is the default button: a dark outer frame.
            const GdiObject dark(CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW)));
            FrameRect(dc, &face, dark.get());
            InflateRect(&face, -1, -1);
        }
        const bool down = pressed_ == b;
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
        if (down) OffsetRect(&face, 1, 1);
        const char* caption = kButtonCaptions[b];
        if (enabled) {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawText(dc, caption, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            // The caption is measured first because DrawState places text by position and size,
            // not by centring it in a rectangle.
            RECT size{0, 0, 0, 0};
            DrawText(dc, caption, -1, &size, DT_SINGLELINE | DT_CALCRECT);
            const int x = face.left + (face.width() - size.width()) / 2;
            const int y = face.top + (face.height() - size.height()) / 2;
            DrawState(dc, 0, nullptr, reinterpret_cast<intptr_t>(caption), 0, x, y, size.width(),
                      size.height(), DST_PREFIXTEXT | DSS_DISABLED);
        }
    }
}

LRESULT PropertySheet::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (auto painted = PaintMessage(hwnd, msg, [this](HDC dc) { Paint(dc); })) return *painted;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // Tabs are tested before buttons, and a tab click chooses its page at once, without
        // capture.
        for (size_t i = 0; i < pages_.size(); ++i) {
            RECT tab = TabRect(i);
            if (x >= tab.left && x < tab.right && y >= tab.top && y < tab.bottom) {
                Activate(i);
                return 0;
            }
        }
        const int b = HitButton(x, y);
        // A disabled Apply ignores the press. Capture makes sure the button-up still arrives when
        // the mouse is released outside the window.
        if (b >= 0 && (b != Apply || CanApply())) {
            pressed_ = b;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int held = pressed_;
        if (held < 0) return 0;
        pressed_ = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // The button acts only when released over the same button that was pressed; dragging off
        // it cancels the press.
        if (HitButton(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == held) Press(static_cast<Button>(held));
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) Press(OK);
        if (wParam == VK_ESCAPE) Press(Cancel);
        if (wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && !pages_.empty()) {
            const size_t n = pages_.size();
            // Ctrl+Tab moves to the next page and Ctrl+Shift+Tab to the previous one, wrapping
            // around. Adding n before subtracting keeps the unsigned index from going below 0; for
            // example, page 0 of 3 gives (0 + 3 - 1) % 3 = 2.
            Activate(GetKeyState(VK_SHIFT) < 0 ? (active_ + n - 1) % n : (active_ + 1) % n);
        }
        return 0;
    case WM_SYSCHAR:
        // Press checks nothing for Apply here, so ApplyChanges runs and returns true at once when
        // no page is changed.
        if (wParam == 'a' || wParam == 'A') Press(Apply);
        return 0;
    case WM_CLOSE:
        Press(Cancel);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::host
