// The toolbar under the mouse and the keyboard, on a shown form with injected input and the virtual
// clock: the events of hovering, pressing and releasing inside and outside, double clicks, check
// buttons and groups, right and middle buttons, ForceClick, access keys, tips and the drag handle, in
// their order with their arguments; the hot and pushed looks in both appearances at the pixel; and
// that hovering repaints only the buttons whose look changes.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/pcmPopupMenu.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/toolbar/MenuItems.h"
#include "uxkit2/toolbar/rkxToolbar.h"
#include "uxkit2/user/MenuTracker.h"

using namespace uxkit2;
using namespace plat::host;
using plat::COLORREF;
using plat::RGB;
using Events = std::vector<std::string>;

namespace {

constexpr COLORREF kBack = RGB(192, 192, 192), kHi = RGB(255, 255, 0), kHiDk = RGB(0, 255, 255),
                   kSh = RGB(128, 0, 0), kShDk = RGB(0, 0, 128), kSentinel = RGB(1, 2, 3);
// Buttons without caption or image are 22 x 22, side by side from (2, 2).
constexpr int kSide = 22;

struct ToolbarInput : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& input = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form;
    std::shared_ptr<Extender> ext;
    std::shared_ptr<rkxToolbar> bar;
    Events events;

    ToolbarInput() {
        Types();
        form = Form::Create("frmMain", true);
        form->Show();
        ext = form->Add("UxKit2.rkxToolbar", "Toolbar1");
        ext->Move(0, 300.0f, 300.0f * kTwipsPerPixel, 26.0f * kTwipsPerPixel);
        bar = std::dynamic_pointer_cast<rkxToolbar>(ext->Object());
        bar->Redraw = false;
        bar->SetBackColor(kBack);
        bar->Let("HighlightColor", Variant(static_cast<int32_t>(kHi)));
        bar->Let("HighlightDkColor", Variant(static_cast<int32_t>(kHiDk)));
        bar->Let("ShadowColor", Variant(static_cast<int32_t>(kSh)));
        bar->Let("ShadowDkColor", Variant(static_cast<int32_t>(kShDk)));
        bar->SetCheckDither(false);
        // Placed on a shown form, the toolbar painted at no size before it was moved.
        bar->SetButtonSize(kSide);
        bar->Redraw = true;
    }
    void TearDown() override { form->Unload(); }

    // Buttons of the given styles, keyed "b1", "b2"...
    void Buttons(std::initializer_list<CCTBButtonStyleConstants> styles) {
        bar->Redraw = false;
        int n = 0;
        for (CCTBButtonStyleConstants style : styles)
            bar->Buttons()->Add(Variant::Missing(), "b" + std::to_string(++n), "", style);
        bar->Redraw = true;
        bar->Refresh();
    }
    std::shared_ptr<Button> B(int16_t i) const { return bar->Buttons()->Item(i); }
    void Record() {
        bar->Connect("", [this](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
            std::string line = e.name + "(";
            for (size_t i = 0; i < args.size(); ++i) {
                auto button =
                    args[i].IsObject() ? std::dynamic_pointer_cast<Button>(args[i].Object()) : nullptr;
                auto item =
                    args[i].IsObject() ? std::dynamic_pointer_cast<MenuItem>(args[i].Object()) : nullptr;
                line += (i ? ", " : "") + (button ? "B" + std::to_string(button->Index())
                                           : item ? "M" + std::to_string(item->Index())
                                                  : DebugString(args[i]));
            }
            events.push_back(line + ")");
        });
    }
    plat::HWND hwnd() const { return static_cast<plat::HWND>(bar->hWnd()); }
    COLORREF Px(int x, int y) const { return plat::GetPixel(bar->Surface()->hDC(), x, y); }
    // The middle of button i, in client pixels: of a normal button at position i after normal buttons
    // only (Mid), and of whatever button (Centre).
    static int Mid(int i) { return 2 + kSide * (i - 1) + kSide / 2; }
    int Centre(int16_t i) const { return B(i)->Left() + B(i)->Width() / 2; }
    void MoveTo(int x, int y) {
        plat::POINT p{x, y};
        plat::ClientToScreen(hwnd(), &p);
        input.MouseMove(p.x, p.y);
    }
    void Over(int16_t i) { MoveTo(Centre(i), 13); }
    void ClickOn(int16_t i, int button = 0) {
        Over(i);
        input.MouseDown(button);
        input.MouseUp(button);
    }
    // The top frame row of button i.
    COLORREF Top(int i) const { return Px(Mid(i), 2); }
    size_t Clicks() const { return input.Sounds().size(); }
};

} // namespace

TEST_F(ToolbarInput, HoverRaisesButtonMouseOverOnEnteringAButtonOnly) {
    Buttons({tbsyNormal, tbsyNormal, tbsySeparator});
    Record();
    Over(1);
    MoveTo(Mid(1) + 3, 10); // inside the same button
    Over(2);
    Over(3);         // a separator is a button too: at 46, 6 wide
    MoveTo(200, 13); // the empty end of the toolbar
    EXPECT_EQ(events, (Events{"MouseMove(0, 0, 13, 13)", "ButtonMouseOver(B1)", "MouseMove(0, 0, 16, 10)",
                              "MouseMove(0, 0, 35, 13)", "ButtonMouseOver(B2)", "MouseMove(0, 0, 49, 13)",
                              "ButtonMouseOver(B3)", "MouseMove(0, 0, 200, 13)"}));
    EXPECT_EQ(bar->HotButton(), 0);
}

TEST_F(ToolbarInput, HotLookFollowsThePointerAndEndsWithinAPollAfterLeaving) {
    Buttons({tbsyNormal, tbsyNormal});
    bar->SetAppearance(ccaFlat);
    EXPECT_EQ(Top(1), kBack);
    Over(1);
    EXPECT_EQ(Top(1), kHi);
    EXPECT_EQ(Top(2), kBack);
    // Fences: the frame stays within the button.
    EXPECT_EQ(Px(Mid(1), 1), kBack);
    EXPECT_EQ(Px(Mid(1), 24), kBack);
    Over(2);
    EXPECT_EQ(Top(1), kBack);
    EXPECT_EQ(Top(2), kHi);

    // Leaving the window: the next poll lets the button go.
    MoveTo(150, 100);
    EXPECT_EQ(Top(2), kHi);
    input.AdvanceClock(100);
    EXPECT_EQ(Top(2), kBack);
    EXPECT_EQ(bar->HotButton(), 0);
    EXPECT_FALSE(bar->tmrButtonTimeOut()->Enabled());
}

TEST_F(ToolbarInput, HotCaptionInTheStandardAppearance) {
    Buttons({tbsyNormal});
    B(1)->SetCaption("W");
    bar->SetHotTracking(true);
    bar->SetHotTrackingColor(RGB(255, 0, 0));
    auto reds = [&] {
        int n = 0;
        for (int y = 2; y < 24; ++y)
            for (int x = 2; x < 2 + B(1)->Width(); ++x)
                n += Px(x, y) == RGB(255, 0, 0);
        return n;
    };
    EXPECT_EQ(reds(), 0);
    Over(1);
    EXPECT_GT(reds(), 0);
    EXPECT_EQ(Top(1), kHi); // the standard frame does not change with the pointer
}

TEST_F(ToolbarInput, PressAndReleaseInsideClickWithTheSound) {
    for (int32_t appearance : {ccaStandard, ccaFlat}) {
        SCOPED_TRACE(appearance);
        events.clear();
        form->Unload();
        ToolbarInput::TearDown();
        form = Form::Create("frmMain", true);
        form->Show();
        ext = form->Add("UxKit2.rkxToolbar", "Toolbar1");
        ext->Move(0, 300.0f, 300.0f * kTwipsPerPixel, 26.0f * kTwipsPerPixel);
        bar = std::dynamic_pointer_cast<rkxToolbar>(ext->Object());
        bar->Let("HighlightColor", Variant(static_cast<int32_t>(kHi)));
        bar->Let("ShadowColor", Variant(static_cast<int32_t>(kSh)));
        bar->SetBackColor(kBack);
        bar->SetButtonSize(kSide);
        bar->SetAppearance(appearance);
        Buttons({tbsyNormal});
        Record();
        const size_t sounds = Clicks();
        Over(1);
        input.AdvanceClock(1000);
        input.MouseDown();
        EXPECT_TRUE(bar->Pressed());
        EXPECT_EQ(Top(1), kSh); // pushed
        EXPECT_EQ(Px(Mid(1), 1), kBack);
        input.MouseUp();
        EXPECT_FALSE(bar->Pressed());
        EXPECT_EQ(Top(1), kHi); // up, and hot again under the pointer
        EXPECT_EQ(bar->HotButton(), 1);
        EXPECT_EQ(Clicks(), sounds + 1);
        EXPECT_EQ(events, (Events{"MouseMove(0, 0, 13, 13)", "ButtonMouseOver(B1)", "MouseDown(1, 0, 13, 13)",
                                  "MouseUp(1, 0, 13, 13)", "ButtonClick(B1)"}));
        // The move after the release is the toolbar's own: the next one is raised as usual.
        events.clear();
        MoveTo(Mid(1) + 1, 13);
        EXPECT_EQ(events, (Events{"MouseMove(0, 0, 14, 13)"}));
    }
}

TEST_F(ToolbarInput, ReleaseOutsideRaisesMouseUpButNoClick) {
    Buttons({tbsyNormal, tbsyNormal});
    Over(1);
    Record();
    input.MouseDown();
    EXPECT_EQ(Top(1), kSh);
    MoveTo(150, 100); // off the toolbar: normal again
    EXPECT_EQ(Top(1), kHi);
    Over(1); // back: pushed again
    EXPECT_EQ(Top(1), kSh);
    MoveTo(150, 100);
    input.MouseUp();
    EXPECT_EQ(events,
              (Events{"MouseDown(1, 0, 13, 13)", "MouseMove(1, 0, 150, 100)", "MouseMove(1, 0, 13, 13)",
                      "MouseMove(1, 0, 150, 100)", "MouseUp(1, 0, 150, 100)"}));
    EXPECT_EQ(Top(1), kHi);
    EXPECT_FALSE(bar->Pressed());
    EXPECT_EQ(plat::GetCapture(), 0u);
}

TEST_F(ToolbarInput, EmptyPlacesSeparatorsRightAndMiddleButtons) {
    Buttons({tbsyNormal, tbsySeparator, tbsyDragHandle});
    Over(1);
    Record();
    struct Case {
        const char* name;
        int x, button;
        Events expected;
    } cases[] = {
        {"left, empty", 200, 0, {"MouseDown(1, 0, 200, 13)", "MouseUp(1, 0, 200, 13)", "Click()"}},
        {"right, empty", 200, 1, {"MouseDown(2, 0, 200, 13)", "MouseUp(2, 0, 200, 13)", "RightClick()"}},
        {"middle, empty", 200, 2, {"MouseDown(4, 0, 200, 13)", "MouseUp(4, 0, 200, 13)", "Click()"}},
        // The separator lies at 24, 6 wide, the drag handle at 30, 8 wide.
        {"left, separator", 27, 0, {"MouseDown(1, 0, 27, 13)", "MouseUp(1, 0, 27, 13)", "Click()"}},
        {"right, separator", 27, 1, {"MouseDown(2, 0, 27, 13)", "MouseUp(2, 0, 27, 13)", "RightClick()"}},
        {"left, drag handle", 34, 0, {"MouseDown(1, 0, 34, 13)", "MouseUp(1, 0, 34, 13)"}},
        {"right, button",
         Mid(1),
         1,
         {"MouseDown(2, 0, 13, 13)", "MouseUp(2, 0, 13, 13)", "ButtonRightClick(B1)"}},
        {"middle, button", Mid(1), 2, {"MouseDown(4, 0, 13, 13)", "MouseUp(4, 0, 13, 13)"}},
    };
    const size_t sounds = Clicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(c.x, 13);
        input.AdvanceClock(1000);
        events.clear();
        input.MouseDown(c.button);
        input.MouseUp(c.button);
        EXPECT_EQ(events, c.expected);
    }
    EXPECT_EQ(Clicks(), sounds); // only a left click on a button sounds
}

TEST_F(ToolbarInput, DisabledButtonsAndDragHandlesClickNothing) {
    Buttons({tbsyNormal, tbsyDragHandle});
    B(1)->SetEnabled(false);
    bar->Let("AllowDrag", Variant(false));
    Record();
    for (int16_t i : {1, 2}) {
        Over(i);
        input.AdvanceClock(1000);
        events.clear();
        input.MouseDown();
        EXPECT_FALSE(bar->Pressed());
        input.MouseUp();
        const std::string x = std::to_string(Centre(static_cast<int16_t>(i)));
        EXPECT_EQ(events, (Events{"MouseDown(1, 0, " + x + ", 13)", "MouseUp(1, 0, " + x + ", 13)"}));
    }
}

TEST_F(ToolbarInput, DoubleClicks) {
    Buttons({tbsyNormal, tbsySeparator});
    Record();
    plat::POINT p{200, 13};
    plat::ClientToScreen(hwnd(), &p);
    input.DoubleClick(p.x, p.y);
    // The second press is the double click; its release raises nothing.
    EXPECT_EQ(events,
              (Events{"MouseMove(0, 0, 200, 13)", "MouseDown(1, 0, 200, 13)", "MouseUp(1, 0, 200, 13)",
                      "Click()", "MouseMove(0, 0, 200, 13)", "DblClick()"}));
    EXPECT_FALSE(bar->InDoubleClick());

    // On a button the second click clicks nothing.
    input.AdvanceClock(1000);
    events.clear();
    p = {Mid(1), 13};
    plat::ClientToScreen(hwnd(), &p);
    input.DoubleClick(p.x, p.y);
    EXPECT_EQ(events, (Events{"MouseMove(0, 0, 13, 13)", "ButtonMouseOver(B1)", "MouseDown(1, 0, 13, 13)",
                              "MouseUp(1, 0, 13, 13)", "ButtonClick(B1)", "MouseMove(0, 0, 13, 13)"}));
    EXPECT_FALSE(bar->InDoubleClick());
    EXPECT_EQ(Top(1), kHi);
}

// The release that belongs to a double click may never come (another window takes the mouse): the
// next release is not swallowed.
TEST_F(ToolbarInput, ADoubleClickWithoutItsReleaseDoesNotSwallowTheNextOne) {
    Buttons({tbsyNormal});
    Record();
    MoveTo(200, 13);
    input.MouseDown();
    input.MouseUp();
    bar->Connect("DblClick",
                 [](DispatchObject&, const EventInfo&, std::span<Variant>) { plat::ReleaseCapture(); });
    MoveTo(200, 13);
    input.MouseDown(); // the second press: a double click
    EXPECT_FALSE(bar->InDoubleClick());
    MoveTo(150, 100);
    input.MouseUp(); // elsewhere
    input.AdvanceClock(1000);
    events.clear();
    ClickOn(1);
    EXPECT_EQ(events, (Events{"MouseMove(0, 0, 13, 13)", "ButtonMouseOver(B1)", "MouseDown(1, 0, 13, 13)",
                              "MouseUp(1, 0, 13, 13)", "ButtonClick(B1)"}));
}

TEST_F(ToolbarInput, CheckButtonsAndGroups) {
    // Two groups of group buttons, kept apart by a normal button.
    Buttons({tbsyCheck, tbsyButtonGroup, tbsyButtonGroup, tbsyButtonGroup, tbsyNormal, tbsyButtonGroup,
             tbsyButtonGroup});
    auto values = [&] {
        std::string v;
        for (int16_t i = 1; i <= bar->Buttons()->Count(); ++i)
            v += std::to_string(B(i)->Value());
        return v;
    };
    struct Step {
        int click;
        const char* values;
    } steps[] = {
        {1, "1000000"}, {1, "0000000"}, {3, "0010000"}, {3, "0010000"}, // the pressed one stays
        {2, "0100000"}, {7, "0100001"},                                 // the other group on its own
        {6, "0100010"}, {4, "0001010"}, {5, "0001010"},
    };
    for (const Step& s : steps) {
        ClickOn(s.click);
        input.AdvanceClock(1000);
        EXPECT_EQ(values(), s.values) << "after clicking " << s.click;
    }
    // A checked button looks pressed (frame up while not pushed would be kHi).
    EXPECT_EQ(Top(4), kSh);
    EXPECT_EQ(Top(3), kHi);
}

TEST_F(ToolbarInput, ForceClickClicksTheButtonByIndex) {
    // A zero-width separator (after another) starts where the next button does, and a hidden button
    // keeps the rectangle it had: hit-testing their corners would find other buttons.
    Buttons({tbsyNormal, tbsySeparator, tbsySeparator, tbsyNormal, tbsyCheck});
    B(1)->SetVisible(false);
    ASSERT_EQ(B(3)->Width(), 0);
    ASSERT_EQ(B(4)->Left(), B(3)->Left());
    Record();
    const size_t sounds = Clicks();
    bar->ForceClick(Variant(int16_t{1}));
    bar->ForceClick(Variant(int16_t{3}));
    bar->ForceClick(Variant("b5"));
    EXPECT_EQ(events, (Events{"ButtonClick(B1)", "Click()", "ButtonClick(B5)"}));
    EXPECT_EQ(B(5)->Value(), tbbvPressed);
    EXPECT_EQ(Clicks(), sounds); // no sound, no MouseUp

    B(4)->SetEnabled(false);
    events.clear();
    bar->ForceClick(Variant(int16_t{4}));
    EXPECT_TRUE(events.empty());

    for (const Variant& bad : {Variant(int16_t{0}), Variant(int16_t{6}), Variant("nokey")}) {
        try {
            bar->ForceClick(bad);
            ADD_FAILURE() << "no error for " << DebugString(bad);
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errIndexOutOfBounds);
            EXPECT_NE(e.Source().find("ForceClick"), std::string::npos);
        }
    }
}

TEST_F(ToolbarInput, AccessKeysClickTheFirstEnabledVisibleButton) {
    Buttons({tbsyNormal, tbsyNormal, tbsyNormal});
    B(1)->SetCaption("&Open");
    B(2)->SetCaption("&Other");
    B(3)->SetCaption("&Print");
    Record();
    const size_t sounds = Clicks();
    auto alt = [&](int vk) {
        input.KeyDown(plat::VK_MENU);
        input.KeyPress(vk);
        input.KeyUp(plat::VK_MENU);
    };
    alt('P');
    B(1)->SetEnabled(false);
    alt('O'); // the first button with O is disabled: the next one takes it
    B(2)->SetVisible(false);
    alt('O'); // none left
    EXPECT_EQ(events, (Events{"ButtonClick(B3)", "ButtonClick(B2)"}));
    EXPECT_EQ(Clicks(), sounds);

    // A hidden toolbar takes no keys.
    B(2)->SetVisible(true);
    ext->SetVisible(false);
    events.clear();
    alt('O');
    EXPECT_TRUE(events.empty());
    // Without any "&" the toolbar stops listening.
    ext->SetVisible(true);
    for (int16_t i = 1; i <= 3; ++i)
        B(i)->SetCaption("x");
    EXPECT_FALSE(KeyboardHookInstalled());
}

TEST_F(ToolbarInput, TipAfterTheRestAndOnlyOverTheToolbar) {
    Buttons({tbsyNormal, tbsyNormal});
    B(1)->SetToolTipText("Open a file");
    ext->SetToolTipText("The application's own");
    Over(1);
    input.AdvanceClock(499);
    EXPECT_EQ(bar->Tip(), nullptr);
    input.AdvanceClock(1);
    ASSERT_NE(bar->Tip(), nullptr);
    EXPECT_TRUE(bar->Tip()->Loaded());
    EXPECT_EQ(bar->Tip()->LabelCaption(), "Open a file");
    Over(2); // a button without a tip
    EXPECT_EQ(bar->Tip(), nullptr);
    EXPECT_EQ(ext->ToolTipText(), "The application's own");
    input.AdvanceClock(1000);
    EXPECT_EQ(bar->Tip(), nullptr);

    // Gone before the delay: no tip.
    Over(1);
    input.AdvanceClock(300);
    MoveTo(150, 100);
    input.AdvanceClock(1000);
    EXPECT_EQ(bar->Tip(), nullptr);

    // ShowTips False: none.
    bar->Let("ShowTips", Variant(false));
    Over(1);
    input.AdvanceClock(1000);
    EXPECT_EQ(bar->Tip(), nullptr);
}

TEST_F(ToolbarInput, HoveringRepaintsOnlyTheButtonsWhoseLookChanges) {
    Buttons({tbsyNormal, tbsyNormal, tbsyNormal, tbsyNormal});
    bar->SetAppearance(ccaFlat);
    Over(2);
    auto mark = [&] {
        for (int i = 1; i <= 4; ++i)
            plat::SetPixelV(bar->Surface()->hDC(), Mid(i), 12, kSentinel);
    };
    auto marked = [&] {
        std::string m;
        for (int i = 1; i <= 4; ++i)
            m += Px(Mid(i), 12) == kSentinel ? 'x' : '.';
        return m;
    };
    mark();
    MoveTo(Mid(2) + 4, 8); // within the hot button
    input.AdvanceClock(1000);
    EXPECT_EQ(marked(), "xxxx");
    Over(3);
    EXPECT_EQ(marked(), "x..x");
}

TEST_F(ToolbarInput, DragHandleMovesATopToolbarToTheBottom) {
    ext->SetAlign(vbAlignTop);
    Buttons({tbsyDragHandle, tbsyNormal});
    Record();
    plat::RECT client;
    plat::GetClientRect(form->hWnd(), &client);
    Over(1);
    input.MouseDown();
    plat::POINT far{Centre(1), client.bottom - 10};
    plat::ClientToScreen(form->hWnd(), &far);
    int step = 0;
    input.OnIdle([&] { // the user drags to the bottom of the form and lets go
        switch (step++) {
        case 0:
            input.MouseMove(far.x, far.y);
            return true;
        case 1:
            input.MouseUp();
            return true;
        default:
            return false;
        }
    });
    MoveTo(Centre(1), 14); // the move that starts the drag
    input.OnIdle(nullptr);
    EXPECT_EQ(ext->Align(), vbAlignBottom);
    EXPECT_TRUE(ext->Visible());
    EXPECT_EQ((ext->Top() + ext->Height()) / kTwipsPerPixel, client.bottom);
    EXPECT_EQ(events, (Events{"MouseMove(0, 0, 7, 13)", "ButtonMouseOver(B1)", "MouseDown(1, 0, 7, 13)",
                              "MouseMove(1, 0, 7, 14)", "BeginDrag(False)", "EndDrag()"}));
}

TEST_F(ToolbarInput, CancelledDragLeavesTheToolbarWhereItWas) {
    ext->SetAlign(vbAlignTop);
    Buttons({tbsyDragHandle});
    bar->Connect("BeginDrag",
                 [](DispatchObject&, const EventInfo&, std::span<Variant> args) { args[0] = true; });
    const float top = ext->Top();
    Over(1);
    input.MouseDown();
    MoveTo(Centre(1), 14);
    input.MouseUp();
    EXPECT_EQ(ext->Align(), vbAlignTop);
    EXPECT_EQ(ext->Top(), top);
}

// A drop-down button without menu items: its main part clicks with the sound, its arrow part (the last
// 11 pixels) raises ButtonDropDownClick without it, and only the part pressed looks pushed.
TEST_F(ToolbarInput, DropDownButtonMainAndArrowParts) {
    Buttons({tbsyDropDown});
    const int arrowX = B(1)->Left() + B(1)->Width() - 5, mainX = B(1)->Left() + 5;
    const int arrowFrameX = B(1)->Left() + B(1)->Width() - 6, mainFrameX = B(1)->Left() + 8;
    Record();
    const size_t sounds = Clicks();
    MoveTo(arrowX, 13);
    input.MouseDown();
    EXPECT_TRUE(bar->DropDownPressed());
    EXPECT_EQ(Px(arrowFrameX, 2), kSh); // the arrow part in, the main part out
    EXPECT_EQ(Px(mainFrameX, 2), kHi);
    input.MouseUp();
    EXPECT_FALSE(bar->DropDownPressed());
    EXPECT_EQ(Clicks(), sounds);
    input.AdvanceClock(1000);
    MoveTo(mainX, 13);
    input.MouseDown();
    EXPECT_EQ(Px(arrowFrameX, 2), kHi);
    EXPECT_EQ(Px(mainFrameX, 2), kSh);
    input.MouseUp();
    EXPECT_EQ(Clicks(), sounds + 1);
    const std::string a = std::to_string(arrowX), m = std::to_string(mainX);
    EXPECT_EQ(
        events,
        (Events{"MouseMove(0, 0, " + a + ", 13)", "ButtonMouseOver(B1)", "MouseDown(1, 0, " + a + ", 13)",
                "MouseUp(1, 0, " + a + ", 13)", "ButtonDropDownClick(B1)", "MouseMove(0, 0, " + m + ", 13)",
                "MouseDown(1, 0, " + m + ", 13)", "MouseUp(1, 0, " + m + ", 13)", "ButtonClick(B1)"}));
}

TEST(ToolbarKeyboard, OnlyARunningToolbarWithAnAccessKeyListensToTheKeyboard) {
    plat::System sys;
    Types();
    for (bool userMode : {false, true}) {
        auto form = Form::Create("frmMain", userMode);
        auto bar =
            std::dynamic_pointer_cast<rkxToolbar>(form->Add("UxKit2.rkxToolbar", "Toolbar1")->Object());
        auto b = bar->Buttons()->Add(Variant::Missing(), "", "&Go");
        EXPECT_EQ(KeyboardHookInstalled(), userMode);
        b->SetCaption("Go");
        EXPECT_FALSE(KeyboardHookInstalled());
        b->SetCaption("&Go");
        EXPECT_EQ(KeyboardHookInstalled(), userMode);
        form->Unload();
        EXPECT_FALSE(KeyboardHookInstalled());
    }
}

namespace {

// An application's own menu object: anything with a ShowPopupMenu(X, Y) method serves; this one shows
// a popup menu and notes where it was asked to.
class AppMenu : public DispatchObject {
  public:
    AppMenu(plat::HWND owner, std::initializer_list<const char*> captions) {
        menu.SethWndOwner(owner);
        for (const char* c : captions)
            menu.AddItem(c);
    }
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<AppMenu>("AppMenu")
                .Method("ShowPopupMenu", 1,
                        +[](AppMenu& m, int32_t x, int32_t y) {
                            m.shownAt.push_back(std::to_string(x) + "," + std::to_string(y));
                            m.chosen.push_back(m.menu.ShowPopupMenu(x, y));
                        },
                        {ParamInfo("X"), ParamInfo("Y")})
                .Build();
        return info;
    }
    pcmPopupMenu menu;
    std::vector<std::string> shownAt;
    std::vector<int32_t> chosen;
};

// The toolbar's menus: each idle moment of a menu's loop runs the next scripted step.
struct ToolbarMenus : ToolbarInput {
    std::deque<std::function<void()>> steps;

    ToolbarMenus() {
        input.OnIdle([this] {
            if (steps.empty()) return false;
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override {
        input.OnIdle(nullptr);
        EXPECT_TRUE(steps.empty()) << "steps left unplayed";
        ToolbarInput::TearDown();
    }
    void Keys(std::initializer_list<int> vks) {
        for (int vk : vks)
            steps.push_back([this, vk] { input.KeyPress(vk); });
    }
    // Releases on the arrow part of drop-down button i.
    void ClickArrow(int16_t i) {
        MoveTo(B(i)->Left() + B(i)->Width() - 5, 13);
        input.MouseDown();
        input.MouseUp();
    }
    static plat::HMENU ShownMenu() {
        const plat::user::MenuTracker* t = plat::user::CurrentMenuTracker();
        return t ? t->menuShownBy(t->innermostWindow()) : 0;
    }
    static plat::RECT ShownRect() {
        plat::RECT r{};
        plat::GetWindowRect(plat::user::CurrentMenuTracker()->innermostWindow(), &r);
        return r;
    }
    plat::RECT ButtonOnScreen(int16_t i) const {
        plat::POINT a{B(i)->Left(), B(i)->Top()},
            b{B(i)->Left() + B(i)->Width(), B(i)->Top() + B(i)->Height()};
        plat::ClientToScreen(hwnd(), &a);
        plat::ClientToScreen(hwnd(), &b);
        return plat::RECT{a.x, a.y, b.x, b.y};
    }
    // Events without the mouse's own.
    Events MenuEvents() const {
        Events out;
        for (const std::string& e : events)
            if (!e.starts_with("Mouse") && !e.starts_with("ButtonMouseOver")) out.push_back(e);
        return out;
    }
};

} // namespace

TEST_F(ToolbarMenus, ADropDownMenuChoiceRaisesHighlightsClickAndOneExit) {
    Buttons({tbsyDropDown, tbsyNormal});
    B(1)->ButtonMenus()->Add(Variant::Missing(), "&One");
    B(1)->ButtonMenus()->Add(Variant::Missing(), "&Two<TAB>Ctrl+W");
    Record();
    const size_t sounds = Clicks();
    plat::RECT shown{};
    steps.push_back([&] {
        EXPECT_TRUE(bar->HasMenuOpen());
        EXPECT_EQ(bar->MenuButton(), 1);
        shown = ShownRect();
        const plat::HMENU menu = ShownMenu();
        ASSERT_EQ(plat::GetMenuItemCount(menu), 2);
        input.KeyPress(plat::VK_DOWN);
    });
    Keys({plat::VK_DOWN, plat::VK_RETURN});
    ClickArrow(1);
    EXPECT_EQ(MenuEvents(), (Events{"ButtonMenuHighlight(B1, M1)", "ButtonMenuHighlight(B1, M2)",
                                    "ButtonMenuClick(B1, M2)", "ButtonMenuExit(B1)"}));
    // Below the button, at its left edge.
    const plat::RECT button = ButtonOnScreen(1);
    EXPECT_EQ(shown.left, button.left);
    EXPECT_EQ(shown.top, button.bottom);
    EXPECT_EQ(Clicks(), sounds); // the arrow part makes no sound
    EXPECT_FALSE(bar->HasMenuOpen());
    EXPECT_EQ(bar->MenuButton(), 0);
    EXPECT_FALSE(bar->DropDownPressed());
}

TEST_F(ToolbarMenus, ADismissedDropDownMenuRaisesOneExitAndTheMainPartStillClicks) {
    Buttons({tbsyDropDown});
    B(1)->ButtonMenus()->Add(Variant::Missing(), "One");
    Record();
    Keys({plat::VK_DOWN, plat::VK_ESCAPE});
    ClickArrow(1);
    EXPECT_EQ(MenuEvents(), (Events{"ButtonMenuHighlight(B1, M1)", "ButtonMenuExit(B1)"}));
    EXPECT_EQ(bar->MenuButton(), 0);
    events.clear();
    input.AdvanceClock(1000);
    ClickOn(1); // the main part: no menu
    EXPECT_EQ(MenuEvents(), (Events{"ButtonClick(B1)"}));
}

TEST_F(ToolbarMenus, TheMenuFlipsAboveTheButtonWithoutRoomBelow) {
    Buttons({tbsyDropDown});
    B(1)->ButtonMenus()->Add(Variant::Missing(), "One");
    B(1)->ButtonMenus()->Add(Variant::Missing(), "Two");
    // The form moved so that the toolbar's bottom edge is a few pixels above the screen's.
    plat::RECT formRect{};
    plat::GetWindowRect(form->hWnd(), &formRect);
    const int screenBottom = plat::GetSystemMetrics(plat::SM_CYSCREEN);
    const plat::RECT before = ButtonOnScreen(1);
    plat::SetWindowPos(form->hWnd(), 0, formRect.left, formRect.top + (screenBottom - 4 - before.bottom), 0,
                       0, plat::SWP_NOSIZE | plat::SWP_NOZORDER);
    const plat::RECT button = ButtonOnScreen(1);
    ASSERT_EQ(button.bottom, screenBottom - 4);
    plat::RECT shown{};
    steps.push_back([&] {
        shown = ShownRect();
        input.KeyPress(plat::VK_ESCAPE);
    });
    ClickArrow(1);
    EXPECT_EQ(shown.bottom, button.top);
    EXPECT_EQ(shown.left, button.left);
}

TEST_F(ToolbarMenus, ItemsHaveNoIconColumnWithoutAnImageList) {
    Buttons({tbsyDropDown});
    B(1)->ButtonMenus()->Add(Variant::Missing(), "Wide enough");
    // The highlight of an item without an icon starts at its left edge; one with an icon leaves the
    // icon column in the menu colour.
    COLORREF left = kSentinel;
    auto highlightedLeft = [&] {
        input.KeyPress(plat::VK_DOWN);
        steps.push_front([&] {
            const plat::user::MenuTracker* t = plat::user::CurrentMenuTracker();
            const plat::RECT item = t->innermostItemRects().at(0);
            const plat::HDC dc = plat::GetDC(t->innermostWindow());
            left = plat::GetPixel(dc, item.left + 2, (item.top + item.bottom) / 2);
            plat::ReleaseDC(t->innermostWindow(), dc);
            input.KeyPress(plat::VK_ESCAPE);
        });
    };
    steps.push_back(highlightedLeft);
    ClickArrow(1);
    const COLORREF shown = left;
    COLORREF reference[2] = {kSentinel, kSentinel};
    for (int32_t icon : {-1, 0}) {
        pcmPopupMenu alone;
        alone.SethWndOwner(hwnd());
        alone.AddItem("Wide enough", "", 0, 0, icon);
        steps.push_back(highlightedLeft);
        alone.ShowPopupMenu(0, 0);
        reference[icon + 1] = left;
    }
    ASSERT_NE(reference[0], reference[1]);
    EXPECT_EQ(shown, reference[0]);
}

TEST_F(ToolbarMenus, NoTipWhileAMenuIsOpen) {
    Buttons({tbsyDropDown});
    B(1)->SetToolTipText("More");
    B(1)->ButtonMenus()->Add(Variant::Missing(), "One");
    MoveTo(B(1)->Left() + B(1)->Width() - 5, 13);
    input.AdvanceClock(400);
    bool tipDuringMenu = true;
    steps.push_back([&] {
        input.AdvanceClock(1000);
        tipDuringMenu = bar->Tip() != nullptr;
        input.KeyPress(plat::VK_ESCAPE);
    });
    input.MouseDown();
    input.MouseUp();
    EXPECT_FALSE(tipDuringMenu);
}

TEST_F(ToolbarMenus, AMenuButtonShowsTheApplicationsMenuObjectOrClicksWithout) {
    Buttons({tbsyMenu});
    Record();
    auto own = std::make_shared<AppMenu>(hwnd(), std::initializer_list<const char*>{"&First", "&Second"});
    bool supply = false;
    bar->Connect("RequestMenuObject", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        if (supply) args[1] = Variant(ObjectRef(own));
    });
    const size_t sounds = Clicks();
    ClickOn(1);
    EXPECT_EQ(MenuEvents(), (Events{"RequestMenuObject(B1, Nothing)", "ButtonClick(B1)"}));
    EXPECT_EQ(Clicks(), sounds + 1);

    supply = true;
    events.clear();
    input.AdvanceClock(1000);
    plat::RECT shown{};
    steps.push_back([&] {
        EXPECT_TRUE(bar->HasMenuOpen());
        shown = ShownRect();
        input.KeyPress('S');
    });
    ClickOn(1);
    EXPECT_EQ(own->chosen, (std::vector<int32_t>{2}));
    // In twips of the toolbar's client area, below the button.
    EXPECT_EQ(own->shownAt, (Events{std::to_string(B(1)->Left() * kTwipsPerPixel) + "," +
                                    std::to_string((B(1)->Top() + B(1)->Height()) * kTwipsPerPixel)}));
    EXPECT_EQ(MenuEvents(), (Events{"RequestMenuObject(B1, Nothing)"})); // the toolbar adds nothing
    EXPECT_EQ(Clicks(), sounds + 1);
    EXPECT_FALSE(bar->HasMenuOpen());
    const plat::RECT button = ButtonOnScreen(1);
    EXPECT_EQ(shown.left, button.left);
    EXPECT_EQ(shown.top, button.bottom);
}

TEST_F(ToolbarMenus, LeftAndRightMoveToTheNeighbouringEnabledVisibleMenuButton) {
    Buttons({tbsyMenu, tbsyMenu, tbsyNormal, tbsyMenu, tbsyMenu});
    B(2)->SetEnabled(false);
    B(4)->SetVisible(false);
    auto own = std::make_shared<AppMenu>(hwnd(), std::initializer_list<const char*>{"One"});
    Events asked;
    bar->Connect("RequestMenuObject", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        asked.push_back("B" + std::to_string(std::dynamic_pointer_cast<Button>(args[0].Object())->Index()));
        args[1] = Variant(ObjectRef(own));
    });
    EXPECT_EQ(bar->ProcessMenuKeypress(plat::VK_RIGHT), 0); // no menu open
    // From B1 Right skips the disabled B2, the normal B3 and the hidden B4; from B5 Right goes round
    // to B1, and Left from B1 round to B5; Escape ends it.
    Keys({plat::VK_RIGHT});
    ClickOn(1);
    EXPECT_EQ(asked, (Events{"B1"}));
    EXPECT_TRUE(bar->tmrForce()->Enabled());
    Keys({plat::VK_RIGHT});
    input.AdvanceClock(1);
    Keys({plat::VK_LEFT});
    input.AdvanceClock(1);
    Keys({plat::VK_UP, plat::VK_ESCAPE}); // keys other than Left and Right stay the menu's
    input.AdvanceClock(1);
    EXPECT_EQ(asked, (Events{"B1", "B5", "B1", "B5"}));
    EXPECT_FALSE(bar->tmrForce()->Enabled());
    EXPECT_FALSE(bar->HasMenuOpen());

    // A lone menu button has no neighbour: the key is the menu's.
    B(1)->SetEnabled(false);
    asked.clear();
    input.AdvanceClock(1000);
    steps.push_back([&] { EXPECT_EQ(bar->ProcessMenuKeypress(plat::VK_LEFT), 0); });
    Keys({plat::VK_ESCAPE});
    ClickOn(5);
    EXPECT_EQ(asked, (Events{"B5"}));
    EXPECT_FALSE(bar->tmrForce()->Enabled());
}

TEST_F(ToolbarMenus, TheCustomiseMenuSwitchesButtonsAndEscapesDescriptions) {
    Buttons({tbsyDragHandle, tbsyNormal, tbsySeparator, tbsyNormal, tbsyCustomise});
    B(2)->SetDescription("-Minus");
    B(4)->SetDescription("Save & &Close");
    B(4)->SetVisible(false);
    Record();
    Events shown;
    auto list = [&] {
        const plat::HMENU menu = ShownMenu();
        std::string line;
        for (int i = 0; i < plat::GetMenuItemCount(menu); ++i) {
            const plat::UINT state = plat::GetMenuState(menu, i, plat::MF_BYPOSITION);
            line += (state & plat::MF_SEPARATOR) ? "-" : (state & plat::MF_CHECKED) ? "x" : "o";
        }
        shown.push_back(line);
    };
    // Header, B2, the separator, B4, a separator, "Customise...": B2 hidden, B4 shown, then Escape.
    steps.push_back(list);
    Keys({plat::VK_DOWN, plat::VK_RETURN});
    steps.push_back(list);
    Keys({plat::VK_DOWN, plat::VK_DOWN, plat::VK_RETURN});
    steps.push_back(list);
    Keys({plat::VK_ESCAPE});
    ClickOn(5);
    EXPECT_EQ(shown, (Events{"-x-o-o", "-o-o-o", "-o-x-o"}));
    EXPECT_FALSE(B(2)->Visible());
    EXPECT_TRUE(B(4)->Visible());
    EXPECT_EQ(MenuEvents(), (Events{"BeforeCustomise(False)", "ButtonMenuExit(B5)", "AfterCustomise()"}));
}

TEST_F(ToolbarMenus, CustomiseCancelledOrLeftUnchangedAndItsDialogItem) {
    Buttons({tbsyNormal, tbsyCustomise});
    Record();
    bool cancel = true;
    bar->Connect("BeforeCustomise", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        args[0] = Variant(cancel);
    });
    ClickOn(2);
    EXPECT_EQ(MenuEvents(), (Events{"BeforeCustomise(False)"}));
    cancel = false;
    events.clear();
    input.AdvanceClock(1000);
    Keys({plat::VK_ESCAPE});
    ClickOn(2);
    EXPECT_EQ(MenuEvents(), (Events{"BeforeCustomise(False)", "ButtonMenuExit(B2)"}));
    // "Customise..." ends the menu and asks before its dialog.
    events.clear();
    input.AdvanceClock(1000);
    Keys({'C'});
    ClickOn(2);
    EXPECT_EQ(MenuEvents(),
              (Events{"BeforeCustomise(False)", "BeforeCustomise(False)", "ButtonMenuExit(B2)"}));
}
