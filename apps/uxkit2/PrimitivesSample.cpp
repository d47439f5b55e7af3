#include "PrimitivesSample.h"

#include "framework/modGDI.h"
#include "framework/pcmDottedGDI.h"
#include "user/UserDraw.h"

namespace uxkit2tool {

namespace {

using namespace uxkit2;

constexpr plat::OLE_COLOR Sys(int index) {
    return 0x80000000u | static_cast<plat::OLE_COLOR>(index);
}

const plat::OLE_COLOR kFace = Sys(plat::COLOR_BTNFACE);
const plat::OLE_COLOR kHighlight = Sys(plat::COLOR_3DHIGHLIGHT);
const plat::OLE_COLOR kLight = Sys(plat::COLOR_3DLIGHT);
const plat::OLE_COLOR kShadow = Sys(plat::COLOR_3DSHADOW);
const plat::OLE_COLOR kDkShadow = Sys(plat::COLOR_3DDKSHADOW);

void Borders(plat::HDC hdc) {
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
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
    Draw3DBox(hdc, 84, 100, 60, 30, kShadow, kHighlight, Sys(plat::COLOR_WINDOW));
    DrawBoxOutline(hdc, 156, 100, 60, 30, Sys(plat::COLOR_WINDOWFRAME), Sys(plat::COLOR_INFOBK));
    pcmDottedGDI dotted;
    dotted.Rectangle(hdc, 228, 100, 84, 30, 1, plat::PATCOPY, false, kFace, kShadow);
    for (int i = 0; i < 6; ++i)
        DrawLine(hdc, 12 + i * 10, 142, 60 + i * 10, 180, plat::RGB(40 * i, 0, 200 - 30 * i));
}

void Edges(plat::HDC hdc) {
    const plat::UINT edges[] = {plat::EDGE_RAISED, plat::EDGE_SUNKEN,     plat::EDGE_ETCHED,
                                plat::EDGE_BUMP,   plat::BDR_RAISEDINNER, plat::BDR_SUNKENOUTER};
    for (int i = 0; i < 6; ++i) {
        plat::RECT r = plat::MakeRect(360 + (i % 3) * 90, 64 + (i / 3) * 46, 80, 36);
        plat::DrawEdge(hdc, &r, edges[i], plat::BF_RECT | plat::BF_MIDDLE);
    }
    plat::RECT focus = plat::MakeRect(84, 142, 228, 38);
    plat::DrawFocusRect(hdc, &focus);
}

void ControlBorders(plat::HDC hdc) {
    // Whole-control borders are drawn at the origin of their own surface, as a control draws them.
    plat::HDC scratch = plat::CreateCompatibleDC(hdc);
    plat::HBITMAP bits = plat::CreateCompatibleBitmap(hdc, 92, 48);
    plat::HGDIOBJ old = plat::SelectObject(scratch, bits);
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
        FillSolid(scratch, 0, 0, 92, 48, kFace);
        DrawControlBorder(scratch, style, 92, 48, kFace, kHighlight, kLight, kShadow, kDkShadow,
                          style == tbbsRaised ? 1 : 0, style != tbbsNone, 0);
        plat::BitBlt(hdc, 12 + style * 104, 196, 92, 48, scratch, 0, 0, plat::SRCCOPY);
    }
    plat::SelectObject(scratch, old);
    plat::DeleteObject(bits);
    plat::DeleteDC(scratch);
}

} // namespace

void PaintPrimitivesSample(plat::HDC hdc) {
    FillSolid(hdc, 0, 0, kSampleWidth, kSampleHeight, kFace);
    Borders(hdc);
    Gradients(hdc);
    Boxes(hdc);
    Edges(hdc);
    ControlBorders(hdc);
}

} // namespace uxkit2tool
