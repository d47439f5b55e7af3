// A rotated GDI font made from a font object.
//
// Controls that write text at an angle (vertical toolbar captions, the header's vertical caption) set
// Rotation once, give the object their font before each paint and select Handle into their device
// context. The object keeps its own copy of the font, so later changes of the control's font do not
// reach the handle until the font is given again.
#pragma once
#include <memory>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/text/Font.h"

namespace uxkit2 {

class clsLogFont {
  public:
    clsLogFont() = default;
    clsLogFont(const clsLogFont&) = delete;
    clsLogFont& operator=(const clsLogFont&) = delete;

    // The stored copy of the font last given; null when none (or null) was given.
    std::shared_ptr<plat::host::StdFont> LOGFONT() const { return font_; }
    // Releases the current handle, copies the font and makes the handle for it; null drops the copy
    // and leaves no handle.
    void SetLOGFONT(const std::shared_ptr<plat::host::StdFont>& font);

    // Degrees counter-clockwise. A new value makes a new handle (when a font is stored).
    float Rotation() const { return rotation_; }
    void SetRotation(float degrees);

    // The font for the stored copy and rotation, owned by this object: 0 when no font was given.
    // Callers select it into a DC and select it back out before the object changes or goes.
    plat::HFONT Handle() const { return handle_.get(); }

    // The description Handle is made from, at a vertical resolution of logPixelsY.
    static plat::LOGFONT Describe(const plat::host::StdFont& font, float rotation, int logPixelsY);

  private:
    void MakeHandle();

    std::shared_ptr<plat::host::StdFont> font_;
    float rotation_ = 0;
    plat::GdiObject handle_;
};

} // namespace uxkit2
