// The form as a container: lifecycle order, extenders, Controls, all-or-nothing loading.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/TempDir.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace plat::host;

namespace {

// Controls are created by the form from their class, not by the test, so they find the log through
// this global. It is set in SetUp and cleared in TearDown; while it is null they log nothing.
std::vector<std::string>* g_log = nullptr;

// Logs its lifecycle; keeps a Caption and a Size in its property bag; refuses to read "Explode".
class Recorder : public UserControl {
  public:
    // Caption is the one property the class exposes, so the extender can Get and Put it by name.
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<Recorder>("rkxRecorder", "UxKit2.rkxRecorder")
                .Property("Caption", DISPID_CAPTION, &Recorder::Caption, &Recorder::SetCaption)
                .Creatable()
                .Build();
        return info;
    }
    std::string Caption() const { return caption_; }
    // PropertyChanged is what reaches the form's change hook and marks the form modified.
    void SetCaption(std::string c) {
        caption_ = std::move(c);
        PropertyChanged("Caption");
    }
    void Initialize() override { Log("Initialize"); }
    // This runs only for a new control, not a loaded one. The caption takes the display name, so a
    // new control named A is captioned "A".
    void InitProperties() override {
        Log("InitProperties");
        caption_ = Ambient().displayName;
    }
    // The defaults here match those in WriteProperties. For example, a Caption saved as "" is left
    // out of the file and reads back as "". Explode is checked after the other reads, to make a
    // load fail part-way.
    void ReadProperties(PropertyBag& bag) override {
        Log("ReadProperties");
        caption_ = CStr(bag.ReadProperty("Caption", ""));
        size_ = CInt(bag.ReadProperty("Size", int16_t{0}));
        if (bag.Contains("Explode"))
            throw Error(errInvalidPropertyValue, "rkxRecorder", "cannot read Explode");
    }
    // The third argument is the default: a value equal to it is not written.
    void WriteProperties(PropertyBag& bag) override {
        bag.WriteProperty("Caption", caption_, "");
        bag.WriteProperty("Size", size_, int16_t{0});
    }
    void Show() override { Log("Show"); }
    void Terminate() override { Log("Terminate"); }
    // Appends the new display name or font name, so the log shows what each control was told.
    void AmbientChanged(const std::string& name) override {
        Log("AmbientChanged " + name + (name == "DisplayName" ? " " + Ambient().displayName : "") +
            (name == "Font" ? " " + Ambient().font->Name() : ""));
    }

  private:
    // Without an extender the control has no name yet, so "?" stands in the log.
    void Log(const std::string& what) {
        if (!g_log) return;
        auto ext = GetExtender();
        g_log->push_back((ext ? ext->Name() : std::string("?")) + " " + what);
    }
    std::string caption_;
    int16_t size_ = 0;
};

// Each test gets a fresh library with Recorder registered and a fresh log.
struct FormFixture : testing::Test {
    TypeLibrary lib;
    std::vector<std::string> log;
    void SetUp() override {
        lib.Register(Recorder().Class());
        g_log = &log;
    }
    void TearDown() override { g_log = nullptr; }
};

// Checks that a new control runs Initialize then InitProperties, and that the extender passes Get
// and Put through to it.
TEST_F(FormFixture, NewControlsRunInitPropertiesAndReportChanges) {
    auto form = Form::Create("frmMain", false);
    std::vector<std::string> changes;
    form->SetChangeHook([&](Extender& e, const std::string& p) { changes.push_back(e.Name() + "." + p); });
    auto a = form->Add("UxKit2.rkxRecorder", "A", -1, nullptr, &lib);
    EXPECT_EQ(log, (std::vector<std::string>{"A Initialize", "A InitProperties"}));
    // Through the extender: its own members, the control's members, the control's type name.
    a->Put("Caption", "Hello");
    a->Put("Left", 120);
    EXPECT_EQ(a->Get("Caption"), Variant("Hello"));
    EXPECT_EQ(a->Get("Left"), Variant(120.0f));
    EXPECT_EQ(a->TypeName(), "rkxRecorder");
    // Only the control's Caption reached the hook, not the extender's Left, yet the form is still
    // marked modified.
    EXPECT_EQ(changes, (std::vector<std::string>{"A.Caption"}));
    EXPECT_TRUE(form->Modified());
    try {
        // A single control has no Index, so reading it raises errNotAnArray.
        a->Get("Index");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errNotAnArray);
    }
    // "a" clashes with "A" because names compare without case; an unregistered ProgID is refused.
    EXPECT_THROW(form->Add("UxKit2.rkxRecorder", "a", -1, nullptr, &lib), Error);
    EXPECT_THROW(form->Add("UxKit2.rkxNothing", "B", -1, nullptr, &lib), Error);
}

// Ambient changes reach controls in the order they were added. Setting the same font object a
// second time sends nothing.
TEST_F(FormFixture, AmbientChangesReachTheStartedControlsAndRenamesKeepContainersWhole) {
    auto form = Form::Create("frmMain", false);
    auto a = form->Add("UxKit2.rkxRecorder", "A", -1, nullptr, &lib);
    auto b = form->Add("UxKit2.rkxRecorder", "B", -1, a, &lib);
    log.clear();
    auto font = std::make_shared<StdFont>("Verdana", 10);
    form->SetAmbientFont(font);
    form->SetAmbientFont(font); // no change, no news
    form->SetRightToLeft(true);
    // A rename sends DisplayName only to the renamed control, under its new name.
    form->Rename(*a, "Outer");
    EXPECT_EQ(log, (std::vector<std::string>{"A AmbientChanged Font Verdana", "B AmbientChanged Font Verdana",
                                             "A AmbientChanged RightToLeft", "B AmbientChanged RightToLeft",
                                             "Outer AmbientChanged DisplayName Outer"}));
    EXPECT_EQ(form->Find("Outer"), a);
    EXPECT_EQ(form->Find("A"), nullptr);
    // B's saved container follows the rename, so the saved form still nests B inside Outer.
    EXPECT_EQ(form->Save().controls[1].container, "Outer");

    log.clear();
    // Refused renames change neither the name nor the log.
    EXPECT_THROW(form->Rename(*b, "outer"), Error); // names compare without case
    EXPECT_THROW(form->Rename(*b, "2B"), Error);
    EXPECT_EQ(b->Name(), "B");
    EXPECT_TRUE(log.empty());
}

// "Arr" is a control array with elements 0 and 2, so Controls holds three items. Item by name
// ignores case. "Arr" alone is refused because an array needs an index, and position 3 is refused
// among three controls.
TEST_F(FormFixture, ControlsByNameIndexAndPosition) {
    auto form = Form::Create("frmMain", true);
    auto single = form->Add("UxKit2.rkxRecorder", "Single", -1, nullptr, &lib);
    auto zero = form->Add("UxKit2.rkxRecorder", "Arr", 0, nullptr, &lib);
    auto two = form->Add("UxKit2.rkxRecorder", "Arr", 2, nullptr, &lib);
    auto controls = form->Controls();
    EXPECT_EQ(controls->Get("Count"), Variant(3));
    EXPECT_EQ(controls->Call("Item", {"single"}), Variant(single));
    EXPECT_EQ(controls->Call("Item", {"Arr", 2}), Variant(two));
    try {
        controls->GetDefault(); // Item needs an index
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errArgumentNotOptional);
    }
    EXPECT_THROW(controls->Call("Item", {"Arr"}), Error);
    EXPECT_THROW(controls->Call("Item", {3}), Error);
}

// Each refused value must raise errInvalidPropertyValue and leave all four measures unchanged, as
// checked below.
TEST_F(FormFixture, SizesAndPositionsBeyondWhatAWindowTakesAreRefused) {
    auto form = Form::Create("frmMain", true);
    auto a = form->Add("UxKit2.rkxRecorder", "A", -1, nullptr, &lib);
    a->Move(15, 30, 600, 300);
    const struct {
        const char* what;
        std::function<void()> act;
    } refused[] = {
        {"Width 3e8", [&] { a->Put("Width", 3e8); }},
        {"Height -1", [&] { a->Put("Height", -1); }},
        {"Width NaN", [&] { a->SetWidth(std::nanf("")); }},
        {"Left 1e12", [&] { a->Put("Left", 1e12); }},
        {"Top -1e12", [&] { a->SetTop(-1e12f); }},
        {"Move to a width of 3e10", [&] { a->Move(0, 0, 3e10, 15); }},
        {"Move to a top of 1e10", [&] { a->Move(0, 1e10, Variant(), Variant()); }},
    };
    for (const auto& c : refused) {
        try {
            c.act();
            ADD_FAILURE() << c.what << " was taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errInvalidPropertyValue) << c.what;
        }
    }
    EXPECT_EQ(a->Left(), 15);
    EXPECT_EQ(a->Top(), 30);
    EXPECT_EQ(a->Width(), 600);
    EXPECT_EQ(a->Height(), 300);
    // The largest size and the farthest position are taken.
    const auto most = static_cast<float>(kMaxExtentTwips), farthest = static_cast<float>(kMaxPositionTwips);
    // The limits themselves are accepted, so the range checks include their ends.
    a->Move(-farthest, farthest, most, most);
    EXPECT_EQ(a->Left(), -farthest);
    EXPECT_EQ(a->Width(), most);
}

// Builds 100000 records as data, serializes and parses them, then loads, shows, finds and unloads
// them.
TEST_F(FormFixture, AHundredThousandControlsLoadShowAndUnload) {
    // Reading, placing and finding controls costs the same for each however many there are; a cost
    // that grew with the count would keep this form from loading in any reasonable time.
    g_log = nullptr;
    constexpr int kCount = 100'000;
    FormData data;
    data.name = "frmMany";
    data.properties.WriteProperty("Width", 3000);
    data.properties.WriteProperty("Height", 3000);
    data.controls.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        ControlRecord& r = data.controls[static_cast<size_t>(i)];
        r.progId = "UxKit2.rkxRecorder";
        r.name = "C" + std::to_string(i);
        // Controls form a 100 x 100 grid of 15-twip cells, repeating every 10000. For example, i =
        // 12345 gives a left of 45 * 15 = 675 and a top of 23 * 15 = 345.
        r.extender.left = static_cast<float>(i % 100 * 15);
        r.extender.top = static_cast<float>(i / 100 % 100 * 15);
        r.extender.width = r.extender.height = 15;
        r.properties.WriteProperty("Caption", r.name);
    }
    // The text goes through the parser as well, so parsing is timed together with loading.
    const std::string text = SerializeFormFile(data);
    auto form = Form::Load(ParseFormFile(text, "many.uxf", &lib), true, lib, "many.uxf");
    form->Show();
    EXPECT_EQ(form->Controls()->Get("Count"), Variant(kCount));
    // The first, middle and last controls are found by name, and each keeps its own caption.
    for (int i : {0, kCount / 2, kCount - 1}) {
        auto x = form->Find("C" + std::to_string(i));
        ASSERT_TRUE(x) << i;
        EXPECT_EQ(x->Get("Caption"), Variant("C" + std::to_string(i)));
    }
    form->Unload();
    EXPECT_EQ(form->Controls()->Get("Count"), Variant(0));
}

// A saves its caption "A", set by InitProperties. B is element 1 inside A, and its caption ""
// equals the default, so the file leaves it out. Loading runs Initialize and ReadProperties for
// each control in file order, and Show only once the form is shown. Unload ends B before its
// container A.
TEST_F(FormFixture, LoadsSavesAndUnloadsInOrder) {
    uxtest::TempDir dir;
    auto form = Form::Create("frmMain", true);
    auto a = form->Add("UxKit2.rkxRecorder", "A", -1, nullptr, &lib);
    auto b = form->Add("UxKit2.rkxRecorder", "B", 1, a, &lib);
    b->Put("Caption", "");
    a->Move(15, 30, 600, 300);
    a->SetAlign(vbAlignTop);
    form->SaveFile(dir.file("f.uxf"));
    log.clear();

    auto loaded = Form::LoadFile(dir.file("f.uxf"), true, lib);
    loaded->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"A Initialize", "A ReadProperties", "B Initialize",
                                             "B ReadProperties", "A Show", "B Show"}));
    auto la = loaded->Find("A");
    ASSERT_TRUE(la);
    EXPECT_EQ(la->Get("Caption"), Variant("A"));
    EXPECT_EQ(la->Align(), vbAlignTop); // top-aligned: as wide as the form's client area
    plat::RECT client;
    plat::GetClientRect(loaded->hWnd(), &client);
    // A top-aligned control is stretched to the client width; 15 twips make one pixel, as the
    // sizes in these tests show.
    EXPECT_EQ(la->Width(), client.right * kTwipsPerPixel);
    EXPECT_EQ(la->Height(), 300);
    auto lb = loaded->Find("B", 1);
    ASSERT_TRUE(lb);
    EXPECT_EQ(lb->Get("Caption"), Variant(""));
    EXPECT_EQ(lb->Parent(), ObjectRef(la));
    // A form just loaded counts as unmodified.
    EXPECT_FALSE(loaded->Modified());
    log.clear();
    loaded->Unload();
    EXPECT_EQ(log, (std::vector<std::string>{"B Terminate", "A Terminate"}));
    EXPECT_EQ(loaded->Controls()->Get("Count"), Variant(0));
}

// A control that fails to read its properties fails the whole load. The controls made so far are
// ended in reverse order, the failing one first.
TEST_F(FormFixture, AControlThatCannotBeMadeOrReadFailsTheWholeLoad) {
    FormData data;
    data.name = "frmMain";
    ControlRecord good;
    good.progId = "UxKit2.rkxRecorder";
    good.name = "Good";
    ControlRecord bad = good;
    bad.name = "Bad";
    bad.properties.WriteProperty("Explode", true);
    data.controls = {good, bad};
    try {
        Form::Load(data, true, lib, "x.uxf");
        ADD_FAILURE();
    } catch (const FormFileError& e) {
        EXPECT_EQ(e.Description(), "x.uxf: /controls/1/properties: Bad (rkxRecorder) could not read its "
                                   "properties: cannot read Explode");
    }
    // The controls made up to the failure were ended with the half-built form.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Bad Terminate");
    EXPECT_EQ(log.back(), "Good Terminate");
    // The second failure is an unknown ProgID, found when Load works from FormData without a text
    // file.
    data.controls[1] = good;
    data.controls[1].name = "Other";
    data.controls[1].progId = "UxKit2.rkxGone";
    try {
        Form::Load(data, true, lib, "x.uxf");
        ADD_FAILURE();
    } catch (const FormFileError& e) {
        EXPECT_EQ(e.Place(), "/controls/1/progId");
    }
}

// Size is read and written by the control, so it comes first after Caption. Theme and Margins are
// unknown to the control and are saved after them in their original order. Margins keeps its Long
// type.
TEST_F(FormFixture, PropertiesAControlDoesNotKnowAreSavedAgainAsTheyWere) {
    FormData data;
    data.name = "frmMain";
    ControlRecord r;
    r.progId = "UxKit2.rkxRecorder";
    r.name = "A";
    r.properties.WriteProperty("Caption", "old");
    r.properties.WriteProperty("Theme", "dark"); // from a newer version of the control
    r.properties.WriteProperty("Size", int16_t{3});
    r.properties.WriteProperty("Margins", int32_t{7});
    data.controls = {r};
    auto form = Form::Load(data, true, lib);
    form->Find("A")->Put("Caption", "new");
    const PropertyBag saved = form->Save().controls.at(0).properties;
    std::vector<std::pair<std::string, Variant>> entries(saved.Entries().begin(), saved.Entries().end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, Variant>>{
                           {"Caption", Variant("new")},
                           {"Size", Variant(int16_t{3})},
                           {"Theme", Variant("dark")},
                           {"Margins", Variant(int32_t{7})},
                       }));
    form->Unload();
}

// Logs every step of its lifecycle, its resizes among them.
class Lifecycle : public UserControl {
  public:
    // Like Recorder but logs Hide and Resize as well, and reads and writes no properties.
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<Lifecycle>("rkxLifecycle", "UxKit2.rkxLifecycle").Creatable().Build();
        return info;
    }
    void Initialize() override { Log("Initialize"); }
    void InitProperties() override { Log("InitProperties"); }
    void ReadProperties(PropertyBag&) override { Log("ReadProperties"); }
    void Show() override { Log("Show"); }
    void Hide() override { Log("Hide"); }
    void Resize() override { Log("Resize"); }

  private:
    void Log(const std::string& what) {
        // Logs only while the log is set and the control has its extender.
        if (auto ext = GetExtender(); g_log && ext) g_log->push_back(ext->Name() + " " + what);
    }
};

// A control hears Show and then Resize when it is first shown, loaded or new, whenever that is: with
// the form, when it is made visible, or when placed on a form already shown. Later showings are Show
// alone.
TEST_F(FormFixture, EveryControlIsShownAndThenSizedOnceInTheLifecycleOrder) {
    // Lifecycle is added to the fixture's library alongside Recorder.
    lib.Register(Lifecycle().Class());
    auto form = Form::Create("frmMain", true);
    form->Add("UxKit2.rkxLifecycle", "A", -1, nullptr, &lib);
    // B is saved hidden, so on load it reads its properties but hears no Show until made visible.
    form->Add("UxKit2.rkxLifecycle", "B", -1, nullptr, &lib)->SetVisible(false);
    const FormData saved = form->Save();
    form->Unload();
    log.clear();

    // B's first showing brings Show and Resize, its second Show alone. C, added to a form already
    // shown, runs InitProperties, Show and Resize at once. Showing the form again sends Show alone
    // to all three.
    auto loaded = Form::Load(saved, true, lib);
    loaded->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"A Initialize", "A ReadProperties", "B Initialize",
                                             "B ReadProperties", "A Show", "A Resize"}));
    log.clear();
    auto b = loaded->Find("B");
    b->SetVisible(true);
    b->SetVisible(false);
    b->SetVisible(true);
    loaded->Add("UxKit2.rkxLifecycle", "C", -1, nullptr, &lib);
    EXPECT_EQ(log, (std::vector<std::string>{"B Show", "B Resize", "B Hide", "B Show", "C Initialize",
                                             "C InitProperties", "C Show", "C Resize"}));
    log.clear();
    loaded->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"A Show", "B Show", "C Show"}));
    loaded->Unload();
}

} // namespace

namespace {

// Fills its surface with its Caption read as a colour and counts its resizes.
class Painter : public UserControl {
  public:
    // The class has no properties, so the colour can only be set directly on the object.
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<Painter>("rkxPainter", "UxKit2.rkxPainter").Creatable().Build();
        return info;
    }
    // Paints on Show as well as on Resize, so the first image appears without waiting for a
    // resize.
    void Show() override { Paint(); }
    void Resize() override {
        ++resizes;
        Paint();
    }
    // Before the control has a surface there is nothing to paint.
    void Paint() override {
        ControlSurface* s = Surface();
        if (!s) return;
        s->SetBackColor(colour);
        s->Cls();
        s->Refresh();
    }
    uint32_t colour = plat::RGB(255, 0, 0);
    int resizes = 0;
};

// The scenario runs twice. After the second run no more platform objects remain than after the
// first, so a show and unload leaves nothing behind.
TEST(FormWindows, SurfacesShowTheirImagesAndAlignedControlsFollowTheForm) {
    plat::System sys;
    auto& screen = sys.service<plat::HeadlessBackend>();
    TypeLibrary lib;
    lib.Register(Painter().Class());
    auto scenario = [&] {
        auto form = Form::Create("frmMain", true);
        auto free = form->Add("UxKit2.rkxPainter", "Free", -1, nullptr, &lib);
        free->Move(150, 600, 600, 300); // (10, 40) 40 x 20 pixels
        auto bar = form->Add("UxKit2.rkxPainter", "Bar", -1, nullptr, &lib);
        auto painter = std::dynamic_pointer_cast<Painter>(bar->Object());
        painter->colour = plat::RGB(0, 0, 255);
        // Bottom alignment then stretches it across the client area and keeps its 30-pixel height
        // at the bottom edge.
        bar->Move(0, 0, 100, 450); // 30 pixels high
        bar->SetAlign(vbAlignBottom);
        form->Show();

        plat::POINT origin{0, 0};
        plat::ClientToScreen(form->hWnd(), &origin);
        plat::RECT client;
        plat::GetClientRect(form->hWnd(), &client);
        // Columns 10 to 49 and rows 40 to 59 are red; column 50 lies just past the right edge.
        EXPECT_EQ(screen.ScreenPixel(origin.x + 10, origin.y + 40), plat::RGB(255, 0, 0));
        EXPECT_EQ(screen.ScreenPixel(origin.x + 49, origin.y + 59), plat::RGB(255, 0, 0));
        EXPECT_NE(screen.ScreenPixel(origin.x + 50, origin.y + 40), plat::RGB(255, 0, 0));
        EXPECT_EQ(screen.ScreenPixel(origin.x + client.right - 1, origin.y + client.bottom - 1),
                  plat::RGB(0, 0, 255));
        // client.bottom - 30 is the bar's first row; one row higher is outside it.
        EXPECT_EQ(screen.ScreenPixel(origin.x + 0, origin.y + client.bottom - 30), plat::RGB(0, 0, 255));
        EXPECT_NE(screen.ScreenPixel(origin.x + 0, origin.y + client.bottom - 31), plat::RGB(0, 0, 255));

        // The form grows: the bottom bar follows, is told of its new size and repaints.
        int before = painter->resizes;
        plat::RECT r;
        plat::GetWindowRect(form->hWnd(), &r);
        // The window grows by 40 by 20 pixels; Pump runs the pending messages so the layout and
        // repaint happen before the checks.
        plat::MoveWindow(form->hWnd(), r.left, r.top, r.width() + 40, r.height() + 20, plat::TRUE);
        screen.Pump();
        plat::GetClientRect(form->hWnd(), &client);
        EXPECT_EQ(bar->Width(), client.right * kTwipsPerPixel);
        // The bar keeps its 30-pixel height, so its top moves to the new client bottom minus 30
        // pixels, in twips.
        EXPECT_EQ(bar->Top(), (client.bottom - 30) * kTwipsPerPixel);
        EXPECT_GT(painter->resizes, before);
        EXPECT_EQ(screen.ScreenPixel(origin.x + client.right - 1, origin.y + client.bottom - 1),
                  plat::RGB(0, 0, 255));
        // A change of the ambient font reaches every surface; the old font handle goes.
        form->Ambient().font->SetBold(true);
        form->Unload();
        EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Window), 0u);
    };
    // The platform keeps a few objects of its own once windows have been drawn (frame fonts); a form
    // shown and unloaded a second time leaves nothing more behind.
    scenario();
    // Counts every kind of live handle after the first run, to compare with the second.
    size_t after = sys.handles().liveCount();
    scenario();
    EXPECT_EQ(sys.handles().liveCount(), after);
}

} // namespace

namespace {

// The host's tip window, or 0 when none is shown.
plat::HWND HostTipWindow() {
    // The tip window is found by its class name; one that exists but is hidden counts as none.
    plat::HWND tip = plat::FindWindowEx(0, 0, "UxKit2HostTip", nullptr);
    return tip && plat::IsWindowVisible(tip) ? tip : 0;
}

} // namespace

// Runs once with the form in user mode and once in design mode, each with its own platform system.
// After 400 clock units there is no tip; 200 more shows it in user mode only.
TEST(FormWindows, AControlsToolTipTextShowsAfterTheMouseRestsAndGoesWhenItLeaves) {
    for (bool userMode : {true, false}) {
        plat::System sys;
        auto& screen = sys.service<plat::HeadlessBackend>();
        TypeLibrary lib;
        lib.Register(Painter().Class());
        auto form = Form::Create("frmMain", userMode);
        auto free = form->Add("UxKit2.rkxPainter", "Free", -1, nullptr, &lib);
        free->Move(150, 600, 600, 300); // (10, 40) 40 x 20 pixels
        free->SetToolTipText("Saves the file");
        form->Show();
        plat::POINT over{20, 50}, beside{100, 50};
        plat::ClientToScreen(form->hWnd(), &over);
        plat::ClientToScreen(form->hWnd(), &beside);

        screen.MouseMove(over.x, over.y);
        screen.AdvanceClock(400);
        EXPECT_EQ(HostTipWindow(), 0u);
        screen.AdvanceClock(200);
        if (!userMode) { // the designer shows no tips
            EXPECT_EQ(HostTipWindow(), 0u);
            form->Unload();
            continue;
        }
        plat::HWND tip = HostTipWindow();
        ASSERT_NE(tip, 0u);
        plat::RECT r;
        plat::GetWindowRect(tip, &r);
        // The tip appears at the cursor's x, 20 pixels below it.
        EXPECT_EQ(r.left, over.x);
        EXPECT_EQ(r.top, over.y + 20);
        int text = 0;
        // Counts pixels of the info-text colour inside a small margin; more than 20 shows that
        // text was drawn.
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                text += screen.ScreenPixel(x, y) == plat::GetSysColor(plat::COLOR_INFOTEXT);
        EXPECT_GT(text, 20);
        EXPECT_EQ(screen.ScreenPixel(r.left + 1, r.top + 1), plat::GetSysColor(plat::COLOR_INFOBK));

        screen.MouseMove(beside.x, beside.y); // off the control: gone at once
        EXPECT_EQ(HostTipWindow(), 0u);
        screen.MouseMove(over.x, over.y);
        screen.AdvanceClock(600);
        EXPECT_NE(HostTipWindow(), 0u);
        screen.MouseDown();
        EXPECT_EQ(HostTipWindow(), 0u); // a press puts it away
        screen.MouseUp();
        // After a press the mouse must move again, here by one pixel, before resting brings the
        // tip back.
        screen.MouseMove(over.x + 1, over.y);
        screen.AdvanceClock(600);
        EXPECT_NE(HostTipWindow(), 0u);
        // After 5000 further units the tip has been shown long enough and is hidden.
        screen.AdvanceClock(5000);
        EXPECT_EQ(HostTipWindow(), 0u); // shown long enough
        form->Unload();
    }
}

// Aligned controls go along the edges from the back of the z-order to the front: ZOrder moves one
// inward (to the front) or outward (to the back), and its window goes with it among its siblings.
TEST_F(FormFixture, ZOrderDecidesWhichAlignedControlIsOutermost) {
    // The form is shown before the controls are added, so the alignment layout runs at once.
    auto form = Form::Create("frmMain", true);
    form->Show();
    auto a = form->Add("UxKit2.rkxRecorder", "A", -1, nullptr, &lib);
    auto b = form->Add("UxKit2.rkxRecorder", "B", -1, nullptr, &lib);
    for (const auto& x : {a, b}) {
        x->Move(0, 0, 600, 300);
        x->SetAlign(vbAlignTop);
    }
    // A was added first and sits behind, so it is outermost at the top edge and B lies below it.
    EXPECT_EQ(a->Top(), 0);
    EXPECT_EQ(b->Top(), 300);
    a->ZOrder(0);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(a->Top(), 300);
    // The topmost child window is A's.
    plat::RECT topmost;
    // GW_CHILD returns the first child window in z-order. Its top, relative to the client origin
    // and in twips, equals A's Top, so A's window moved with its place.
    plat::GetWindowRect(plat::GetWindow(form->hWnd(), plat::GW_CHILD), &topmost);
    plat::POINT origin{0, 0};
    plat::ClientToScreen(form->hWnd(), &origin);
    EXPECT_EQ((topmost.top - origin.y) * kTwipsPerPixel, a->Top());
    std::vector<Variant> back = {int16_t{1}};
    // Through Invoke, ZOrder 1 sends A to the back, outermost again.
    a->Invoke("ZOrder", InvokeKind::Method, back);
    EXPECT_EQ(a->Top(), 0);
    EXPECT_EQ(b->Top(), 300);
    // Only 0 and 1 are accepted positions.
    EXPECT_THROW(a->ZOrder(2), Error);
    form->Unload();
}
