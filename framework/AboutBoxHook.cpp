#include "uxkit2/framework/AboutBoxHook.h"

#include <utility>

#include "uxkit2/host/HostError.h"

namespace uxkit2 {

namespace {

AboutBoxHandler& Installed() {
    static AboutBoxHandler handler;
    return handler;
}

} // namespace

AboutBoxHandler SetAboutBoxHandler(AboutBoxHandler handler) {
    return std::exchange(Installed(), std::move(handler));
}

void ShowAboutBox() {
    AboutBoxHandler handler = Installed(); // the box may install another while it runs
    if (!handler) return;
    try {
        handler();
    } catch (const plat::host::Error& e) {
        if (e.Number() == plat::host::errOutOfStackSpace) throw;
    } catch (...) {
        // The about box is a courtesy: its failures are not the application's concern.
    }
}

} // namespace uxkit2
