// The container: holds other controls (real children of its window) inside a frame with a caption in
// one of five styles, on an opaque, transparent or partly transparent background.
//
// Transparency works through the host surface's mask colour: whatever is drawn in the key colour
// (light magenta, or light green when the body itself is magenta) lets the form show through. The
// inner client rectangle is published in twips after every repaint.
#pragma once
#include <cstdint>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/host/TypeLibrary.h"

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

    // ---- properties (their rules: Properties()) ----
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { Properties().Set(*this, "Caption", std::move(caption)); }
    CCCCaptionStyleConstants CaptionStyle() const { return captionStyle_; }
    void SetCaptionStyle(CCCCaptionStyleConstants style) { Properties().Set(*this, "CaptionStyle", style); }
    int32_t CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(int32_t alignment) { Properties().Set(*this, "CaptionAlignment", alignment); }
    CCBackStyleExConstants BackStyle() const { return backStyle_; }
    void SetBackStyle(CCBackStyleExConstants style) { Properties().Set(*this, "BackStyle", style); }
    int32_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int32_t style) { Properties().Set(*this, "BorderStyle", style); }
    uint32_t BackColor() const { return colours_.BackColor; }
    void SetBackColor(uint32_t colour) { Properties().Set(*this, "BackColor", colour); }
    uint32_t HeaderBackColor() const { return headerBackColor_; }
    void SetHeaderBackColor(uint32_t colour) { Properties().Set(*this, "HeaderBackColor", colour); }
    uint32_t ForeColor() const { return colours_.ForeColor; }
    void SetForeColor(uint32_t colour) { Properties().Set(*this, "ForeColor", colour); }
    uint32_t HighlightColor() const { return colours_.HighlightColor; }
    void SetHighlightColor(uint32_t colour) { Properties().Set(*this, "HighlightColor", colour); }
    uint32_t HighlightDkColor() const { return colours_.HighlightDkColor; }
    void SetHighlightDkColor(uint32_t colour) { Properties().Set(*this, "HighlightDkColor", colour); }
    uint32_t ShadowColor() const { return colours_.ShadowColor; }
    void SetShadowColor(uint32_t colour) { Properties().Set(*this, "ShadowColor", colour); }
    uint32_t ShadowDkColor() const { return colours_.ShadowDkColor; }
    void SetShadowDkColor(uint32_t colour) { Properties().Set(*this, "ShadowDkColor", colour); }
    bool ExtendedDisable() const { return extendedDisable_; }
    void SetExtendedDisable(bool value) { Properties().Set(*this, "ExtendedDisable", value); }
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
    // The saved properties: defaults, ranges and what each assignment does.
    static const PropertyTable<rkxContainer>& Properties();
    // The caption's alignment shows only with a caption.
    void RepaintCaption();
    // A double click of any button is DblClick.
    bool DoubleClicks(int16_t) const override { return true; }
    const char* ClickOf(const MouseRelease& release) const override;
    void PaintCaption(plat::HDC dc, int W, int th, int ft, int ct, int ci, int bw, plat::COLORREF key);
    void KeepContainedControls(plat::HDC dc);

    std::string caption_;
    CCCCaptionStyleConstants captionStyle_ = accsFrame;
    int32_t captionAlignment_ = 0;
    CCBackStyleExConstants backStyle_ = ccbsxOpaque;
    int32_t borderStyle_ = tbbsEtched;
    ColourRoles colours_;
    uint32_t headerBackColor_ = kDefaultBackColor;
    bool extendedDisable_ = false;
    float clientLeft_ = 0, clientTop_ = 0, clientWidth_ = 0, clientHeight_ = 0;
};

} // namespace uxkit2
