// The progress bar on a form: defaults in run and design mode, members and DISPIDs, change
// notifications, its own error routine, Value's clamping and Change, a range of no size, the property
// bag, transparency, the mouse, and an assignment to Value giving the same pixels as a complete
// repaint. What an assignment allocates is measured in tests/allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxProgressBar.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0), kBlue = plat::RGB(0, 0, 255);
constexpr plat::COLORREF kGreen = plat::RGB(0, 255, 0);
// The bar's error routine uses only the ProgID as the Source, unlike the header's "ProgID:Member
// (Let)".
const std::string kSource = "UxKit2.rkxProgressBar";

// The fixture matches the header's: a System per test, a lazily created form, and the names that
// the change hook reports.
struct ProgressBarControl : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::vector<std::string> changes;
    std::shared_ptr<Form> form;

    // A bar of w x h pixels; (0, 0) keeps the size a new bar gives itself.
    std::shared_ptr<Extender> Place(bool userMode, int w = 320, int h = 24) {
        if (!form) {
            form = Form::Create("frmMain", userMode);
            form->SetChangeHook([this](Extender&, const std::string& p) { changes.push_back(p); });
        }
        // Bars are named Progress1, Progress2 and so on, from the control count.
        auto x =
            form->Add("UxKit2.rkxProgressBar", "Progress" + std::to_string(form->ControlList().size() + 1));
        // A zero width or height skips Move, so the bar keeps the 4800 x 360 twips it gives
        // itself.
        if (w && h)
            x->Move(150, 150, static_cast<float>(w * kTwipsPerPixel), static_cast<float>(h * kTwipsPerPixel));
        return x;
    }
    static rkxProgressBar& Control(const std::shared_ptr<Extender>& x) {
        return dynamic_cast<rkxProgressBar&>(*x->Object());
    }
    static plat::HDC Dc(const std::shared_ptr<Extender>& x) { return Control(x).Surface()->hDC(); }
    static plat::COLORREF Pixel(const std::shared_ptr<Extender>& x, int px, int py) {
        return plat::GetPixel(Dc(x), px, py);
    }
    // All pixels are collected row by row over the surface's ScaleWidth x ScaleHeight, so two
    // calls compare whole drawings.
    static std::vector<plat::COLORREF> Pixels(const std::shared_ptr<Extender>& x) {
        const ControlSurface& s = *Control(x).Surface();
        std::vector<plat::COLORREF> all;
        for (int y = 0; y < s.ScaleHeight(); ++y)
            for (int px = 0; px < s.ScaleWidth(); ++px)
                all.push_back(plat::GetPixel(s.hDC(), px, y));
        return all;
    }
    // The values Change reports, in order.
    static void ListenToChange(const std::shared_ptr<Extender>& x, std::vector<int32_t>& log) {
        // args[0] carries the value that Change reports, converted with CLng.
        x->Object()->Connect("Change", [&log](DispatchObject&, const EventInfo&, std::span<Variant> args) {
            log.push_back(CLng(args[0]));
        });
    }
    void TearDown() override {
        if (form) form->Unload();
    }
};

// A w x h memory bitmap is filled pixel by pixel. TakeBitmap().release() moves the bitmap out of
// the MemoryDC into the Picture.
plat::PicturePtr SolidPicture(int w, int h, plat::COLORREF colour) {
    plat::MemoryDC image(0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plat::SetPixelV(image.dc(), x, y, colour);
    return plat::Picture::FromBitmap(image.TakeBitmap().release());
}

} // namespace

TEST_F(ProgressBarControl, ANewBarIsEmptyInRunModeAndFullInTheDesigner) {
    // Zero for both sizes keeps the initial size checked below.
    auto run = Place(true, 0, 0);
    rkxProgressBar& bar = Control(run);
    // The size a new bar takes: 4800 x 360 twips, 320 x 24 pixels.
    EXPECT_EQ(run->Width(), 4800);
    EXPECT_EQ(run->Height(), 360);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Value(), 0);
    // In the caption, the ~P token becomes the percentage, so at Value 0 this reads "0%".
    EXPECT_EQ(bar.Caption(), "~P%");
    EXPECT_EQ(bar.BorderStyle(), tbbsInset);
    EXPECT_EQ(bar.Scrolling(), pbssStandard);
    EXPECT_EQ(bar.Orientation(), ccoHorizontal);
    EXPECT_EQ(bar.Alignment(), 2);
    EXPECT_EQ(bar.BackStyle(), ccbsOpaque);
    EXPECT_EQ(bar.BarColor(), 0x8000000Du);
    EXPECT_EQ(bar.ForeColor(), 0x80000009u);
    EXPECT_EQ(bar.BackColor(), 0x8000000Fu);
    EXPECT_FALSE(bar.Picture());
    EXPECT_FALSE(bar.BarPicture());
    EXPECT_TRUE(bar.Font()->SameValueAs(*form->Ambient().font));
    PropertyBag bag;
    bar.WriteProperties(bag);
    // No value differs from its default, so nothing is written.
    EXPECT_TRUE(bag.Empty());
    // An empty bar captioned "0%" in the middle.
    EXPECT_EQ(bar.CaptionText(), "0%");
    const plat::COLORREF face = plat::GetSysColor(plat::COLOR_BTNFACE);
    const plat::COLORREF highlight = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
    // In run mode at Value 0, both ends of the bar show the button face colour.
    EXPECT_EQ(Pixel(run, 10, 12), face);
    EXPECT_EQ(Pixel(run, 305, 12), face);

    form->Unload();
    form.reset();
    // form was reset, so Place creates a new form, this time in design mode.
    auto design = Place(false, 0, 0);
    // In the designer the caption shows "(Per)" instead of the percentage, and the bar is drawn
    // full in the highlight colour.
    EXPECT_EQ(Control(design).CaptionText(), "(Per)%");
    EXPECT_EQ(Pixel(design, 10, 12), highlight);
    EXPECT_EQ(Pixel(design, 305, 12), highlight);
}

TEST_F(ProgressBarControl, MembersByDispid) {
    auto x = Place(true);
    const ClassInfo& info = Control(x).Class();
    struct Case {
        const char* name;
        DISPID id;
    } members[] = {{"Enabled", 0x68030011},
                   {"Font", 0x68030010},
                   {"Alignment", 0x6803000F},
                   {"ForeColor", 0x6803000E},
                   {"Caption", -518},
                   {"BarPicture", 0x6803000D},
                   {"Picture", 0x6803000C},
                   {"About", -552},
                   {"BackStyle", 0x6803000B},
                   {"Orientation", 0x6803000A},
                   {"BarColor", 0x68030009},
                   {"Value", 0},
                   {"Min", 0x68030008},
                   {"Max", 0x68030007},
                   {"Scrolling", 0x68030006},
                   {"Refresh", 0x60030018},
                   {"BorderStyle", 0x68030005},
                   {"BackColor", 0x68030004},
                   {"HighlightColor", 0x68030003},
                   {"HighlightDkColor", 0x68030002},
                   {"ShadowColor", 0x68030001},
                   {"ShadowDkColor", 0x68030000}};
    for (const Case& m : members) {
        SCOPED_TRACE(m.name);
        const MemberInfo* found = info.Find(m.name, InvokeKind::Get);
        if (!found) found = info.Find(m.name, InvokeKind::Method);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, m.id);
    }
    // These are members that the header has and the bar does not.
    for (const char* absent : {"hWnd", "hDC", "MousePointer", "MouseIcon", "ToolTipFont"})
        EXPECT_FALSE(info.HasMember(absent)) << absent;
    struct Event {
        const char* name;
        DISPID id;
    } events[] = {{"Change", 1},    {"Click", 2},     {"DblClick", 3},
                  {"MouseDown", 4}, {"MouseMove", 5}, {"MouseUp", 6}};
    for (const Event& e : events) {
        ASSERT_TRUE(info.FindEvent(e.name)) << e.name;
        EXPECT_EQ(info.FindEvent(e.name)->id, e.id);
    }
    EXPECT_EQ(info.progId, "UxKit2.rkxProgressBar");
    x->Put("Value", int32_t{42});
    // Value has DISPID 0, so the object's default member returns it.
    EXPECT_EQ(CLng(x->Object()->GetDefault()), 42);
    const auto& enums = TypeLibrary::Instance().Enums();
    // The scroll-style enumeration is published in the type library.
    EXPECT_TRUE(std::any_of(enums.begin(), enums.end(),
                            [](const EnumInfo& e) { return e.name == "CCPBScrollStyleConstants"; }));
}

TEST_F(ProgressBarControl, EverySetterReportsItsOwnName) {
    auto x = Place(true);
    struct Case {
        const char* name;
        Variant value;
    } cases[] = {{"Enabled", false},
                 {"Alignment", int32_t{0}},
                 {"ForeColor", int32_t{255}},
                 {"Caption", "~V"},
                 {"BackStyle", int32_t{0}},
                 {"Orientation", int32_t{1}},
                 {"BarColor", int32_t{255}},
                 {"Value", int32_t{7}},
                 {"Min", int32_t{-5}},
                 {"Max", int32_t{50}},
                 {"Scrolling", int32_t{1}},
                 {"BorderStyle", int32_t{5}},
                 {"BackColor", int32_t{255}},
                 {"HighlightColor", int32_t{255}},
                 {"HighlightDkColor", int32_t{255}},
                 {"ShadowColor", int32_t{255}},
                 {"ShadowDkColor", int32_t{255}}};
    for (const Case& c : cases) {
        changes.clear();
        x->Put(c.name, c.value);
        EXPECT_EQ(changes, std::vector<std::string>{c.name}) << c.name;
        EXPECT_TRUE(SameValue(x->Get(c.name), c.value)) << c.name;
        // The same value again is an assignment like any other.
        changes.clear();
        x->Put(c.name, c.value);
        EXPECT_EQ(changes, std::vector<std::string>{c.name}) << c.name;
    }
    // One picture object serves both properties. Setting Nothing clears each property again.
    auto picture = StdPicture::Wrap(SolidPicture(4, 4, kRed));
    for (const char* name : {"Picture", "BarPicture"}) {
        changes.clear();
        x->SetRef(name, picture);
        EXPECT_EQ(changes, std::vector<std::string>{name});
        // CObj gives back the very object that was assigned, compared by pointer.
        EXPECT_EQ(CObj(x->Get(name)), picture);
        x->SetRef(name, Variant::Nothing());
        EXPECT_FALSE(CObj(x->Get(name)));
    }
    changes.clear();
    x->SetRef("Font", std::make_shared<StdFont>("Arial", 10));
    EXPECT_EQ(changes, std::vector<std::string>{"Font"});
    changes.clear();
    Control(x).Font()->SetItalic(true);
    EXPECT_EQ(changes, std::vector<std::string>{"Font"});
}

TEST_F(ProgressBarControl, InvalidValuesRaise380NamingOnlyTheClass) {
    auto x = Place(true);
    struct Case {
        const char* member;
        int32_t value;
    } cases[] = {{"Alignment", 3},   {"Alignment", -1},  {"BackStyle", 2},
                 {"BackStyle", -1},  {"BorderStyle", 6}, {"BorderStyle", -1},
                 {"Orientation", 2}, {"Scrolling", 2},   {"Scrolling", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " " << c.value);
        Variant before = x->Get(c.member);
        changes.clear();
        try {
            x->Let(c.member, c.value);
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            // The source is only the ProgID, with neither the member name nor Let.
            EXPECT_EQ(e.Source(), kSource);
            EXPECT_EQ(e.Description(), "Invalid property value");
        }
        EXPECT_TRUE(SameValue(x->Get(c.member), before));
        EXPECT_TRUE(changes.empty());
    }
    try {
        x->SetRef("Font", Variant::Nothing());
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Description(), "Cannot set Font to Nothing");
        EXPECT_EQ(e.Source(), kSource);
    }
    // A refused Set leaves the previous font in place.
    EXPECT_TRUE(Control(x).Font());
}

TEST_F(ProgressBarControl, DesignModeShowsTheErrorInsteadOfRaising) {
    auto x = Place(false);
    // Two errors give two message boxes: this out-of-range Scrolling and the Font set to Nothing.
    EXPECT_NO_THROW(x->Let("Scrolling", int32_t{7}));
    EXPECT_NO_THROW(x->SetRef("Font", Variant::Nothing()));
    // The rejected Scrolling value left the default in place.
    EXPECT_EQ(Control(x).Scrolling(), pbssStandard);
    ASSERT_EQ(screen.MessageBoxes().size(), 2u);
    for (const auto& box : screen.MessageBoxes())
        EXPECT_EQ(box.caption, kSource);
    // The earlier routine has no error already set to describe a bare number: the description stays
    // empty rather than taking the standard text.
    EXPECT_EQ(
        screen.MessageBoxes()[0].text.rfind("An unexpected application error has occured!\r\r (380)\r\r", 0),
        0u);
    EXPECT_NE(screen.MessageBoxes()[1].text.find("Cannot set Font to Nothing (380)"), std::string::npos);
}

TEST_F(ProgressBarControl, ValueIsHeldToTheRangeAndEveryAssignmentRaisesChange) {
    auto x = Place(true);
    std::vector<int32_t> log;
    ListenToChange(x, log);
    struct Case {
        int32_t set, stored;
    } cases[] = {{40, 40}, {1000, 100}, {100, 100}, {100, 100}, {-3, 0}, {INT32_MIN, 0}, {0, 0}};
    std::vector<int32_t> want;
    for (const Case& c : cases) {
        changes.clear();
        x->Put("Value", c.set);
        EXPECT_EQ(Control(x).Value(), c.stored) << c.set;
        // Even a clamped or repeated value reports exactly one change.
        EXPECT_EQ(changes, std::vector<std::string>{"Value"});
        want.push_back(c.stored);
    }
    // Change receives the stored value after clamping, not the value that was put.
    EXPECT_EQ(log, want);
    // Min 50, Max 150, Value 100: half, in the caption too.
    x->Put("Min", int32_t{50});
    x->Put("Max", int32_t{150});
    x->Put("Value", int32_t{100});
    // (100 - 50) / (150 - 50) gives 50 percent.
    EXPECT_EQ(Control(x).CaptionText(), "50%");
    // Min above Max: raised to Min, then lowered to Max.
    x->Put("Min", int32_t{200});
    x->Put("Value", int32_t{170});
    // 170 is first raised to Min, which is 200, then lowered to Max, which is 150.
    EXPECT_EQ(Control(x).Value(), 150);
    EXPECT_EQ(log.back(), 150);
}

TEST_F(ProgressBarControl, AChangeHandlerMaySetValueAgain) {
    auto x = Place(true);
    std::vector<int32_t> seen;
    x->Object()->Connect("Change", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        const int32_t value = CLng(args[0]);
        // The inner Put raises its own Change with 20 inside this handler, so 20 is logged before
        // the outer 10.
        if (value == 10) x->Put("Value", int32_t{20});
        seen.push_back(CLng(args[0])); // still this assignment's value after the inner one
    });
    x->Put("Value", int32_t{10});
    EXPECT_EQ(seen, (std::vector<int32_t>{20, 10}));
    EXPECT_EQ(Control(x).Value(), 20);
}

TEST_F(ProgressBarControl, AChangeHandlerMayReleaseABarSetFromCode) {
    auto x = Place(true);
    // A raw pointer is kept because the handler releases x, the last shared reference.
    rkxProgressBar* bar = &Control(x);
    bool released = false;
    x->Object()->Connect("Change", [&](DispatchObject&, const EventInfo&, std::span<Variant>) {
        form->Unload();
        form.reset();
        x.reset(); // the last reference: the bar goes once the handlers are done
        released = true;
    });
    bar->SetValue(5); // must not touch the bar after its Change (the sanitizer build checks this)
    EXPECT_TRUE(released);
}

TEST_F(ProgressBarControl, MaxEqualToMinLeavesTheLastDrawingAlone) {
    auto x = Place(true);
    x->Put("Value", int32_t{40});
    const auto before = Pixels(x);
    std::vector<int32_t> log;
    ListenToChange(x, log);
    // Max 0 equals Min 0, a range of no size, and the last drawing is left as it was.
    x->Put("Max", int32_t{0});
    EXPECT_EQ(Pixels(x), before);
    x->Put("Value", int32_t{70});
    // The value is clamped to 0, and Change still fires once with 0.
    EXPECT_EQ(Control(x).Value(), 0);
    EXPECT_EQ(log, std::vector<int32_t>{0});
    // Neither Caption, Scrolling nor an explicit Refresh redraws while the range has no size.
    x->Put("Caption", "other");
    x->Put("Scrolling", int32_t{pbssSmooth});
    Control(x).Refresh();
    EXPECT_EQ(Pixels(x), before);
    // A range again: drawn at once.
    x->Put("Max", int32_t{100});
    EXPECT_NE(Pixels(x), before);
}

TEST_F(ProgressBarControl, AnAssignmentToValueGivesTheCompleteRepaintsPixels) {
    auto x = Place(true);
    // The caption uses all three tokens, and a background picture is set, so both the text and the
    // picture drawing are compared.
    x->Put("Caption", "~V of ~X: ~P%");
    x->SetRef("Picture", StdPicture::Wrap(SolidPicture(5, 3, kGreen)));
    form->Show();
    // For every combination, the drawing left by assigning Value must equal a full Refresh. The
    // ASSERT stops at the first mismatch.
    for (int scrolling : {pbssStandard, pbssSmooth})
        for (int orientation : {ccoHorizontal, ccoVertical})
            for (int32_t value : {0, 13, 50, 99, 100}) {
                SCOPED_TRACE(testing::Message() << scrolling << " " << orientation << " " << value);
                x->Put("Scrolling", scrolling);
                x->Put("Orientation", orientation);
                x->Put("Value", value);
                const auto fast = Pixels(x);
                Control(x).Refresh();
                ASSERT_EQ(Pixels(x), fast);
            }
    // The system colours change under a bar in run mode: it repaints, and the next value agrees.
    ASSERT_TRUE(plat::SetColorScheme("highcontrast"));
    screen.Pump();
    x->Put("Value", int32_t{64});
    const auto fast = Pixels(x);
    Control(x).Refresh();
    EXPECT_EQ(Pixels(x), fast);
}

TEST_F(ProgressBarControl, PropertyBagRoundTrip) {
    auto x = Place(true);
    auto picture = StdPicture::Wrap(SolidPicture(4, 4, kRed));
    auto barPicture = StdPicture::Wrap(SolidPicture(3, 3, kBlue));
    x->SetRef("Font", std::make_shared<StdFont>("Arial", 12, true));
    x->Put("BackColor", static_cast<int32_t>(kRed));
    x->Put("ShadowDkColor", int32_t{1});
    x->Put("BorderStyle", int32_t{tbbsEtched});
    x->Put("Scrolling", int32_t{pbssSmooth});
    x->Put("Min", int32_t{-10});
    x->Put("Max", int32_t{10});
    x->Put("Value", int32_t{5});
    x->Put("BarColor", static_cast<int32_t>(kBlue));
    x->Put("Orientation", int32_t{ccoVertical});
    x->Put("BackStyle", int32_t{ccbsTransparent});
    x->SetRef("Picture", picture);
    x->SetRef("BarPicture", barPicture);
    x->Put("Caption", "~V/~X");
    x->Put("ForeColor", int32_t{2});
    x->Put("Alignment", int32_t{kAlignLeft});
    x->Put("Enabled", false);
    PropertyBag bag;
    Control(x).WriteProperties(bag);
    std::vector<std::string> keys;
    for (const auto& [k, v] : bag.Entries())
        keys.push_back(k);
    // The expected list is the bar's write order, which the Puts above follow.
    EXPECT_EQ(keys, (std::vector<std::string>{"Font", "BackColor", "ShadowDkColor", "BorderStyle",
                                              "Scrolling", "Min", "Max", "Value", "BarColor", "Orientation",
                                              "BackStyle", "Picture", "BarPicture", "Caption", "ForeColor",
                                              "Alignment", "Enabled"}));

    // Read back into another bar: a saved value outside the range stays as saved and raises nothing; an
    // enumerated value out of range is skipped.
    bag.WriteProperty("Value", int32_t{99});
    // Alignment 9 is out of range.
    bag.WriteProperty("Alignment", int32_t{9});
    auto y = Place(true);
    std::vector<int32_t> log;
    ListenToChange(y, log);
    rkxProgressBar& bar = Control(y);
    bar.ReadProperties(bag);
    // Reading the bag raises no Change event, even for the value outside the range.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bar.Value(), 99);
    // The out-of-range Alignment was skipped, so the default centre alignment stays.
    EXPECT_EQ(bar.Alignment(), kAlignCentre);
    EXPECT_EQ(bar.Font()->Name(), "Arial");
    EXPECT_TRUE(bar.Font()->Bold());
    EXPECT_EQ(bar.BackColor(), kRed);
    EXPECT_EQ(bar.ShadowDkColor(), 1u);
    EXPECT_EQ(bar.BorderStyle(), tbbsEtched);
    EXPECT_EQ(bar.Scrolling(), pbssSmooth);
    EXPECT_EQ(bar.Min(), -10);
    EXPECT_EQ(bar.Max(), 10);
    EXPECT_EQ(bar.BarColor(), kBlue);
    EXPECT_EQ(bar.Orientation(), ccoVertical);
    EXPECT_EQ(bar.BackStyle(), ccbsTransparent);
    EXPECT_EQ(bar.Picture(), picture);
    EXPECT_EQ(bar.BarPicture(), barPicture);
    EXPECT_EQ(bar.Caption(), "~V/~X");
    EXPECT_EQ(bar.ForeColor(), 2u);
    EXPECT_FALSE(bar.Enabled());
    // With the transparent back style, the surface's mask colour is the back colour, red.
    EXPECT_EQ(bar.Surface()->MaskColour(), kRed);
    // "~V/~X" with Value 99 and Max 10 gives "99/10".
    EXPECT_EQ(bar.CaptionText(), "99/10");
    // A full bar of the bar picture (the value is past Max).
    EXPECT_EQ(Pixel(y, 10, 20), kBlue);
    // Written again, the same bag but for the value skipped.
    PropertyBag again;
    bar.WriteProperties(again);
    // Alignment is removed from the expected bag because reading skipped it. Value 99 is expected
    // back as read.
    bag.Remove("Alignment");
    ASSERT_EQ(again.Entries().size(), bag.Entries().size());
    for (size_t i = 0; i < bag.Entries().size(); ++i) {
        EXPECT_EQ(again.Entries()[i].first, bag.Entries()[i].first);
        EXPECT_TRUE(SameValue(again.Entries()[i].second, bag.Entries()[i].second)) << bag.Entries()[i].first;
    }
}

TEST_F(ProgressBarControl, TransparentBarShowsTheFormThroughItsBackColour) {
    auto x = Place(true, 100, 20);
    x->Put("BackColor", static_cast<int32_t>(kBlue));
    x->Put("BarColor", static_cast<int32_t>(kRed));
    x->Put("Caption", "");
    x->Put("Value", int32_t{50});
    form->Show();
    plat::POINT origin{0, 0};
    plat::ClientToScreen(Control(x).Surface()->hWnd(), &origin);
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    EXPECT_EQ(screen.ScreenPixel(origin.x + 80, origin.y + 10), kBlue);
    EXPECT_EQ(screen.ScreenPixel(origin.x + 1, origin.y + 10), kBlue); // the inner outline
    x->Put("BackStyle", int32_t{ccbsTransparent});
    screen.Pump();
    // Background and outline let the form through; blocks and border stay.
    EXPECT_NE(screen.ScreenPixel(origin.x + 80, origin.y + 10), kBlue);
    EXPECT_NE(screen.ScreenPixel(origin.x + 1, origin.y + 10), kBlue);
    EXPECT_EQ(screen.ScreenPixel(origin.x + 5, origin.y + 10), kRed);
    EXPECT_EQ(screen.ScreenPixel(origin.x + 0, origin.y + 10), shadow);
    // Back to opaque, even with a range of no size (nothing is drawn then, but the surface is opaque).
    x->Put("Max", int32_t{0});
    x->Put("BackStyle", int32_t{ccbsOpaque});
    screen.Pump();
    EXPECT_EQ(screen.ScreenPixel(origin.x + 80, origin.y + 10), kBlue);
}

TEST_F(ProgressBarControl, EnabledChangesTheSurfaceWithoutARepaint) {
    auto x = Place(true);
    // A marker pixel is set by hand, so any repaint caused by Enabled would overwrite it.
    plat::SetPixelV(Dc(x), 100, 12, kGreen);
    changes.clear();
    x->Put("Enabled", false);
    EXPECT_EQ(changes, std::vector<std::string>{"Enabled"});
    // Enabled is applied to the surface's window.
    EXPECT_FALSE(plat::IsWindowEnabled(Control(x).Surface()->hWnd()));
    EXPECT_EQ(Pixel(x, 100, 12), kGreen);
    // A disabled bar writes its caption as an enabled one does.
    auto y = Place(true);
    y->Put("Value", int32_t{40});
    const auto enabled = Pixels(y);
    y->Put("Enabled", false);
    // Even after an explicit Refresh, the disabled drawing equals the enabled one.
    Control(y).Refresh();
    EXPECT_EQ(Pixels(y), enabled);
}

TEST_F(ProgressBarControl, MouseEventsAndClicks) {
    auto x = Place(true, 100, 20);
    // The form is shown so the backend can route screen coordinates to the bar.
    form->Show();
    std::vector<std::string> log;
    x->Object()->Connect("", [&](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
        std::string line = e.name;
        for (const Variant& a : args)
            line += " " + DebugString(a);
        log.push_back(line);
    });
    plat::POINT origin{0, 0};
    plat::ClientToScreen(Control(x).Surface()->hWnd(), &origin);
    screen.MouseMove(origin.x + 7, origin.y + 5);
    screen.MouseDown(0);
    screen.MouseUp(0);
    screen.MouseDown(1);
    screen.MouseUp(1);
    // As on the header, button 0 arrives as 1 and button 1 as 2, and only the first button adds
    // Click.
    EXPECT_EQ(log, (std::vector<std::string>{"MouseMove 0 0 7 5", "MouseDown 1 0 7 5", "MouseUp 1 0 7 5",
                                             "Click", "MouseDown 2 0 7 5", "MouseUp 2 0 7 5"}));
    log.clear();
    screen.DoubleClick(origin.x + 3, origin.y + 4);
    EXPECT_NE(std::find(log.begin(), log.end(), "DblClick"), log.end());
}

TEST_F(ProgressBarControl, AboutNeverRaisesAndEverythingIsGivenBack) {
    // Live objects are counted across the whole test, so a bar, picture or font still held at the
    // end changes the count.
    const size_t before = uxtest::LiveObjects();
    auto x = Place(true);
    int shown = 0;
    auto previous = SetAboutBoxHandler([&] {
        ++shown;
        throw Error(5, "about");
    });
    // The handler's Error 5 must not escape the About call.
    EXPECT_NO_THROW(x->Call("About"));
    EXPECT_EQ(shown, 1);
    SetAboutBoxHandler(previous);
    // The pictures are set after the handler is restored. They are given back when the form is
    // unloaded and x is reset.
    x->SetRef("BarPicture", StdPicture::Wrap(SolidPicture(3, 3, kBlue)));
    x->SetRef("Picture", StdPicture::Wrap(SolidPicture(3, 3, kRed)));
    x->Put("Value", int32_t{30});
    form->Unload();
    form.reset();
    x.reset();
    EXPECT_EQ(uxtest::LiveObjects(), before);
}
