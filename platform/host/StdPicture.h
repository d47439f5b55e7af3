// The host's picture object as the application and the property bag see it: the platform picture
// (plat::Picture) behind a dispatch object with Handle, hPal, Type, Width and Height.
//
// Nothing (no object) and a picture of type none both mean "no picture": property-bag defaults treat
// them alike, and two picture objects are the same value when they share the platform picture.
#pragma once
#include <memory>

#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

class StdPicture : public DispatchObject {
  public:
    explicit StdPicture(PicturePtr picture) : picture_(picture ? std::move(picture) : Picture::None()) {}
    static std::shared_ptr<StdPicture> Wrap(PicturePtr picture) {
        return std::make_shared<StdPicture>(std::move(picture));
    }

    const ClassInfo& Class() const override;
    bool SameValueAs(const DispatchObject& other) const override;
    bool IsBlank() const override { return picture_->Type() == PICTYPE_NONE; }

    const PicturePtr& Picture() const { return picture_; }
    int32_t Handle() const { return static_cast<int32_t>(picture_->Handle()); }
    int32_t hPal() const { return static_cast<int32_t>(picture_->hPal()); }
    int16_t Type() const { return picture_->Type(); }
    int32_t Width() const { return picture_->Width(); }
    int32_t Height() const { return picture_->Height(); }

  private:
    PicturePtr picture_;
};

// The platform picture a value holds: a StdPicture's, else nullptr (Nothing, or any other value).
PicturePtr PictureOf(const Variant& v);

} // namespace plat::host
