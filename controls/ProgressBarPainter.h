// The progress bar's picture: a background (colour and tiled picture), the border with the inner
// outline, the bar (blocks, a smooth band or a tiled picture, horizontal or vertical) and the caption
// with its placeholders.
//
// Setting a progress bar's value is an application's tight loop, so the picture is made in two parts.
// Everything that does not depend on the value (background, background picture, border, inner outline,
// the bar's brush and the bar picture tiled over the whole bar area) is prepared once in layers of its
// own. A paint then copies the prepared frame, puts the bar into the inner area and writes the caption:
// one copy, a few fills, one line of text, no object made and nothing allocated. The border and the
// outline cover every pixel outside the inner area, so a bar cut to the inner area leaves exactly the
// pixels a bar drawn first and covered by the border would.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/HeaderPainting.h"
#include "core/Types.h"
#include "framework/modGDI.h"
#include "gdi/Picture.h"
#include "painting/pcmPainting.h"

namespace uxkit2 {

enum CCPBScrollStyleConstants : int32_t {
    pbssStandard = 0, // separate blocks
    pbssSmooth = 1,   // one band
};

// Everything the picture depends on but the value, with the settings of a new progress bar.
struct ProgressBarLook {
    int32_t Min = 0;
    int32_t Max = 100;
    int32_t Scrolling = pbssStandard;
    int32_t Orientation = ccoHorizontal;
    int32_t Alignment = kAlignCentre;
    int32_t BackStyle = ccbsOpaque;
    int32_t BorderStyle = tbbsInset;
    std::string Caption = "~P%";
    uint32_t BarColor = 0x8000000D;
    uint32_t BackColor = 0x8000000F;
    uint32_t ForeColor = 0x80000009;
    uint32_t HighlightColor = 0x80000014;
    uint32_t HighlightDkColor = 0x80000016;
    uint32_t ShadowColor = 0x80000010;
    uint32_t ShadowDkColor = 0x80000015;
    plat::PicturePtr Picture;    // tiled as the background; only bitmaps tile
    plat::PicturePtr BarPicture; // tiled as the bar instead of BarColor when set
};

// The caption with its placeholders replaced (letter case ignored, every occurrence) into `out`, whose
// storage is reused. Run mode: "~V" the shown value, "~M" Min, "~X" Max, "~P" the whole percentage;
// design mode: "(Val)", "(Min)", "(Max)" and "(Per)".
void FormatProgressCaption(std::string& out, std::string_view caption, bool runMode, int32_t value,
                           int32_t min, int32_t max, int32_t percent);

class ProgressBarPainter {
  public:
    explicit ProgressBarPainter(pcmPainting& pictures) : pictures_(pictures) {}
    ~ProgressBarPainter() { Release(); }
    ProgressBarPainter(const ProgressBarPainter&) = delete;
    ProgressBarPainter& operator=(const ProgressBarPainter&) = delete;

    // The look changed in a way the colours and the size do not show (a picture, a style): the next
    // paint prepares the layers again.
    void Invalidate() { ready_ = false; }
    // Lets go of the layers and the brush (the next paint makes them again).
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
        plat::HDC dc = 0;
        plat::HBITMAP bitmap = 0;
        plat::HGDIOBJ old = 0;
        int w = 0, h = 0;
        bool Make(plat::HDC like, int width, int height);
        void Release();
    };
    // The translated colours the prepared layers were made with; a system colour change shows here.
    struct Colours {
        plat::COLORREF back, bar, highlight, highlightDk, shadow, shadowDk;
        bool operator==(const Colours&) const = default;
    };

    static Colours Translate(const ProgressBarLook& look);
    void Prepare(plat::HDC target, int W, int H, const ProgressBarLook& look, bool runMode,
                 const Colours& colours);
    void PaintBar(plat::HDC target, int W, int H, const ProgressBarLook& look, int64_t done,
                  int64_t whole) const;
    void FillInner(plat::HDC target, plat::RECT box) const;
    void PaintCaption(plat::HDC target, int W, int H, const ProgressBarLook& look, int32_t shown,
                      bool runMode, int32_t percent);

    pcmPainting& pictures_;
    Layer frame_;    // background, background picture, border and inner outline
    Layer barLayer_; // the bar picture tiled from the bar's origin over the whole bar area
    plat::HBRUSH barBrush_ = 0;
    enum class BarFill { None, Colour, Picture } fill_ = BarFill::None;
    plat::RECT inner_{}; // inside the outline: the only place the bar shows
    bool ready_ = false;
    bool runMode_ = true;
    Colours colours_{};
    std::string caption_;
};

} // namespace uxkit2
