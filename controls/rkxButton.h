// rkxButton: a push button with a caption (several lines, access keys underlined) and a picture, each
// placed by one of nine alignments plus pixel offsets, inside any of the six border styles.
//
// Looks: standard, or flat (the border shows only while the pointer is over the button or it has the
// focus); down while the user holds the mouse or the space bar on it, or permanently (Clicked), or down
// on a dotted face (Checked); the dark frame of a default button when the form makes it its default
// control (ambient DisplayAsDefault); a focus rectangle around the border or the caption.
//
// Hover: a 100 ms poll (tmrButtonTimeOut) asks whether the pointer is over the button's own window and
// acts only when the answer changes: MouseEnter or MouseLeave, and while the mouse or the space bar is
// held the button pops up outside and goes down again inside.
//
// Click comes from a left press and release on the button, from releasing the space bar and from an
// access key (Alt and the underlined letter; Enter for a default button, Escape for a cancel button).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/painting/pcmPainting.h"

namespace uxkit2 {

enum CCFocusRectConstants : int32_t {
    ccfsNone = 0,
    ccfsAroundBorder = 1,
    ccfaAroundText = 2,
};

class rkxButton : public ControlBase {
  public:
    rkxButton() = default;
    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override;
    void Hide() override;
    void Resize() override { Refresh(); }
    void Terminate() override;
    void AmbientChanged(const std::string& name) override;
    void HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void GotFocus() override;
    void LostFocus() override;
    void AccessKeyPress(int16_t keyAscii) override;

    // The complete repaint; never raises.
    void Refresh() override;
    void About();

    // ---- properties (their rules: Properties()) ----
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value) { Properties().Set(*this, "Caption", value); }
    int32_t CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(int32_t value) { Properties().Set(*this, "CaptionAlignment", value); }
    int16_t CaptionOffsetX() const { return captionOffsetX_; }
    void SetCaptionOffsetX(int16_t value) { Properties().Set(*this, "CaptionOffsetX", value); }
    int16_t CaptionOffsetY() const { return captionOffsetY_; }
    void SetCaptionOffsetY(int16_t value) { Properties().Set(*this, "CaptionOffsetY", value); }
    const std::shared_ptr<plat::host::StdPicture>& Picture() const { return picture_; }
    void SetPicture(std::shared_ptr<plat::host::StdPicture> value) {
        Properties().Set(*this, "Picture", value);
    }
    int32_t PictureAlignment() const { return pictureAlignment_; }
    void SetPictureAlignment(int32_t value) { Properties().Set(*this, "PictureAlignment", value); }
    int16_t PictureOffsetX() const { return pictureOffsetX_; }
    void SetPictureOffsetX(int16_t value) { Properties().Set(*this, "PictureOffsetX", value); }
    int16_t PictureOffsetY() const { return pictureOffsetY_; }
    void SetPictureOffsetY(int16_t value) { Properties().Set(*this, "PictureOffsetY", value); }
    uint32_t MaskColor() const { return maskColor_; }
    void SetMaskColor(uint32_t value) { Properties().Set(*this, "MaskColor", value); }
    int32_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int32_t value) { Properties().Set(*this, "BorderStyle", value); }
    CCAppearanceConstants Appearance() const { return appearance_; }
    void SetAppearance(CCAppearanceConstants value) { Properties().Set(*this, "Appearance", value); }
    CCFocusRectConstants FocusRect() const { return focusRect_; }
    void SetFocusRect(CCFocusRectConstants value) { Properties().Set(*this, "FocusRect", value); }
    bool FocusBorder() const { return focusBorder_; }
    void SetFocusBorder(bool value) { Properties().Set(*this, "FocusBorder", value); }
    bool Clicked() const { return clicked_; }
    void SetClicked(bool value) { Properties().Set(*this, "Clicked", value); }
    bool Checked() const { return checked_; }
    void SetChecked(bool value) { Properties().Set(*this, "Checked", value); }
    // Sets the surface's state and repaints (the disabled look), unless it already has that state.
    void SetEnabled(bool value);
    uint32_t BackColor() const { return colours_.BackColor; }
    void SetBackColor(uint32_t value) { Properties().Set(*this, "BackColor", value); }
    uint32_t ForeColor() const { return colours_.ForeColor; }
    void SetForeColor(uint32_t value) { Properties().Set(*this, "ForeColor", value); }
    uint32_t HighlightColor() const { return colours_.HighlightColor; }
    void SetHighlightColor(uint32_t value) { Properties().Set(*this, "HighlightColor", value); }
    uint32_t HighlightDkColor() const { return colours_.HighlightDkColor; }
    void SetHighlightDkColor(uint32_t value) { Properties().Set(*this, "HighlightDkColor", value); }
    uint32_t ShadowColor() const { return colours_.ShadowColor; }
    void SetShadowColor(uint32_t value) { Properties().Set(*this, "ShadowColor", value); }
    uint32_t ShadowDkColor() const { return colours_.ShadowDkColor; }
    void SetShadowDkColor(uint32_t value) { Properties().Set(*this, "ShadowDkColor", value); }

    // ---- run-time state, for tests and the property pages ----
    bool Pressed() const { return pressed_; }
    bool HasFocus() const { return hasFocus_; }
    bool Hover() const { return hover_; }
    const std::shared_ptr<plat::host::HostTimer>& tmrButtonTimeOut() const { return tmrButtonTimeOut_; }

  private:
    // The saved properties: defaults, ranges and what each assignment does.
    static const PropertyTable<rkxButton>& Properties();
    void CaptionChanged();
    void AppearanceChanged();
    void RepaintIfFocused();
    // The hover timer runs exactly in run mode while the extender is visible.
    void SetTimerByVisibility();
    void SetTimer(bool on);
    void HoverPoll();
    // A mouse press shows the button down; its release or loss brings it up.
    void PressBegan(int16_t button) override;
    void PressEnded() override;
    void UpdateAccessKeys();

    // ---- painting steps ----
    void PaintBorder(plat::HDC dc, int W, int H, bool down);
    void PaintPicture(plat::HDC dc, int m, int aw, int ah, int d);
    // Draws the caption; returns where it went (for the focus rectangle).
    plat::RECT PaintCaption(plat::HDC dc, int m, int aw, int ah, int d);

    std::string caption_;
    int32_t captionAlignment_ = ccalCenterCenter;
    int16_t captionOffsetX_ = 0, captionOffsetY_ = 0;
    std::shared_ptr<plat::host::StdPicture> picture_;
    int32_t pictureAlignment_ = ccalCenterCenter;
    int16_t pictureOffsetX_ = 0, pictureOffsetY_ = 0;
    uint32_t maskColor_ = 0xFF00FF;
    int32_t borderStyle_ = tbbsRaisedDouble;
    CCAppearanceConstants appearance_ = ccaStandard;
    CCFocusRectConstants focusRect_ = ccfsAroundBorder;
    bool focusBorder_ = true;
    bool clicked_ = false;
    bool checked_ = false;
    ColourRoles colours_;

    bool pressed_ = false;
    bool hasFocus_ = false;
    bool hover_ = false;
    bool spaceHeld_ = false;
    bool lastOver_ = false;

    std::unique_ptr<pcmPainting> painter_;
    std::unique_ptr<pcmDottedGDI> dotted_;
    std::shared_ptr<plat::host::HostTimer> tmrButtonTimeOut_;
    plat::host::DispatchObject::ConnectionId timerConnection_ = 0;
};

} // namespace uxkit2
