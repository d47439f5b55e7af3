#include "host/MessageBox.h"

#include "core/System.h"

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

int DefaultButton(int buttons) {
    switch (buttons & 7) {
    case vbOKOnly:
    case vbOKCancel:
        return vbOK;
    default:
        return vbYes;
    }
}

} // namespace

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    MessageBoxRequest request{prompt, buttons, title};
    State().log.push_back(request);
    // Copy: the presenter may replace itself while its box is up.
    MessageBoxPresenter presenter = State().presenter;
    return presenter ? presenter(request) : DefaultButton(buttons);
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
