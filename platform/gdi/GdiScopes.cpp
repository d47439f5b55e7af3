#include "uxkit2/gdi/GdiScopes.h"

namespace plat {

MemoryDC::MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}

MemoryDC::MemoryDC(HDC like, int width, int height) {
    // The bitmap is made compatible with `like` itself, not with the new context: a fresh memory
    // context holds a monochrome bitmap and would make a monochrome one. For the screen that takes the
    // screen's own context.
    auto make = [&](HDC source) {
        dc_ = CreateCompatibleDC(source);
        if (dc_) SetBitmap(GdiObject(CreateCompatibleBitmap(source, width, height)));
    };
    if (like) {
        make(like);
        return;
    }
    WindowDC screen(0);
    make(screen.dc());
}

MemoryDC::MemoryDC(MemoryDC&& other) noexcept
    : dc_(std::exchange(other.dc_, 0)), bitmap_(std::move(other.bitmap_)),
      default_(std::exchange(other.default_, 0)) {}

MemoryDC& MemoryDC::operator=(MemoryDC&& other) noexcept {
    if (this != &other) {
        Free();
        dc_ = std::exchange(other.dc_, 0);
        bitmap_ = std::move(other.bitmap_);
        default_ = std::exchange(other.default_, 0);
    }
    return *this;
}

bool MemoryDC::SetBitmap(GdiObject bitmap) {
    if (!dc_ || !bitmap) return false;
    const HGDIOBJ replaced = SelectObject(dc_, bitmap.get());
    if (!replaced) return false;
    // The context's own bitmap is what goes back at the end, not one owned before.
    if (!bitmap_) default_ = replaced;
    bitmap_ = std::move(bitmap);
    return true;
}

GdiObject MemoryDC::TakeBitmap() {
    if (!bitmap_) return GdiObject();
    SelectObject(dc_, default_);
    default_ = 0;
    return std::move(bitmap_);
}

void MemoryDC::Free() noexcept {
    if (bitmap_) SelectObject(dc_, default_);
    if (dc_) DeleteDC(dc_);
    bitmap_.reset();
    dc_ = 0;
    default_ = 0;
}

} // namespace plat
