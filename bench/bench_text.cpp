// Text drawing with a warm glyph cache against the same glyphs rendered by FreeType on every call
// (FT_Load_Char with rendering, no cache): what the cache saves on a 40-character line.
#include <benchmark/benchmark.h>

#include <string>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"

namespace {

const std::string kLine = "The quick brown fox jumps over a lazy dog"; // 40 characters after trimming
constexpr int kPixelsPerEm = 11;                                       // Tahoma 8 pt at 96 dpi

std::string Line40() {
    return kLine.substr(0, 40);
}

// The file of the face the text layer uses for Tahoma, found the way fontconfig finds it.
std::string FaceFile(const char* family) {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

void BM_FreeTypeRenderEachGlyph(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return state.SkipWithError("FreeType");
    if (FT_New_Face(library, FaceFile("Liberation Sans").c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return state.SkipWithError("no face");
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
    const std::string line = Line40();
    for (auto _ : state) {
        long ink = 0;
        for (char c : line) {
            // The text layer's own hinting and one-bit rendering.
            FT_Load_Char(face, static_cast<unsigned char>(c),
                         FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT);
            ink += face->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(ink);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_DrawTextWarmCache(benchmark::State& state) {
    plat::System sys;
    plat::HDC screen = plat::GetDC(0);
    plat::HDC dc = plat::CreateCompatibleDC(screen);
    plat::HBITMAP bm = plat::CreateCompatibleBitmap(screen, 400, 30);
    plat::ReleaseDC(0, screen);
    plat::HGDIOBJ oldBitmap = plat::SelectObject(dc, bm);
    plat::HFONT font =
        plat::CreateFont(-kPixelsPerEm, 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    plat::HGDIOBJ oldFont = plat::SelectObject(dc, font);
    plat::SetBkMode(dc, plat::TRANSPARENT);
    const std::string line = Line40();
    plat::RECT r{0, 0, 400, 30};
    plat::DrawText(dc, line.c_str(), -1, &r, plat::DT_SINGLELINE); // warms the cache
    for (auto _ : state) {
        r = plat::RECT{0, 0, 400, 30};
        benchmark::DoNotOptimize(
            plat::DrawText(dc, line.c_str(), -1, &r, plat::DT_SINGLELINE | plat::DT_VCENTER));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    plat::SelectObject(dc, oldFont);
    plat::SelectObject(dc, oldBitmap);
    plat::DeleteObject(font);
    plat::DeleteObject(bm);
    plat::DeleteDC(dc);
}

} // namespace

BENCHMARK(BM_FreeTypeRenderEachGlyph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTextWarmCache)->Unit(benchmark::kMicrosecond);
