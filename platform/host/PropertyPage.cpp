/*
 * Answers a page's questions through its site. With no site it gives an empty list, sends no
 * notification and returns a zero handle.
 */
#include "uxkit2/host/PropertyPage.h"

#include "uxkit2/host/HostError.h"

namespace plat::host {

const std::vector<ObjectRef>& PropertyPage::SelectedControls() const {
    static const std::vector<ObjectRef> kNone;
    return site_ ? site_->SelectedControls() : kNone;
}

ObjectRef PropertyPage::SelectedControl(int32_t index) const {
    const auto& selected = SelectedControls();
    if (index < 0 || index >= static_cast<int32_t>(selected.size()))
        throw Error(errSubscriptOutOfRange, "SelectedControls");
    return selected[static_cast<size_t>(index)];
}

void PropertyPage::SetChanged(bool changed) {
    // The site is told only when the flag actually flips, not on every call.
    if (changed_ == changed) return;
    changed_ = changed;
    if (site_) site_->PageChanged(*this);
}

int32_t PropertyPage::hWnd() const {
    ControlSurface* surface = Surface();
    return surface ? static_cast<int32_t>(surface->hWnd()) : 0;
}

} // namespace plat::host
