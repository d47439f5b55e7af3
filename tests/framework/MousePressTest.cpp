// The press every control shares, on a tiny control: mouse sequences with the events they raise (the
// control's own press look among them, in its place), who has the mouse and whether a press is held,
// under the common rules and under rules that click on every release; and handlers that unload the
// form in the middle of a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

constexpr int W = 40, H = 20;

// Logs its events and its press look; with everyRelease, any release inside clicks (the right
// button's as RightClick) and every double click is DblClick.
class rkxPressProbe : public ControlBase {
  public:
    const ClassInfo& Class() const override {
        static const ClassInfo info = [] {
            const std::vector<ParamInfo> mouse = {ByRefParam("Button"), ByRefParam("Shift"), ByRefParam("X"),
                                                  ByRefParam("Y")};
            ClassBuilder<rkxPressProbe> b("rkxPressProbe", "UxKit2.rkxPressProbe");
            b.Event("Click", DISPID_CLICK)
                .Event("RightClick", 1)
                .Event("DblClick", DISPID_DBLCLICK)
                .Event("MouseDown", DISPID_MOUSEDOWN, mouse)
                .Event("MouseMove", DISPID_MOUSEMOVE, mouse)
                .Event("MouseUp", DISPID_MOUSEUP, mouse);
            return b.Creatable().Build();
        }();
        return info;
    }
    void Refresh() override {}
    void HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        HandleMouse(message, wParam, lParam);
    }
    bool Held() const { return Press().Held(); }

    std::vector<std::string>* log = nullptr;
    bool everyRelease = false;

  private:
    bool DoubleClicks(int16_t button) const override {
        return everyRelease || ControlBase::DoubleClicks(button);
    }
    const char* ClickOf(const MouseRelease& release) const override {
        if (!everyRelease) return ControlBase::ClickOf(release);
        if (!release.Inside()) return nullptr;
        return release.button == kRightButton ? "RightClick" : "Click";
    }
    void PressBegan(int16_t button) override { log->push_back("[down " + std::to_string(button) + "]"); }
    void PressEnded() override { log->push_back("[up]"); }
};

// A form with the probe at its top left corner; the test keeps no reference to the probe.
struct ProbeHost {
    plat::System sys;
    plat::HeadlessBackend& input = sys.service<plat::HeadlessBackend>();
    TypeLibrary lib;
    std::shared_ptr<Form> form = Form::Create("frmMain", true);
    std::weak_ptr<rkxPressProbe> probe;
    plat::HWND window = 0;
    std::vector<std::string> log;

    ProbeHost() {
        lib.Register(rkxPressProbe().Class());
        form->Show();
        auto ext = form->Add("UxKit2.rkxPressProbe", "Probe1", -1, nullptr, &lib);
        ext->Move(0, Variant(0.0f), Variant(float(W * 15)), Variant(float(H * 15)));
        auto control = std::dynamic_pointer_cast<rkxPressProbe>(ext->Object());
        window = static_cast<plat::HWND>(control->hWnd());
        control->log = &log;
        control->Connect("", [this](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
            std::string line = e.name;
            for (const Variant& a : args)
                line += " " + std::to_string(CInt(a));
            log.push_back(line);
        });
        probe = control;
    }
    // Puts the pointer at a point of the probe's client area (outside it for points beyond W x H).
    void At(int x, int y) {
        plat::POINT p{x, y};
        plat::ClientToScreen(window, &p);
        input.MouseMove(p.x, p.y);
    }
};

// One step of a sequence: the pointer to a client point, a button down or up (0 left, 1 right,
// 2 middle, as the screen numbers them), a key down or up, the form's window taking the mouse or
// giving it back, time passing; or a check of who has the mouse and whether a press is held.
struct Step {
    enum Kind { Move, Down, Up, KeyDown, KeyUp, Steal, Free, Wait, Check } kind;
    int a = 0, b = 0;
};
Step Move(int x, int y) {
    return {Step::Move, x, y};
}
Step Down(int button = 0) {
    return {Step::Down, button};
}
Step Up(int button = 0) {
    return {Step::Up, button};
}
Step Key(int vk) {
    return {Step::KeyDown, vk};
}
Step Unkey(int vk) {
    return {Step::KeyUp, vk};
}
Step Steal() {
    return {Step::Steal};
}
Step Free() {
    return {Step::Free};
}
Step Wait(int ms) {
    return {Step::Wait, ms};
}
// Whether the probe has the mouse and whether it holds a press, at this point.
Step Holds(bool captured, bool held) {
    return {Step::Check, captured, held};
}

struct Sequence {
    const char* name;
    bool everyRelease;
    std::vector<Step> steps;
    std::vector<std::string> log;
};

TEST(MousePress, SequencesRaiseTheirEventsAndLeaveTheMouseWhereTheyShould) {
    const Sequence table[] = {
        {"left click",
         false,
         {Move(5, 5), Down(), Holds(true, true), Up(), Holds(false, false)},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[up]", "MouseUp 1 0 5 5", "Click"}},
        {"release outside: MouseUp, no Click",
         false,
         {Move(5, 5), Down(), Move(W + 20, 5), Up(), Holds(false, false)},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "MouseMove 1 0 60 5", "[up]",
          "MouseUp 1 0 60 5"}},
        {"the last pixel is inside, the next one outside",
         false,
         {Move(W - 1, H - 1), Down(), Up(), Wait(1000), Down(), Move(W, H - 1), Up()},
         {"MouseMove 0 0 39 19", "[down 1]", "MouseDown 1 0 39 19", "[up]", "MouseUp 1 0 39 19", "Click",
          "[down 1]", "MouseDown 1 0 39 19", "MouseMove 1 0 40 19", "[up]", "MouseUp 1 0 40 19"}},
        {"dragged out and back in: every move comes, the release clicks",
         false,
         {Move(5, 5), Down(), Move(W + 20, 5), Holds(true, true), Move(6, 6), Up()},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "MouseMove 1 0 60 5", "MouseMove 1 0 6 6",
          "[up]", "MouseUp 1 0 6 6", "Click"}},
        {"pressed elsewhere, released here: MouseUp, no Click",
         false,
         {Move(W + 20, 5), Down(), Move(5, 5), Holds(false, false), Up()},
         {"MouseMove 1 0 5 5", "[up]", "MouseUp 1 0 5 5"}},
        {"capture lost mid-press: no MouseUp, no Click",
         false,
         {Move(5, 5), Down(), Steal(), Holds(false, false), Up(), Free()},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[up]"}},
        {"capture lost, then released over the control: MouseUp, still no Click",
         false,
         {Move(5, 5), Down(), Steal(), Free(), Up()},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[up]", "[up]", "MouseUp 1 0 5 5"}},
        {"double click: DblClick, and no Click on its release",
         false,
         {Move(5, 5), Down(), Up(), Down(), Holds(true, false), Up(), Holds(false, false)},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[up]", "MouseUp 1 0 5 5", "Click",
          "DblClick", "[up]", "MouseUp 1 0 5 5"}},
        {"right button: no Click; its double click is a second press",
         false,
         {Move(5, 5), Down(1), Holds(true, true), Up(1), Down(1), Up(1)},
         {"MouseMove 0 0 5 5", "[down 2]", "MouseDown 2 0 5 5", "[up]", "MouseUp 2 0 5 5", "[down 2]",
          "MouseDown 2 0 5 5", "[up]", "MouseUp 2 0 5 5"}},
        {"middle button",
         false,
         {Move(5, 5), Down(2), Holds(true, true), Up(2), Holds(false, false)},
         {"MouseMove 0 0 5 5", "[down 4]", "MouseDown 4 0 5 5", "[up]", "MouseUp 4 0 5 5"}},
        {"two buttons: the mouse is kept until both are up, the left one still clicks",
         false,
         {Move(5, 5), Down(), Down(1), Up(1), Holds(true, false), Up(), Holds(false, false)},
         {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[down 2]", "MouseDown 2 0 5 5", "[up]",
          "MouseUp 2 0 5 5", "[up]", "MouseUp 1 0 5 5", "Click"}},
        {"shift keys",
         false,
         {Key(plat::VK_SHIFT), Key(plat::VK_CONTROL), Move(5, 5), Down(), Unkey(plat::VK_CONTROL), Up(),
          Unkey(plat::VK_SHIFT), Key(plat::VK_MENU), Move(6, 5), Unkey(plat::VK_MENU)},
         {"MouseMove 0 3 5 5", "[down 1]", "MouseDown 1 3 5 5", "[up]", "MouseUp 1 1 5 5", "Click",
          "MouseMove 0 4 6 5"}},
        {"every release inside clicks under such rules, the right button's as RightClick",
         true,
         {Move(5, 5), Down(1), Up(1), Wait(1000), Down(2), Up(2)},
         {"MouseMove 0 0 5 5", "[down 2]", "MouseDown 2 0 5 5", "[up]", "MouseUp 2 0 5 5", "RightClick",
          "[down 4]", "MouseDown 4 0 5 5", "[up]", "MouseUp 4 0 5 5", "Click"}},
        {"a release pressed elsewhere clicks under such rules, one outside does not",
         true,
         {Move(W + 20, 5), Down(), Move(5, 5), Up(), Wait(1000), Down(), Move(W + 20, 5), Up()},
         {"MouseMove 1 0 5 5", "[up]", "MouseUp 1 0 5 5", "Click", "[down 1]", "MouseDown 1 0 5 5",
          "MouseMove 1 0 60 5", "[up]", "MouseUp 1 0 60 5"}},
        {"every double click is DblClick under such rules, the right one's too",
         true,
         {Move(5, 5), Down(1), Up(1), Down(1), Holds(true, false), Up(1)},
         {"MouseMove 0 0 5 5", "[down 2]", "MouseDown 2 0 5 5", "[up]", "MouseUp 2 0 5 5", "RightClick",
          "DblClick", "[up]", "MouseUp 2 0 5 5", "RightClick"}},
    };
    for (const Sequence& row : table) {
        SCOPED_TRACE(row.name);
        ProbeHost fresh;
        auto control = fresh.probe.lock();
        control->everyRelease = row.everyRelease;
        for (const Step& s : row.steps) {
            switch (s.kind) {
            case Step::Move:
                fresh.At(s.a, s.b);
                break;
            case Step::Down:
                fresh.input.MouseDown(s.a);
                break;
            case Step::Up:
                fresh.input.MouseUp(s.a);
                break;
            case Step::KeyDown:
                fresh.input.KeyDown(s.a);
                break;
            case Step::KeyUp:
                fresh.input.KeyUp(s.a);
                break;
            case Step::Steal:
                plat::SetCapture(fresh.form->hWnd());
                break;
            case Step::Free:
                plat::ReleaseCapture();
                break;
            case Step::Wait:
                fresh.input.AdvanceClock(s.a);
                break;
            case Step::Check:
                EXPECT_EQ(plat::GetCapture() == fresh.window, s.a != 0)
                    << "captured, at step " << (&s - row.steps.data());
                EXPECT_EQ(control->Held(), s.b != 0) << "held, at step " << (&s - row.steps.data());
                break;
            }
        }
        EXPECT_EQ(fresh.log, row.log);
    }
}

// A handler may unload the form, and with it the control, in the middle of a press: nothing more
// comes of the message (no Click after MouseUp), the mouse is free, and the control ends once the
// message is done.
TEST(MousePress, AHandlerMayUnloadTheFormInTheMiddleOfAPress) {
    const struct {
        const char* event;
        std::vector<std::string> log;
    } cases[] = {
        {"MouseDown", {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5"}},
        {"MouseUp", {"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5", "[up]", "MouseUp 1 0 5 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        ProbeHost host;
        host.probe.lock()->Connect(
            c.event, [&](DispatchObject&, const EventInfo&, std::span<Variant>) { host.form->Unload(); });
        host.At(5, 5);
        host.input.MouseDown();
        host.input.MouseUp();
        EXPECT_EQ(host.log, c.log);
        EXPECT_TRUE(host.probe.expired());
        EXPECT_EQ(plat::GetCapture(), plat::HWND{0});
        EXPECT_FALSE(plat::IsWindow(host.window));
    }
}

// The press keeps the control alive by itself, whoever delivers the message: here it comes straight to
// a control that only its form holds, and the MouseUp handler unloads the form. Were the control to
// end as MouseUp returns, the rest of the release would work on a freed object (which the sanitizer
// build reports).
TEST(MousePress, TheControlOutlivesAHandlerThatReleasesItsLastReference) {
    ProbeHost host;
    rkxPressProbe* control = host.probe.lock().get();
    control->Connect("MouseUp",
                     [&](DispatchObject&, const EventInfo&, std::span<Variant>) { host.form->Unload(); });
    host.At(5, 5);
    host.input.MouseDown();
    control->HandleInput(plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(5, 5));
    EXPECT_TRUE(host.probe.expired());
    EXPECT_EQ(host.log, (std::vector<std::string>{"MouseMove 0 0 5 5", "[down 1]", "MouseDown 1 0 5 5",
                                                  "[up]", "MouseUp 1 0 5 5"}));
}

} // namespace
