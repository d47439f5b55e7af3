// The library's about box: title and version, comments, copyright and trademarks, and two links (the
// maker's web site and support e-mail) handed to the desktop's opener. It installs itself as the
// framework's about box, so every control's About method (ShowAboutBox) shows it modally.
#pragma once
#include <memory>
#include <string>

#include "uxkit2/host/DialogForm.h"

namespace uxkit2 {

// The maker's values shown in the box.
constexpr const char* kMakerWebAddress = "https://uxkit2.example.org/";
constexpr const char* kLibraryTitle = "UxKit2 Common Controls";
constexpr const char* kVersionComments = "Owner-drawn controls for UxKit2 forms.";
constexpr const char* kVersionCopyright = "Copyright (C) 2026 The UxKit2 developers.";
constexpr const char* kVersionTrademarks = "UxKit2 is a trademark of its developers.";

class frmAboutX {
  public:
    // Builds the dialog and runs its load steps; the window is made when it is shown.
    frmAboutX();

    plat::host::DialogForm& Dialog() { return dialog_; }
    // Shows the dialog modally; returns when it is closed.
    void Show();
    // A click on lblWeb(index): substitutes the target and asks the shell to open it, showing a
    // "Web Access" message when that fails. The dialog stays open.
    void LinkClick(int index);

    // "%APP%" replaced by appText wherever it occurs (exact case), then every space as "%20".
    static std::string LinkAddress(const std::string& target, const std::string& appText);
    // "<title> <major>.<minor>.<revision>".
    static std::string AppText();
    // Comments (followed by an empty line when there are any), copyright, an empty line, trademarks;
    // lines broken by character 13.
    static std::string CopyText(std::string comments, const std::string& copyright,
                                const std::string& trademarks);

  private:
    void Load();

    plat::host::DialogForm dialog_;
};

} // namespace uxkit2
