/*
 * A test control that a form can create by ProgID and that scripts drive by name. Class builds one
 * ClassInfo that binds each script-visible name and dispatch id to a member function, so get, set
 * and call lines reach Caption, Ticks, Add, ShowMenu and the rest. ReadProperties fills caption_
 * and colour_ from the form's bag, and Show then paints with colour_. HandleInput turns raw mouse
 * messages into MouseDown and Click events and sets clicked_, which WaitForClick's modal loop
 * polls. RegisterProbe puts the class into the type library once; it must run before a form naming
 * the ProgID is loaded.
 */
#include "Probe.h"

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/host/UserControl.h"
#include "uxkit2/user/User.h"

using namespace plat::host;

namespace uxtest {

namespace {

class Probe : public UserControl {
  public:
    const ClassInfo& Class() const override {
        // Built once on first use and shared by every probe. Parameter B of Add defaults to 10, so
        // a script's Add(5) returns 15. Tick hands Count by reference.
        static const ClassInfo info =
            ClassBuilder<Probe>("rkxProbe", "UxKit2Test.rkxProbe")
                .Property("Caption", DISPID_CAPTION, &Probe::Caption, &Probe::SetCaption)
                .Get("Ticks", 0x60030001, &Probe::Ticks)
                .Get("Self", 0x60030002, &Probe::Self)
                .Method("Add", 0x60030003, &Probe::Add, {"A", ParamInfo("B", Variant(10))})
                .Method("StartTimer", 0x60030004, &Probe::StartTimer, {"Interval"})
                .Method("Ask", 0x60030005, &Probe::Ask)
                .Method("WaitForClick", 0x60030006, &Probe::WaitForClick)
                .Method("AskPlatform", 0x60030007, &Probe::AskPlatform)
                .Method("ShowMenu", 0x60030008, &Probe::ShowMenu, {"X", "Y"})
                .Event("MouseDown", DISPID_MOUSEDOWN, {"Button", "Shift", "X", "Y"})
                .Event("Click", DISPID_CLICK)
                .Event("Tick", 1, {ByRefParam("Count")})
                .Creatable()
                .Build();
        return info;
    }
    std::string Caption() const { return caption_; }
    void SetCaption(std::string c) {
        // An empty caption is refused and caption_ keeps its old value; play reports this as an
        // error 380 line.
        if (c.empty()) throw Error(errInvalidPropertyValue, "UxKit2.rkxProbe:Caption", "A caption is needed");
        caption_ = std::move(c);
    }
    int32_t Ticks() const { return ticks_; }
    // Needs the probe to be owned by a shared_ptr. The result is this same object, so Self.Caption
    // reads this probe's caption_.
    std::shared_ptr<Probe> Self() { return std::static_pointer_cast<Probe>(shared_from_this()); }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    void StartTimer(int32_t interval) {
        // A second call replaces timer_, and this probe then holds no reference to the earlier
        // timer.
        timer_ = std::make_shared<HostTimer>();
        timer_->Connect("Timer", [this](DispatchObject&, const EventInfo&, std::span<Variant>) {
            ++ticks_;
            // ticks_ goes up before the event is raised, so the first Tick carries 1.
            RaiseEvent("Tick", {Variant(ticks_)});
        });
        timer_->SetInterval(interval);
    }
    int32_t Ask() { return MsgBox("Save changes?", vbYesNoCancel, "Probe"); }
    // A box shown by the platform itself, as the library's own dialogs do, with No as its default.
    int32_t AskPlatform() {
        return plat::MessageBox(0, "Overwrite?", "Probe", plat::MB_YESNO | plat::MB_DEFBUTTON2);
    }
    // Tracks a platform menu at (X, Y) of the probe: "&One", "&More" holding "Ten" and "Eleven", a
    // separator and a greyed "Gone". Returns the chosen command (1, 10, 11), 0 when dismissed.
    int32_t ShowMenu(int32_t x, int32_t y) {
        // A probe without a surface has no window to anchor the menu to, so it returns 0, the same
        // as a dismissed menu.
        ControlSurface* s = Surface();
        if (!s) return 0;
        plat::HMENU sub = plat::CreatePopupMenu();
        plat::AppendMenu(sub, plat::MF_STRING, 10, "Ten");
        plat::AppendMenu(sub, plat::MF_STRING, 11, "Eleven");
        plat::HMENU menu = plat::CreatePopupMenu();
        plat::AppendMenu(menu, plat::MF_STRING, 1, "&One");
        // With MF_POPUP the id slot carries the submenu handle, so "&More" opens Ten and Eleven.
        plat::AppendMenu(menu, plat::MF_POPUP, sub, "&More");
        plat::AppendMenu(menu, plat::MF_SEPARATOR, 0, "");
        plat::AppendMenu(menu, plat::MF_STRING | plat::MF_GRAYED, 2, "Gone");
        plat::POINT p{x, y};
        // Turns the probe's client point into screen coordinates, which is what the tracking call
        // takes.
        plat::ClientToScreen(s->hWnd(), &p);
        // With TPM_RETURNCMD the chosen id comes back as the return value, and 0 means dismissed.
        const int32_t chosen =
            plat::TrackPopupMenuEx(menu, plat::TPM_RETURNCMD, p.x, p.y, s->hWnd(), nullptr);
        plat::DestroyMenu(menu);
        return chosen;
    }
    bool WaitForClick() {
        // Reset first, so a click from before this call cannot end the loop at once. The loop runs
        // until HandleInput sets the flag on a button release.
        clicked_ = false;
        plat::RunModalLoop([this] { return clicked_; });
        return clicked_;
    }

    void ReadProperties(PropertyBag& bag) override {
        caption_ = CStr(bag.ReadProperty("Caption", "Probe"));
        // Colour defaults to 0x0000FF. A form that gives 65280 gets RGB(0, 255, 0), the green that
        // the render tests count.
        colour_ = static_cast<plat::COLORREF>(CLng(bag.ReadProperty("Colour", int32_t{0x0000FF})));
    }
    void Show() override {
        ControlSurface* s = Surface();
        if (!s) return;
        plat::RECT r{0, 0, s->ScaleWidth(), s->ScaleHeight()};
        plat::HBRUSH brush = plat::CreateSolidBrush(colour_);
        plat::FillRect(s->hDC(), &r, brush);
        plat::DeleteObject(brush);
        s->Refresh();
    }
    void Terminate() override { timer_.reset(); }
    void HandleInput(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
        // The low word of lParam is x and the high word is y. The int16_t casts keep negative
        // coordinates negative, so 0xFFFF becomes -1.
        int x = static_cast<int16_t>(l & 0xFFFF), y = static_cast<int16_t>((l >> 16) & 0xFFFF);
        if (msg == plat::WM_LBUTTONDOWN)
            RaiseEvent("MouseDown", {Variant(int16_t{1}), Variant(int16_t((w & plat::MK_SHIFT) ? 1 : 0)),
                                     Variant(float(x)), Variant(float(y))});
        if (msg == plat::WM_LBUTTONUP) {
            // The flag is set before Click is raised, so WaitForClick's predicate already sees it.
            clicked_ = true;
            RaiseEvent("Click");
        }
    }

  private:
    std::string caption_ = "Probe";
    plat::COLORREF colour_ = 0x0000FF;
    int32_t ticks_ = 0;
    bool clicked_ = false;
    std::shared_ptr<HostTimer> timer_;
};

} // namespace

bool RegisterProbe() {
    // The comma expression registers the class and yields true. Because it initialises a
    // function-local static, registration happens once, whatever the number of calls.
    static const bool registered = (TypeLibrary::Instance().Register(Probe().Class()), true);
    return registered;
}

} // namespace uxtest
