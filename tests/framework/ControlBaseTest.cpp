// The members every control shares: Font and ToolTipFont with their errors and notifications,
// Enabled, hWnd, ParentX, reached through the form.
#include <gtest/gtest.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/modSubclass.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/WindowManager.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

// A minimal control on ControlBase that gets the shared members from CommonMembers and counts its
// repaints, so the tests can see which property changes lead to a Refresh.
class rkxSample : public ControlBase {
  public:
    const ClassInfo& Class() const override {
        // The ClassInfo is built once, on the first call, by this lambda in a function-local
        // static, and every instance returns the same object.
        static const ClassInfo info = [] {
            ClassBuilder<rkxSample> b("rkxSample", "UxKit2.rkxSample");
            CommonMembers(b);
            return b.Creatable().Build();
        }();
        return info;
    }
    void InitProperties() override { InitCommonProperties(); }
    // Redraw is off while the font is set, so setting it does not repaint. Then the control
    // subscribes to colour changes and repaints once. The font is a clone of the ambient font,
    // which is why the Font test sees the same name but a different object from the form's.
    void ReadProperties(PropertyBag&) override {
        Redraw = false;
        SetFont(Ambient().font->Clone()); // the bag's value, as a control reads it
        Redraw = true;
        // The colour-scheme test below expects this to subscribe the run-mode control and leave
        // the design-mode one untouched.
        SubscribeColourChanges();
        Refresh();
    }
    void Terminate() override { TerminateCommon(); }
    void Refresh() override {
        // Repaints are counted only while Redraw is set, so the load in ReadProperties adds
        // exactly one.
        if (!Redraw) return;
        ++repaints;
        // Painting switches Bold on and off, as the toolbar does to measure: not a change.
        Painting = true;
        Font()->SetBold(!Font()->Bold());
        Font()->SetBold(!Font()->Bold());
        Painting = false;
    }
    int repaints = 0;
};

// The fixture's System owns the headless backend whose screen records message boxes and the
// pointer. `changes` collects every property name the form's change hook reports.
struct CommonMembersTest : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    TypeLibrary lib;
    std::vector<std::string> changes;
    // Make registers the class again on each call, so one test can build a run-mode form (true)
    // and a design-mode form (false).
    std::shared_ptr<Form> Make(bool userMode) {
        lib.Register(rkxSample().Class());
        auto form = Form::Create("frmMain", userMode);
        form->SetChangeHook([this](Extender&, const std::string& p) { changes.push_back(p); });
        return form;
    }
};

TEST_F(CommonMembersTest, FontNothingRaisesInRunModeAndShowsABoxInDesignMode) {
    auto form = Make(true);
    auto ext = form->Add("UxKit2.rkxSample", "Sample1", -1, nullptr, &lib);
    try {
        ext->SetRef("Font", Variant::Nothing());
        // Reached only if SetRef returned without raising.
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Description(), "Cannot set Font to Nothing");
        EXPECT_EQ(e.Source(), "UxKit2.rkxSample:Font (Set)");
    }
    try {
        ext->SetRef("ToolTipFont", Variant::Nothing());
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Source(), "UxKit2.rkxSample:ToolTipFont (Set)");
    }

    auto design = Make(false);
    auto ext2 = design->Add("UxKit2.rkxSample", "Sample1", -1, nullptr, &lib);
    // In design mode the same error is shown in a critical box captioned with the ProgID, and the
    // call does not throw.
    EXPECT_NO_THROW(ext2->SetRef("Font", Variant::Nothing()));
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].caption, "UxKit2.rkxSample");
    EXPECT_EQ(screen.MessageBoxes()[0].type, static_cast<plat::UINT>(vbCritical));
    EXPECT_NE(screen.MessageBoxes()[0].text.find("Cannot set Font to Nothing (380)"), std::string::npos);
    EXPECT_TRUE(CObj(ext2->Get("Font"))); // the font it had stays
}

// Putting a font reports "Font" once and repaints once (before+1). Changing an attribute of the
// held font reports and repaints again (before+2). Enabled repaints (before+3). MousePointer is
// reported but does not repaint.
TEST_F(CommonMembersTest, FontChangesAreReportedAndRepaintedExceptWhilePainting) {
    auto form = Make(true);
    auto ext = form->Add("UxKit2.rkxSample", "Sample1", -1, nullptr, &lib);
    auto sample = std::dynamic_pointer_cast<rkxSample>(ext->Object());
    EXPECT_EQ(std::dynamic_pointer_cast<StdFont>(CObj(ext->Get("Font")))->Name(),
              form->Ambient().font->Name());
    EXPECT_NE(CObj(ext->Get("Font")), ObjectRef(form->Ambient().font));
    changes.clear();
    int before = sample->repaints;
    auto font = std::make_shared<StdFont>("Arial", 10);
    ext->Put("Font", font);
    EXPECT_EQ(changes, (std::vector<std::string>{"Font"}));
    EXPECT_EQ(sample->repaints, before + 1);
    font->SetItalic(true); // an attribute of the object the control holds
    EXPECT_EQ(changes, (std::vector<std::string>{"Font", "Font"}));
    EXPECT_EQ(sample->repaints, before + 2);

    ext->Put("Enabled", false);
    EXPECT_EQ(ext->Get("Enabled"), Variant(false));
    EXPECT_NE(CLng(ext->Get("hWnd")), 0);
    EXPECT_EQ(CObj(ext->Get("ParentX")), ObjectRef(form));
    ext->Put("MousePointer", 11);
    EXPECT_EQ(changes.back(), "MousePointer");
    EXPECT_EQ(sample->repaints, before + 3); // Enabled repaints, MousePointer does not
}

TEST_F(CommonMembersTest, AColourSchemeSwitchRepaintsARunModeControlOnlyAndGoesNoFurther) {
    lib.Register(rkxSample().Class());
    // The count of live window properties before loading is compared after both forms unload.
    const size_t baseline = plat::user::wm().liveProperties();
    FormData data;
    data.name = "frmMain";
    ControlRecord record;
    record.progId = "UxKit2.rkxSample";
    record.name = "Sample1";
    record.extender.width = 600;
    record.extender.height = 300;
    data.controls.push_back(record);
    // The same FormData is loaded twice, once in run mode and once in design mode, so the two
    // controls differ only in mode.
    auto run = Form::Load(data, true, lib);
    auto design = Form::Load(data, false, lib);
    auto runSample = std::dynamic_pointer_cast<rkxSample>(Form::ControlOf(*run->Find("Sample1")));
    auto designSample = std::dynamic_pointer_cast<rkxSample>(Form::ControlOf(*design->Find("Sample1")));
    const auto runWindow = static_cast<plat::HWND>(runSample->hWnd());
    const auto designWindow = static_cast<plat::HWND>(designSample->hWnd());
    // Only the run-mode control's window is subclassed, and only for that message.
    EXPECT_EQ(static_cast<plat::WNDPROC>(plat::GetWindowLong(runWindow, plat::GWL_WNDPROC)),
              SubclassDispatcherId());
    EXPECT_NE(static_cast<plat::WNDPROC>(plat::GetWindowLong(designWindow, plat::GWL_WNDPROC)),
              SubclassDispatcherId());
    // On the run-mode window, the property named by the window handle in decimal followed by
    // "#21C" holds 1.
    EXPECT_EQ(plat::GetProp(runWindow, (std::to_string(runWindow) + "#21C").c_str()), 1u);

    const int runBefore = runSample->repaints, designBefore = designSample->repaints;
    // The switch must succeed, add one repaint to the run-mode control and none to the design-mode
    // one.
    ASSERT_TRUE(plat::SetColorScheme("standard"));
    EXPECT_EQ(runSample->repaints, runBefore + 1);
    EXPECT_EQ(designSample->repaints, designBefore);

    // Unloading gives the window back before it goes: no property is left behind.
    run->Unload();
    design->Unload();
    EXPECT_EQ(plat::user::wm().liveProperties(), baseline);
    // The scheme is set back to "classic", so the switch made above is not left for code that runs
    // after this test.
    plat::SetColorScheme("classic");
}

TEST_F(CommonMembersTest, MousePointerIsThePointerOverTheControl) {
    auto form = Make(true);
    auto ext = form->Add("UxKit2.rkxSample", "Sample1", -1, nullptr, &lib);
    ext->Put("Width", 1500);
    ext->Put("Height", 600);
    form->Show();
    plat::RECT r;
    ASSERT_TRUE(plat::GetWindowRect(static_cast<plat::HWND>(CLng(ext->Get("hWnd"))), &r));
    // The pointer goes 5 pixels inside the control's window, so it is over the control when
    // MousePointer changes.
    screen.MouseMove(r.left + 5, r.top + 5);
    const plat::HCURSOR own = screen.CurrentCursor();
    ext->Put("MousePointer", 11); // shows at once, the pointer being over the control
    // Value 11 gives the wait cursor, 2 the cross, and 0 the control's own pointer, which is the
    // arrow.
    EXPECT_EQ(plat::StandardCursorId(screen.CurrentCursor()), plat::IDC_WAIT);
    ext->Put("MousePointer", 2);
    screen.MouseMove(r.left + 6, r.top + 6);
    EXPECT_EQ(plat::StandardCursorId(screen.CurrentCursor()), plat::IDC_CROSS);
    ext->Put("MousePointer", 0);
    screen.MouseMove(r.left + 5, r.top + 5);
    EXPECT_EQ(screen.CurrentCursor(), own);
    EXPECT_EQ(plat::StandardCursorId(own), plat::IDC_ARROW);
    form->Unload();
}

} // namespace
