// The container: holds other controls (real children of its window) inside a frame with a caption in
// one of five styles, on an opaque, transparent or partly transparent background.
//
// Transparency works through the host surface's mask colour: whatever is drawn in the key colour
// (light magenta, or light green when the body itself is magenta) lets the form show through. The
// inner client rectangle is published in twips after every repaint.
#pragma once
#include <cstdint>
#include <string>

#include "core/Types.h"
#include "framework/ControlBase.h"
#include "framework/modGDI.h"
#include "host/TypeLibrary.h"

namespace uxkit2 {

enum CCCCaptionStyleConstants : int32_t {
    accsNone = 0,
    accsAbove = 1,
    accsFrame = 2,
    accsFlat = 3,
    accsHeader = 4,
};

enum CCBackStyleExConstants : int32_t {
    ccbsxTransparent = 0,
    ccbsxOpaque = 1,
    ccbsxPartial = 2,
};

class rkxContainer : public ControlBase {
  public:
    rkxContainer() = default;
    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override { Refresh(); }
    void Resize() override;
    void Terminate() override;
    void HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

    void Refresh() override;
    void ForceResize() { Resize(); }
    void About();

    // ---- properties ----
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    CCCCaptionStyleConstants CaptionStyle() const { return captionStyle_; }
    void SetCaptionStyle(CCCCaptionStyleConstants style);
    int32_t CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(int32_t alignment);
    CCBackStyleExConstants BackStyle() const { return backStyle_; }
    void SetBackStyle(CCBackStyleExConstants style);
    int32_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int32_t style);
    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t colour);
    uint32_t HeaderBackColor() const { return headerBackColor_; }
    void SetHeaderBackColor(uint32_t colour);
    uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t colour);
    uint32_t HighlightColor() const { return highlight_; }
    void SetHighlightColor(uint32_t colour);
    uint32_t HighlightDkColor() const { return highlightDk_; }
    void SetHighlightDkColor(uint32_t colour);
    uint32_t ShadowColor() const { return shadow_; }
    void SetShadowColor(uint32_t colour);
    uint32_t ShadowDkColor() const { return shadowDk_; }
    void SetShadowDkColor(uint32_t colour);
    bool ExtendedDisable() const { return extendedDisable_; }
    void SetExtendedDisable(bool value);
    // Sets the surface's state, repaints, and with ExtendedDisable passes the value on to every
    // contained control that accepts it.
    void SetEnabled(bool enabled);

    // The inner rectangle as of the last repaint, in twips.
    float ClientLeft() const { return clientLeft_; }
    float ClientTop() const { return clientTop_; }
    float ClientWidth() const { return clientWidth_; }
    float ClientHeight() const { return clientHeight_; }

    // The colour that turns see-through: light magenta, or light green for a light magenta body.
    plat::COLORREF TransparencyKey() const;

  private:
    void Changed(const char* name, bool repaint = true);
    void PaintCaption(plat::HDC dc, int W, int th, int ft, int ct, int ci, int bw, plat::COLORREF key);
    void KeepContainedControls(plat::HDC dc);

    std::string caption_;
    CCCCaptionStyleConstants captionStyle_ = accsFrame;
    int32_t captionAlignment_ = 0;
    CCBackStyleExConstants backStyle_ = ccbsxOpaque;
    int32_t borderStyle_ = tbbsEtched;
    uint32_t backColor_ = kDefaultBackColor;
    uint32_t headerBackColor_ = kDefaultBackColor;
    uint32_t foreColor_ = kDefaultForeColor;
    uint32_t highlight_ = kDefaultHighlightColor;
    uint32_t highlightDk_ = kDefaultHighlightDkColor;
    uint32_t shadow_ = kDefaultShadowColor;
    uint32_t shadowDk_ = kDefaultShadowDkColor;
    bool extendedDisable_ = false;
    float clientLeft_ = 0, clientTop_ = 0, clientWidth_ = 0, clientHeight_ = 0;
};

} // namespace uxkit2
