// The progress bar's picture: a background (colour and tiled picture), the border with the inner
// outline, the bar (blocks, a smooth band or a tiled picture, horizontal or vertical) and the caption
// with its placeholders.
//
// Setting a progress bar's value is an application's tight loop, so the picture is prepared in two
// layers: the frame (background, background picture, border, inner outline) and the same frame with the
// complete bar (every block, the whole band or the whole tiled bar picture) drawn into the inner area. A
// bar of any value is the first part of the complete one, so a paint copies the full layer up to the
// bar's end and the frame after it, and writes the caption: two copies and one line of text, no object
// made and nothing allocated. The border and the outline cover every pixel outside the inner area, so a
// bar cut to the inner area leaves exactly the pixels a bar drawn first and covered by the border would.
// The layers are prepared again when the look, the size, the mode or a translated colour changes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "uxkit2/controls/HeaderPainting.h"
#include "uxkit2/core/Types.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/painting/pcmPainting.h"

namespace uxkit2 {

enum CCPBScrollStyleConstants : int32_t {
    pbssStandard = 0, // separate blocks
    pbssSmooth = 1,   // one band
};

// Everything the picture depends on but the value, with the settings of a new progress bar.
// The caption's colour (ForeColor) defaults to the caption text colour, not the window text.
struct ProgressBarLook : ColourRoles {
    ProgressBarLook() { ForeColor = 0x80000009; }

    int32_t Min = 0;
    int32_t Max = 100;
    int32_t Scrolling = pbssStandard;
    int32_t Orientation = ccoHorizontal;
    int32_t Alignment = kAlignCentre;
    int32_t BackStyle = ccbsOpaque;
    int32_t BorderStyle = tbbsInset;
    std::string Caption = "~P%";
    uint32_t BarColor = 0x8000000D;
    plat::PicturePtr Picture;    // tiled as the background; only bitmaps tile
    plat::PicturePtr BarPicture; // tiled as the bar instead of BarColor when set
};

// The caption with its placeholders replaced (letter case ignored, every occurrence) into `out`, whose
// storage is reused. Run mode: "~V" the shown value, "~M" Min, "~X" Max, "~P" the whole percentage;
// design mode: "(Val)", "(Min)", "(Max)" and "(Per)".
void FormatProgressCaption(std::string& out, std::string_view caption, bool runMode, int32_t value,
                           int32_t min, int32_t max, int64_t percent);

class ProgressBarPainter {
  public:
    explicit ProgressBarPainter(pcmPainting& pictures) : pictures_(pictures) {}
    ~ProgressBarPainter() { Release(); }
    ProgressBarPainter(const ProgressBarPainter&) = delete;
    ProgressBarPainter& operator=(const ProgressBarPainter&) = delete;

    // The next paint prepares the layers again, even if nothing it compares changed (a complete
    // repaint).
    void Invalidate() { ready_ = false; }
    // Lets go of the layers (the next paint makes them again).
    void Release();

    // Paints the whole W x H picture of the value into target, writing the caption in the font and
    // text colour settings of target (the text colour becomes ForeColor). The value shown is `value`,
    // except in design mode, where a value at Min shows a full bar. A value outside Min..Max draws the
    // bar empty or full. Draws nothing at all and returns false when Max equals Min or there is no
    // area.
    bool Paint(plat::HDC target, int W, int H, const ProgressBarLook& look, int32_t value, bool runMode);

    // The caption as last written (placeholders replaced); empty when none was.
    const std::string& CaptionText() const { return caption_; }

  private:
    // A memory context with a bitmap of the target's format.
    struct Layer {
        plat::MemoryDC image;
        int w = 0, h = 0;
        plat::HDC dc() const { return image.dc(); }
        bool Make(plat::HDC like, int width, int height);
        void Release();
    };
    // What the prepared layers were made from. The colours are translated, so that a change of the
    // system colours shows here even where no message tells of it.
    struct Key {
        plat::COLORREF back, bar, highlight, highlightDk, shadow, shadowDk;
        const plat::Picture* picture;
        const plat::Picture* barPicture;
        int32_t borderStyle, orientation, scrolling;
        int W, H;
        bool runMode;
        bool operator==(const Key&) const = default;
    };
    // The bar's shape along its length (x, or y when vertical).
    struct Bar {
        bool vertical = false;
        bool band = false;  // one band (smooth or pictured) rather than blocks
        int border = 0;     // the border width: where the bar starts
        int extent = 0;     // the surface's length
        int64_t span = 0;   // band: its length when full
        int64_t length = 0; // blocks: each one's length (they are one pixel apart)
        int64_t blocks = 0; // blocks: how many a full bar has
    };

    static Key KeyOf(const ProgressBarLook& look, int W, int H, bool runMode);
    void Prepare(plat::HDC target, const ProgressBarLook& look, const Key& key);
    // Draws the complete bar into the full layer (a copy of the frame); false when there is no bar to
    // draw (a colour that names none, a bar picture that is not a bitmap, no inner area).
    bool PaintFullBar(const ProgressBarLook& look, const Key& key, const plat::RECT& inner);
    // Where the bar of done / whole (0 <= done <= whole, whole > 0) ends along its length, exclusive.
    int64_t BarEnd(int64_t done, int64_t whole) const;
    void PaintCaption(plat::HDC target, int W, int H, const ProgressBarLook& look, int32_t shown,
                      bool runMode, int64_t percent);

    pcmPainting& pictures_;
    Layer frame_; // background, background picture, border and inner outline
    Layer full_;  // the frame with the complete bar drawn into the inner area
    Bar bar_;
    Key key_{};
    bool drawsBar_ = false;
    bool ready_ = false;
    std::string caption_;
};

} // namespace uxkit2
