// The header's picture: a caption line, a separator, a gradient band or a bar pattern, horizontal or
// vertical, with an optional border, painted into any device context from the header's settings.
//
// The control paints its persistent surface with it; tests paint a plain memory context.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/framework/ColourRoles.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/painting/clsLogFont.h"

namespace uxkit2 {

enum CCHStyleConstants : int {
    cchsNone = 0,
    cchsSeparator = 1,
    cchsGradient = 2,
    cchsBars = 3,
};

// Caption alignment of the header (and the progress bar): a plain three-value one.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignRight = 1;
constexpr int32_t kAlignCentre = 2;

// Everything the picture depends on, with the settings of a new header.
struct HeaderLook : ColourRoles {
    std::string Caption;
    int32_t Style = cchsSeparator;
    int32_t Orientation = ccoHorizontal;
    int32_t Alignment = kAlignLeft;
    int16_t Margin = 6;
    int32_t BackStyle = ccbsOpaque;
    int32_t BorderStyle = tbbsNone;
    uint32_t GradientStartColor = 0x80000010;
    uint32_t GradientEndColor = 0x80000014;
    bool Enabled = true;
};

// Whether the finished picture covers the container: an opaque back style, or the gradient, which
// covers everything anyway. Otherwise every BackColor pixel lets the container show through.
bool HeaderIsOpaque(const HeaderLook& look);

// Width and height of a text in the control's font; the default measures one line in the DC's font.
using TextMeasure = std::function<plat::SIZE(const std::string& text)>;

// Paints the whole W x H picture into hdc. Horizontal text uses the font selected into hdc; a vertical
// caption is written upwards with a copy of `font` turned by 90 degrees, kept in `rotated` (made on
// first need) and selected into hdc only while the text is written. runMode false shows a header
// without border as a dotted outline, as the designer does. Draws nothing that it cannot: a colour
// that does not translate, a font that cannot be made, a text that cannot be measured.
void PaintHeader(plat::HDC hdc, int W, int H, const HeaderLook& look, bool runMode,
                 const std::shared_ptr<plat::host::StdFont>& font, std::unique_ptr<clsLogFont>& rotated,
                 const TextMeasure& measure = {});

} // namespace uxkit2
