// A small drawing surface for pixel tests: a fresh platform system, a memory DC and a bitmap.
#pragma once
#include <string>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"

namespace uxtest {

class Canvas {
  public:
    // bitsPerPixel 32 (colour) or 1 (monochrome); the surface starts filled with `background`.
    Canvas(int w, int h, plat::COLORREF background = 0x00FF00, int bitsPerPixel = 32)
        : w_(w), h_(h), image_(bitsPerPixel == 1 ? plat::MemoryDC(0) : plat::MemoryDC(0, w, h)) {
        if (bitsPerPixel == 1) image_.SetBitmap(plat::GdiObject(plat::CreateBitmap(w, h, 1, 1, nullptr)));
        fill(background);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    plat::HDC dc() const { return image_.dc(); }
    plat::HBITMAP bitmap() const { return image_.bitmap(); }
    int width() const { return w_; }
    int height() const { return h_; }

    void fill(plat::COLORREF c) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                plat::SetPixelV(dc(), x, y, c);
    }
    plat::COLORREF at(int x, int y) const { return plat::GetPixel(dc(), x, y); }

    // Rows of characters, one per pixel, from a legend of colours: handy for small exact pictures.
    std::vector<std::string> picture(const std::vector<std::pair<char, plat::COLORREF>>& legend) const {
        std::vector<std::string> rows;
        for (int y = 0; y < h_; ++y) {
            std::string row;
            for (int x = 0; x < w_; ++x) {
                char ch = '?';
                for (auto& [k, c] : legend)
                    if (c == at(x, y)) {
                        ch = k;
                        break;
                    }
                row += ch;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Pixels of a colour inside / outside a rectangle (x, y, w, h).
    int count(plat::COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                n += at(x, y) == c;
        return n;
    }

  private:
    int w_, h_;
    plat::MemoryDC image_;
};

// The live GDI objects of the current system, for leak checks.
inline size_t LiveObjects() {
    return plat::System::current().handles().liveCount();
}

} // namespace uxtest
