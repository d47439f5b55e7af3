// Scopes for graphics objects: owned handles that free themselves, a selection that puts back what it
// replaced, a device context got from GetDC that is released, and a memory context with its bitmap.
//
// The platform's rules are easy to break by hand on an early return: an object selected into a device
// context cannot be deleted, and a context must get its own objects back before it goes. These types
// keep the rules by the order of declaration: declare the owner of an object before the scope that
// selects it, and the selection is undone before the object is deleted; declare a memory context before
// the selections made in it, and its objects are back in place before it is deleted.
//
// All of them are move-only and hold nothing but handles: an empty one holds 0 and allocates nothing.
// They call the same platform functions code would call by hand, so drawing through them gives the
// same pixels.
#pragma once
#include <utility>

#include "uxkit2/gdi/Gdi.h"

namespace plat {

// A handle this code owns, freed by Free when the owner goes or is given another handle.
template <BOOL (*Free)(HANDLE)> class OwnedHandle {
  public:
    OwnedHandle() noexcept = default;
    explicit OwnedHandle(HANDLE handle) noexcept : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != 0; }
    // Gives the handle up without freeing it: the caller (or whoever it is handed to) owns it now.
    HANDLE release() noexcept { return std::exchange(handle_, 0); }
    // Frees the handle held, if any, and takes `handle` instead.
    void reset(HANDLE handle = 0) noexcept {
        if (HANDLE old = std::exchange(handle_, handle)) Free(old);
    }

  private:
    HANDLE handle_ = 0;
};

// A pen, brush, bitmap, font, palette or region, deleted with DeleteObject. It must no longer be
// selected into a device context by then, or the platform keeps it alive.
using GdiObject = OwnedHandle<DeleteObject>;
// An icon or cursor, destroyed with DestroyIcon.
using OwnedIcon = OwnedHandle<DestroyIcon>;
// A device context made with CreateDC or CreateCompatibleDC, deleted with DeleteDC. A memory context
// that holds a bitmap of its own is a MemoryDC.
using OwnedDC = OwnedHandle<DeleteDC>;

// An object selected into a device context for the length of a scope: the object it replaced is
// selected back when the scope ends (or at Restore). Not for regions, whose selection sets the clip
// region and replaces nothing (SelectClipRgn undoes it). A scope given a new selection by assignment
// undoes its own only after the new one was made, so assign into an empty scope (or Restore first)
// when both select into the same place of the same context.
class ScopedSelect {
  public:
    ScopedSelect() noexcept = default;
    // Selects obj into dc. When the platform refuses (no such context or object, a bitmap held by
    // another context) nothing changes and the scope is empty.
    ScopedSelect(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), previous_(SelectObject(dc, obj)) {}
    ~ScopedSelect() { Restore(); }
    ScopedSelect(ScopedSelect&& other) noexcept
        : dc_(std::exchange(other.dc_, 0)), previous_(std::exchange(other.previous_, 0)) {}
    ScopedSelect& operator=(ScopedSelect&& other) noexcept {
        if (this != &other) {
            Restore();
            dc_ = std::exchange(other.dc_, 0);
            previous_ = std::exchange(other.previous_, 0);
        }
        return *this;
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

    // Whether the selection took place (and will be undone).
    explicit operator bool() const noexcept { return previous_ != 0; }
    // The object the selection replaced, which goes back.
    HGDIOBJ previous() const noexcept { return previous_; }

    // Selects the replaced object back now and empties the scope. Returns the object that held its
    // place until then (0 for an empty scope), which need not be the one first selected: code may
    // have selected others into the same place in the meantime.
    HGDIOBJ Restore() noexcept {
        if (!previous_) return 0;
        const HGDIOBJ held = SelectObject(dc_, previous_);
        dc_ = 0;
        previous_ = 0;
        return held;
    }

  private:
    HDC dc_ = 0;
    HGDIOBJ previous_ = 0;
};

// The device context GetDC gives for a window (0: the whole screen), released when the scope ends.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(WindowDC&& other) noexcept
        : window_(std::exchange(other.window_, 0)), dc_(std::exchange(other.dc_, 0)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            if (dc_) ReleaseDC(window_, dc_);
            window_ = std::exchange(other.window_, 0);
            dc_ = std::exchange(other.dc_, 0);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC dc() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != 0; }

  private:
    HWND window_ = 0;
    HDC dc_ = 0;
};

// A memory device context and the bitmap it owns and holds selected. When it goes, the bitmap is
// selected back out, the context deleted and then the bitmap. Objects code selects into dc() by hand
// must be selected back out before that; ScopedSelect declared after the MemoryDC does it.
class MemoryDC {
  public:
    MemoryDC() noexcept = default;
    // A memory context compatible with `like` (0: the screen), holding its default 1 x 1 monochrome
    // bitmap and no bitmap of its own.
    explicit MemoryDC(HDC like);
    // The same holding a new width x height bitmap compatible with `like` (0: the screen): true colour
    // for the screen and window contexts, the format of the bitmap a memory context holds. When the
    // bitmap cannot be made (a size the platform refuses) the context stays, with its default bitmap,
    // and bitmap() is 0.
    MemoryDC(HDC like, int width, int height);
    ~MemoryDC() { Free(); }
    MemoryDC(MemoryDC&& other) noexcept;
    MemoryDC& operator=(MemoryDC&& other) noexcept;
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC dc() const noexcept { return dc_; }
    // The bitmap the context owns and holds selected; 0 when it holds only its default one.
    HBITMAP bitmap() const noexcept { return bitmap_.get(); }
    explicit operator bool() const noexcept { return dc_ != 0; }

    // Selects a bitmap into the context, which owns it from now on; a bitmap it owned before is selected
    // out and deleted. False when there is no context or the bitmap cannot be selected: the bitmap is
    // deleted then, and the context keeps what it held.
    bool SetBitmap(GdiObject bitmap);
    // Selects the owned bitmap back out and hands it over (empty when there is none); the context holds
    // its default bitmap again.
    GdiObject TakeBitmap();

  private:
    void Free() noexcept;

    HDC dc_ = 0;
    GdiObject bitmap_;
    HGDIOBJ default_ = 0; // the bitmap the context held before bitmap_, selected back before deletion
};

} // namespace plat
