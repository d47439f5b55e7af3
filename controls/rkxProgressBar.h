// rkxProgressBar: a value between Min and Max shown as blocks or one smooth band, horizontal or
// vertical, in a colour or a tiled picture over an optional tiled background picture, inside any
// border style, with a caption whose placeholders show the value, the limits and the percentage.
//
// Value is the hot path: every assignment repaints and raises Change. A property other than Value
// makes the painter prepare its value-independent layers again; an assignment to Value only puts a new
// bar and caption over them and pushes the image once (ProgressBarPainter).
//
// Errors go through the control's own raise routine, an earlier form of the library's: the source
// names the class only ("UxKit2.rkxProgressBar"), never the member.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/controls/ProgressBarPainter.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/painting/pcmPainting.h"

namespace uxkit2 {

class rkxProgressBar : public ControlBase {
  public:
    rkxProgressBar();
    ~rkxProgressBar() override;
    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override { Refresh(); }
    void Resize() override { Refresh(); }
    void Terminate() override;
    void AmbientChanged(const std::string&) override { Refresh(); }
    void HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

    // ---- properties ----
    int32_t Value() const { return value_; }
    // Held to Min..Max (first raised to Min, then lowered to Max), stored, repainted; then Change with
    // the stored value, even when it is the same as before.
    void SetValue(int32_t value);
    int32_t Min() const { return look_.Min; }
    void SetMin(int32_t value) { Properties().Set(*this, "Min", value); }
    int32_t Max() const { return look_.Max; }
    void SetMax(int32_t value) { Properties().Set(*this, "Max", value); }
    int32_t Scrolling() const { return look_.Scrolling; }
    void SetScrolling(int32_t value) { Properties().Set(*this, "Scrolling", value); }
    int32_t Orientation() const { return look_.Orientation; }
    void SetOrientation(int32_t value) { Properties().Set(*this, "Orientation", value); }
    int32_t Alignment() const { return look_.Alignment; } // caption: 0 left, 1 right, 2 centre
    void SetAlignment(int32_t value) { Properties().Set(*this, "Alignment", value); }
    const std::string& Caption() const { return look_.Caption; }
    void SetCaption(const std::string& value) { Properties().Set(*this, "Caption", value); }
    int32_t BackStyle() const { return look_.BackStyle; }
    void SetBackStyle(int32_t value) { Properties().Set(*this, "BackStyle", value); }
    int32_t BorderStyle() const { return look_.BorderStyle; }
    void SetBorderStyle(int32_t value) { Properties().Set(*this, "BorderStyle", value); }
    const std::shared_ptr<plat::host::StdPicture>& Picture() const { return picture_; }
    void SetPicture(std::shared_ptr<plat::host::StdPicture> value) {
        Properties().Set(*this, "Picture", value);
    }
    const std::shared_ptr<plat::host::StdPicture>& BarPicture() const { return barPicture_; }
    void SetBarPicture(std::shared_ptr<plat::host::StdPicture> value) {
        Properties().Set(*this, "BarPicture", value);
    }
    uint32_t BarColor() const { return look_.BarColor; }
    void SetBarColor(uint32_t value) { Properties().Set(*this, "BarColor", value); }
    uint32_t BackColor() const { return look_.BackColor; }
    void SetBackColor(uint32_t value) { Properties().Set(*this, "BackColor", value); }
    uint32_t ForeColor() const { return look_.ForeColor; }
    void SetForeColor(uint32_t value) { Properties().Set(*this, "ForeColor", value); }
    uint32_t HighlightColor() const { return look_.HighlightColor; }
    void SetHighlightColor(uint32_t value) { Properties().Set(*this, "HighlightColor", value); }
    uint32_t HighlightDkColor() const { return look_.HighlightDkColor; }
    void SetHighlightDkColor(uint32_t value) { Properties().Set(*this, "HighlightDkColor", value); }
    uint32_t ShadowColor() const { return look_.ShadowColor; }
    void SetShadowColor(uint32_t value) { Properties().Set(*this, "ShadowColor", value); }
    uint32_t ShadowDkColor() const { return look_.ShadowDkColor; }
    void SetShadowDkColor(uint32_t value) { Properties().Set(*this, "ShadowDkColor", value); }
    // The surface's enabled state; reported, not repainted (the picture does not show it).
    void SetEnabled(bool enabled);
    // Nothing raises 380 "Cannot set Font to Nothing" through the control's own routine.
    void SetFont(std::shared_ptr<plat::host::StdFont> font);

    // ---- methods ----
    // The complete repaint: the painter's layers are prepared again. Never raises.
    void Refresh() override;
    void About();

    // The caption as last written, placeholders replaced ("" when none was written).
    const std::string& CaptionText() const;

    // The control's raise routine: in run mode the error with the source "UxKit2.rkxProgressBar"; in
    // design mode a message box titled so, whose empty description stays empty (there is no error
    // already set to take one from).
    void ReportError(int32_t number, const std::string& description) const;

    // Enumerations out of range: 380 through the routine above.
    void InvalidPropertyValue(std::string_view member) const override;

  private:
    // The saved properties: defaults, ranges and what each assignment does.
    static const PropertyTable<rkxProgressBar>& Properties();
    void BackStyleChanged();
    // The painter's pictures from the picture objects.
    void PicturesTaken();
    void PicturesChanged();
    // The repaint itself, over the prepared layers.
    void Paint() override;
    // The surface lets the container show through BackColor when the back style is transparent.
    void ApplyBackStyle();

    ProgressBarLook look_;
    int32_t value_ = 0;
    std::shared_ptr<plat::host::StdPicture> picture_, barPicture_;
    std::unique_ptr<pcmPainting> pictures_;
    std::unique_ptr<ProgressBarPainter> painter_;
    bool runMode_ = true;                         // the ambient mode as of the last complete repaint
    std::vector<plat::host::Variant> changeArgs_; // Change's argument, kept so that raising allocates nothing
    int raisingChange_ = 0;                       // Change handlers running (one may set Value again)
};

} // namespace uxkit2
