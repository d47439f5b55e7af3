#include "uxkit2/text/Strike.h"

#include <algorithm>
#include <cmath>

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

namespace plat::text {

namespace {

// Letter frequencies (per thousand) that define a face's average character width: the weighted
// mean of the advances of the lower-case letters and the space.
constexpr int kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

// The auto-hinter's light mode snaps heights (baseline, x-height, cap height) to whole pixels and
// leaves the horizontal shapes alone, so the glyphs keep the spacing of the face's own advances;
// rendered to one bit per pixel, small UI text comes out crisp, for every face alike. (Full hinting
// for monochrome output widens glyphs past their advances and spaces bold text unevenly.)
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_NO_BITMAP;

// Rounds a scaled metric up to whole pixels, so that ink fits the cell, forgiving the small excess
// that scaling leaves.
int CeilPixels(double v) {
    return static_cast<int>(std::ceil(v - 0.05));
}

FT_Fixed ToFixed(double v) {
    return static_cast<FT_Fixed>(std::lround(v * 65536.0));
}

} // namespace

FaceFile::~FaceFile() {
    if (face) FT_Done_Face(face);
}

Strike::Strike(FaceFile& face, int ppem, int angle, bool synthBold, bool synthItalic, Strike* upright)
    : face_(face), angle_(angle), synthBold_(synthBold), synthItalic_(synthItalic), upright_(upright) {
    metrics_.ppem = ppem;
    if (face_.face && FT_New_Size(face_.face, &size_) == 0) {
        FT_Activate_Size(size_);
        FT_Set_Pixel_Sizes(face_.face, 0, static_cast<FT_UInt>(ppem));
    } else {
        size_ = nullptr;
    }
    ComputeMetrics();
    glyphs_.reserve(128);
    pixels_.reserve(16384);
}

Strike::~Strike() {
    if (size_) FT_Done_Size(size_);
}

void Strike::ComputeMetrics() {
    FT_Face f = face_.face;
    StrikeMetrics& m = metrics_;
    if (!f) { // the built-in symbols: em squares standing on the baseline
        m.ascent = m.aveCharWidth = m.maxCharWidth = m.ppem;
        m.underlineTop = m.ppem - 1;
        m.strikeoutTop = m.ppem / 2;
        return;
    }
    double scale = static_cast<double>(m.ppem) / std::max<int>(1, f->units_per_EM);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
    // The cell is the face's Windows ascent and descent, as the platform sizes TrueType fonts.
    double asc = os2 && os2->usWinAscent ? os2->usWinAscent : f->ascender;
    double desc = os2 && os2->usWinAscent ? os2->usWinDescent : -f->descender;
    m.ascent = CeilPixels(asc * scale);
    m.descent = CeilPixels(desc * scale);
    m.internalLeading = std::max(0, m.ascent + m.descent - m.ppem);
    if (hhea) {
        double gap = hhea->Line_Gap + (hhea->Ascender - hhea->Descender) - (asc + desc);
        m.externalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
    }
    m.maxCharWidth = static_cast<int>(std::lround(f->max_advance_width * scale));
    m.fixedPitch = FT_IS_FIXED_WIDTH(f);

    // Average width from the unhinted advances in font units.
    double sum = 0;
    int weights = 0;
    for (int k = 0; k < 27; ++k) {
        char32_t cp = k < 26 ? U'a' + k : U' ';
        FT_UInt gi = CharIndex(cp);
        FT_Fixed adv = 0;
        if (gi && FT_Get_Advance(f, gi, FT_LOAD_NO_SCALE, &adv) == 0) {
            sum += static_cast<double>(adv) * kAverageWeights[k];
            weights += kAverageWeights[k];
        }
    }
    if (weights > 0)
        m.aveCharWidth = static_cast<int>(std::lround(sum / weights * scale));
    else if (os2)
        m.aveCharWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
    if (m.aveCharWidth <= 0) m.aveCharWidth = std::max(1, m.ppem / 2);

    // Underline: its top row below the baseline, kept inside the cell.
    double upos = f->underline_position ? -f->underline_position : f->units_per_EM / 10.0;
    double uthick = f->underline_thickness ? f->underline_thickness : f->units_per_EM / 20.0;
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(uthick * scale)));
    m.underlineTop = m.ascent + std::max(0, static_cast<int>(std::lround(upos * scale - uthick * scale / 2)));
    m.underlineTop = std::max(0, std::min(m.underlineTop, m.height() - m.underlineThickness));
    double spos = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : f->units_per_EM * 0.26;
    double ssize = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : uthick;
    m.strikeoutThickness = std::max(1, static_cast<int>(std::lround(ssize * scale)));
    m.strikeoutTop = std::max(0, m.ascent - static_cast<int>(std::lround(spos * scale)));
}

FT_UInt Strike::CharIndex(char32_t cp) const {
    if (!face_.face) return 0;
    FT_UInt gi = FT_Get_Char_Index(face_.face, cp);
    if (gi == 0 && face_.symbolOnly && cp >= 0x20 && cp < 0x100)
        gi = FT_Get_Char_Index(face_.face, 0xF000 + cp);
    return gi;
}

uint32_t Strike::FindHigh(char32_t cp) const {
    auto it = high_.find(cp);
    return it == high_.end() ? 0 : it->second;
}

uint32_t Strike::Load(char32_t cp) {
    Glyph g;
    // Control characters take no room and draw nothing.
    if (cp >= 0x20 && cp != 0x7F) g = (upright_ && angle_ % 900 == 0) ? Turn(cp) : Render(cp);
    auto index = static_cast<uint32_t>(glyphs_.size());
    glyphs_.push_back(g);
    if (cp < low_.size())
        low_[cp] = index + 1;
    else
        high_.emplace(cp, index + 1);
    return index;
}

Strike::Glyph Strike::Render(char32_t cp) {
    if (face_.builtinSymbols) return BuiltinSymbol(cp);
    Glyph g;
    if (!size_) return g;
    FT_Face f = face_.face;
    FT_Activate_Size(size_);
    FT_Set_Transform(f, nullptr, nullptr);
    if (FT_Load_Glyph(f, CharIndex(cp), kLoadFlags) != 0) return g;
    FT_GlyphSlot slot = f->glyph;
    // The unhinted advance keeps the widths of the face the font stands in for; hinting moves only
    // the outline within it.
    g.advance = static_cast<int32_t>((slot->linearHoriAdvance + 0x8000) >> 16);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    if (synthBold_) {
        FT_Outline_EmboldenXY(&slot->outline, std::max<FT_Pos>(64, metrics_.ppem * 64 / 24), 0);
        g.advance += 1;
    }
    if (synthItalic_) {
        FT_Matrix shear{0x10000, ToFixed(0.2), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (angle_ != 0) {
        double a = angle_ * M_PI / 1800.0;
        FT_Matrix turn{ToFixed(std::cos(a)), ToFixed(-std::sin(a)), ToFixed(std::sin(a)),
                       ToFixed(std::cos(a))};
        FT_Outline_Transform(&slot->outline, &turn);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return g;
    g.left = static_cast<int16_t>(slot->bitmap_left);
    g.top = static_cast<int16_t>(slot->bitmap_top);
    g.width = static_cast<uint16_t>(bm.width);
    g.height = static_cast<uint16_t>(bm.rows);
    g.offset = static_cast<uint32_t>(pixels_.size());
    pixels_.resize(pixels_.size() + static_cast<size_t>(bm.width) * bm.rows);
    uint8_t* out = pixels_.data() + g.offset;
    for (unsigned r = 0; r < bm.rows; ++r) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c)
            *out++ = (row[c >> 3] >> (7 - (c & 7))) & 1;
    }
    return g;
}

Strike::Glyph Strike::BuiltinSymbol(char32_t cp) {
    // The size grip: three ridges along the diagonals of the em square's bottom-right corner, each a
    // lit line ("o") above two shadow lines ("p"), lit from the top left. Diagonal t counts from the
    // corner pixel (t = 0, left blank).
    Glyph g;
    int e = metrics_.ppem;
    g.advance = e;
    if (cp != U'o' && cp != U'p') return g;
    g.width = g.height = static_cast<uint16_t>(e);
    g.top = static_cast<int16_t>(e);
    g.offset = static_cast<uint32_t>(pixels_.size());
    pixels_.resize(pixels_.size() + static_cast<size_t>(e) * e);
    uint8_t* out = pixels_.data() + g.offset;
    for (int y = 0; y < e; ++y)
        for (int x = 0; x < e; ++x) {
            int t = (e - 1 - x) + (e - 1 - y);
            int phase = t % 4;
            bool ridge = t >= 1 && t <= 11;
            out[y * e + x] = ridge && (cp == U'o' ? phase == 3 : (phase == 1 || phase == 2));
        }
    return g;
}

Strike::Glyph Strike::Turn(char32_t cp) {
    Strike::Glyph up = upright_->glyph(cp); // a copy: the upright strike may load more later
    Glyph g;
    g.advance = up.advance;
    int w = up.width, h = up.height, L = up.left, T = up.top;
    if (w == 0 || h == 0) return g;
    int quarter = angle_ / 900;
    // The upright pixel (i, j) (column i, row j) lands, for each quarter turn counter-clockwise:
    //   90: column j, row w-1-i;  180: column w-1-i, row h-1-j;  270: column h-1-j, row i
    // of the turned bitmap, whose corner keeps the glyph origin where the turned outline puts it.
    bool swap = quarter != 2;
    g.width = static_cast<uint16_t>(swap ? h : w);
    g.height = static_cast<uint16_t>(swap ? w : h);
    if (quarter == 1)
        g.left = static_cast<int16_t>(-T), g.top = static_cast<int16_t>(L + w);
    else if (quarter == 2)
        g.left = static_cast<int16_t>(-L - w), g.top = static_cast<int16_t>(h - T);
    else
        g.left = static_cast<int16_t>(T - h), g.top = static_cast<int16_t>(-L);
    g.offset = static_cast<uint32_t>(pixels_.size());
    pixels_.resize(pixels_.size() + static_cast<size_t>(w) * h);
    const uint8_t* src = upright_->bits(up);
    uint8_t* out = pixels_.data() + g.offset;
    int ow = g.width;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int col, row;
            if (quarter == 1)
                col = j, row = w - 1 - i;
            else if (quarter == 2)
                col = w - 1 - i, row = h - 1 - j;
            else
                col = h - 1 - j, row = i;
            out[row * ow + col] = src[j * w + i];
        }
    return g;
}

} // namespace plat::text
