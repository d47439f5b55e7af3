#include "uxkit2/framework/AboutBoxHook.h"

#include <utility>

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
    } catch (...) {
        // The about box is a courtesy: its failures are not the application's concern.
    }
}

} // namespace uxkit2
