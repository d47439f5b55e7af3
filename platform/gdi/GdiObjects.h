// The objects behind GDI handles, for the platform's own modules (text, user, backends). Library code
// uses the handle calls of Gdi.h only.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"

namespace plat::gdi {

// Pixels of colour bitmaps are COLORREF values (0x00BBGGRR). A 32-bit DIB written with an alpha channel
// keeps it in the top byte (0xAABBGGRR): GetDIBits gives it back, SRCCOPY carries it, image lists and
// icons blend with it; every other drawing operation writes 0 there. Monochrome bitmaps hold 0x000000 (0-bit)
// or 0xFFFFFF (1-bit) so that raster operations treat both formats alike. A one-bit DIB section holds
// colour-table indices (0 or 1) and reads through its table, which SetDIBColorTable may change.
constexpr uint32_t kMonoWhite = 0x00FFFFFF;
constexpr uint32_t kPixelMask = 0x00FFFFFF;

struct Bitmap : Object {
    Bitmap(int w, int h, int bpp);

    int width;
    int height;
    int bpp; // 1 or 32
    bool dibSection = false;
    std::vector<RGBQUAD> colorTable; // one-bit DIB sections only
    std::vector<uint32_t> px;
    HDC selectedInto = 0;

    bool mono() const { return bpp == 1; }
    uint32_t* row(int y) { return px.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return px.data() + static_cast<size_t>(y) * width; }
    // The colour a pixel shows (the table resolved for DIB sections; 0 / 0xFFFFFF for monochrome).
    COLORREF colourAt(int x, int y) const;
    COLORREF tableColour(uint32_t index) const;
    // The table index nearest to a colour (DIB sections).
    uint32_t nearestIndex(COLORREF c) const;
};

struct Pen : Object {
    Pen() : Object(ObjKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Brush : Object {
    Brush() : Object(ObjKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    bool monoPattern = false;              // pattern bits expand with the DC's text/background colours
    std::array<uint32_t, 64> pattern = {}; // 8 x 8, rows top to bottom
    int sysColorIndex = -1;                // brushes of GetSysColorBrush follow the colour table
};

struct Palette : Object {
    Palette() : Object(ObjKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct Region : Object {
    Region() : Object(ObjKind::Region) {}
    RECT rc;
};

// Icons and cursors keep their own copies of the two bitmaps' pixels.
struct Icon : Object {
    Icon() : Object(ObjKind::Icon) {}
    bool isIcon = true;
    int hotX = 0, hotY = 0;
    int width = 0, height = 0;     // of the image (the mask's height for a mask-only icon is halved)
    bool hasColour = false;        // false: monochrome icon, the mask holds AND over XOR
    bool hasAlpha = false;         // a colour pixel has a non-zero alpha byte: drawn blended
    std::vector<uint32_t> colour;  // width x height COLORREF
    std::vector<uint32_t> mask;    // width x height, 0 or 0xFFFFFF (AND mask; 1 = transparent)
    std::vector<uint32_t> xorMono; // mask-only icons: the XOR half
};

// A font as GDI sees it: its logical description, which GetObject gives back. The text layer, built on
// this one, derives the fonts it realises from it.
struct LogicalFont : Object {
    LogicalFont() : Object(ObjKind::Font) {}
    LOGFONT lf;
};

// The stock fonts (SYSTEM_FONT, DEFAULT_GUI_FONT, ...) are handed out by GDI but made by the text layer,
// which provides this interface to the system at start-up (System::provided).
class StockFontSource {
  public:
    virtual ~StockFontSource() = default;
    // The stock font for a GetStockObject index; 0 if the index names no font or none can be made.
    virtual HFONT StockFont(int index) = 0;
};

HFONT StockFont(int index);

struct DCState {
    HBITMAP bitmap = 0;
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HPALETTE palette = 0;
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
    UINT textAlign = 0;
    POINT position;
    POINT brushOrg;
    std::optional<RECT> clip; // logical coordinates
};

enum class DCType { Memory, Screen, Display, Window };

struct DC : Object {
    DC() : Object(ObjKind::DC) {}
    DCType type = DCType::Memory;
    DCState st;
    std::vector<DCState> saved;
    HWND hwnd = 0;
    // Window and screen contexts draw into a surface the window manager provides: the bitmap, the
    // device offset of the logical origin and the visible area in device coordinates.
    std::function<Bitmap*()> surfaceProvider;
    POINT origin;
    std::optional<RECT> visible;

    Bitmap* surface() const;
    bool targetMono() const;
    int bitsPerPixel() const;
    // Where drawing may reach, in device coordinates of the surface (empty when nothing can be drawn).
    RECT deviceClip() const;
    // A colour as the target stores it: monochrome targets take white for white and black otherwise.
    uint32_t toTarget(COLORREF c) const;
};

// The state every system keeps for GDI: stock objects, system colours and their brushes.
class GdiState {
  public:
    explicit GdiState(System& sys);
    System& sys;
    std::array<HGDIOBJ, 20> stock = {};
    std::array<COLORREF, 31> sysColours = {};
    std::array<bool, 31> sysKnown = {};
    std::array<HBRUSH, 31> sysBrushes = {};
    HBITMAP defaultBitmap = 0; // the 1 x 1 monochrome bitmap of a fresh memory DC
    HPALETTE defaultPalette = 0;
    // One-pixel solid pens shared by every drawing of the system, one per colour (see SharedSolidPen).
    std::vector<std::pair<COLORREF, HPEN>> sharedPens;
    // Called after the system colours change (the window manager broadcasts WM_SYSCOLORCHANGE).
    std::vector<std::function<void()>> sysColourListeners;
    // The window manager provides the screen's surface and the device contexts of windows.
    std::function<Bitmap*()> screenSurface;
    std::function<HDC(HWND)> windowDCFactory;
    int screenWidth = 1024;
    int screenHeight = 768;
    int logPixels = 96;
};

GdiState& state();
// A one-pixel solid pen of the colour, made once and shared by the whole system: borders drawn on
// every repaint select it instead of making and deleting a pen of their own each time. It is a stock
// object (DeleteObject leaves it alone). 0 once kMaxSharedPens colours are held: the caller then makes
// a pen of its own, so a drawing of many colours cannot make the cache grow without bound.
constexpr size_t kMaxSharedPens = 64;
HPEN SharedSolidPen(COLORREF colour);
DC* dcFrom(HDC hdc);
Bitmap* bitmapFrom(HBITMAP h);
Brush* brushFrom(HBRUSH h);
Pen* penFrom(HPEN h);
Icon* iconFrom(HICON h);

// The nearer of black and white for a monochrome surface when no DC colours decide.
uint32_t MonoNearest(COLORREF c);

// A pixel with straight alpha in its top byte (0xAABBGGRR) over an opaque colour.
inline COLORREF BlendOver(uint32_t src, COLORREF dst) {
    const uint32_t a = src >> 24, ia = 255 - a;
    auto ch = [&](int shift) {
        return ((((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * ia + 127) / 255) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

// Monochrome / colour conversion rules shared by every transfer.
inline uint32_t monoFromColour(COLORREF c, COLORREF bkColour) {
    return ((c & kPixelMask) == (bkColour & kPixelMask)) ? kMonoWhite : 0;
}
inline COLORREF colourFromMono(uint32_t bit, COLORREF textColour, COLORREF bkColour) {
    return bit ? (bkColour & kPixelMask) : (textColour & kPixelMask);
}

// Fills a device-space rectangle (already clipped by the caller or not: it is clipped here) of a
// DC's surface with a raster operation over the DC's selected brush or a given brush.
void PatternFill(DC& dc, const RECT& deviceRect, const Brush* brush, DWORD rop);
// Expands a brush into one 8-pixel pattern row as target pixels.
void BrushRow(const DC& dc, const Brush* brush, int deviceY, uint32_t out[8]);

} // namespace plat::gdi
