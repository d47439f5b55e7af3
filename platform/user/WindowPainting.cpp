// Geometry, visibility and z-order; invalidation, WM_PAINT and window device contexts; composition of
// the screen image from the windows' own surfaces.
//
// Every window draws into its own surface (a bitmap the size of the window, frame included), so a
// window's pixels survive whatever covers it. The screen is composed from the surfaces: top-level
// windows bottom to top, each followed by its children bottom to top, clipped to the parent's client
// area. A window with a mask colour is transparent where its surface holds that colour.
//
// What a change costs follows what changed. Windows with a pending paint wait in a queue in paint
// order; the windows are walked only when their order changed. Drawing in a window reports the
// screen rectangle it may have changed, and the screen is composed again there only, from a list of
// the visible windows in composition order that is made again only when the windows are moved,
// shown, hidden or restacked.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "uxkit2/user/WindowManager.h"

namespace plat {
namespace user {

namespace {

// Keeps each window's position, stacking, pending paint and drawn area, and builds screen images
// from the per-window surfaces. Geometry and stacking changes (setPos, raise, ShowWindow,
// SetWindowMaskColour) go through layoutChanged, which drops both the paint order and the layer
// list and marks both dirty regions whole. invalidate and frameChanged record pending work and
// push the window onto a heap keyed by a depth-first paint order; nextWindowToPaint and paintAll
// drain that heap through WM_PAINT and BeginPaint/EndPaint. A window DC's surfaceProvider reports
// drawn rectangles into screenDirty_ and backendDirty_; screenImage and takeBackendDirty each
// consume one and advance drawnEpoch_, and screenImage rebuilds the layer list and its grid index
// only when they are invalid before recomposing just the dirty rectangles.
RECT UnionRects(const RECT& a, const RECT& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Coordinates are summed down chains of windows and given by callers; sums saturate rather than wrap.
int Saturated(int64_t v) {
    // Clamping in 64 bits first means a sum such as INT_MAX + 10 comes back as INT_MAX instead of
    // wrapping negative.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

POINT Offset(POINT p, int64_t dx, int64_t dy) {
    return POINT{Saturated(p.x + dx), Saturated(p.y + dy)};
}

// An empty rectangle counts as zero even if its edges are inverted, so UnionRects growth measures
// stay non-negative.
int64_t Area(const RECT& r) {
    return r.empty() ? 0 : static_cast<int64_t>(r.width()) * r.height();
}

// Cap on separate rectangles in a DirtyRegion; past it new rectangles are merged into existing
// ones.
constexpr size_t kMostDirtyRects = 16;
// std::greater turns the std heap functions into a min-heap, so the front entry is the smallest
// paint order (the handle only breaks ties).
constexpr auto kFirstInPaintOrder = std::greater<std::pair<uint64_t, HWND>>();

} // namespace

// Nothing is stored once the region is whole or the rectangle is empty; a rectangle already inside
// an entry is dropped, and entries inside the new one are removed before it is added.
void DirtyRegion::add(const RECT& r) {
    if (all || r.empty()) return;
    for (const RECT& e : rects)
        if (Contains(e, r)) return;
    std::erase_if(rects, [&](const RECT& e) { return Contains(r, e); });
    if (rects.size() < kMostDirtyRects) {
        rects.push_back(r);
        return;
    }
    // Full: the new rectangle joins the one it enlarges least.
    size_t best = 0;
    int64_t growth = INT64_MAX;
    for (size_t i = 0; i < rects.size(); ++i) {
        // Growth is the area the union adds: joining {0,0,10,10} with {10,0,20,10} grows it by
        // 100, while joining it with {50,50,60,60} grows it by 3500, so the first one is chosen.
        int64_t g = Area(UnionRects(rects[i], r)) - Area(rects[i]);
        if (g < growth) best = i, growth = g;
    }
    rects[best] = UnionRects(rects[best], r);
}

// A top-level rect is already in screen coordinates; a child's rect is relative to its parent's
// client origin, so the chain is summed upwards through clientScreenOrigin of each parent.
POINT WindowManager::screenOrigin(HWND h) const {
    Window* w = window(h);
    if (!w) return POINT{};
    if (!w->parent) return POINT{w->rect.left, w->rect.top};
    return Offset(clientScreenOrigin(w->parent), w->rect.left, w->rect.top);
}

POINT WindowManager::clientScreenOrigin(HWND h) const {
    Window* w = window(h);
    if (!w) return POINT{};
    // clientOffsetRect is the client area in window coordinates; its top-left is the distance from
    // the window's corner to the client origin.
    RECT off = clientOffsetRect(*w);
    return Offset(screenOrigin(h), off.left, off.top);
}

// A window counts as visible only if it and every ancestor have WS_VISIBLE; a parent handle that
// no longer resolves makes it invisible. Minimised state is not looked at here.
bool WindowManager::visible(HWND h) const {
    Window* w = window(h);
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
        w = window(w->parent);
    }
    return false;
}

void WindowManager::raise(HWND h) {
    Window* w = window(h);
    if (!w) return;
    // The front of a sibling list is the top of the stack; composition walks the lists in reverse
    // to draw bottom to top.
    auto& sib = siblingsOf(h);
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    auto pos = sib.begin();
    // A non-topmost top-level window is placed just below the run of topmost windows at the front;
    // topmost windows and child windows go to the very front.
    if (!w->parent && !(w->exStyle & WS_EX_TOPMOST)) {
        while (pos != sib.end()) {
            Window* o = window(*pos);
            if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    sib.insert(pos, h);
    if (!w->parent) {
        // Owned windows stay above their owner, in the order they had among themselves.
        std::vector<HWND> owned;
        // Owned windows are gathered in their current stacking order and raised from last to
        // first, so the one that was highest ends up at the front again; each such raise also
        // lifts that window's own owned windows.
        for (HWND o : topLevels_) {
            Window* ow = window(o);
            if (ow && ow->owner == h) owned.push_back(o);
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            raise(*it);
    }
    // Restacking changes the layer list and may expose anything, so the whole screen is marked
    // dirty.
    layoutChanged();
    surfaceChanged();
}

bool WindowManager::setPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = window(h);
    if (!w) return false;
    // pos is handed to the procedure by address; WM_WINDOWPOSCHANGING may rewrite any field,
    // including flags, and everything below works from the rewritten values.
    WINDOWPOS pos{h, after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
    if (flags & SWP_NOSIZE) pos.cx = w->rect.width(), pos.cy = w->rect.height();
    call(w->proc, h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The window is looked up again after the procedure call and before each later use; if the
    // handle no longer resolves, the call gives up at that point.
    w = window(h);
    if (!w) return false;
    // Clamping comes after the procedure's edits, so its changes are limited to the same range as
    // the caller's.
    pos.x = std::clamp(pos.x, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    pos.y = std::clamp(pos.y, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    pos.cx = std::clamp(pos.cx, 0, kMaxWindowExtent);
    pos.cy = std::clamp(pos.cy, 0, kMaxWindowExtent);
    // done starts from the requested flags and gains NOMOVE/NOSIZE, or loses SHOW/HIDE, wherever
    // nothing actually changed; it is what WM_WINDOWPOSCHANGED reports.
    UINT done = pos.flags;
    bool moved = !(pos.flags & SWP_NOMOVE) && (pos.x != w->rect.left || pos.y != w->rect.top);
    bool sized = !(pos.flags & SWP_NOSIZE) && (pos.cx != w->rect.width() || pos.cy != w->rect.height());
    if (!moved) done |= SWP_NOMOVE;
    if (!sized) done |= SWP_NOSIZE;
    if (moved || sized) layoutChanged();
    // OffsetRect by the difference keeps width and height while moving the top-left corner to
    // pos.x, pos.y.
    if (moved) OffsetRect(&w->rect, pos.x - w->rect.left, pos.y - w->rect.top);
    if (sized) {
        w->rect.right = w->rect.left + pos.cx;
        w->rect.bottom = w->rect.top + pos.cy;
        // Keep what the old surface held where it still fits; the whole window is repainted anyway.
        auto fresh = std::make_unique<gdi::Bitmap>(pos.cx, pos.cy, 32);
        if (w->surface) {
            int cw = std::min(fresh->width, w->surface->width),
                ch = cw > 0 ? std::min(fresh->height, w->surface->height) : 0;
            for (int yy = 0; yy < ch; ++yy)
                std::memcpy(fresh->row(yy), w->surface->row(yy), static_cast<size_t>(cw) * 4);
        }
        w->surface = std::move(fresh);
        // The update area is reset so that the next invalidate sets it to the full new client area
        // instead of joining it to an area measured for the old size.
        w->update.reset();
        frameChanged(h);
        invalidate(h, nullptr, true, false);
    }
    // normalRect follows only windows that are neither minimised nor maximised, so restoring
    // returns to the last plain rectangle.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    bool topLevel = w->parent == 0;
    if (pos.flags & SWP_SHOWWINDOW) {
        if (!(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            layoutChanged();
            frameChanged(h);
            invalidate(h, nullptr, true, false);
        } else {
            // Showing a window that is already visible is reported back as no show.
            done &= ~SWP_SHOWWINDOW;
        }
    }
    if (pos.flags & SWP_HIDEWINDOW) {
        if (w->style & WS_VISIBLE) {
            w->style &= ~WS_VISIBLE;
            layoutChanged();
            windowGoing(h);
        } else {
            done &= ~SWP_HIDEWINDOW;
        }
    }
    w = window(h);
    if (!w) return true;
    if (!(pos.flags & SWP_NOZORDER)) {
        auto& sib = siblingsOf(h);
        // TOPMOST and NOTOPMOST change the topmost style only for top-level windows, and then
        // restack through raise so the topmost band stays at the front.
        if (pos.hwndInsertAfter == HWND_TOPMOST && topLevel) {
            w->exStyle |= WS_EX_TOPMOST;
            raise(h);
        } else if (pos.hwndInsertAfter == HWND_NOTOPMOST && topLevel) {
            w->exStyle &= ~WS_EX_TOPMOST;
            raise(h);
        } else if (pos.hwndInsertAfter == HWND_TOP) {
            raise(h);
        } else if (pos.hwndInsertAfter == HWND_BOTTOM) {
            // HWND_BOTTOM puts the window at the back of its siblings, whether or not it is
            // topmost.
            sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
            sib.push_back(h);
        } else if (pos.hwndInsertAfter != h) {
            // The anchor is searched again after the erase because erasing invalidates the first
            // iterator; if the anchor is not a sibling, the order is left as it was.
            auto it = std::find(sib.begin(), sib.end(), pos.hwndInsertAfter);
            if (it != sib.end()) {
                sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
                it = std::find(sib.begin(), sib.end(), pos.hwndInsertAfter);
                sib.insert(it + 1, h);
            }
        }
    }
    // Every call ends by marking the layout changed and the whole screen dirty, even when nothing
    // moved.
    layoutChanged();
    surfaceChanged();
    // Only a visible top-level window that is not being hidden and carries neither SWP_NOACTIVATE
    // nor WS_EX_NOACTIVATE is activated.
    if (topLevel && !(pos.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) &&
        !(w->exStyle & WS_EX_NOACTIVATE) && !(pos.flags & SWP_HIDEWINDOW))
        setActive(h, WA_ACTIVE);
    w = window(h);
    if (!w) return true;
    // The reported position is read back from the window, so it reflects clamping and any change
    // made during the calls above.
    WINDOWPOS changed{h,   pos.hwndInsertAfter, w->rect.left, w->rect.top, w->rect.width(), w->rect.height(),
                      done};
    call(w->proc, h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    backend().windowsChanged();
    return true;
}

HWND WindowManager::windowFromPoint(POINT p, bool skipDisabled) const {
    // sp is in screen coordinates; subtracting the window's screen origin and adding rect.left/top
    // expresses it in the same frame as w->rect for the hit test.
    auto inside = [this](HWND h, POINT sp) {
        Window* w = window(h);
        POINT o = screenOrigin(h);
        if (!PtInRect(&w->rect, POINT{sp.x - o.x + w->rect.left, sp.y - o.y + w->rect.top})) return false;
        // A window with a mask colour lets the pointer through where it is transparent.
        if (w->mask != CLR_NONE && w->surface) {
            int x = sp.x - o.x, y = sp.y - o.y;
            // A point counts as a miss where the surface pixel equals the mask colour in the bits
            // selected by kPixelMask.
            if (x >= 0 && y >= 0 && x < w->surface->width && y < w->surface->height &&
                (w->surface->row(y)[x] & gdi::kPixelMask) == (w->mask & gdi::kPixelMask))
                return false;
        }
        return true;
    };
    // Top-level windows are tried front to back and the first hit decides the result; windows
    // lower down are not tried even if the hit lands on a transparent child area.
    for (HWND t : topLevels_) {
        Window* w = window(t);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !inside(t, p)) continue;
        HWND found = t;
        // The search descends while the point is inside the current window's client area, each
        // step taking the frontmost visible child (enabled too, if asked) that contains it; the
        // deepest such window is returned.
        for (;;) {
            Window* f = window(found);
            POINT co = clientScreenOrigin(found);
            RECT client = clientOffsetRect(*f);
            OffsetRect(&client, -client.left, -client.top);
            if (!PtInRect(&client, POINT{p.x - co.x, p.y - co.y})) break;
            HWND next = 0;
            for (HWND c : f->children) {
                Window* cw = window(c);
                if (!cw || !(cw->style & WS_VISIBLE)) continue;
                if (skipDisabled && (cw->style & WS_DISABLED)) continue;
                if (inside(c, p)) {
                    next = c;
                    break;
                }
            }
            if (!next) break;
            found = next;
        }
        return found;
    }
    return 0;
}

// ---- invalidation and painting ------------------------------------------------------------------

void WindowManager::invalidate(HWND h, const RECT* r, bool erase, bool children) {
    // r is in client coordinates and is clipped to the client size; a null r means the whole
    // client area.
    Window* w = window(h);
    if (!w) return;
    RECT off = clientOffsetRect(*w);
    RECT client{0, 0, off.right - off.left, off.bottom - off.top};
    RECT add = r ? IntersectRects(*r, client) : client;
    if (!add.empty()) {
        // The update area is one rectangle, so separate areas become their bounding box:
        // {0,0,10,10} then {20,20,30,30} leave {0,0,30,30}.
        w->update = UnionRects(w->update.value_or(RECT{}), add);
        if (erase) w->eraseNeeded = true;
        // The window is queued only when something was added, but descendants are still
        // invalidated whole when children is set.
        queuePaint(*w, h);
    }
    if (children)
        for (HWND c : w->children)
            invalidate(c, nullptr, erase, true);
}

void WindowManager::validate(HWND h, const RECT* r) {
    Window* w = window(h);
    if (!w || !w->update) return;
    if (!r) {
        w->update.reset();
        w->eraseNeeded = false;
        return;
    }
    // Rectangular update areas: a rectangle that covers the area validates it; a part cannot be cut
    // out of a rectangle in general, so a partial validation shrinks it only along whole edges.
    RECT u = *w->update;
    RECT v = IntersectRects(*r, u);
    // Example: with update {0,0,100,50}, validating {0,0,100,20} matches left, right and top, so
    // the area shrinks to {0,20,100,50}; validating {10,10,20,20} inside it leaves it unchanged.
    if (v == u) {
        w->update.reset();
        w->eraseNeeded = false;
        return;
    }
    if (v.left == u.left && v.right == u.right) {
        if (v.top == u.top)
            u.top = v.bottom;
        else if (v.bottom == u.bottom)
            u.bottom = v.top;
    } else if (v.top == u.top && v.bottom == u.bottom) {
        if (v.left == u.left)
            u.left = v.right;
        else if (v.right == u.right)
            u.right = v.left;
    }
    // After a partial validation the erase flag is kept, since part of the area is still pending.
    w->update = u;
}

void WindowManager::frameChanged(HWND h) {
    Window* w = window(h);
    if (!w) return;
    // The frame is drawn on the next WM_PAINT for this window: BeginPaint sends WM_NCPAINT first
    // while frameDirty is set.
    w->frameDirty = true;
    queuePaint(*w, h);
}

gdi::Bitmap* WindowManager::surfaceOf(HWND h) const {
    Window* w = window(h);
    // A zero-width or zero-height surface is treated as no surface.
    if (!w || !w->surface || w->surface->width <= 0 || w->surface->height <= 0) return nullptr;
    return w->surface.get();
}

HDC WindowManager::makeDC(HWND h, bool wholeWindow, const std::optional<RECT>& clientClip) {
    Window* w = window(h);
    if (!w) return 0;
    gdi::GdiState& g = sys.service<gdi::GdiState>();
    auto dc = std::make_unique<gdi::DC>();
    dc->type = gdi::DCType::Window;
    dc->hwnd = h;
    // Whatever reaches for the surface may draw in the DC's visible part, which is reported drawn
    // once per composition of the screen.
    dc->surfaceProvider = [this, raw = dc.get()]() -> gdi::Bitmap* {
        Window* target = window(raw->hwnd);
        if (!target || !target->surface || target->surface->width <= 0 || target->surface->height <= 0)
            return nullptr;
        noteDrawn(*target, *raw);
        return target->surface.get();
    };
    // visible is kept in window coordinates: the whole window for a window DC, else the client
    // area, narrowed by clientClip moved from client to window coordinates. Example: client offset
    // {3,20,...} and clip {0,0,10,10} give {3,20,13,30} intersected with the client area.
    RECT off = clientOffsetRect(*w);
    RECT whole{0, 0, w->rect.width(), w->rect.height()};
    if (wholeWindow) {
        dc->origin = POINT{0, 0};
        dc->visible = whole;
    } else {
        dc->origin = POINT{off.left, off.top};
        RECT vis = off;
        if (clientClip) {
            RECT c = *clientClip;
            OffsetRect(&c, off.left, off.top);
            vis = IntersectRects(vis, c);
        }
        dc->visible = vis;
    }
    // New DCs start with the stock black pen, white brush and the default palette.
    dc->st.pen = g.stock[BLACK_PEN];
    dc->st.brush = g.stock[WHITE_BRUSH];
    dc->st.palette = g.defaultPalette;
    surfaceChanged();
    // The DC is owned by the handle table from here; the returned handle is what ReleaseDC takes
    // back.
    return sys.handles().add(std::move(dc));
}

void WindowManager::noteDrawn(Window& w, const gdi::DC& dc) {
    // A DC without a visible rectangle counts as covering the whole window.
    RECT part = dc.visible.value_or(RECT{0, 0, w.rect.width(), w.rect.height()});
    // Within one epoch a part already inside what was reported is not reported again, so repeated
    // drawing through one DC costs one report per composition.
    if (w.drawnEpoch == drawnEpoch_ && Contains(w.drawn, part)) return;
    surfaceDrawn(dc.hwnd, part);
}

void WindowManager::surfaceDrawn(HWND h, const RECT& windowRect) {
    Window* w = window(h);
    if (!w) return;
    RECT part = IntersectRects(windowRect, RECT{0, 0, w->rect.width(), w->rect.height()});
    if (part.empty()) return;
    // drawn accumulates within an epoch and starts afresh in a new one; the epoch advances each
    // time screenImage or takeBackendDirty consumes the dirty regions.
    w->drawn = w->drawnEpoch == drawnEpoch_ ? UnionRects(w->drawn, part) : part;
    w->drawnEpoch = drawnEpoch_;
    // A hidden window shows nothing; showing it changes the layout, which composes everything.
    if (!visible(h)) return;
    POINT o = screenOrigin(h);
    // The part moves from window to screen coordinates before it joins the two dirty regions: one
    // is consumed by screenImage, the other by takeBackendDirty.
    OffsetRect(&part, o.x, o.y);
    screenDirty_.add(part);
    backendDirty_.add(part);
}

// Only marks the paint order and layer list for rebuilding; nothing on screen is marked dirty.
void WindowManager::orderChanged() {
    paintOrderValid_ = false;
    layersValid_ = false;
}

void WindowManager::layoutChanged() {
    orderChanged();
    screenDirty_.addAll();
    backendDirty_.addAll();
}

void WindowManager::queuePaint(Window& w, HWND h) {
    // A window outside the current order (hidden, or the order is to be made again) is found when
    // the order is made.
    if (!paintOrderValid_ || w.paintOrdering != paintOrdering_ || w.queuedOrdering == paintOrdering_) return;
    w.queuedOrdering = paintOrdering_;
    paintQueue_.emplace_back(w.paintOrder, h);
    std::push_heap(paintQueue_.begin(), paintQueue_.end(), kFirstInPaintOrder);
}

void WindowManager::orderForPaint() {
    // Advancing paintOrdering_ makes every mark from earlier orderings stale without visiting the
    // windows that carry them.
    ++paintOrdering_;
    paintQueue_.clear();
    uint64_t next = 0;
    // Windows under a hidden or minimised window are never painted, so they get no place.
    std::function<void(HWND)> place = [&](HWND h) {
        Window* w = window(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
        // Only windows that get a place have their marks updated; a hidden or minimised window
        // keeps an older paintOrdering and queuePaint then ignores it.
        w->paintOrder = next++;
        w->paintOrdering = paintOrdering_;
        if (w->update || w->frameDirty) {
            // Placed in ascending order, the queue is a heap already.
            w->queuedOrdering = paintOrdering_;
            // Entries go in with strictly rising paintOrder, and a sorted vector already satisfies
            // the min-heap rule, so no push_heap is needed.
            paintQueue_.emplace_back(w->paintOrder, h);
        }
        for (HWND c : w->children)
            place(c);
    };
    for (HWND t : topLevels_)
        place(t);
    paintOrderValid_ = true;
}

HWND WindowManager::nextWindowToPaint() {
    if (!paintOrderValid_) orderForPaint();
    while (!paintQueue_.empty()) {
        // The front entry is returned without popping it; once painting clears the window's
        // pending state, the next call drops it.
        auto [order, h] = paintQueue_.front();
        Window* w = window(h);
        // An entry is stale when its window is gone, was placed again under a newer ordering or at
        // another position, or no longer needs painting; stale entries are popped.
        bool placed = w && w->paintOrdering == paintOrdering_ && w->paintOrder == order;
        if (placed && (w->update || w->frameDirty)) return h;
        std::pop_heap(paintQueue_.begin(), paintQueue_.end(), kFirstInPaintOrder);
        paintQueue_.pop_back();
        // Clearing queuedOrdering lets queuePaint queue the window again if it is invalidated
        // later in the same ordering.
        if (placed) w->queuedOrdering = 0;
    }
    return 0;
}

void WindowManager::paintNow(HWND h) {
    // The message carries the current time and the last known cursor position.
    MSG m{h, WM_PAINT, 0, 0, now(), cursor_};
    dispatch(m);
    // dispatch validates what the procedure left; the frame counts as drawn once asked for.
    if (Window* w = window(h)) w->frameDirty = false;
}

void WindowManager::paintAll() {
    // A procedure that never validates keeps its window at the front of the queue; the guard ends
    // the loop after 100000 paints.
    for (int guard = 0; guard < 100000; ++guard) {
        HWND h = nextWindowToPaint();
        if (!h) return;
        paintNow(h);
    }
}

// ---- composition --------------------------------------------------------------------------------

void WindowManager::composeInto(gdi::Bitmap& target, HWND h, POINT origin, const RECT& clip) {
    Window* w = window(h);
    if (!w || !w->surface) return;
    const gdi::Bitmap& s = *w->surface;
    // dst is the surface placed at origin, cut down to clip and the target bounds; source
    // coordinates are dst minus origin.
    RECT dst = IntersectRects(MakeRect(origin.x, origin.y, s.width, s.height), clip);
    dst = IntersectRects(dst, RECT{0, 0, target.width, target.height});
    if (!dst.empty()) {
        int n = dst.width();
        // Without a mask colour rows are copied whole, 4 bytes per pixel; with one, pixels that
        // match it in the kPixelMask bits leave the target as it was.
        if (w->mask == CLR_NONE) {
            for (int y = dst.top; y < dst.bottom; ++y)
                std::memcpy(target.row(y) + dst.left, s.row(y - origin.y) + (dst.left - origin.x),
                            static_cast<size_t>(n) * 4);
        } else {
            uint32_t key = w->mask & gdi::kPixelMask;
            for (int y = dst.top; y < dst.bottom; ++y) {
                const uint32_t* src = s.row(y - origin.y) + (dst.left - origin.x);
                uint32_t* out = target.row(y) + dst.left;
                for (int x = 0; x < n; ++x)
                    if ((src[x] & gdi::kPixelMask) != key) out[x] = src[x];
            }
        }
    }
    RECT off = clientOffsetRect(*w);
    RECT clientArea =
        MakeRect(origin.x + off.left, origin.y + off.top, off.right - off.left, off.bottom - off.top);
    RECT childClip = IntersectRects(clip, clientArea);
    // Descendants are skipped only when the client area lies outside the clip, even if the
    // window's own surface drew nothing.
    if (childClip.empty()) return;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = window(*it);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZE)) continue;
        // A child's rect is relative to the parent's client origin, which is clientArea's top-left
        // on the target.
        composeInto(target, *it, POINT{clientArea.left + c->rect.left, clientArea.top + c->rect.top},
                    childClip);
    }
}

void WindowManager::stackLayers() {
    // Flattens the visible tree into layers_ in composition order, bottom to top; each layer's end
    // is the index just past its last descendant, so a window and its descendants occupy [index,
    // end).
    layers_.clear();
    std::function<void(HWND, POINT, const RECT&)> stack = [&](HWND h, POINT origin, const RECT& clip) {
        Window* w = window(h);
        // A window without a surface gets no layer, and neither do its descendants.
        if (!w->surface) return;
        size_t index = layers_.size();
        RECT bounds =
            IntersectRects(MakeRect(origin.x, origin.y, w->surface->width, w->surface->height), clip);
        // bounds is the surface placed at origin, cut down to every ancestor's client area; end is
        // filled in after the children are stacked.
        layers_.push_back(Layer{w, origin, bounds, 0});
        RECT off = clientOffsetRect(*w);
        RECT clientArea =
            MakeRect(origin.x + off.left, origin.y + off.top, off.right - off.left, off.bottom - off.top);
        RECT childClip = IntersectRects(clip, clientArea);
        if (!childClip.empty()) {
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
                Window* c = window(*it);
                if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZE)) continue;
                stack(*it, POINT{clientArea.left + c->rect.left, clientArea.top + c->rect.top}, childClip);
            }
        }
        layers_[index].end = layers_.size();
    };
    // The starting clip is kept at half the int range in each direction rather than
    // INT_MIN..INT_MAX.
    const RECT unclipped{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it) {
        Window* w = window(*it);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        stack(*it, POINT{w->rect.left, w->rect.top}, unclipped);
    }
    gridLayers();
    layersValid_ = true;
}

// Buckets layers by the grid cells their bounds touch, over the union of all bounds, so a lookup
// only looks at layers near the area asked for.
void WindowManager::gridLayers() {
    constexpr int64_t kMostCells = 4096;
    gridArea_ = RECT{};
    for (const Layer& l : layers_)
        gridArea_ = UnionRects(gridArea_, l.bounds);
    // The cell size starts at 128 and doubles until there are at most 4096 cells: a 20000 by 20000
    // union gives 157x157 cells at 128, 79x79 at 256, and 40x40 = 1600 at 512.
    cellSize_ = 128;
    while (static_cast<int64_t>((gridArea_.width() + cellSize_ - 1) / cellSize_) *
               ((gridArea_.height() + cellSize_ - 1) / cellSize_) >
           kMostCells)
        cellSize_ *= 2;
    gridColumns_ = (gridArea_.width() + cellSize_ - 1) / cellSize_;
    const int rows = (gridArea_.height() + cellSize_ - 1) / cellSize_;
    const size_t cells = static_cast<size_t>(gridColumns_) * rows;
    // Counted first, then filled: one array for all cells.
    cellStart_.assign(cells + 1, 0);
    auto forCells = [&](const RECT& b, auto&& fn) {
        if (b.empty()) return;
        // The right and bottom edges are exclusive, hence the -1 when finding the last cell
        // touched.
        int x0 = (b.left - gridArea_.left) / cellSize_, x1 = (b.right - 1 - gridArea_.left) / cellSize_;
        int y0 = (b.top - gridArea_.top) / cellSize_, y1 = (b.bottom - 1 - gridArea_.top) / cellSize_;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                fn(static_cast<size_t>(y) * gridColumns_ + x);
    };
    for (const Layer& l : layers_)
        forCells(l.bounds, [&](size_t c) { ++cellStart_[c + 1]; });
    for (size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    cellLayers_.resize(cellStart_[cells]);
    // Layers are filled in index order, so each cell's list comes out in ascending, that is
    // composition, order.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < layers_.size(); ++i)
        forCells(layers_[i].bounds, [&](size_t c) { cellLayers_[fill[c]++] = static_cast<uint32_t>(i); });
}

// Fills candidates_ with the layers in [first, last) whose cells meet area, in composition order.
// Returns false when the area covers more than 16 cells, telling the caller to walk the layers
// instead; an area outside the grid gives true with no candidates.
bool WindowManager::layersIn(const RECT& area, size_t first, size_t last) {
    constexpr int kMostCellsLookedAt = 16;
    candidates_.clear();
    RECT a = IntersectRects(area, gridArea_);
    if (a.empty()) return true;
    int x0 = (a.left - gridArea_.left) / cellSize_, x1 = (a.right - 1 - gridArea_.left) / cellSize_;
    int y0 = (a.top - gridArea_.top) / cellSize_, y1 = (a.bottom - 1 - gridArea_.top) / cellSize_;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsLookedAt) return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            size_t c = static_cast<size_t>(y) * gridColumns_ + x;
            for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
                if (cellLayers_[k] >= first && cellLayers_[k] < last) candidates_.push_back(cellLayers_[k]);
        }
    // One cell's list is already ascending and free of repeats; lists from several cells are
    // sorted and deduplicated to restore that order.
    if (x0 != x1 || y0 != y1) {
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    }
    return true;
}

// area is in screen coordinates; shift maps them onto the target, a screen point p landing at p -
// shift.
void WindowManager::composeLayers(gdi::Bitmap& target, POINT shift, size_t first, size_t last,
                                  const RECT& area) {
    RECT onTarget = area;
    OffsetRect(&onTarget, -shift.x, -shift.y);
    onTarget = IntersectRects(onTarget, RECT{0, 0, target.width, target.height});
    if (onTarget.empty()) return;
    // The part is first filled with the desktop colour, so any pixel no layer covers shows the
    // desktop.
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    for (int y = onTarget.top; y < onTarget.bottom; ++y)
        std::fill_n(target.row(y) + onTarget.left, onTarget.width(), desktop);
    // onTarget returns to screen coordinates after being clipped to the target, so the layer tests
    // below compare like with like.
    OffsetRect(&onTarget, shift.x, shift.y);
    auto blit = [&](const Layer& l) {
        const gdi::Bitmap& s = *l.window->surface;
        // dst is also cut to the surface's present size, not only to the bounds recorded when the
        // layers were stacked.
        RECT dst = IntersectRects(IntersectRects(l.bounds, onTarget),
                                  MakeRect(l.origin.x, l.origin.y, s.width, s.height));
        int n = dst.width();
        for (int y = dst.top; y < dst.bottom && n > 0; ++y) {
            const uint32_t* src = s.row(y - l.origin.y) + (dst.left - l.origin.x);
            uint32_t* out = target.row(y - shift.y) + (dst.left - shift.x);
            if (l.window->mask == CLR_NONE) {
                std::memcpy(out, src, static_cast<size_t>(n) * 4);
            } else {
                uint32_t key = l.window->mask & gdi::kPixelMask;
                for (int x = 0; x < n; ++x)
                    if ((src[x] & gdi::kPixelMask) != key) out[x] = src[x];
            }
        }
    };
    auto misses = [&](const Layer& l) {
        return l.bounds.right <= onTarget.left || l.bounds.left >= onTarget.right ||
               l.bounds.bottom <= onTarget.top || l.bounds.top >= onTarget.bottom;
    };
    if (layersIn(onTarget, first, last)) {
        // A window without a surface shows neither itself nor its descendants.
        size_t skipUntil = 0;
        for (uint32_t i : candidates_) {
            const Layer& l = layers_[i];
            // skipUntil hides the descendants of a layer whose surface has gone, since they follow
            // it directly in index order up to its end.
            if (i < skipUntil || misses(l)) continue;
            if (!l.window->surface) {
                skipUntil = l.end;
                continue;
            }
            blit(l);
        }
        return;
    }
    // Without candidates every layer in the range is tested, jumping past a whole subtree when its
    // top layer misses the area or has no surface.
    for (size_t i = first; i < last;) {
        const Layer& l = layers_[i];
        // A window's descendants lie within it: nothing of them shows where it does not.
        if (misses(l) || !l.window->surface) {
            i = l.end;
            continue;
        }
        blit(l);
        ++i;
    }
}

const gdi::Bitmap& WindowManager::screenImage() {
    gdi::GdiState& g = sys.service<gdi::GdiState>();
    // A new screen bitmap starts blank, so a size change forces a full composition.
    if (!screen_ || screen_->width != g.screenWidth || screen_->height != g.screenHeight) {
        screen_ = std::make_unique<gdi::Bitmap>(g.screenWidth, g.screenHeight, 32);
        screenDirty_.addAll();
    }
    // What a screen context drew is not the windows' and goes with the next composition.
    if (screenDrawn_) screenDirty_.addAll();
    if (!layersValid_) stackLayers();
    RECT all{0, 0, screen_->width, screen_->height};
    // Merged rectangles may overlap: past half the screen, composing it whole costs less.
    int64_t dirtyArea = 0;
    for (const RECT& r : screenDirty_.rects)
        dirtyArea += Area(IntersectRects(r, all));
    if (dirtyArea > Area(all) / 2) screenDirty_.addAll();
    if (screenDirty_.all) {
        composeLayers(*screen_, POINT{}, 0, layers_.size(), all);
    } else {
        for (const RECT& r : screenDirty_.rects)
            composeLayers(*screen_, POINT{}, 0, layers_.size(), r);
    }
    // Clearing the region and advancing the epoch come after composing, so draws reported from now
    // on count towards the next composition.
    screenDirty_.clear();
    screenDrawn_ = false;
    ++drawnEpoch_;
    composedGeneration_ = generation_;
    return *screen_;
}

// Starts from the composed screen under the window, the desktop colour where the window lies off
// screen, then draws the window and its descendants on top; mask-coloured pixels keep what the
// screen showed there.
std::unique_ptr<gdi::Bitmap> WindowManager::windowImage(HWND h) {
    Window* w = window(h);
    if (!w || w->rect.width() <= 0 || w->rect.height() <= 0) return nullptr;
    auto img = std::make_unique<gdi::Bitmap>(w->rect.width(), w->rect.height(), 32);
    // What lies behind the window shows through its transparent pixels.
    const gdi::Bitmap& scr = screenImage();
    POINT o = screenOrigin(h);
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            int sx = o.x + x, sy = o.y + y;
            img->row(y)[x] =
                (sx >= 0 && sy >= 0 && sx < scr.width && sy < scr.height) ? scr.row(sy)[sx] : desktop;
        }
    composeInto(*img, h, POINT{0, 0}, RECT{0, 0, img->width, img->height});
    return img;
}

// Like windowImage, but over a plain desktop-coloured background instead of the screen.
std::unique_ptr<gdi::Bitmap> WindowManager::composeWindow(HWND h) {
    Window* w = window(h);
    if (!w || w->rect.width() <= 0 || w->rect.height() <= 0) return nullptr;
    auto img = std::make_unique<gdi::Bitmap>(w->rect.width(), w->rect.height(), 32);
    std::fill(img->px.begin(), img->px.end(), GetSysColor(COLOR_BACKGROUND));
    composeInto(*img, h, POINT{0, 0}, RECT{0, 0, img->width, img->height});
    return img;
}

void WindowManager::composeWindowPart(HWND h, gdi::Bitmap& image, const RECT& part) {
    Window* w = window(h);
    if (!w) return;
    if (!layersValid_) stackLayers();
    size_t first = 0;
    // The walk hops from one subtree to the next via end, so it finds the window only when it is
    // stacked as a top-level layer; otherwise first and last both equal layers_.size() and the
    // part is only filled with the desktop colour.
    while (first < layers_.size() && layers_[first].window != w)
        first = layers_[first].end;
    size_t last = first < layers_.size() ? layers_[first].end : first;
    // part is in window coordinates; with origin as the shift the composed pixels land in image at
    // their window positions.
    POINT origin{w->rect.left, w->rect.top};
    RECT area = IntersectRects(part, RECT{0, 0, image.width, image.height});
    OffsetRect(&area, origin.x, origin.y);
    composeLayers(image, origin, first, last, area);
}

void WindowManager::takeBackendDirty(DirtyRegion& out) {
    // Ownership of the rectangles moves to out by swap, and the epoch advances so later drawing is
    // reported again.
    out.all = backendDirty_.all;
    out.rects.swap(backendDirty_.rects);
    backendDirty_.clear();
    ++drawnEpoch_;
}

void WindowManager::setScreenSize(int w, int h) {
    gdi::GdiState& g = sys.service<gdi::GdiState>();
    // Sizes below 1 are raised to 1 so the screen bitmap always has pixels.
    g.screenWidth = std::max(1, w);
    g.screenHeight = std::max(1, h);
    layoutChanged();
    surfaceChanged();
}

} // namespace user

using namespace user;

BOOL GetWindowRect(HWND hwnd, RECT* out) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w || !out) return FALSE;
    // The result is in screen coordinates at the window's size, whatever its parent.
    POINT o = m.screenOrigin(hwnd);
    *out = MakeRect(o.x, o.y, w->rect.width(), w->rect.height());
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w || !out) return FALSE;
    // The client rectangle always starts at 0,0; only its size comes from the client offsets.
    RECT off = m.clientOffsetRect(*w);
    *out = RECT{0, 0, off.right - off.left, off.bottom - off.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
    if (!p || !IsWindow(hwnd)) return FALSE;
    POINT o = wm().clientScreenOrigin(hwnd);
    *p = Offset(*p, o.x, o.y);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
    if (!p || !IsWindow(hwnd)) return FALSE;
    POINT o = wm().clientScreenOrigin(hwnd);
    *p = Offset(*p, -int64_t{o.x}, -int64_t{o.y});
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // A null handle stands for the screen, whose origin is 0,0.
    if ((from && !IsWindow(from)) || (to && !IsWindow(to)) || (!points && count)) return 0;
    POINT a = from ? wm().clientScreenOrigin(from) : POINT{};
    POINT b = to ? wm().clientScreenOrigin(to) : POINT{};
    int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
    for (UINT i = 0; i < count; ++i)
        points[i] = Offset(points[i], dx, dy);
    // MAKELPARAM keeps the low 16 bits of each saturated offset.
    return MAKELPARAM(Saturated(dx), Saturated(dy));
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* out) {
    Window* w = wm().window(hwnd);
    if (!w || !out) return FALSE;
    out->length = sizeof(WINDOWPLACEMENT);
    out->flags = 0;
    // Hidden takes precedence over minimised, and minimised over maximised.
    out->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                   : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                   : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
    out->rcNormalPosition = w->normalRect;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return wm().setPos(hwnd, insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // A zero insertAfter goes with SWP_NOZORDER, so the stacking is left alone.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(hwnd, 0, x, y, width, height, flags);
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (cmd == SW_HIDE) {
        // Hiding an already hidden window does nothing and returns FALSE; otherwise WM_SHOWWINDOW
        // is sent before the window is hidden.
        if (!wasVisible) return FALSE;
        m.send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        m.setPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }
    // Child windows are never activated by ShowWindow, and they and the two non-activating show
    // commands keep their place in the stack.
    bool noActivate = cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE ||
                      cmd == SW_MINIMIZE || w->parent != 0 || (w->exStyle & WS_EX_NOACTIVATE);
    UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
    if (noActivate) flags |= SWP_NOACTIVATE;
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || w->parent) flags |= SWP_NOZORDER;
    if (!wasVisible) m.send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    w = m.window(hwnd);
    if (!w) return wasVisible;
    switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!(w->style & WS_MINIMIZE)) {
            // A maximised window's normalRect already holds its plain rectangle, so it is kept;
            // otherwise the current rect is saved.
            w->normalRect = w->style & WS_MAXIMIZE ? w->normalRect : w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            m.layoutChanged();
            m.windowGoing(hwnd);
        }
        break;
    case SW_MAXIMIZE: {
        if (!(w->style & WS_MAXIMIZE)) {
            if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            m.layoutChanged();
            // A maximised top-level fills the screen; a child fills its parent's client area.
            RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (w->parent) GetClientRect(w->parent, &area);
            // Maximise and restore return after their own setPos, which moves and sizes the window
            // as well as showing it.
            m.setPos(hwnd, 0, area.left, area.top, area.width(), area.height(),
                     flags & ~(SWP_NOSIZE | SWP_NOMOVE));
            return wasVisible;
        }
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            RECT r = w->normalRect;
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            m.layoutChanged();
            m.setPos(hwnd, 0, r.left, r.top, r.width(), r.height(), flags & ~(SWP_NOSIZE | SWP_NOMOVE));
            return wasVisible;
        }
        break;
    default:
        break;
    }
    // Every other command, and a state already in effect, just shows the window with the flags
    // computed above.
    m.setPos(hwnd, 0, 0, 0, 0, 0, flags);
    return wasVisible;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND WindowFromPoint(POINT screen) {
    return wm().windowFromPoint(screen, false);
}

// client is in the parent's client coordinates. The first child in sibling order (front first)
// whose rect contains it is returned whether visible or not; the parent when none does, 0 outside
// the client area.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    WindowManager& m = wm();
    Window* p = m.window(parent);
    if (!p) return 0;
    RECT rc;
    GetClientRect(parent, &rc);
    if (!PtInRect(&rc, client)) return 0;
    for (HWND c : p->children) {
        Window* w = m.window(c);
        if (w && PtInRect(&w->rect, client)) return c;
    }
    return parent;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    // A null handle invalidates the whole client area of every top-level window and all its
    // descendants.
    if (hwnd == 0) {
        for (HWND h : std::vector<HWND>(wm().topLevels()))
            wm().invalidate(h, nullptr, erase, true);
        return TRUE;
    }
    if (!IsWindow(hwnd)) return FALSE;
    wm().invalidate(hwnd, rect, erase != FALSE, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    if (!IsWindow(hwnd)) return FALSE;
    wm().validate(hwnd, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
    Window* w = wm().window(hwnd);
    if (!w) return FALSE;
    // r is in client coordinates and empty when nothing is pending; the return value follows from
    // it.
    RECT r = w->update.value_or(RECT{});
    if (out) *out = r;
    if (erase && w->update && w->eraseNeeded) {
        // The erase DC is clipped to the update area; a zero reply to WM_ERASEBKGND leaves erasing
        // pending.
        HDC dc = wm().makeDC(hwnd, false, r);
        if (!SendMessage(hwnd, WM_ERASEBKGND, dc, 0)) {
            if (Window* still = wm().window(hwnd)) still->eraseNeeded = true;
        } else if (Window* still = wm().window(hwnd)) {
            still->eraseNeeded = false;
        }
        ReleaseDC(hwnd, dc);
    }
    return r.empty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return FALSE;
    // Paints at once, outside the queue; the queue entry the window left behind is dropped later
    // by nextWindowToPaint as no longer needed.
    if ((w->update || w->frameDirty) && m.visible(hwnd)) m.paintNow(hwnd);
    return TRUE;
}

// The region argument is not used; only rect limits the invalidation.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    WindowManager& m = wm();
    if (!m.window(hwnd)) return FALSE;
    if (flags & RDW_FRAME) m.frameChanged(hwnd);
    if (flags & RDW_INVALIDATE)
        m.invalidate(hwnd, rect, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    if (flags & RDW_UPDATENOW) {
        std::function<void(HWND)> update = [&](HWND h) {
            UpdateWindow(h);
            if (!(flags & RDW_ALLCHILDREN)) return;
            if (Window* w = m.window(h))
                for (HWND c : std::vector<HWND>(w->children))
                    update(c);
        };
        update(hwnd);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w || !ps) return 0;
    if (w->frameDirty) {
        // The frame is painted first, through WM_NCPAINT, whenever frameChanged marked it.
        m.send(hwnd, WM_NCPAINT, 1, 0);
        w = m.window(hwnd);
        if (!w) return 0;
        w->frameDirty = false;
    }
    RECT rc = w->update.value_or(RECT{});
    bool erase = w->eraseNeeded;
    // The update area is taken and cleared before painting starts, so invalidations made while
    // painting queue a new paint.
    w->update.reset();
    w->eraseNeeded = false;
    w->painting = true;
    HDC dc = m.makeDC(hwnd, false, rc);
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = rc;
    ps->fErase = erase ? TRUE : FALSE;
    // fErase stays TRUE when WM_ERASEBKGND returns zero, telling the procedure the background
    // still needs erasing.
    if (erase && !rc.empty()) ps->fErase = m.send(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // Releasing the DC hands the handle back; painting is cleared afterwards, and only if the
    // window still exists.
    ReleaseDC(hwnd, ps->hdc);
    if (Window* w = wm().window(hwnd)) w->painting = false;
    wm().surfaceChanged();
    return TRUE;
}

HDC GetWindowDC(HWND hwnd) {
    // Origin 0,0 and the whole window, frame included, are visible.
    return wm().makeDC(hwnd, true, std::nullopt);
}

BOOL SetWindowMaskColour(HWND hwnd, COLORREF colour) {
    Window* w = wm().window(hwnd);
    if (!w) return FALSE;
    // Only the kPixelMask bits are kept, the same bits composition and hit testing compare; the
    // layout is marked changed so the screen is composed afresh.
    w->mask = colour == CLR_NONE ? CLR_NONE : (colour & gdi::kPixelMask);
    wm().layoutChanged();
    wm().surfaceChanged();
    return TRUE;
}

} // namespace plat
