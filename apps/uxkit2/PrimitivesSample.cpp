/*
 * Paints a fixed sheet of the drawing layer's primitives onto one DC, each section at hard-coded
 * coordinates. The sections are border styles, gradients, 3-D boxes, edges, whole-control borders,
 * text, rotated captions, frame controls and picture painting. PaintPrimitivesSample fills the
 * background and then calls each section in a fixed order. Later sections draw over earlier ones
 * where they share space: Labels writes into the Borders cells and over the Boxes area. Colours
 * are mostly system-colour references made by Sys; DrawGradient gets them through TranslateColour.
 * Fonts and scratch surfaces live in scope objects released when each section returns.
 */
#include "PrimitivesSample.h"

#include "uxkit2/framework/modGDI.h"
#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/painting/pcmPainting.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2tool {

namespace {

using namespace uxkit2;

// A system-colour reference sets the high bit over the colour index, so the value names a palette
// entry rather than an RGB colour.
constexpr plat::OLE_COLOR Sys(int index) {
    return 0x80000000u | static_cast<plat::OLE_COLOR>(index);
}

// These are the five colours of the classic 3-D look, in the order DrawBorderRect and
// DrawControlBorder take them.
const plat::OLE_COLOR kFace = Sys(plat::COLOR_BTNFACE);
const plat::OLE_COLOR kHighlight = Sys(plat::COLOR_3DHIGHLIGHT);
const plat::OLE_COLOR kLight = Sys(plat::COLOR_3DLIGHT);
const plat::OLE_COLOR kShadow = Sys(plat::COLOR_3DSHADOW);
const plat::OLE_COLOR kDkShadow = Sys(plat::COLOR_3DDKSHADOW);

void Borders(plat::HDC hdc) {
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
        // Each style gets a 92-pixel cell on a 104-pixel pitch: style 0 at x 12, style 1 at 116,
        // and so on up to style 5 at 532.
        const int x = 12 + style * 104;
        DrawBorderRect(hdc, x, 12, 92, 40, style, kFace, kHighlight, kLight, kShadow, kDkShadow);
    }
}

void Gradients(plat::HDC hdc) {
    DrawGradient(hdc, 12, 64, 300, 24, TranslateColour(Sys(plat::COLOR_ACTIVECAPTION)),
                 TranslateColour(Sys(plat::COLOR_GRADIENTACTIVECAPTION)), false);
    DrawGradient(hdc, 324, 64, 24, 120, plat::RGB(0, 0, 0), plat::RGB(255, 255, 255), true);
}

void Boxes(plat::HDC hdc) {
    Draw3DBox(hdc, 12, 100, 60, 30, kHighlight, kShadow, kFace);
    // This box has the first two colours of the previous one swapped, and it is filled with the
    // window colour instead of the face colour.
    Draw3DBox(hdc, 84, 100, 60, 30, kShadow, kHighlight, Sys(plat::COLOR_WINDOW));
    DrawBoxOutline(hdc, 156, 100, 60, 30, Sys(plat::COLOR_WINDOWFRAME), Sys(plat::COLOR_INFOBK));
    pcmDottedGDI dotted;
    dotted.Rectangle(hdc, 228, 100, 84, 30, 1, plat::PATCOPY, false, kFace, kShadow);
    // Six lines step 10 pixels right. Red rises by 40 and blue falls by 30 each step, from RGB(0,
    // 0, 200) at i 0 to RGB(200, 0, 50) at i 5.
    for (int i = 0; i < 6; ++i)
        DrawLine(hdc, 12 + i * 10, 142, 60 + i * 10, 180, plat::RGB(40 * i, 0, 200 - 30 * i));
}

void Edges(plat::HDC hdc) {
    // The six edge kinds go three to a row on a 90 by 46 pitch: i 0 to 2 at y 64 and i 3 to 5 at y
    // 110. BF_MIDDLE also fills each interior.
    const plat::UINT edges[] = {plat::EDGE_RAISED, plat::EDGE_SUNKEN,     plat::EDGE_ETCHED,
                                plat::EDGE_BUMP,   plat::BDR_RAISEDINNER, plat::BDR_SUNKENOUTER};
    for (int i = 0; i < 6; ++i) {
        plat::RECT r = plat::MakeRect(360 + (i % 3) * 90, 64 + (i / 3) * 46, 80, 36);
        plat::DrawEdge(hdc, &r, edges[i], plat::BF_RECT | plat::BF_MIDDLE);
    }
    // This rectangle surrounds the word-wrapped text Labels later draws at 90,145.
    plat::RECT focus = plat::MakeRect(84, 142, 228, 38);
    plat::DrawFocusRect(hdc, &focus);
}

void ControlBorders(plat::HDC hdc) {
    // Whole-control borders are drawn at the origin of their own surface, as a control draws them.
    const plat::MemoryDC surface(hdc, 92, 48);
    const plat::HDC scratch = surface.dc();
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
        FillSolid(scratch, 0, 0, 92, 48, kFace);
        DrawControlBorder(scratch, style, 92, 48, kFace, kHighlight, kLight, kShadow, kDkShadow,
                          style == tbbsRaised ? 1 : 0, style != tbbsNone, 0);
        // Each finished border is copied to its column in the row at y 196, on the same 104-pixel
        // pitch as Borders.
        plat::BitBlt(hdc, 12 + style * 104, 196, 92, 48, scratch, 0, 0, plat::SRCCOPY);
    }
}

// A font selected for a scope: created from a face, a point size and an angle, released at the end.
class FontScope {
  public:
    // The height converts points to pixels, rounded by adding half of 72, then negated: at 96
    // pixels per inch, 8 points gives -(768 + 36) / 72 = -11. Escapement and orientation both take
    // the angle in tenths of a degree. The weight is 700 for bold and 400 otherwise.
    FontScope(plat::HDC hdc, const char* face, int points, int escapement = 0, bool bold = false)
        : font_(plat::CreateFont(-(points * plat::GetDeviceCaps(hdc, plat::LOGPIXELSY) + 36) / 72, 0,
                                 escapement, escapement, bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0, face)),
          selected_(hdc, font_.get()) {}

  private:
    // Member order matters: font_ is built first, so it already exists when the initialiser list
    // hands it to selected_.
    plat::GdiObject font_;
    plat::ScopedSelect selected_; // ends before font_ is deleted
};

void Labels(plat::HDC hdc) {
    // All labels use 8-point Tahoma, which is deselected and deleted when Labels returns.
    FontScope font(hdc, "Tahoma", 8);
    plat::SetBkMode(hdc, plat::TRANSPARENT);
    plat::SetTextColor(hdc, plat::GetSysColor(plat::COLOR_BTNTEXT));
    const char* names[] = {"None", "Raised", "Inset", "Raised double", "Inset double", "Etched"};
    // names is indexed by style, so this loop needs the styles from tbbsNone to tbbsEtched to run
    // 0 through 5. Each label is centred in the matching Borders cell.
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
        plat::RECT r = plat::MakeRect(12 + style * 104, 12, 92, 40);
        plat::DrawText(hdc, names[style], -1, &r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    plat::RECT text = plat::MakeRect(90, 145, 216, 32);
    // DT_NOPREFIX is not given, so the leading '&' underlines the W instead of being drawn.
    plat::DrawText(hdc,
                   "&Word-wrapped text with an access key, cut with an ellipsis when it runs out of room", -1,
                   &text, plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS);
    plat::RECT single = plat::MakeRect(12, 260, 300, 16);
    plat::DrawText(hdc,
                   "DT_END_ELLIPSIS on a single line far too long for its rectangle of three hundred pixels",
                   -1, &single, plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
    const plat::GdiObject grey(plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_GRAYTEXT)));
    // With no output function, the text itself travels through the data argument, cast to an
    // integer. It is drawn greyed with the brush in a 200 x 16 box at 12,282.
    plat::GrayString(hdc, grey.get(), nullptr, reinterpret_cast<intptr_t>("Grayed & not a prefix"), -1, 12,
                     282, 200, 16);
}

void RotatedCaptions(plat::HDC hdc) {
    plat::SetBkMode(hdc, plat::TRANSPARENT);
    plat::SetTextColor(hdc, plat::GetSysColor(plat::COLOR_BTNTEXT));
    {
        // This 9-point bold Arial is turned 90 degrees (900 tenths). It has its own block so it is
        // deselected and deleted before the next font is made.
        FontScope up(hdc, "Arial", 9, 900, true);
        // 16 is the character count of the string, given explicitly instead of relying on a
        // terminator; "30 degrees" below is likewise 10.
        plat::TextOut(hdc, 604, 348, "Vertical caption", 16);
    }
    // This font stays selected until RotatedCaptions returns.
    FontScope slanted(hdc, "Tahoma", 10, 300);
    plat::TextOut(hdc, 460, 340, "30 degrees", 10);
}

void FrameControls(plat::HDC hdc) {
    struct Item {
        plat::UINT type, state;
    } items[] = {
        {plat::DFC_CAPTION, plat::DFCS_CAPTIONCLOSE},
        {plat::DFC_CAPTION, plat::DFCS_CAPTIONMIN},
        {plat::DFC_CAPTION, plat::DFCS_CAPTIONMAX},
        {plat::DFC_CAPTION, plat::DFCS_CAPTIONRESTORE},
        {plat::DFC_CAPTION, plat::DFCS_CAPTIONHELP},
        {plat::DFC_SCROLL, plat::DFCS_SCROLLUP},
        {plat::DFC_SCROLL, plat::DFCS_SCROLLDOWN | plat::DFCS_PUSHED},
        {plat::DFC_SCROLL, plat::DFCS_SCROLLLEFT | plat::DFCS_INACTIVE},
        {plat::DFC_SCROLL, plat::DFCS_SCROLLRIGHT},
        {plat::DFC_SCROLL, plat::DFCS_SCROLLSIZEGRIP},
        {plat::DFC_BUTTON, plat::DFCS_BUTTONCHECK | plat::DFCS_CHECKED},
        {plat::DFC_BUTTON, plat::DFCS_BUTTONCHECK | plat::DFCS_INACTIVE},
        {plat::DFC_BUTTON, plat::DFCS_BUTTONRADIO | plat::DFCS_CHECKED},
        {plat::DFC_BUTTON, plat::DFCS_BUTTONPUSH | plat::DFCS_PUSHED},
        {plat::DFC_MENU, plat::DFCS_MENUCHECK},
        {plat::DFC_MENU, plat::DFCS_MENUBULLET},
        {plat::DFC_MENU, plat::DFCS_MENUARROW},
    };
    // The glyphs sit in one row at y 160, 16 pixels square on an 18-pixel pitch starting at x 360.
    int x = 360;
    for (const Item& item : items) {
        plat::RECT r = plat::MakeRect(x, 160, 16, 16);
        plat::DrawFrameControl(hdc, &r, item.type, item.state);
        x += 16 + 2;
    }
}

// A 16 x 16 document glyph on a magenta key colour, as toolbar bitmaps are drawn.
plat::PicturePtr SampleGlyph(plat::HDC like) {
    // The glyph is drawn on a 16 x 16 scratch surface filled with magenta, the colour Pictures
    // passes as its key.
    plat::MemoryDC glyph(like, 16, 16);
    const plat::HDC dc = glyph.dc();
    FillSolid(dc, 0, 0, 16, 16, plat::RGB(255, 0, 255));
    DrawBoxOutline(dc, 3, 1, 10, 14, plat::RGB(0, 0, 0), plat::RGB(255, 255, 255));
    for (int y = 4; y < 12; y += 2)
        DrawLine(dc, 5, y, 11, -1, plat::RGB(0, 0, 160));
    FillSolid(dc, 9, 9, 5, 5, plat::RGB(200, 30, 30));
    // The picture owns the bitmap from here.
    return plat::Picture::FromBitmap(glyph.TakeBitmap().release());
}

void Pictures(plat::HDC hdc) {
    const plat::PicturePtr glyph = SampleGlyph(hdc);
    pcmPainting painter;
    // This is the same magenta as the glyph's background; it goes as the key to the transparent
    // and disabled painters.
    const plat::OLE_COLOR key = plat::RGB(255, 0, 255);
    // Four copies sit 24 pixels apart at y 300: plain, keyed, disabled, and dithered with the
    // highlight colour.
    painter.PaintStandardPicture(hdc, glyph.get(), 360, 300, 16, 16);
    painter.PaintTransparentPicture(hdc, glyph.get(), 384, 300, 16, 16, 0, 0, key);
    painter.PaintDisabledPicture(hdc, glyph.get(), 408, 300, 16, 16, 0, 0, key);
    painter.PaintDitheredPicture(hdc, glyph.get(), 432, 300, 16, 16, Sys(plat::COLOR_HIGHLIGHT));
    // The 16 x 16 glyph is tiled over 120 x 24 pixels at 360,264, which is seven and a half glyphs
    // across and one and a half down.
    painter.TileBitmapToDC(hdc, glyph.get(), 0, 0, 16, 16, 360, 264, 120, 24);
}

} // namespace

void PaintPrimitivesSample(plat::HDC hdc) {
    // The whole sheet is filled with the face colour first, so pixels no section touches show the
    // background.
    FillSolid(hdc, 0, 0, kSampleWidth, kSampleHeight, kFace);
    Borders(hdc);
    Gradients(hdc);
    Boxes(hdc);
    Edges(hdc);
    ControlBorders(hdc);
    Labels(hdc);
    RotatedCaptions(hdc);
    FrameControls(hdc);
    Pictures(hdc);
}

} // namespace uxkit2tool
