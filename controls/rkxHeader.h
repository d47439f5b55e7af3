// rkxHeader: a caption line, separator, gradient band or bar pattern across a form, horizontal or
// vertical, optionally bordered. It has no focus and no keys; it paints itself (HeaderPainting) and
// passes the mouse events of its window on to the application.
//
// Setting Caption, Style or BorderStyle runs the size rule: a horizontal header with no border, no
// caption and the separator style is exactly 2 pixels high (a vertical one exactly 2 pixels wide).
// Changing Orientation swaps width and height and docks a docked header on the side that fits.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/controls/HeaderPainting.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/painting/clsLogFont.h"

namespace uxkit2 {

class rkxHeader : public ControlBase {
  public:
    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void InitProperties() override;
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override { Refresh(); }
    void Resize() override { ApplySizeRule(); }
    void Terminate() override;
    void HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

    // ---- properties (their rules: Properties()) ----
    int32_t Alignment() const { return look_.Alignment; } // 0 left, 1 right, 2 centre
    void SetAlignment(int32_t value) { Properties().Set(*this, "Alignment", value); }
    int32_t BackStyle() const { return look_.BackStyle; }
    void SetBackStyle(int32_t value) { Properties().Set(*this, "BackStyle", value); }
    int16_t Margin() const { return look_.Margin; }
    void SetMargin(int16_t value) { Properties().Set(*this, "Margin", value); }
    int32_t Orientation() const { return look_.Orientation; }
    // Swaps width and height, and docks a docked header on the side that fits.
    void SetOrientation(int32_t value);
    const std::string& Caption() const { return look_.Caption; }
    void SetCaption(const std::string& value) { Properties().Set(*this, "Caption", value); }
    int32_t Style() const { return look_.Style; }
    void SetStyle(int32_t value) { Properties().Set(*this, "Style", value); }
    int32_t BorderStyle() const { return look_.BorderStyle; }
    void SetBorderStyle(int32_t value) { Properties().Set(*this, "BorderStyle", value); }
    uint32_t GradientStartColor() const { return look_.GradientStartColor; }
    void SetGradientStartColor(uint32_t value) { Properties().Set(*this, "GradientStartColor", value); }
    uint32_t GradientEndColor() const { return look_.GradientEndColor; }
    void SetGradientEndColor(uint32_t value) { Properties().Set(*this, "GradientEndColor", value); }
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

    // ---- methods ----
    // The complete repaint; never raises.
    void Refresh() override;
    void About();

    // The rotated font of the vertical caption; null until one was first drawn.
    const clsLogFont* RotatedFont() const { return rotated_.get(); }

  private:
    // The saved properties: defaults, ranges and what each assignment does.
    static const PropertyTable<rkxHeader>& Properties();
    void RepaintCaption();
    // The size rule, then a repaint.
    void ApplySizeRule();

    HeaderLook look_;
    std::unique_ptr<clsLogFont> rotated_;
};

} // namespace uxkit2
