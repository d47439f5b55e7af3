// A canvas with a font selected, and ink measurements, for the text tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"

namespace uxtest {

constexpr plat::COLORREF kPaper = 0x00FF00; // the fence: nothing may change it where no text goes
constexpr plat::COLORREF kInk = 0x0000FF;

// The smallest rectangle holding every pixel of a colour; empty when there is none.
inline plat::RECT InkBox(const Canvas& c, plat::COLORREF colour = kInk) {
    plat::RECT r{c.width(), c.height(), 0, 0};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) == colour) {
                r.left = std::min<plat::LONG>(r.left, x);
                r.top = std::min<plat::LONG>(r.top, y);
                r.right = std::max<plat::LONG>(r.right, x + 1);
                r.bottom = std::max<plat::LONG>(r.bottom, y + 1);
            }
    return r.empty() ? plat::RECT{} : r;
}

// Pixels of a colour outside a rectangle.
inline int CountOutside(const Canvas& c, const plat::RECT& r, plat::COLORREF colour) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) == colour && !(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) ++n;
    return n;
}

class TextCanvas : public Canvas {
  public:
    TextCanvas(int w, int h, const char* face = "Tahoma", plat::LONG height = -11, plat::LONG escapement = 0,
               plat::LONG weight = plat::FW_NORMAL)
        : Canvas(w, h, kPaper),
          font_(plat::CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0, face)),
          selected_(dc(), font_.get()) {
        plat::SetTextColor(dc(), kInk);
        plat::SetBkMode(dc(), plat::TRANSPARENT);
    }
    plat::HFONT font() const { return font_.get(); }
    plat::SIZE Extent(const std::string& s) const {
        plat::SIZE size;
        plat::GetTextExtentPoint32(dc(), s.c_str(), static_cast<int>(s.size()), &size);
        return size;
    }
    plat::TEXTMETRIC Metrics() const {
        plat::TEXTMETRIC tm;
        plat::GetTextMetrics(dc(), &tm);
        return tm;
    }

  private:
    plat::GdiObject font_;
    plat::ScopedSelect selected_; // ends before font_ is deleted
};

} // namespace uxtest
