// The toolbar's pictures of its buttons: one button at its laid-out rectangle, in one of its states
// (normal, hot, pushed, checked, disabled, ghosted), in the standard (3D) or flat appearance, and
// the grooves between wrapped rows and between buttons. Layout (rkxToolbar) decides where each button
// goes; these routines only draw, into any device context.
//
// A drop-down button is its main part and an arrow part of the last kArrowPartWidth pixels. Image and
// caption stay inside the main part.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/framework/ColourRoles.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/painting/clsLogFont.h"
#include "uxkit2/painting/pcmPainting.h"
#include "uxkit2/toolbar/Button.h"

namespace uxkit2 {

enum CCTBStyleConstants : int32_t {
    tbsAutoSize = 0,
    tbsFixed = 1,
};

enum CCTBCaptionAlignmentConstants : int32_t {
    tbcaCaptionOnTop = 0,
    tbcaCaptionOnBottom = 1,
    tbcaCaptionOnLeft = 2,
    tbcaCaptionOnRight = 3,
};

constexpr int kArrowPartWidth = 11;

// Everything the pictures depend on that the toolbar's properties set, with a new toolbar's values.
struct ToolbarLook : ColourRoles {
    uint32_t HotTrackingColor = kDefaultHotTrackingColor;
    int32_t BorderStyle = tbbsRaised;
    int32_t Appearance = ccaStandard;
    int16_t Margin = 1;
    int16_t Gap = 0;
    bool GapSeparators = false;
    int16_t ButtonSize = 0;
    int32_t Style = tbsAutoSize;
    int16_t FixedSize = 0;
    int32_t CaptionAlignment = tbcaCaptionOnRight;
    bool Wrappable = true;
    bool CheckDither = true;
    bool SolidChecked = false;
    bool BoldOnChecked = false;
    bool HotTracking = false;
};

class rkxImageList;

// The image list the buttons draw from, looked up once per repaint rather than once per button: the
// library's own list is asked directly for its keys and its platform list; any other list is reached
// late-bound, as modImageLists does.
struct ButtonImages {
    plat::host::ObjectRef list;
    const rkxImageList* own = nullptr;
    plat::HANDLE handle = 0; // of the library's own list
    // The size of the list's images; false (and 0 x 0) when it cannot be had.
    bool sized = false;
    int width = 0, height = 0;

    void Resolve(const plat::host::ObjectRef& imageList);
    // The 1-based image number a picture reference names, 0 for none; never raises.
    int32_t IndexOf(const plat::host::Variant& picture) const;
    // Draws image n (1-based), as DrawListImage does.
    void Draw(plat::HDC hdc, int n, int x, int y, bool enabled, bool ghosted, plat::OLE_COLOR ghostColour,
              bool runMode) const;
};

// The drop-down arrow as the transparent painting leaves it on a button's face, enabled and disabled,
// kept for the face colour and the system colours it was made in: painting the arrow makes several
// work pictures each time, copying it makes none.
class ArrowPatches {
  public:
    // Copies the arrow to (x, y) over a face of the colour, when the patch lies wholly within `face`
    // (where nothing but the face colour is under it); false when the arrow is to be painted directly.
    bool Copy(plat::HDC hdc, const plat::Picture* arrow, pcmPainting* painter, plat::COLORREF faceColour,
              bool enabled, int x, int y, const plat::RECT& face);

  private:
    struct Patch {
        plat::MemoryDC dc;
        plat::COLORREF face = plat::CLR_INVALID, highlight = 0, shadow = 0;
        const plat::Picture* arrow = nullptr;
    };
    Patch patches_[2]; // disabled, enabled
};

// Width and height of a text in the font currently selected for captions.
using CaptionMeasure = std::function<plat::SIZE(const std::string& text)>;

// What a button's picture needs besides the look and the button.
struct ButtonCanvas {
    plat::HDC hdc = 0;
    bool vertical = false;
    bool enabled = true; // the toolbar's own state
    bool runMode = true;
    bool dropDownPressed = false;
    const ButtonImages* images = nullptr;
    const plat::Picture* arrow = nullptr;
    // Copies of the arrow, when the toolbar keeps them.
    ArrowPatches* arrows = nullptr;
    // A brush of the look's back colour that the toolbar keeps; 0 fills with a brush made each time.
    plat::HBRUSH face = 0;
    pcmPainting* painter = nullptr;
    pcmDottedGDI* dotted = nullptr;
    // The caption font; made bold for the paint of a checked button when BoldOnChecked.
    std::shared_ptr<plat::host::StdFont> font;
    // The font turned by 90 degrees for vertical captions, made on first need.
    std::unique_ptr<clsLogFont>* verticalFont = nullptr;
    CaptionMeasure measure;
};

// Paints one button at its rectangle. Nothing for an invisible button, a placeholder or a button of
// no width.
void PaintToolbarButton(const ButtonCanvas& canvas, const ToolbarLook& look, const Button& button,
                        bool pushed, bool hovered);

// The caption without its access-key marks: a single "&" goes, a doubled "&&" stays as one "&".
std::string StripAccessKeyMarks(const std::string& text);
// Whether the caption marks an access key: an "&" not followed by another "&".
bool HasAccessKeyMark(const std::string& text);

// Whether a picture reference names no image: 0, "0", "" or Empty.
bool IsNoPicture(const plat::host::Variant& picture);

} // namespace uxkit2
