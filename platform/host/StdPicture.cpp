#include "host/StdPicture.h"

#include "host/ClassBuilder.h"

namespace plat::host {

std::shared_ptr<StdPicture> StdPicture::Wrap(PicturePtr picture) {
    if (!picture) return nullptr;
    return std::make_shared<StdPicture>(std::move(picture));
}

const ClassInfo& StdPicture::Class() const {
    static const ClassInfo info = ClassBuilder<StdPicture>("StdPicture")
                                      .Get("Handle", DISPID_VALUE, &StdPicture::Handle)
                                      .Get("Type", 5, &StdPicture::Type)
                                      .Get("Width", 3, &StdPicture::Width)
                                      .Get("Height", 4, &StdPicture::Height)
                                      .Build();
    return info;
}

bool StdPicture::SameValueAs(const DispatchObject& other) const {
    auto* p = dynamic_cast<const StdPicture*>(&other);
    return p && p->picture_ == picture_;
}

PicturePtr PictureOf(const Variant& value) {
    if (!value.IsObject() || !value.Object()) return nullptr;
    auto* p = dynamic_cast<StdPicture*>(value.Object().get());
    return p ? p->Picture() : nullptr;
}

} // namespace plat::host
