// Showing a form modal: while the scope lives, every other visible, enabled top-level window is
// disabled, so mouse and keyboard reach only the modal form (and windows opened from it later, such
// as its menus and message boxes). The windows are enabled again when the scope ends, those that
// still exist.
#pragma once
#include <string>
#include <vector>

#include "uxkit2/core/Types.h"

namespace plat::host {

class ModalScope {
  public:
    explicit ModalScope(HWND modal);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    std::vector<HWND> disabled_;
};

// Raises "Out of stack space" (28) with `source` when no further modal loop can be opened, before a
// modal window is made that could not run.
void RefuseDeeperModalLoop(const std::string& source);

} // namespace plat::host
