// Stock objects, the system colour table and OLE colour translation.
#include <cstring>
#include <string_view>

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {
namespace gdi {

namespace {

// A named table of system colours, indexed by system-colour index; ApplyScheme copies one into
// GdiState, and SetColorScheme picks one by its name.
struct Scheme {
    const char* name;
    // index: colour; -1 marks an index the platform does not know
    int64_t colours[31];
};

// The marker for an unknown index: holding colours as int64_t lets it sit beside 24-bit values,
// and ApplyScheme tells the two apart by sign.
constexpr int64_t X = -1;

// Colours are written as 0xRRGGBB for readability and turned into COLORREF below.
constexpr Scheme kSchemes[] = {
    {"classic", {0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
                 0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
                 0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
                 0xFFFFE1, X,        0x000080, 0xA6CAF0, 0xC0C0C0, 0x0A246A, 0xD4D0C8}},
    {"standard", {0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
                  0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0,
                  0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000,
                  0xFFFFE1, X,        0x0000FF, 0x1084D0, 0xB5B5B5, 0x000080, 0xC0C0C0}},
    {"highcontrast", {0x000000, 0x000000, 0x800080, 0x008000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF,
                      0xFFFFFF, 0xFFFFFF, 0xFFFF00, 0x008000, 0x000000, 0x800080, 0xFFFFFF, 0x000000,
                      0x808080, 0x00FF00, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0xFFFFFF,
                      0x000000, X,        0x808080, 0x000000, 0x000000, 0x800080, 0x000000}},
};

// Reorders 0xRRGGBB into a COLORREF: 0x3A6EA5 becomes RGB(0x3A, 0x6E, 0xA5), stored as 0x00A56E3A.
COLORREF FromRgbHex(int64_t rgb) {
    return RGB(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF));
}

// Registered with the same flag as every other stock object, so DeleteObject leaves it alone;
// sysIndex ties a brush to its system-colour slot.
HBRUSH MakeStockBrush(System& sys, UINT style, COLORREF colour, int sysIndex = -1) {
    auto b = std::make_unique<Brush>();
    b->style = style;
    b->colour = colour;
    b->sysColorIndex = sysIndex;
    return sys.handles().add(std::move(b), true);
}

HPEN MakeStockPen(System& sys, int style, COLORREF colour) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->colour = colour;
    return sys.handles().add(std::move(p), true);
}

// Updates the existing brushes in place rather than making new ones, so handles already handed out
// by GetSysColorBrush show the new colour. An unknown index gets colour 0 in both the table and
// its brush. Listeners are not told here; callers that change colours at run time do that.
void ApplyScheme(GdiState& st, const Scheme& scheme) {
    for (int i = 0; i < 31; ++i) {
        st.sysKnown[i] = scheme.colours[i] >= 0;
        st.sysColours[i] = st.sysKnown[i] ? FromRgbHex(scheme.colours[i]) : 0;
        if (Brush* b = brushFrom(st.sysBrushes[i])) b->colour = st.sysColours[i];
    }
}

// Because a copy is iterated, a listener added during the calls waits for the next change, and one
// removed is still called this time.
void NotifySysColourChange(GdiState& st) {
    auto listeners = st.sysColourListeners; // a listener may add or remove listeners
    for (auto& l : listeners)
        l();
}

} // namespace

// Builds the stock objects once per system; the stock array's font slots stay 0 because
// GetStockObject sends font indices to the text layer instead.
GdiState::GdiState(System& s) : sys(s) {
    stock[WHITE_BRUSH] = MakeStockBrush(sys, BS_SOLID, RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = MakeStockBrush(sys, BS_SOLID, RGB(192, 192, 192));
    stock[GRAY_BRUSH] = MakeStockBrush(sys, BS_SOLID, RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = MakeStockBrush(sys, BS_SOLID, RGB(64, 64, 64));
    stock[BLACK_BRUSH] = MakeStockBrush(sys, BS_SOLID, RGB(0, 0, 0));
    stock[NULL_BRUSH] = MakeStockBrush(sys, BS_NULL, 0);
    stock[WHITE_PEN] = MakeStockPen(sys, PS_SOLID, RGB(255, 255, 255));
    stock[BLACK_PEN] = MakeStockPen(sys, PS_SOLID, RGB(0, 0, 0));
    stock[NULL_PEN] = MakeStockPen(sys, PS_NULL, 0);

    // The default palette holds 20 entries, all value-initialised to zero.
    auto pal = std::make_unique<Palette>();
    pal->entries.resize(20);
    defaultPalette = stock[DEFAULT_PALETTE] = sys.handles().add(std::move(pal), true);

    // Kept outside the stock array, so GetStockObject never hands it out.
    auto bm = std::make_unique<Bitmap>(1, 1, 1);
    defaultBitmap = sys.handles().add(std::move(bm), true);

    // The system-colour brushes must exist before ApplyScheme, which colours them through
    // sysBrushes; the first scheme is the start-up one, and no listener exists yet to be told.
    for (int i = 0; i < 31; ++i)
        sysBrushes[i] = MakeStockBrush(sys, BS_SOLID, 0, i);
    ApplyScheme(*this, kSchemes[0]);
}

GdiState& state() {
    return System::current().service<GdiState>();
}

HPEN SharedSolidPen(COLORREF colour) {
    // Dropping the top byte makes 0xFF0000FF and 0x000000FF share one pen.
    colour &= kPixelMask;
    GdiState& st = state();
    // Few colours are drawn with (the system's and a control's own): a short list beats a hash.
    for (const auto& [c, pen] : st.sharedPens)
        if (c == colour) return pen;
    // At the cap, colours already held are still found by the loop above; only new colours get 0.
    if (st.sharedPens.size() >= kMaxSharedPens) return 0;
    // Reserving the cap at the first insertion means the list never reallocates, since it stops
    // growing at kMaxSharedPens.
    if (st.sharedPens.empty()) st.sharedPens.reserve(kMaxSharedPens);
    HPEN pen = MakeStockPen(st.sys, PS_SOLID, colour);
    st.sharedPens.emplace_back(colour, pen);
    return pen;
}

HFONT StockFont(int index) {
    return System::current().provided<StockFontSource>().StockFont(index);
}

} // namespace gdi

using namespace gdi;

// Indices outside the stock array give 0 before the switch is reached.
HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= static_cast<int>(state().stock.size())) return 0;
    // Font indices are answered by the StockFontSource the text layer provided; their slots in the
    // stock array are never filled here.
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return StockFont(index);
    default:
        return state().stock[index];
    }
}

// Range-checked first, so any index outside 0..30 simply counts as unknown.
bool IsKnownSysColor(int index) {
    return index >= 0 && index < 31 && state().sysKnown[index];
}

// Both are called per pixel or per drawn part: one lookup of the state, then a table load.
COLORREF GetSysColor(int index) {
    // Out-of-range and unknown indices both give 0, the same value as black; IsKnownSysColor
    // separates the cases.
    if (index < 0 || index >= 31) return 0;
    const GdiState& st = state();
    return st.sysKnown[index] ? st.sysColours[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    // An unknown index gives no brush (0) rather than a brush of colour 0.
    if (index < 0 || index >= 31) return 0;
    const GdiState& st = state();
    return st.sysKnown[index] ? st.sysBrushes[index] : 0;
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colours) {
    // A zero count with null arrays is accepted, and listeners are still notified.
    if (count < 0 || (count > 0 && (!indices || !colours))) return FALSE;
    GdiState& st = state();
    for (int i = 0; i < count; ++i) {
        int k = indices[i];
        // Indices out of range are skipped without failing the call.
        if (k < 0 || k >= 31) continue;
        // Setting a colour makes its index known even where the scheme left it unknown; the top
        // byte of the given colour is dropped.
        st.sysKnown[k] = true;
        st.sysColours[k] = colours[i] & kPixelMask;
        if (Brush* b = brushFrom(st.sysBrushes[k])) b->colour = st.sysColours[k];
    }
    // Listeners are told once per call, after every index has been written.
    NotifySysColourChange(st);
    return TRUE;
}

bool SetColorScheme(const char* name) {
    if (!name) return false;
    for (const Scheme& s : kSchemes) {
        // The name must match exactly, case included; an unknown name changes nothing and gives
        // false.
        if (std::string_view(s.name) == name) {
            ApplyScheme(state(), s);
            NotifySysColourChange(state());
            return true;
        }
    }
    return false;
}

// The palette argument is ignored.
HRESULT OleTranslateColor(OLE_COLOR colour, HPALETTE, COLORREF* out) {
    COLORREF result;
    // Top byte 0: already a COLORREF, passed through unchanged. Top byte 0x80 with the next two
    // bytes 0: the low byte is a system-colour index, so 0x80000005 gives GetSysColor(5) if that
    // index is known. Anything else, an unknown index included, gives E_INVALIDARG and leaves out
    // untouched.
    if ((colour & 0xFF000000u) == 0) {
        result = colour;
    } else if ((colour & 0xFFFFFF00u) == 0x80000000u && IsKnownSysColor(static_cast<int>(colour & 0xFF))) {
        result = GetSysColor(static_cast<int>(colour & 0xFF));
    } else {
        return E_INVALIDARG;
    }
    // A null out is allowed: the result still reports whether the colour translates.
    if (out) *out = result;
    return S_OK;
}

} // namespace plat
