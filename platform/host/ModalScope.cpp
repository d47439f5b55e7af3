/*
 * Keeps other top-level windows disabled while a modal form is up, and enables the ones that still
 * exist afterwards. A free function refuses a modal loop once the depth limit is reached.
 */
#include "uxkit2/host/ModalScope.h"

#include "uxkit2/host/HostError.h"
#include "uxkit2/user/User.h"

namespace plat::host {

ModalScope::ModalScope(HWND modal) {
    // Only windows found enabled are recorded, so the destructor leaves windows that were already
    // disabled as they were.
    EnumWindows([&](HWND hwnd) {
        if (hwnd != modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) disabled_.push_back(hwnd);
        return TRUE;
    });
    for (HWND hwnd : disabled_)
        EnableWindow(hwnd, FALSE);
}

void RefuseDeeperModalLoop(const std::string& source) {
    if (ModalLoopDepth() >= kMaxModalLoopDepth)
        throw Error(errOutOfStackSpace, source,
                    "Out of stack space: " + std::to_string(kMaxModalLoopDepth) +
                        " modal windows are already open");
}

ModalScope::~ModalScope() {
    for (HWND hwnd : disabled_)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

} // namespace plat::host
