// A listener for the toolbar model tests: it stands in for the toolbar as the owner of a Buttons
// collection and also handles every event the collection raises, writing both into one log in the
// order they arrive ("owner ButtonAdded", "event ButtonAdded", "owner ButtonPropertyChanged A full").
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "uxkit2/framework/Error.h"
#include "uxkit2/toolbar/Buttons.h"

namespace uxkit2::test {

inline std::string Refresh(bool full) {
    return full ? "full" : "button";
}

class ModelRecorder final : public ButtonsOwner {
  public:
    // Becomes the owner of buttons and handles all its events.
    void Listen(Buttons& buttons, std::shared_ptr<ModelRecorder> self) {
        buttons.SetOwner(self);
        buttons.Connect("", [this](plat::host::DispatchObject&, const plat::host::EventInfo& event,
                                   std::span<plat::host::Variant> args) {
            std::string line = "event " + event.name;
            if (event.name == "ButtonPropertyChanged") {
                auto button = std::dynamic_pointer_cast<Button>(args[0].Object());
                line += " " + button->Caption() + " " + Refresh(plat::host::CBool(args[1]));
            }
            log.push_back(line);
        });
    }

    void ButtonPropertyChanged(const std::shared_ptr<Button>& button, bool full) override {
        log.push_back("owner ButtonPropertyChanged " + button->Caption() + " " + Refresh(full));
    }
    void ButtonAdded() override { log.push_back("owner ButtonAdded"); }
    void ButtonDeleted() override { log.push_back("owner ButtonDeleted"); }
    void ButtonMoved() override { log.push_back("owner ButtonMoved"); }

    // The log so far, emptied.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

// Both lines one notification gives: the owner's, then the event's.
inline std::vector<std::string> Notified(const std::string& what) {
    return {"owner " + what, "event " + what};
}

struct RaisedError {
    int32_t number = 0;
    std::string source;
    std::string description;
    bool operator==(const RaisedError&) const = default;
};

inline RaisedError ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return {e.Number(), e.Source(), e.Description()};
    }
    return {};
}

inline std::ostream& operator<<(std::ostream& out, const RaisedError& e) {
    return out << e.number << " " << e.source << " \"" << e.description << "\"";
}

} // namespace uxkit2::test
