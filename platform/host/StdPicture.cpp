/*
 * Exposes a platform picture through read-only dispatch properties; SameValueAs and PictureOf lead
 * dispatch values back to the underlying Picture.
 */
#include "uxkit2/host/StdPicture.h"

#include "uxkit2/host/ClassBuilder.h"

namespace plat::host {

const ClassInfo& StdPicture::Class() const {
    static const ClassInfo info = ClassBuilder<StdPicture>("StdPicture")
                                      .Get("Handle", 0, &StdPicture::Handle)
                                      .Get("hPal", 2, &StdPicture::hPal)
                                      .Get("Type", 3, &StdPicture::Type)
                                      .Get("Width", 4, &StdPicture::Width)
                                      .Get("Height", 5, &StdPicture::Height)
                                      .Build();
    return info;
}

bool StdPicture::SameValueAs(const DispatchObject& other) const {
    auto* p = dynamic_cast<const StdPicture*>(&other);
    // Pictures match when they share the same platform picture or when both are blank, so two
    // distinct pictures of type none count as equal.
    return p && (p->picture_ == picture_ || (IsBlank() && p->IsBlank()));
}

PicturePtr PictureOf(const Variant& v) {
    // A non-object, Nothing, or an object of any other class all give nullptr.
    if (!v.IsObject()) return nullptr;
    auto p = std::dynamic_pointer_cast<StdPicture>(v.Object());
    return p ? p->Picture() : nullptr;
}

} // namespace plat::host
