/*
 * Loads a named sound from the library's resources and hands its bytes to the platform player
 * asynchronously, doing nothing when play is off or the resource is empty.
 */
#include "uxkit2/framework/modSounds.h"

#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/services/Sound.h"

namespace uxkit2 {

void PlayResourceSound(std::string_view resourceName, bool play) {
    if (!play) return;
    const auto data = LoadLibraryResource(kSoundResourceType, resourceName);
    if (data.empty()) return;
    plat::PlaySound(data.data(), data.size(), plat::SND_MEMORY | plat::SND_NODEFAULT | plat::SND_ASYNC);
}

} // namespace uxkit2
