// Device contexts: creation, selected objects, state, saving and restoring, clipping, palettes.
#include <algorithm>
#include <cstring>

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {
namespace gdi {

DC* dcFrom(HDC hdc) {
    return System::current().handles().find<DC>(hdc, ObjKind::DC);
}
Brush* brushFrom(HBRUSH h) {
    return System::current().handles().find<Brush>(h, ObjKind::Brush);
}
Pen* penFrom(HPEN h) {
    return System::current().handles().find<Pen>(h, ObjKind::Pen);
}

// Memory contexts draw into the bitmap selected in their state. Every other type asks its
// surfaceProvider callback, and gets null when no provider is installed. Drawing code and the clip
// calculation both start from this result.
Bitmap* DC::surface() const {
    if (type == DCType::Memory) return bitmapFrom(st.bitmap);
    return surfaceProvider ? surfaceProvider() : nullptr;
}

// A context with no surface counts as colour, not monochrome.
bool DC::targetMono() const {
    Bitmap* bm = surface();
    return bm ? bm->mono() : false;
}

// Screen and display contexts always report 32. A memory context reports the depth of its selected
// bitmap, and falls back to 32 only when that bitmap cannot be found.
int DC::bitsPerPixel() const {
    if (type != DCType::Memory) return 32;
    Bitmap* bm = surface();
    return bm ? bm->bpp : 32;
}

// Works in device pixels. It starts from the whole surface, narrows to the visible rectangle, then
// narrows to the clip. The clip is stored in logical coordinates, so it is shifted by origin
// first. Example: origin (10,5), clip {0,0,20,20} and a 100 x 50 surface give {10,5,30,25}. With
// no surface the result is an empty RECT.
RECT DC::deviceClip() const {
    Bitmap* bm = surface();
    if (!bm) return RECT{};
    RECT r{0, 0, bm->width, bm->height};
    if (visible) r = IntersectRects(r, *visible);
    if (st.clip) {
        RECT c = *st.clip;
        OffsetRect(&c, origin.x, origin.y);
        r = IntersectRects(r, c);
    }
    return r;
}

// Masks the colour to pixel bits first. On a monochrome target, white and 0 pass unchanged and
// every other colour goes to MonoNearest. 1-bit DIB sections keep the full colour, because their
// table resolves it later.
uint32_t DC::toTarget(COLORREF c) const {
    c &= kPixelMask;
    Bitmap* bm = surface();
    if (!bm) return c;
    if (bm->dibSection && bm->bpp == 1) return c; // resolved through the table when written
    if (bm->mono()) return c == kMonoWhite ? kMonoWhite : (c == 0 ? 0 : MonoNearest(c));
    return c;
}

namespace {

// Every new context starts with the stock black pen, the white brush and the default palette.
// Memory contexts also get the default bitmap. No selection counts are taken here;
// CreateCompatibleDC takes its own afterwards.
HDC AddDC(std::unique_ptr<DC> dc) {
    dc->st.pen = state().stock[BLACK_PEN];
    dc->st.brush = state().stock[WHITE_BRUSH];
    dc->st.palette = state().defaultPalette;
    if (dc->type == DCType::Memory) dc->st.bitmap = state().defaultBitmap;
    return System::current().handles().add(std::move(dc));
}

Object* objectFrom(HGDIOBJ h) {
    return System::current().handles().find(h);
}

// Each holder of an object adds one to its selections count, and DeleteObject refuses while that
// count is above zero. A non-stock bitmap also records its owning context, so SelectObject can
// refuse to put it into a second one.
void Hold(HGDIOBJ h, HDC dc) {
    if (Object* o = objectFrom(h)) {
        ++o->selections;
        if (o->kind == ObjKind::Bitmap && !o->stock) static_cast<Bitmap*>(o)->selectedInto = dc;
    }
}

// The count never drops below zero, so extra releases are harmless. Once a bitmap has no holders
// it no longer belongs to any context.
void Release(HGDIOBJ h) {
    if (Object* o = objectFrom(h)) {
        if (o->selections > 0) --o->selections;
        if (o->kind == ObjKind::Bitmap && o->selections == 0) static_cast<Bitmap*>(o)->selectedInto = 0;
    }
}

// Visits the five handle slots of a state and skips empty ones. The clip is a copied rectangle,
// not a held object, so it is not visited.
void ForEachHeld(const DCState& s, void (*fn)(HGDIOBJ, HDC), HDC dc) {
    for (HGDIOBJ h : {s.bitmap, s.pen, s.brush, s.font, s.palette})
        if (h) fn(h, dc);
}

} // namespace

} // namespace gdi

using namespace gdi;

// For a nonzero window, the installed factory builds the context, and the result is 0 when there
// is no factory. For window 0, each call makes a separate screen context.
HDC GetDC(HWND hwnd) {
    if (hwnd != 0) {
        auto& factory = state().windowDCFactory;
        return factory ? factory(hwnd) : 0;
    }
    auto dc = std::make_unique<DC>();
    dc->type = DCType::Screen;
    dc->surfaceProvider = state().screenSurface;
    return AddDC(std::move(dc));
}

int ReleaseDC(HWND, HDC hdc) {
    DC* dc = dcFrom(hdc);
    // Memory and display contexts are not given back here; they stay alive until DeleteDC.
    if (!dc || dc->type == DCType::Memory || dc->type == DCType::Display) return 0;
    return DeleteDC(hdc) ? 1 : 0;
}

HDC CreateDC(const char* driver, const char*, const char*, const void*) {
    // Only the "DISPLAY" driver is accepted; the device, output and init arguments are ignored.
    if (!driver || std::strcmp(driver, "DISPLAY") != 0) return 0;
    auto dc = std::make_unique<DC>();
    dc->type = DCType::Display;
    dc->surfaceProvider = state().screenSurface;
    return AddDC(std::move(dc));
}

HDC CreateCompatibleDC(HDC hdc) {
    // The reference context is optional but must be valid if given. Its format does not affect the
    // new context.
    if (hdc != 0 && !dcFrom(hdc)) return 0;
    auto dc = std::make_unique<DC>();
    dc->type = DCType::Memory;
    HDC h = AddDC(std::move(dc));
    DC* created = dcFrom(h);
    // Holds the defaults AddDC selected, so the releases in DeleteDC balance them.
    ForEachHeld(created->st, Hold, h);
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    // Each saved state holds its own objects as well, so every one of them is released before the
    // handle is destroyed.
    ForEachHeld(
        dc->st, [](HGDIOBJ h, HDC) { Release(h); }, hdc);
    for (const DCState& s : dc->saved)
        ForEachHeld(
            s, [](HGDIOBJ h, HDC) { Release(h); }, hdc);
    return System::current().handles().destroy(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
    DC* dc = dcFrom(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    ForEachHeld(dc->st, Hold, hdc); // the saved copy keeps its objects selected
    // The returned depth is the 1-based level that RestoreDC accepts.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    DC* dc = dcFrom(hdc);
    if (!dc || savedDC == 0) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // A negative value counts back from the newest save. Example: with 3 saves, -1 gives level 3
    // and -3 gives level 1; -4 gives 0, which fails the range check.
    int level = savedDC < 0 ? n + 1 + savedDC : savedDC;
    if (level < 1 || level > n) return FALSE;
    // The current state's holds end here. The state copied in next already carries the holds taken
    // when it was saved.
    ForEachHeld(
        dc->st, [](HGDIOBJ h, HDC) { Release(h); }, hdc);
    dc->st = dc->saved[level - 1];
    // Saves deeper than the restored level are dropped, so their holds are released before the
    // vector is cut down to level - 1 entries.
    for (int i = n - 1; i >= level; --i)
        ForEachHeld(
            dc->saved[i], [](HGDIOBJ h, HDC) { Release(h); }, hdc);
    dc->saved.resize(level - 1);
    // The restored state's objects keep the hold its saved copy had.
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (!dcFrom(hdc)) return 0;
    // Answers are the same for every context. BITSPIXEL stays 32 even when a memory context has a
    // monochrome bitmap selected. RASTERCAPS is 0, so RC_PALETTE is never reported.
    switch (index) {
    case HORZRES:
        return state().screenWidth;
    case VERTRES:
        return state().screenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return 0;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return state().logPixels;
    case SIZEPALETTE:
        return 0;
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    DC* dc = dcFrom(hdc);
    Object* o = objectFrom(obj);
    if (!dc || !o) return 0;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case ObjKind::Bitmap: {
        // Bitmaps go only into memory contexts. A non-stock bitmap already held by another context
        // is refused with 0.
        if (dc->type != DCType::Memory) return 0;
        auto* bm = static_cast<Bitmap*>(o);
        if (!bm->stock && bm->selectedInto && bm->selectedInto != hdc) return 0;
        slot = &dc->st.bitmap;
        break;
    }
    case ObjKind::Pen:
        slot = &dc->st.pen;
        break;
    case ObjKind::Brush:
        slot = &dc->st.brush;
        break;
    case ObjKind::Font:
        slot = &dc->st.font;
        break;
    case ObjKind::Palette:
        slot = &dc->st.palette;
        break;
    case ObjKind::Region: {
        // Selecting a region sets the clip region; the platform answers with the region's kind.
        dc->st.clip = static_cast<Region*>(o)->rc;
        return static_cast<HGDIOBJ>(SIMPLEREGION);
    }
    default:
        return 0;
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again returns it without changing any count.
    if (previous == obj) return previous;
    Release(previous);
    *slot = obj;
    Hold(obj, hdc);
    // An empty font slot is reported to the caller as the stock system font.
    if (o->kind == ObjKind::Font && previous == 0) previous = StockFont(SYSTEM_FONT);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DC* dc = dcFrom(hdc);
    if (!dc) return 0;
    switch (type) {
    case OBJ_PEN:
        return dc->st.pen;
    case OBJ_BRUSH:
        return dc->st.brush;
    case OBJ_PAL:
        return dc->st.palette;
    case OBJ_FONT:
        // Matches SelectObject, which also reports an empty font slot as the system font.
        return dc->st.font ? dc->st.font : StockFont(SYSTEM_FONT);
    case OBJ_BITMAP:
        return dc->st.bitmap;
    default:
        return 0;
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    Object* o = objectFrom(obj);
    // Context handles, stock objects and anything still held are refused. Holds include those kept
    // by saved states, so a RestoreDC may be needed before deletion succeeds.
    if (!o || o->kind == ObjKind::DC || o->stock || o->selections > 0) return FALSE;
    switch (o->kind) {
    case ObjKind::Bitmap:
    case ObjKind::Pen:
    case ObjKind::Brush:
    case ObjKind::Font:
    case ObjKind::Palette:
    case ObjKind::Region:
        return System::current().handles().destroy(obj) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

int GetObject(HGDIOBJ obj, int size, void* out) {
    Object* o = objectFrom(obj);
    if (!o) return 0;
    switch (o->kind) {
    case ObjKind::Bitmap: {
        auto* bm = static_cast<Bitmap*>(o);
        BITMAP d;
        d.bmType = 0;
        d.bmWidth = bm->width;
        d.bmHeight = bm->height;
        // Row stride. A DIB section pads rows to 4 bytes: width 10 at 24 bpp gives (240+31)/32*4 =
        // 32. Other monochrome bitmaps pad rows to 2 bytes: width 10 gives 2. Everything else uses
        // 4 bytes per pixel.
        d.bmWidthBytes = bm->dibSection ? ((bm->width * bm->bpp + 31) / 32) * 4
                                        : (bm->mono() ? ((bm->width + 15) / 16) * 2 : bm->width * 4);
        d.bmPlanes = 1;
        d.bmBitsPixel = static_cast<WORD>(bm->bpp);
        d.bmBits = 0;
        // A null buffer asks for the full size. Otherwise at most size bytes are copied, so a
        // short buffer gets a truncated structure.
        if (!out) return sizeof(BITMAP);
        int n = std::min<int>(size, sizeof(BITMAP));
        if (n <= 0) return 0;
        std::memcpy(out, &d, n);
        return n;
    }
    case ObjKind::Pen: {
        auto* p = static_cast<Pen*>(o);
        // The pen width travels in the x member of the POINT; y is always 0.
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->colour};
        if (!out) return sizeof(LOGPEN);
        int n = std::min<int>(size, sizeof(LOGPEN));
        if (n <= 0) return 0;
        std::memcpy(out, &lp, n);
        return n;
    }
    case ObjKind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->colour, 0};
        if (!out) return sizeof(LOGBRUSH);
        int n = std::min<int>(size, sizeof(LOGBRUSH));
        if (n <= 0) return 0;
        std::memcpy(out, &lb, n);
        return n;
    }
    case ObjKind::Font: {
        const LOGFONT& lf = static_cast<LogicalFont*>(o)->lf;
        if (!out) return sizeof(LOGFONT);
        int n = std::min<int>(size, sizeof(LOGFONT));
        if (n <= 0) return 0;
        std::memcpy(out, &lf, n);
        return n;
    }
    case ObjKind::Palette: {
        auto* p = static_cast<Palette*>(o);
        // Only the entry count is given, as a 2-byte WORD. A null buffer returns 2; a buffer
        // smaller than 2 bytes returns 0.
        if (size < 2 || !out) return out ? 0 : 2;
        WORD count = static_cast<WORD>(p->entries.size());
        std::memcpy(out, &count, 2);
        return 2;
    }
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ obj) {
    Object* o = objectFrom(obj);
    if (!o) return 0;
    switch (o->kind) {
    case ObjKind::Pen:
        return OBJ_PEN;
    case ObjKind::Brush:
        return OBJ_BRUSH;
    case ObjKind::DC:
        // Memory contexts report OBJ_MEMDC and every other context type reports OBJ_DC.
        return static_cast<DC*>(o)->type == DCType::Memory ? OBJ_MEMDC : OBJ_DC;
    case ObjKind::Palette:
        return OBJ_PAL;
    case ObjKind::Font:
        return OBJ_FONT;
    case ObjKind::Bitmap:
        return OBJ_BITMAP;
    case ObjKind::Region:
        return OBJ_REGION;
    default:
        return 0;
    }
}

// Defines a Set/Get pair for one state field. The setter returns the old value, and both return
// failValue for an unknown context.
#define UXKIT2_DC_ACCESSOR(SetName, GetName, Type, field, failValue)                                         \
    Type SetName(HDC hdc, Type value) {                                                                      \
        DC* dc = dcFrom(hdc);                                                                                \
        if (!dc) return failValue;                                                                           \
        Type previous = dc->st.field;                                                                        \
        dc->st.field = value;                                                                                \
        return previous;                                                                                     \
    }                                                                                                        \
    Type GetName(HDC hdc) {                                                                                  \
        DC* dc = dcFrom(hdc);                                                                                \
        return dc ? dc->st.field : failValue;                                                                \
    }

UXKIT2_DC_ACCESSOR(SetTextColor, GetTextColor, COLORREF, textColour, CLR_INVALID)
UXKIT2_DC_ACCESSOR(SetBkColor, GetBkColor, COLORREF, bkColour, CLR_INVALID)
#undef UXKIT2_DC_ACCESSOR

int SetBkMode(HDC hdc, int mode) {
    DC* dc = dcFrom(hdc);
    // Only TRANSPARENT and OPAQUE are stored; anything else returns 0 and leaves the mode
    // unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->st.bkMode;
    dc->st.bkMode = mode;
    return previous;
}

int GetBkMode(HDC hdc) {
    DC* dc = dcFrom(hdc);
    return dc ? dc->st.bkMode : 0;
}

int SetROP2(HDC hdc, int rop2) {
    DC* dc = dcFrom(hdc);
    // Accepts R2_BLACK through R2_WHITE, 1 to 16.
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    int previous = dc->st.rop2;
    dc->st.rop2 = rop2;
    return previous;
}

int GetROP2(HDC hdc) {
    DC* dc = dcFrom(hdc);
    return dc ? dc->st.rop2 : 0;
}

int SetMapMode(HDC hdc, int mode) {
    DC* dc = dcFrom(hdc);
    if (!dc || mode != MM_TEXT) return 0; // only the pixel mapping exists here
    int previous = dc->st.mapMode;
    dc->st.mapMode = mode;
    return previous;
}

int GetMapMode(HDC hdc) {
    DC* dc = dcFrom(hdc);
    return dc ? dc->st.mapMode : 0;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    // The old origin is written only when the caller passes a pointer. The new one is stored as
    // given, without reduction.
    if (previous) *previous = dc->st.brushOrg;
    dc->st.brushOrg = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* out) {
    DC* dc = dcFrom(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.brushOrg;
    return TRUE;
}

// Only records the pen position; nothing is drawn.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.position;
    dc->st.position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
    DC* dc = dcFrom(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.position;
    return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<Region>();
    // Corners are put in order, so (10,20,0,5) becomes {0,5,10,20}.
    r->rc = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return System::current().handles().add(std::move(r));
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    DC* dc = dcFrom(hdc);
    if (!dc) return ERROR_REGION;
    // A null region removes the clip and still reports SIMPLEREGION.
    if (rgn == 0) {
        dc->st.clip.reset();
        return SIMPLEREGION;
    }
    Region* r = System::current().handles().find<Region>(rgn, ObjKind::Region);
    if (!r) return ERROR_REGION;
    dc->st.clip = r->rc; // the DC keeps a copy; the region may be deleted
    return r->rc.empty() ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC* dc = dcFrom(hdc);
    if (!dc) return ERROR_REGION;
    RECT r{left, top, right, bottom};
    // The first call adopts the rectangle as given; deviceClip bounds it by the surface later.
    // Later calls narrow it.
    dc->st.clip = dc->st.clip ? IntersectRects(*dc->st.clip, r) : r;
    return dc->st.clip->empty() ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, RECT* out) {
    DC* dc = dcFrom(hdc);
    if (!dc || !out) return ERROR_REGION;
    RECT r = dc->deviceClip();
    // Converts the device-space result back to logical coordinates. With no surface the box is
    // empty and NULLREGION comes back.
    OffsetRect(&r, -dc->origin.x, -dc->origin.y);
    *out = r;
    return r.empty() ? NULLREGION : SIMPLEREGION;
}

HPALETTE CreateHalftonePalette(HDC hdc) {
    if (hdc != 0 && !dcFrom(hdc)) return 0;
    auto pal = std::make_unique<Palette>();
    // A 6 x 6 x 6 colour cube plus the 20 static colours; inert on true-colour surfaces.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal->entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                                    static_cast<BYTE>(b * 51), 0});
    // Blue varies fastest, in steps of 51 from 0 to 255. The 216 cube entries are followed by 40
    // zeroed entries.
    while (pal->entries.size() < 256)
        pal->entries.push_back(PALETTEENTRY{});
    return System::current().handles().add(std::move(pal));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
    // Checking the kind keeps SelectObject from selecting a non-palette here. The forceBackground
    // flag is ignored.
    if (!System::current().handles().find<Palette>(pal, ObjKind::Palette)) return 0;
    return SelectObject(hdc, pal);
}

UINT RealizePalette(HDC hdc) {
    // A valid context maps no entries (0); an unknown one gives all bits set.
    return dcFrom(hdc) ? 0 : static_cast<UINT>(-1);
}

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, PALETTEENTRY* out) {
    auto* pal = System::current().handles().find<Palette>(hpal, ObjKind::Palette);
    if (!pal) return 0;
    // A null buffer returns the total number of entries.
    if (!out) return static_cast<UINT>(pal->entries.size());
    UINT done = 0;
    // Copying stops at the end of the table. Example: 256 entries, start 250 and count 10 copy 6.
    // A start past the end copies nothing and returns 0.
    for (UINT i = start; i < pal->entries.size() && done < count; ++i)
        out[done++] = pal->entries[i];
    return done;
}

} // namespace plat
