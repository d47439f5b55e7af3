// The header control on a form: its members and DISPIDs, change notifications, errors, the size rule,
// the orientation swap, the mouse events, transparency and the property bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxHeader.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

// kRed and kBlue are plain RGB values, so a pixel read back from a surface or the screen can be
// compared with them directly.
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0), kBlue = plat::RGB(0, 0, 255);

// Each test gets its own System and headless backend. The form is created by the first call to
// Place and unloaded in TearDown. changes collects every property name that the form's change hook
// reports.
struct HeaderControl : testing::Test {
    plat::System sys;
    // The backend is used to read message boxes and composited screen pixels, and to feed mouse
    // input to the form.
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    // Only the hook installed in Place fills this, so tests clear it just before the step they
    // check.
    std::vector<std::string> changes;
    std::shared_ptr<Form> form;

    // The size arguments are pixels and are converted to twips with kTwipsPerPixel before Move.
    // The header goes to 150, 150 twips. The default size of 320 x 14 pixels is the size of a
    // captioned header.
    std::shared_ptr<Extender> Place(bool userMode, int w = 320, int h = 14) {
        // Only the first call creates the form and installs the hook, so the userMode of any later
        // call has no effect.
        if (!form) {
            form = Form::Create("frmMain", userMode);
            form->SetChangeHook([this](Extender&, const std::string& p) { changes.push_back(p); });
        }
        // The name is numbered from the current control count plus one. The first header is
        // Header1, which is also the caption a new header takes.
        auto x = form->Add("UxKit2.rkxHeader", "Header" + std::to_string(form->ControlList().size() + 1));
        x->Move(150, 150, static_cast<float>(w * kTwipsPerPixel), static_cast<float>(h * kTwipsPerPixel));
        return x;
    }
    // The extender wraps the control object. A dynamic_cast to a reference throws std::bad_cast if
    // the object is not an rkxHeader.
    static rkxHeader& Control(const std::shared_ptr<Extender>& x) {
        return dynamic_cast<rkxHeader&>(*x->Object());
    }
    // This reads from the control's own surface DC, not from the screen, so it sees what the
    // control painted even when the form has not been shown.
    static plat::COLORREF Pixel(const std::shared_ptr<Extender>& x, int px, int py) {
        return plat::GetPixel(Control(x).Surface()->hDC(), px, py);
    }
    // Only a form that Place created is unloaded here. Tests that reset form themselves leave
    // nothing for this to do.
    void TearDown() override {
        if (form) form->Unload();
    }
};

} // namespace

TEST_F(HeaderControl, NewHeaderTakesTheDefaultsAndItsNameAsCaption) {
    auto x = Place(true);
    rkxHeader& h = Control(x);
    // The default caption is the extender name that Place gave.
    EXPECT_EQ(h.Caption(), "Header1");
    EXPECT_EQ(h.Style(), cchsSeparator);
    EXPECT_EQ(h.Alignment(), 0);
    EXPECT_EQ(h.Margin(), 6);
    EXPECT_EQ(h.BackStyle(), ccbsOpaque);
    EXPECT_EQ(h.BorderStyle(), tbbsNone);
    EXPECT_EQ(h.GradientStartColor(), 0x80000010u);
    EXPECT_EQ(h.GradientEndColor(), 0x80000014u);
    EXPECT_EQ(h.BackColor(), 0x8000000Fu);
    EXPECT_EQ(h.ForeColor(), 0x80000008u);
    // The font is compared by value with the ambient font, not by identity.
    EXPECT_TRUE(h.Font()->SameValueAs(*form->Ambient().font));
    // Nothing differs from its default: nothing is saved.
    PropertyBag bag;
    h.WriteProperties(bag);
    EXPECT_TRUE(bag.Empty());
}

// Each member's DISPID is checked through the class info. Properties are found by their Get entry,
// and the methods Refresh and About by their Method entry.
TEST_F(HeaderControl, MembersByDispid) {
    auto x = Place(true);
    const ClassInfo& info = Control(x).Class();
    struct Case {
        const char* name;
        DISPID id;
    } members[] = {{"hDC", 0x6803000E},
                   {"hWnd", 0x6803000D},
                   {"Alignment", 0x6803000C},
                   {"BackStyle", -502},
                   {"Margin", 0x6803000B},
                   {"Enabled", -514},
                   {"Orientation", 0x6803000A},
                   {"Caption", -518},
                   {"Style", 0x68030009},
                   {"GradientStartColor", 0x68030008},
                   {"GradientEndColor", 0x68030007},
                   {"Refresh", -550},
                   {"About", -552},
                   {"BorderStyle", -504},
                   {"BackColor", -501},
                   {"HighlightColor", 0x68030006},
                   {"HighlightDkColor", 0x68030005},
                   {"ShadowColor", 0x68030004},
                   {"ShadowDkColor", 0x68030003},
                   {"ForeColor", -513},
                   {"MousePointer", 0x68030001},
                   {"MouseIcon", 0x68030000},
                   {"Font", -512}};
    for (const Case& m : members) {
        SCOPED_TRACE(m.name);
        const MemberInfo* found = info.Find(m.name, InvokeKind::Get);
        // A method has no Get entry, so the lookup falls back to Method. The ASSERT ends this case
        // if neither lookup finds the member.
        if (!found) found = info.Find(m.name, InvokeKind::Method);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, m.id);
    }
    struct Event {
        const char* name;
        DISPID id;
    } events[] = {
        {"Click", -600}, {"DblClick", -601}, {"MouseDown", -605}, {"MouseMove", -606}, {"MouseUp", -607}};
    for (const Event& e : events) {
        // This ASSERT comes before the result of FindEvent is dereferenced on the next line.
        ASSERT_TRUE(info.FindEvent(e.name)) << e.name;
        EXPECT_EQ(info.FindEvent(e.name)->id, e.id);
    }
    EXPECT_EQ(info.progId, "UxKit2.rkxHeader");
    // Get on the extender reaches the control's own members by name.
    EXPECT_EQ(CStr(x->Get("Caption")), "Header1");
    // hWnd comes back through Automation as a Long, so the surface's window handle is cast to
    // int32_t for the comparison.
    EXPECT_EQ(CLng(x->Get("hWnd")), static_cast<int32_t>(Control(x).Surface()->hWnd()));
}

// Each Put must report exactly one change, named after the member, and the value read back must
// equal the value put.
TEST_F(HeaderControl, EverySetterReportsItsOwnName) {
    auto x = Place(true);
    struct Case {
        const char* name;
        // Each value's type follows its member: Margin and MousePointer take int16_t, Enabled
        // takes a bool, Caption takes a string, and the rest take int32_t.
        Variant value;
    } cases[] = {{"Alignment", int32_t{2}},
                 {"BackStyle", int32_t{0}},
                 {"Margin", int16_t{3}},
                 {"Enabled", false},
                 {"Orientation", int32_t{1}},
                 {"Caption", "Tools"},
                 {"Style", int32_t{3}},
                 {"GradientStartColor", int32_t{255}},
                 {"GradientEndColor", int32_t{255}},
                 {"BorderStyle", int32_t{5}},
                 {"BackColor", int32_t{255}},
                 {"ForeColor", int32_t{255}},
                 {"HighlightColor", int32_t{255}},
                 {"HighlightDkColor", int32_t{255}},
                 {"ShadowColor", int32_t{255}},
                 {"ShadowDkColor", int32_t{255}},
                 {"MousePointer", int16_t{2}}};
    for (const Case& c : cases) {
        // The list is cleared per case, so the check sees only this Put's notifications.
        changes.clear();
        x->Put(c.name, c.value);
        EXPECT_EQ(changes, std::vector<std::string>{c.name}) << c.name;
        EXPECT_TRUE(SameValue(x->Get(c.name), c.value)) << c.name;
    }
    changes.clear();
    // Font is an object property, so it is assigned with SetRef rather than Put.
    x->SetRef("Font", std::make_shared<StdFont>("Arial", 10));
    EXPECT_EQ(changes, std::vector<std::string>{"Font"});
    // The font object's own changes reach the host as Font changes too.
    changes.clear();
    Control(x).Font()->SetItalic(true);
    EXPECT_EQ(changes, std::vector<std::string>{"Font"});
}

// Each invalid Let must throw Error 380 with the source "ProgID:Member (Let)", keep the old value
// and report no change.
TEST_F(HeaderControl, InvalidValuesRaise380AndKeepTheOldValue) {
    auto x = Place(true);
    struct Case {
        const char* member;
        int32_t value;
    } cases[] = {{"Alignment", 3}, {"Alignment", -1}, {"BackStyle", 2},  {"BorderStyle", 6},
                 {"Style", 4},     {"Style", -1},     {"Orientation", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " " << c.value);
        // The value is captured before the Let, so the rejected assignment can be shown to have
        // left it in place.
        Variant before = x->Get(c.member);
        changes.clear();
        try {
            x->Let(c.member, c.value);
            // This is reached only if Let returns normally instead of throwing.
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), std::string("UxKit2.rkxHeader:") + c.member + " (Let)");
            EXPECT_EQ(e.Description(), "Invalid property value");
        }
        EXPECT_TRUE(SameValue(x->Get(c.member), before));
        EXPECT_TRUE(changes.empty());
    }
    try {
        // Nothing is refused for Font, and the source names Set instead of Let.
        x->SetRef("Font", Variant::Nothing());
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Description(), "Cannot set Font to Nothing");
        EXPECT_EQ(e.Source(), "UxKit2.rkxHeader:Font (Set)");
    }
}

// The form is in design mode because userMode is false. The same invalid value is then shown in a
// message box captioned with the ProgID instead of being thrown.
TEST_F(HeaderControl, DesignModeShowsTheErrorInsteadOfRaising) {
    auto x = Place(false);
    // 7 is outside Style's range, as in the previous test. Style keeps its default separator
    // value.
    EXPECT_NO_THROW(x->Let("Style", int32_t{7}));
    EXPECT_EQ(Control(x).Style(), cchsSeparator);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].caption, "UxKit2.rkxHeader");
    // The box text holds the description followed by the error number in parentheses.
    EXPECT_NE(screen.MessageBoxes()[0].text.find("Invalid property value (380)"), std::string::npos);
}

// A header with no caption, the separator style and no border keeps only its line. Its height
// drops to 2 pixels while its width stays at 40.
TEST_F(HeaderControl, BareSeparatorIsTwoPixelsOfLine) {
    auto x = Place(true, 40, 14);
    x->Put("Caption", "");
    EXPECT_EQ(x->Height(), 2 * kTwipsPerPixel);
    EXPECT_EQ(x->Width(), 40 * kTwipsPerPixel);
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    const plat::COLORREF light = plat::GetSysColor(plat::COLOR_3DHIGHLIGHT);
    // Across the columns 0 to 38, the top row is button shadow and the second row is 3D highlight.
    for (int px = 0; px < 39; ++px) {
        EXPECT_EQ(Pixel(x, px, 0), shadow) << px;
        EXPECT_EQ(Pixel(x, px, 1), light) << px;
    }
    // The last column's top pixel is highlight, not shadow.
    EXPECT_EQ(Pixel(x, 39, 0), light);

    // A border, a caption or another style takes the rule away again; a vertical one is 2 wide.
    auto v = Place(true, 14, 100);
    v->Put("Orientation", int32_t{ccoVertical}); // swapped to 100 x 14...
    // The header is moved back to 14 wide by 100 high before the caption is emptied. The rule then
    // shrinks the width from 14 to 2 pixels and keeps the height of 100.
    v->Move(150, 150, 14 * kTwipsPerPixel, 100 * kTwipsPerPixel);
    v->Put("Caption", "");
    EXPECT_EQ(v->Width(), 2 * kTwipsPerPixel);
    EXPECT_EQ(v->Height(), 100 * kTwipsPerPixel);
    // On a vertical line, column 0 is shadow and column 1 is highlight, checked at mid-height.
    EXPECT_EQ(Pixel(v, 0, 50), shadow);
    EXPECT_EQ(Pixel(v, 1, 50), light);
}

// Read from a form with the height of a captioned header, a bare separator keeps that height only
// until the form shows it: then it is its 2 pixels of line.
TEST_F(HeaderControl, LoadedBareSeparatorBecomesItsLineWhenShown) {
    Place(true, 40, 14);
    // The saved data is edited before loading, so Header1 comes back with an empty caption but a
    // 14-pixel height.
    FormData data = form->Save();
    data.controls[0].properties.WriteProperty("Caption", "");
    data.controls[0].extender.height = 14 * kTwipsPerPixel;
    // The data is loaded in user mode into a new form, separate from the fixture's form. That is
    // why it is unloaded explicitly at the end.
    auto loaded = Form::Load(data, true, TypeLibrary::Instance());
    auto x = loaded->Find("Header1");
    // Loading alone keeps the stored height.
    EXPECT_EQ(x->Height(), 14 * kTwipsPerPixel);
    loaded->Show();
    // Showing applies the size rule, so 14 pixels become 2.
    EXPECT_EQ(x->Height(), 2 * kTwipsPerPixel);
    EXPECT_EQ(x->Width(), 40 * kTwipsPerPixel);
    EXPECT_EQ(Pixel(x, 20, 0), plat::GetSysColor(plat::COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(x, 20, 1), plat::GetSysColor(plat::COLOR_3DHIGHLIGHT));
    loaded->Unload();
}

TEST_F(HeaderControl, OrientationSwapsTheSizeAndDocksOnTheSideThatFits) {
    auto x = Place(true, 320, 14);
    changes.clear();
    // 320 x 14 pixels become 14 x 320 pixels.
    x->Put("Orientation", int32_t{ccoVertical});
    EXPECT_EQ(x->Width(), 14 * kTwipsPerPixel);
    EXPECT_EQ(x->Height(), 320 * kTwipsPerPixel);
    // A header that was not docked stays undocked.
    EXPECT_EQ(x->Align(), vbAlignNone);
    EXPECT_EQ(changes, std::vector<std::string>{"Orientation"});
    changes.clear();
    x->Put("Orientation", int32_t{ccoVertical}); // the same again: nothing at all
    EXPECT_TRUE(changes.empty());
    // The repeated Put left the swapped size as it was.
    EXPECT_EQ(x->Width(), 14 * kTwipsPerPixel);

    auto docked = Place(true, 320, 14);
    // A header docked at the top moves to the left side when it turns vertical, and back to the
    // top when it turns horizontal again.
    docked->SetAlign(vbAlignTop);
    docked->Put("Orientation", int32_t{ccoVertical});
    EXPECT_EQ(docked->Align(), vbAlignLeft);
    EXPECT_EQ(docked->Width(), 14 * kTwipsPerPixel);
    docked->Put("Orientation", int32_t{ccoHorizontal});
    EXPECT_EQ(docked->Align(), vbAlignTop);
    EXPECT_EQ(docked->Height(), 14 * kTwipsPerPixel);
}

TEST_F(HeaderControl, AlignmentWithoutCaptionRepaintsOnlyLater) {
    auto x = Place(true, 40, 10);
    x->Put("BorderStyle", int32_t{tbbsRaised}); // no size rule with a border
    x->Put("Margin", int16_t{5});
    x->Put("BackColor", static_cast<int32_t>(kRed));
    // With the border and no caption, the line is drawn from the margin inward. At Margin 5 it
    // starts at x 5, and x 3 keeps the red back colour.
    x->Put("Caption", "");
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    EXPECT_EQ(Pixel(x, 5, 5), shadow); // the line starts at the margin
    EXPECT_EQ(Pixel(x, 3, 5), kRed);
    x->Put("Alignment", int32_t{1});
    EXPECT_EQ(Pixel(x, 3, 5), kRed); // not repainted yet
    Control(x).Refresh();
    EXPECT_EQ(Pixel(x, 3, 5), shadow); // now the line starts at the left
}

TEST_F(HeaderControl, MouseEventsAndClicks) {
    auto x = Place(true, 100, 14);
    // The form is shown so the header has a screen position for the backend's mouse input.
    form->Show();
    std::vector<std::string> log;
    // An empty event name connects to every event. Each event is logged as its name followed by
    // its arguments as DebugString text.
    x->Object()->Connect("", [&](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
        std::string line = e.name;
        for (const Variant& a : args)
            line += " " + DebugString(a);
        log.push_back(line);
    });
    plat::POINT origin{0, 0};
    // The header's client origin is mapped to screen coordinates, so the offsets 7, 5 land inside
    // the header.
    plat::ClientToScreen(Control(x).Surface()->hWnd(), &origin);
    screen.MouseMove(origin.x + 7, origin.y + 5);
    screen.MouseDown(0);
    screen.MouseUp(0);
    screen.MouseDown(1);
    screen.MouseUp(1);
    // The arguments appear in the log in the order button, shift, x, y. Backend button 0 arrives
    // as 1 and button 1 as 2, and only the first button's press and release add a Click.
    EXPECT_EQ(log, (std::vector<std::string>{"MouseMove 0 0 7 5", "MouseDown 1 0 7 5", "MouseUp 1 0 7 5",
                                             "Click", "MouseDown 2 0 7 5", "MouseUp 2 0 7 5"}));
    // Released away from the header: no click.
    log.clear();
    screen.MouseDown(0);
    screen.MouseMove(origin.x + 150, origin.y + 5);
    screen.MouseUp(0);
    // MouseUp still reaches the header after the pointer left it, at x 150 on a header 100 pixels
    // wide.
    EXPECT_EQ(log.back(), "MouseUp 1 0 150 5");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Click"), 0);

    log.clear();
    screen.DoubleClick(origin.x + 3, origin.y + 4);
    EXPECT_NE(std::find(log.begin(), log.end(), "DblClick"), log.end());
    // The double click's log entries are checked alongside its single Click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Click"), 1); // the first press and release only
}

TEST_F(HeaderControl, TransparentHeaderShowsTheFormThroughItsBackColour) {
    auto x = Place(true, 60, 14);
    x->Put("Caption", "");
    // With no caption and Style none, the header's only paint is its back colour.
    x->Put("Style", int32_t{cchsNone});
    x->Put("BackColor", static_cast<int32_t>(kBlue));
    form->Show();
    plat::POINT origin{0, 0};
    plat::ClientToScreen(Control(x).Surface()->hWnd(), &origin);
    // The check reads the composited screen, not the control's DC, because transparency only shows
    // once the form is composited.
    EXPECT_EQ(screen.ScreenPixel(origin.x + 20, origin.y + 1), kBlue);
    x->Put("BackStyle", int32_t{ccbsTransparent});
    // Pump lets the backend process the pending repaint before the screen is read.
    screen.Pump();
    EXPECT_NE(screen.ScreenPixel(origin.x + 20, origin.y + 1), kBlue);
    // A gradient is opaque whatever the back style, even where it holds the back colour.
    x->Put("GradientStartColor", static_cast<int32_t>(kBlue));
    x->Put("GradientEndColor", static_cast<int32_t>(kBlue));
    x->Put("Style", int32_t{cchsGradient});
    screen.Pump();
    EXPECT_EQ(screen.ScreenPixel(origin.x + 20, origin.y + 1), kBlue);
}

TEST_F(HeaderControl, PropertyBagRoundTripKeepsOnlyWhatChanged) {
    auto x = Place(true);
    x->Put("Alignment", int32_t{2});
    x->Put("Margin", int16_t{9});
    x->Put("Caption", "Section & more");
    x->Put("Style", int32_t{cchsBars});
    x->Put("BorderStyle", int32_t{tbbsEtched});
    // This colour differs from the default end colour, so it is saved.
    x->Put("GradientEndColor", static_cast<int32_t>(0x80000002));
    x->Put("Enabled", false);
    x->SetRef("Font", std::make_shared<StdFont>("Arial", 12, true));
    PropertyBag bag;
    Control(x).WriteProperties(bag);
    std::vector<std::string> keys;
    for (const auto& [k, v] : bag.Entries())
        keys.push_back(k);
    // The keys follow the order in which WriteProperties writes them, not the order of the Puts.
    // For example, Enabled comes before Style and Caption comes last.
    EXPECT_EQ(keys, (std::vector<std::string>{"Alignment", "Margin", "Enabled", "Style", "GradientEndColor",
                                              "Font", "BorderStyle", "Caption"}));

    // A header read from the bag (a value out of range in it is skipped, not taken).
    bag.WriteProperty("BackStyle", int32_t{7});
    // A second header on the same form reads the bag. Its own name is irrelevant because Caption
    // comes from the bag.
    auto y = Place(true);
    rkxHeader& h = Control(y);
    h.ReadProperties(bag);
    EXPECT_EQ(h.Alignment(), 2);
    EXPECT_EQ(h.Margin(), 9);
    EXPECT_EQ(h.Caption(), "Section & more");
    EXPECT_EQ(h.Style(), cchsBars);
    EXPECT_EQ(h.BorderStyle(), tbbsEtched);
    EXPECT_EQ(h.GradientEndColor(), 0x80000002u);
    // BackStyle 7 in the bag was out of range, so the default was kept.
    EXPECT_EQ(h.BackStyle(), ccbsOpaque);
    EXPECT_FALSE(h.Enabled());
    EXPECT_EQ(h.Font()->Name(), "Arial");
    EXPECT_TRUE(h.Font()->Bold());
    PropertyBag again;
    h.WriteProperties(again);
    // Writing again gives one entry fewer, because the skipped BackStyle is not stored.
    EXPECT_EQ(again.Entries().size(), bag.Entries().size() - 1);
}

TEST_F(HeaderControl, VerticalCaptionFontGoesWithTheHeader) {
    // This counts the live font handles before any header exists.
    const size_t before = sys.handles().liveCount(plat::ObjKind::Font);
    {
        auto x = Place(true, 14, 200);
        x->Put("Orientation", int32_t{ccoVertical});
        x->Move(150, 150, 20 * kTwipsPerPixel, 200 * kTwipsPerPixel);
        // A vertical header with a caption, here its default name, holds a font rotated by 90
        // degrees.
        ASSERT_TRUE(Control(x).RotatedFont());
        EXPECT_EQ(Control(x).RotatedFont()->Rotation(), 90);
        const size_t painted = sys.handles().liveCount(plat::ObjKind::Font);
        x->Put("Caption", "Upwards");
        x->Put("Caption", "Upwards again");
        EXPECT_NE(Control(x).RotatedFont()->Handle(), 0u);
        EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Font), painted); // one rotated font, renewed
        // Terminate releases the rotated font while the form is still loaded.
        Control(x).Terminate();
        EXPECT_FALSE(Control(x).RotatedFont());
        EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Font), painted - 1);
    }
    form->Unload();
    form.reset();
    // Once the form is unloaded and released, the font count is back to where it started.
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Font), before);
}

TEST_F(HeaderControl, AboutShowsTheInstalledBoxAndNeverRaises) {
    auto x = Place(true);
    int shown = 0;
    // The installed handler throws Error 5, and Call("About") must not let it escape. previous
    // holds the handler that is restored afterwards.
    auto previous = SetAboutBoxHandler([&] {
        ++shown;
        throw Error(5, "about");
    });
    EXPECT_NO_THROW(x->Call("About"));
    EXPECT_EQ(shown, 1);
    SetAboutBoxHandler(previous);
    EXPECT_NO_THROW(x->Call("About"));
    // After the restore, the counting handler is no longer called.
    EXPECT_EQ(shown, 1);
}
