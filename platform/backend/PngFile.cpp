// PNG output of screenshots through libpng.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "backend/HeadlessBackend.h"

namespace plat {

// Writes 8-bit RGB with no alpha, row by row, through one reused row buffer. Returns false for an
// empty bitmap, a file that cannot be opened, a libpng failure or a failed final flush.
bool WritePngFile(const std::string& path, const gdi::Bitmap& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The deleter closes the file on every return, including the return after libpng's error jump.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
    // libpng reports errors by jumping back here; nothing below owns resources that need unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            COLORREF c = image.colourAt(x, y);
            row[static_cast<size_t>(x) * 3] = GetRValue(c);
            row[static_cast<size_t>(x) * 3 + 1] = GetGValue(c);
            row[static_cast<size_t>(x) * 3 + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Success rests on the flush, because written rows may still sit in the stdio buffer until
    // then.
    return std::fflush(file.get()) == 0;
}

} // namespace plat
