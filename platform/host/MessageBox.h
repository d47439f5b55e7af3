// The host's modal message box.
//
// A message box goes to the presenter set here (the play tool prints it), else to the platform's
// MessageBox (a real dialog with SDL; recorded and answered from a queue headless). Either way every
// box shown is kept in the log, in order, for tests. Both belong to the current plat::System.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::host {

// Buttons, icons and results, with the host's values.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;

constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

struct MessageBoxRequest {
    std::string prompt; // lines broken by character 13
    int buttons = vbOKOnly;
    std::string title;
};

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Shows a modal message box and returns the button chosen.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = {});

// Replaces the presenter; returns the previous one. An empty presenter restores the platform box.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
const std::vector<MessageBoxRequest>& MessageBoxLog();
void ClearMessageBoxLog();

} // namespace plat::host
