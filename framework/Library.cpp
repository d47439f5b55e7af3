#include "framework/Library.h"

namespace uxkit2 {

const std::string& ModuleName() {
    static const std::string name = "UxKit2";
    return name;
}

LibraryVersion Version() {
    return LibraryVersion{2, 0, 0, 0};
}

} // namespace uxkit2
