// A picture object as the application and late-bound callers see it: Type, Handle and the HiMetric
// Width and Height of a platform picture, whose handle it shares (the picture decides ownership).
#pragma once
#include <memory>

#include "gdi/Picture.h"
#include "host/DispatchObject.h"

namespace plat::host {

class StdPicture : public DispatchObject {
  public:
    explicit StdPicture(PicturePtr picture) : picture_(std::move(picture)) {}
    // Nothing (a null reference) for a null picture.
    static std::shared_ptr<StdPicture> Wrap(PicturePtr picture);

    const ClassInfo& Class() const override;
    bool SameValueAs(const DispatchObject& other) const override;

    const PicturePtr& Picture() const { return picture_; }
    int16_t Type() const { return picture_ ? picture_->Type() : PICTYPE_NONE; }
    int32_t Handle() const { return picture_ ? static_cast<int32_t>(picture_->Handle()) : 0; }
    int32_t Width() const { return picture_ ? picture_->Width() : 0; }
    int32_t Height() const { return picture_ ? picture_->Height() : 0; }

  private:
    PicturePtr picture_;
};

// The platform picture behind a value holding a StdPicture; nullptr for anything else.
PicturePtr PictureOf(const Variant& value);

} // namespace plat::host
