// A strike: one installed face at one pixel size and one angle, with its metrics and a cache of
// glyph bitmaps rendered monochrome and hinted (crisp one-bit pixels, as small UI text should be).
//
// Glyphs are loaded on first use and kept for the strike's life in one pixel store, so drawing with a
// warm cache allocates nothing. A strike turned by a multiple of 90 degrees turns the upright strike's
// bitmaps pixel for pixel, so vertical text is exactly the horizontal text turned; other angles are
// rendered by FreeType from the turned outline.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::text {

// One loaded font file (face) of the font engine.
struct FaceFile {
    FaceFile() = default;
    ~FaceFile();
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    FT_Face face = nullptr;
    std::string family; // the installed family name, as the system lists it
    bool bold = false;
    bool italic = false;
    bool symbolOnly = false; // the face maps its glyphs from the symbol range U+F020..U+F0FF
    // No file: the few symbol glyphs of the platform's user-interface symbol face that the library
    // prints (the size grip's "o" and "p"), drawn by the strike itself.
    bool builtinSymbols = false;
};

// Pixel metrics of a strike, in the sense of the platform's text metrics. Rows are counted from the
// top of the character cell (row `ascent` is the first row below the baseline).
struct StrikeMetrics {
    int ppem = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlineTop = 0;
    int underlineThickness = 1;
    int strikeoutTop = 0;
    int strikeoutThickness = 1;
    bool fixedPitch = false;
    int height() const { return ascent + descent; }
};

class Strike {
  public:
    struct Glyph {
        int16_t left = 0; // columns from the glyph origin to the bitmap's left edge
        int16_t top = 0;  // rows from the bitmap's top edge down to the glyph origin
        uint16_t width = 0;
        uint16_t height = 0;
        int32_t advance = 0; // the unrotated advance in whole pixels
        uint32_t offset = 0; // first byte of the bitmap (one byte per pixel, 0 or 1) in the store
    };

    // `angle` in tenths of a degree, 0..3599. `upright` is the same face and size at angle 0, used by
    // strikes turned by a right angle; nullptr for the upright strike itself.
    Strike(FaceFile& face, int ppem, int angle, bool synthBold, bool synthItalic, Strike* upright);
    ~Strike();
    Strike(const Strike&) = delete;
    Strike& operator=(const Strike&) = delete;

    // The glyph of a code point, loaded on first use. The reference stays valid until the next
    // glyph() call on this strike.
    const Glyph& glyph(char32_t cp) {
        uint32_t index = cp < low_.size() ? low_[cp] : FindHigh(cp);
        return glyphs_[index ? index - 1 : Load(cp)];
    }
    int advance(char32_t cp) { return glyph(cp).advance; }
    const uint8_t* bits(const Glyph& g) const { return pixels_.data() + g.offset; }
    const StrikeMetrics& metrics() const { return metrics_; }
    int angle() const { return angle_; }
    const std::string& family() const { return face_.family; }

  private:
    uint32_t FindHigh(char32_t cp) const;
    uint32_t Load(char32_t cp); // returns the index in glyphs_
    Glyph Render(char32_t cp);
    Glyph Turn(char32_t cp);
    Glyph BuiltinSymbol(char32_t cp);
    FT_UInt CharIndex(char32_t cp) const;
    void ComputeMetrics();

    FaceFile& face_;
    FT_Size size_ = nullptr;
    int angle_;
    bool synthBold_;
    bool synthItalic_;
    Strike* upright_;
    StrikeMetrics metrics_;
    std::vector<Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    std::array<uint32_t, 256> low_ = {}; // glyph index + 1 of code points below 256; 0 = not loaded
    std::unordered_map<char32_t, uint32_t> high_;
};

} // namespace plat::text
