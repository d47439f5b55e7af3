// What a Buttons collection tells the control that owns it (the toolbar): the news its events carry,
// delivered before the events reach any other handler. The toolbar answers with a complete re-layout,
// or with a repaint of the one button when a change does not move anything.
#pragma once
#include <memory>

namespace uxkit2 {

class Button;

class ButtonsOwner {
  public:
    // button is the one that changed; a full refresh is needed when the change can move buttons.
    virtual void ButtonPropertyChanged(const std::shared_ptr<Button>& button, bool requiresFullRefresh) = 0;
    virtual void ButtonAdded() = 0;
    virtual void ButtonDeleted() = 0;
    virtual void ButtonMoved() = 0;

  protected:
    ~ButtonsOwner() = default;
};

} // namespace uxkit2
