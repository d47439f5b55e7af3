/*
 * Ambient values come from the site, or else from defaults created once and kept.
 */
#include "uxkit2/host/UserControl.h"

namespace plat::host {

const AmbientProperties& UserControl::Ambient() const {
    if (site_) return site_->Ambient();
    if (!standalone_) standalone_ = std::make_unique<AmbientProperties>();
    return *standalone_;
}

} // namespace plat::host
