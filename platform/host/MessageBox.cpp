#include "uxkit2/host/MessageBox.h"

#include "uxkit2/core/System.h"
#include "uxkit2/user/User.h"

namespace plat::host {

namespace {

struct MessageBoxState {
    explicit MessageBoxState(System&) {}
    MessageBoxPresenter presenter;
    std::vector<MessageBoxRequest> log;
};

MessageBoxState& State() {
    return System::current().service<MessageBoxState>();
}

} // namespace

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    MessageBoxRequest request{prompt, buttons, title};
    State().log.push_back(request);
    // Copy: the presenter may replace itself while its box is up.
    MessageBoxPresenter presenter = State().presenter;
    if (presenter) return presenter(request);
    // The platform's own box, owned by the active window: shown by SDL, recorded and answered headless.
    return MessageBox(GetActiveWindow(), prompt.c_str(), title.c_str(), static_cast<UINT>(buttons));
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    MessageBoxPresenter previous = std::move(State().presenter);
    State().presenter = std::move(presenter);
    return previous;
}

const std::vector<MessageBoxRequest>& MessageBoxLog() {
    return State().log;
}

void ClearMessageBoxLog() {
    State().log.clear();
}

} // namespace plat::host
