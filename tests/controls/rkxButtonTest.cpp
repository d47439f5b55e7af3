// The push button: its looks at the pixel (borders up and down, flat idle and hovered, checked,
// default, disabled caption and picture, focus rectangle), caption placement and access keys, the
// order of its events on the virtual clock, persistence and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/SourceTree.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

// Role colours, all different, so that every pixel says which role drew it.
constexpr plat::COLORREF kHighlight = 0x0000FF, kHighlightDk = 0x00FF00, kShadow = 0xFF0000,
                         kShadowDk = 0x00FFFF, kFace = 0x808000, kText = 0x000080;
constexpr plat::COLORREF kMagenta = 0xFF00FF;
constexpr int W = 60, H = 24;

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // inclusive; right < 0: empty
    bool empty() const { return right < 0; }
    bool operator==(const Box&) const = default;
};

// A form with one button, in run or design mode.
struct ButtonHost {
    plat::System sys;
    plat::HeadlessBackend& input = sys.service<plat::HeadlessBackend>();
    std::vector<std::string> events;
    std::shared_ptr<Form> form;
    std::shared_ptr<Extender> ext;
    std::shared_ptr<rkxButton> btn;

    explicit ButtonHost(bool userMode) {
        Types();
        form = Form::Create("frmMain", userMode);
        form->Show();
        ext = form->Add("UxKit2.rkxButton", "Command1");
        ext->Move(150, Variant(150.0f), Variant(float(W * 15)), Variant(float(H * 15)));
        btn = std::dynamic_pointer_cast<rkxButton>(ext->Object());
    }
    void UseRoleColours() {
        btn->SetHighlightColor(kHighlight);
        btn->SetHighlightDkColor(kHighlightDk);
        btn->SetShadowColor(kShadow);
        btn->SetShadowDkColor(kShadowDk);
        btn->SetBackColor(kFace);
        btn->SetForeColor(kText);
    }
    void Record() {
        btn->Connect("", [this](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
            std::string line = e.name + "(";
            for (size_t i = 0; i < args.size(); ++i)
                line += (i ? ", " : "") + DebugString(args[i]);
            events.push_back(line + ")");
        });
    }
    plat::HWND hwnd() const { return static_cast<plat::HWND>(btn->hWnd()); }
    plat::HDC dc() const { return static_cast<plat::HDC>(btn->hDC()); }
    plat::COLORREF Px(int x, int y) const { return plat::GetPixel(dc(), x, y); }
    plat::POINT Screen(int x, int y) const {
        plat::POINT p{x, y};
        plat::ClientToScreen(hwnd(), &p);
        return p;
    }
    void MoveTo(int x, int y) {
        plat::POINT p = Screen(x, y);
        input.MouseMove(p.x, p.y);
    }
    // Where pixels of a colour are, within the client area.
    Box Ink(plat::COLORREF colour, int w = W, int h = H) const {
        Box b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Px(x, y) == colour) {
                    b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    int Count(plat::COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += Px(x, y) == colour;
        return n;
    }
    void AltKey(int vk) {
        input.KeyDown(plat::VK_MENU);
        input.KeyPress(vk);
        input.KeyUp(plat::VK_MENU);
    }
};

struct ButtonTest : testing::Test, ButtonHost {
    ButtonTest() : ButtonHost(true) {}
};

// An 8 x 8 picture: magenta around a 4 x 4 black square at (2, 2); a bitmap, or an opaque icon.
std::shared_ptr<StdPicture> SquarePicture(bool icon) {
    plat::GdiObject colour;
    {
        plat::MemoryDC image(0, 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                plat::SetPixelV(image.dc(), x, y, x >= 2 && x < 6 && y >= 2 && y < 6 ? 0x000000 : kMagenta);
        colour = image.TakeBitmap();
    }
    if (!icon) return StdPicture::Wrap(plat::Picture::FromBitmap(colour.release()));
    std::vector<uint8_t> zeros(8 * 2, 0); // an all-clear mask: every pixel of the icon shows
    const plat::GdiObject mask(plat::CreateBitmap(8, 8, 1, 1, zeros.data()));
    plat::ICONINFO info{};
    info.fIcon = plat::TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return StdPicture::Wrap(plat::Picture::FromIcon(plat::CreateIconIndirect(&info)));
}

TEST_F(ButtonTest, NewButtonHasItsDefaults) {
    EXPECT_EQ(btn->Caption(), "Command1");
    EXPECT_EQ(btn->BorderStyle(), tbbsRaisedDouble);
    EXPECT_EQ(btn->Appearance(), ccaStandard);
    EXPECT_EQ(btn->FocusRect(), ccfsAroundBorder);
    EXPECT_EQ(btn->CaptionAlignment(), ccalCenterCenter);
    EXPECT_EQ(btn->PictureAlignment(), ccalCenterCenter);
    EXPECT_EQ(btn->MaskColor(), 0xFF00FFu);
    EXPECT_TRUE(btn->FocusBorder());
    EXPECT_FALSE(btn->Clicked() || btn->Checked() || btn->Picture());
    EXPECT_TRUE(btn->Redraw);
    // Shown in run mode: the hover poll runs every 100 ms.
    EXPECT_EQ(btn->tmrButtonTimeOut()->Interval(), 100);
    EXPECT_TRUE(btn->tmrButtonTimeOut()->Running());
    ext->SetVisible(false);
    EXPECT_FALSE(btn->tmrButtonTimeOut()->Running());
    ext->SetVisible(true);
    EXPECT_TRUE(btn->tmrButtonTimeOut()->Running());
}

// Border pixels of every look, in the role colours: which role sits at the corners and the inner ring.
TEST_F(ButtonTest, LooksDrawTheirBordersInTheRightRoles) {
    UseRoleColours();
    btn->SetCaption("");
    struct Probe {
        int x, y;
        plat::COLORREF colour;
    };
    struct Case {
        const char* look;
        std::function<void()> enter, leave;
        std::vector<Probe> probes;
    };
    auto down = [&] {
        plat::SendMessage(hwnd(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    };
    auto up = [&] { plat::SendMessage(hwnd(), plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(W + 5, 5)); };
    auto flat = [&](bool on) { btn->SetAppearance(on ? ccaFlat : ccaStandard); };
    const std::vector<Probe> upBorder = {
        {0, 0, kHighlight},    {W - 2, 0, kHighlight}, {W - 1, 0, kShadowDk},
        {0, H - 1, kShadowDk}, {1, 1, kHighlightDk},   {W - 2, 1, kShadow},
        {1, H - 2, kShadow},   {2, 2, kFace},          {W - 3, H - 3, kFace}};
    const std::vector<Probe> downBorder = {
        {0, 0, kShadow},        {W - 1, 0, kHighlightDk}, {0, H - 1, kHighlightDk}, {1, 1, kShadowDk},
        {W - 2, 1, kHighlight}, {1, H - 2, kHighlight},   {W - 3, H - 3, kFace}};
    Case cases[] = {
        {"standard", [] {}, [] {}, upBorder},
        {"pressed", down, up, downBorder},
        {"clicked", [&] { btn->SetClicked(true); }, [&] { btn->SetClicked(false); }, downBorder},
        {"flat idle",
         [&] {
             flat(true);
             plat::SetFocus(0); // the press of the case before gave it the focus
         },
         [&] { flat(false); },
         {{0, 0, kFace}, {1, 1, kFace}, {W - 1, H - 1, kFace}, {W - 2, H - 2, kFace}}},
        {"flat hovered",
         [&] {
             flat(true);
             MoveTo(W / 2, H / 2);
             input.AdvanceClock(100);
         },
         [&] {
             MoveTo(W + 40, H / 2);
             input.AdvanceClock(100);
             flat(false);
         },
         upBorder},
        {"default",
         [&] { ext->SetDefault(true); },
         [&] { ext->SetDefault(false); },
         // A dark frame, 1 pixel at top and left and 2 at bottom and right, the raised edge inside.
         {{0, 0, kShadowDk},
          {5, 0, kShadowDk},
          {0, 5, kShadowDk},
          {W - 1, H - 1, kShadowDk},
          {W - 2, 5, kShadowDk},
          {5, H - 2, kShadowDk},
          {1, 1, kHighlight},
          {W - 3, 1, kHighlight},
          {1, H - 3, kHighlight},
          {W - 3, 5, kShadow},
          {5, H - 3, kShadow},
          {2, 2, kFace}}},
        {"default pressed",
         [&] {
             ext->SetDefault(true);
             down();
         },
         [&] {
             up();
             ext->SetDefault(false);
         },
         // The dark frame with a flat shadow frame inside.
         {{0, 0, kShadowDk},
          {W - 1, H - 1, kShadowDk},
          {1, 1, kShadow},
          {W - 2, H - 2, kShadow},
          {2, 2, kFace}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        c.enter();
        for (const Probe& p : c.probes)
            EXPECT_EQ(Px(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
        c.leave();
    }
    // Back to the standard look after every case.
    for (const Probe& p : upBorder)
        EXPECT_EQ(Px(p.x, p.y), p.colour);
}

TEST_F(ButtonTest, CheckedButtonIsDownOnADottedFace) {
    UseRoleColours();
    btn->SetCaption("");
    btn->SetChecked(true);
    EXPECT_EQ(Px(0, 0), kShadow);
    EXPECT_EQ(Px(1, 1), kShadowDk);
    // Inside: a one-pixel checkerboard of face and highlight.
    for (int x = 2; x < 8; ++x) {
        EXPECT_TRUE(Px(x, 5) == kFace || Px(x, 5) == kHighlight) << x;
        EXPECT_NE(Px(x, 5), Px(x + 1, 5)) << x;
        EXPECT_EQ(Px(x, 5), Px(x + 1, 6)) << x;
    }
}

TEST(ButtonDesign, FlatButtonShowsItsBorderInDesignMode) {
    ButtonHost design(false);
    design.UseRoleColours();
    design.btn->SetAppearance(ccaFlat);
    EXPECT_EQ(design.Px(0, 0), kHighlight);
    EXPECT_FALSE(design.btn->tmrButtonTimeOut()->Running());
}

// The caption lands by its alignment in the inner area, moved by its offsets and by the down offset;
// its glyphs stay the same, only translated.
TEST_F(ButtonTest, CaptionPlacesByAlignmentOffsetsAndDownState) {
    UseRoleColours();
    btn->SetCaption("Xy");
    plat::SIZE text;
    plat::GetTextExtentPoint32(dc(), "Xy", 2, &text);
    const int m = 2 + 2, aw = W - 2 * m, ah = H - 2 * m;
    btn->SetCaptionAlignment(ccalTopLeft);
    const Box base = Ink(kText);
    ASSERT_FALSE(base.empty());
    EXPECT_GE(base.left, m);
    EXPECT_GE(base.top, m);
    EXPECT_LT(base.right, m + text.cx);
    EXPECT_LT(base.bottom, m + text.cy);
    auto moved = [](Box b, int dx, int dy) {
        b.left += dx, b.right += dx, b.top += dy, b.bottom += dy;
        return b;
    };
    for (int a = ccalTopLeft; a <= ccalBottomRight; ++a) {
        SCOPED_TRACE(a);
        btn->SetCaptionAlignment(a);
        const int dx = a % 3 == 0 ? 0 : a % 3 == 1 ? (aw - text.cx) / 2 : aw - text.cx;
        const int dy = a / 3 == 0 ? 0 : a / 3 == 1 ? (ah - text.cy) / 2 : ah - text.cy;
        EXPECT_EQ(Ink(kText), moved(base, dx, dy));
    }
    btn->SetCaptionAlignment(ccalTopLeft);
    btn->SetCaptionOffsetX(3);
    btn->SetCaptionOffsetY(-2);
    EXPECT_EQ(Ink(kText), moved(base, 3, -2));
    btn->SetClicked(true);
    EXPECT_EQ(Ink(kText), moved(base, 4, -1));
    plat::SendMessage(hwnd(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    EXPECT_EQ(Ink(kText), moved(base, 5, 0));
}

TEST_F(ButtonTest, AccessKeyIsUnderlinedAndADoubledAmpersandIsLiteral) {
    UseRoleColours();
    auto inkPixels = [&] {
        std::vector<std::pair<int, int>> at;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Px(x, y) == kText) at.emplace_back(x, y);
        return at;
    };
    btn->SetCaption("Ab");
    const auto plain = inkPixels();
    btn->SetCaption("&Ab");
    const auto marked = inkPixels();
    EXPECT_EQ(Form::ControlOf(*ext)->Surface()->AccessKeys(), "A");
    // Every pixel of the plain caption is there, and the extra ones make one line under the A.
    std::vector<std::pair<int, int>> extra;
    for (const auto& p : marked)
        if (std::find(plain.begin(), plain.end(), p) == plain.end()) extra.push_back(p);
    for (const auto& p : plain)
        EXPECT_NE(std::find(marked.begin(), marked.end(), p), marked.end());
    ASSERT_FALSE(extra.empty());
    for (const auto& p : extra)
        EXPECT_EQ(p.second, extra.front().second);
    EXPECT_GT(extra.front().second, Ink(kText).top + 4);

    btn->SetCaption("&Ab && c");
    EXPECT_EQ(Form::ControlOf(*ext)->Surface()->AccessKeys(), "A");
    btn->SetCaption("A&&b");
    EXPECT_EQ(Form::ControlOf(*ext)->Surface()->AccessKeys(), "");
    EXPECT_GT(inkPixels().size(), plain.size()); // the ampersand shows
}

TEST_F(ButtonTest, MultiLineCaptionIsCentredLineByLine) {
    UseRoleColours();
    ext->SetHeight(float(60 * 15));
    btn->SetCaption("Wide line\r\nI");
    plat::SIZE line;
    plat::GetTextExtentPoint32(dc(), "X", 1, &line);
    const Box all = Ink(kText, W, 60);
    EXPECT_GT(all.bottom - all.top, line.cy); // two lines
    // The short second line sits in the middle of the first one's width.
    Box second;
    for (int y = all.bottom; y > all.bottom - line.cy / 2; --y)
        for (int x = 0; x < W; ++x)
            if (Px(x, y) == kText)
                second.left = std::min(second.left, x), second.right = std::max(second.right, x);
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR((second.left + second.right) / 2.0, (all.left + all.right) / 2.0, 2.0);
}

TEST_F(ButtonTest, DisabledCaptionAndPictureAreEmbossed) {
    UseRoleColours();
    btn->SetCaption("IIII");
    btn->SetCaptionAlignment(ccalCenterRight);
    btn->SetPictureAlignment(ccalTopLeft);
    btn->SetPictureOffsetX(1);
    btn->SetPictureOffsetY(1);
    btn->SetPicture(SquarePicture(false));
    // Enabled: the bitmap at (5, 5) with its magenta keyed out; the caption in the text colour.
    EXPECT_EQ(Px(5, 5), kFace);
    EXPECT_EQ(Px(7, 7), 0x000000u);
    EXPECT_EQ(Px(10, 10), 0x000000u);
    EXPECT_EQ(Count(kMagenta), 0);
    EXPECT_GT(Count(kText), 0);

    btn->SetEnabled(false);
    EXPECT_EQ(Count(kText), 0);
    EXPECT_EQ(Count(kMagenta), 0);
    // The caption: highlight copy one pixel right and down of the shadow copy (outside the border).
    int captionShadow = 0, captionLight = 0;
    for (int y = 5; y < H - 4; ++y)
        for (int x = W / 2; x < W - 4; ++x)
            captionShadow += Px(x, y) == kShadow, captionLight += Px(x, y) == kHighlight;
    EXPECT_GT(captionShadow, 0);
    EXPECT_GT(captionLight, 0);
    // The picture: no black left, drawn in the system's embossed look.
    bool black = false, embossed = false;
    for (int y = 5; y < 14; ++y)
        for (int x = 5; x < 14; ++x) {
            black |= Px(x, y) == 0x000000;
            embossed |= Px(x, y) == plat::GetSysColor(plat::COLOR_BTNSHADOW);
        }
    EXPECT_FALSE(black);
    EXPECT_TRUE(embossed);

    // An icon ignores MaskColor: its magenta shows.
    btn->SetEnabled(true);
    btn->SetPicture(SquarePicture(true));
    EXPECT_EQ(Px(5, 5), kMagenta);
    EXPECT_EQ(Px(7, 7), 0x000000u);
    // A checked, pressed button moves its content 2 pixels.
    btn->SetChecked(true);
    plat::SendMessage(hwnd(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    EXPECT_EQ(Px(9, 9), 0x000000u);
    EXPECT_EQ(Px(8, 8), kMagenta);
}

TEST_F(ButtonTest, FocusRectangleAroundTheBorderOrTheCaption) {
    UseRoleColours();
    btn->SetCaption("");
    const int m = 4;
    auto marked = [&](int y) {
        int n = 0;
        for (int x = m; x < W - m; ++x)
            n += Px(x, y) != kFace;
        return n;
    };
    EXPECT_EQ(marked(m), 0);
    plat::SetFocus(hwnd());
    EXPECT_TRUE(btn->HasFocus());
    EXPECT_GT(marked(m), 0);
    EXPECT_GT(marked(H - m - 1), 0);

    // Around the caption instead: the border's rectangle goes, one two pixels outside the text comes.
    btn->SetCaption("Xy");
    btn->SetFocusRect(ccfaAroundText);
    EXPECT_EQ(marked(m), 0);
    const Box text = Ink(kText);
    plat::SIZE extent;
    plat::GetTextExtentPoint32(dc(), "Xy", 2, &extent);
    const int top = (H - extent.cy) / 2 - 2; // the caption's cell, centred, less 2
    int around = 0;
    for (int x = text.left; x <= text.right; ++x)
        around += Px(x, top) != kFace;
    EXPECT_GT(around, 0);
    EXPECT_EQ(Px(text.left, top + 1), kFace);

    // Without the focus a new FocusRect is stored but nothing is repainted.
    plat::SetFocus(0);
    EXPECT_FALSE(btn->HasFocus());
    plat::SetPixelV(dc(), 2, 2, 0x123456);
    btn->SetFocusRect(ccfsAroundBorder);
    EXPECT_EQ(btn->FocusRect(), ccfsAroundBorder);
    EXPECT_EQ(Px(2, 2), 0x123456u);
}

// A click by mouse: the poll notices the pointer arriving, the press and release click. Then a press
// dragged out and back: the button pops up with MouseLeave and goes down again with MouseEnter;
// released outside it gives MouseUp but no Click.
TEST_F(ButtonTest, MouseClickAndDragOutOnTheVirtualClock) {
    UseRoleColours();
    Record();
    MoveTo(30, 12);
    EXPECT_FALSE(btn->Hover());
    input.AdvanceClock(100);
    input.MouseDown();
    EXPECT_TRUE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kShadow);
    input.MouseUp();
    EXPECT_FALSE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kHighlight);
    EXPECT_EQ(events,
              (std::vector<std::string>{"MouseMove(0, 0, 30, 12)", "MouseEnter()", "MouseDown(1, 0, 30, 12)",
                                        "MouseUp(1, 0, 30, 12)", "Click()"}));
    events.clear();

    input.AdvanceClock(1000); // long enough for the next press not to be a double click
    input.MouseDown();
    MoveTo(W + 20, 12);
    EXPECT_TRUE(btn->Pressed()); // until the poll notices
    input.AdvanceClock(100);
    EXPECT_FALSE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kHighlight);
    MoveTo(30, 12);
    input.AdvanceClock(100);
    EXPECT_TRUE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kShadow);
    MoveTo(W + 20, 12);
    input.AdvanceClock(100);
    input.MouseUp();
    input.AdvanceClock(300); // resting outside: nothing more
    EXPECT_EQ(events,
              (std::vector<std::string>{"MouseDown(1, 0, 30, 12)", "MouseMove(1, 0, 80, 12)", "MouseLeave()",
                                        "MouseMove(1, 0, 30, 12)", "MouseEnter()", "MouseMove(1, 0, 80, 12)",
                                        "MouseLeave()", "MouseUp(1, 0, 80, 12)"}));
    EXPECT_FALSE(btn->Pressed());
}

TEST_F(ButtonTest, AnotherWindowTakingTheMouseEndsAHeldPressWithoutAClick) {
    Record();
    btn->Connect("MouseDown", [](DispatchObject&, const EventInfo&, std::span<Variant>) {
        plat::ReleaseCapture(); // as a window that takes the mouse for itself does
    });
    MoveTo(30, 12);
    input.MouseDown();
    EXPECT_FALSE(btn->Pressed());
    input.MouseUp(); // over the button, but the press is over
    MoveTo(W + 20, 12);
    input.AdvanceClock(100);
    MoveTo(30, 12);
    input.AdvanceClock(200); // the poll finds the pointer back with no button held: nothing pressed
    EXPECT_FALSE(btn->Pressed());
    EXPECT_EQ(std::count(events.begin(), events.end(), "Click()"), 0);
}

// The poll acts only on a change: a pointer resting over the button (or away from it) repaints nothing.
TEST_F(ButtonTest, RestingPointerCostsNoRepaint) {
    Record();
    MoveTo(30, 12);
    input.AdvanceClock(100);
    plat::SetPixelV(dc(), 30, 12, 0x123456);
    input.AdvanceClock(1000);
    EXPECT_EQ(Px(30, 12), 0x123456u);
    MoveTo(W + 20, 12);
    input.AdvanceClock(100);
    EXPECT_NE(Px(30, 12), 0x123456u);
    plat::SetPixelV(dc(), 30, 12, 0x123456);
    input.AdvanceClock(1000);
    EXPECT_EQ(Px(30, 12), 0x123456u);
    EXPECT_EQ(events, (std::vector<std::string>{"MouseMove(0, 0, 30, 12)", "MouseEnter()", "MouseLeave()"}));
}

// Handlers may unload the form that holds the button, by mouse, by key and by access key.
TEST_F(ButtonTest, ClickHandlerMayUnloadTheForm) {
    btn->SetCaption("&Go");
    int clicks = 0;
    btn->Connect("Click", [&](DispatchObject&, const EventInfo&, std::span<Variant>) {
        ++clicks;
        form->Unload();
    });
    plat::POINT p = Screen(30, 12);
    input.Click(p.x, p.y);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(btn->hWnd(), 0);
    input.AdvanceClock(500);

    auto second = Form::Create("frmSecond", true);
    second->Show();
    auto other = std::dynamic_pointer_cast<rkxButton>(second->Add("UxKit2.rkxButton", "Command1")->Object());
    other->Connect("Click", [&](DispatchObject&, const EventInfo&, std::span<Variant>) {
        ++clicks;
        second->Unload();
    });
    plat::SetFocus(static_cast<plat::HWND>(other->hWnd()));
    input.KeyPress(plat::VK_SPACE);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, DoubleClickAndRightClick) {
    Record();
    plat::POINT p = Screen(30, 12);
    input.DoubleClick(p.x, p.y);
    input.Click(p.x, p.y, 1);
    // The second press of a double click is the double click; a right click is no click.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "MouseMove(0, 0, 30, 12)", "MouseDown(1, 0, 30, 12)", "MouseUp(1, 0, 30, 12)",
                          "Click()", "MouseMove(0, 0, 30, 12)", "DblClick()", "MouseUp(1, 0, 30, 12)",
                          "MouseMove(0, 0, 30, 12)", "MouseDown(2, 0, 30, 12)", "MouseUp(2, 0, 30, 12)"}));
}

TEST_F(ButtonTest, SpaceBarPressesAndClicksUnlessKeyDownCancelsIt) {
    UseRoleColours();
    plat::SetFocus(hwnd());
    Record();
    input.KeyDown(plat::VK_SPACE);
    EXPECT_TRUE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kShadow);
    input.KeyUp(plat::VK_SPACE);
    EXPECT_FALSE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kHighlight);
    EXPECT_EQ(events,
              (std::vector<std::string>{"KeyDown(32, 0)", "KeyPress(32)", "KeyUp(32, 0)", "Click()"}));

    // A KeyDown handler that sets KeyCode to 0: no press, and the release does not click.
    btn->Connect("KeyDown",
                 [](DispatchObject&, const EventInfo&, std::span<Variant> args) { args[0] = int16_t{0}; });
    events.clear();
    input.KeyDown(plat::VK_SPACE);
    EXPECT_FALSE(btn->Pressed());
    EXPECT_EQ(Px(0, 0), kHighlight);
    input.KeyUp(plat::VK_SPACE);
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown(32, 0)", "KeyPress(32)", "KeyUp(32, 0)"}));

    // Space held while the pointer comes and goes: hot throughout (it has the focus), pressed only over.
    auto other = form->Add("UxKit2.rkxButton", "Command2");
    events.clear();
    btn->Connect("KeyDown",
                 [](DispatchObject&, const EventInfo&, std::span<Variant> args) { args[0] = int16_t{32}; });
    MoveTo(30, 12);
    input.AdvanceClock(100);
    input.KeyDown(plat::VK_SPACE);
    MoveTo(W + 20, 12);
    input.AdvanceClock(100);
    EXPECT_FALSE(btn->Pressed());
    EXPECT_TRUE(btn->Hover());
    // Losing the focus with the space bar held lets the button up without a click.
    MoveTo(30, 12);
    input.AdvanceClock(100);
    EXPECT_TRUE(btn->Pressed());
    plat::SetFocus(static_cast<plat::HWND>(CLng(other->Get("hWnd"))));
    EXPECT_FALSE(btn->Pressed());
    input.KeyUp(plat::VK_SPACE);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Click()"), 0);
}

TEST_F(ButtonTest, AccessKeyEnterAndEscapeClickFromTheForm) {
    btn->SetCaption("&Go");
    auto other = form->Add("UxKit2.rkxButton", "Command2");
    auto second = std::dynamic_pointer_cast<rkxButton>(other->Object());
    second->SetCaption("&Stop");
    Record();
    AltKey('G');
    EXPECT_EQ(events, (std::vector<std::string>{"Click()"}));
    EXPECT_TRUE(btn->HasFocus());
    AltKey('S');
    EXPECT_TRUE(second->HasFocus());
    EXPECT_EQ(events.size(), 1u);

    // Enter clicks the default button, Escape the cancel button, wherever the focus is.
    ext->SetDefault(true);
    input.KeyPress(plat::VK_RETURN);
    ext->SetDefault(false);
    ext->SetCancel(true);
    input.KeyPress(plat::VK_ESCAPE);
    EXPECT_EQ(events, (std::vector<std::string>{"Click()", "Click()", "Click()"}));
    // A disabled button takes no access key.
    btn->SetEnabled(false);
    AltKey('G');
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ButtonTest, PropertyBagRoundTrip) {
    // A new button writes nothing: every value is its default.
    PropertyBag fresh;
    btn->WriteProperties(fresh);
    EXPECT_TRUE(fresh.Empty()) << fresh.Entries().front().first;

    btn->SetCaption("&Save\r\nAll");
    btn->SetCaptionAlignment(ccalBottomRight);
    btn->SetCaptionOffsetX(-3);
    btn->SetCaptionOffsetY(2);
    btn->SetPicture(SquarePicture(false));
    btn->SetPictureAlignment(ccalTopCenter);
    btn->SetPictureOffsetX(4);
    btn->SetPictureOffsetY(-5);
    btn->SetMaskColor(0x00FF00);
    btn->SetBorderStyle(tbbsEtched);
    btn->SetAppearance(ccaFlat);
    btn->SetFocusRect(ccfaAroundText);
    btn->SetFocusBorder(false);
    btn->SetClicked(true);
    btn->SetChecked(true);
    btn->SetEnabled(false);
    btn->SetBackColor(0x112233);
    btn->SetForeColor(0x223344);
    btn->SetHighlightColor(0x334455);
    btn->SetHighlightDkColor(0x445566);
    btn->SetShadowColor(0x556677);
    btn->SetShadowDkColor(0x667788);
    btn->SetMousePointer(11);
    btn->Font()->SetBold(true);

    auto loaded = Form::Load(form->Save(), true, Types());
    auto copy = std::dynamic_pointer_cast<rkxButton>(loaded->Find("Command1")->Object());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Caption(), "&Save\r\nAll");
    EXPECT_EQ(copy->CaptionAlignment(), ccalBottomRight);
    EXPECT_EQ(copy->CaptionOffsetX(), -3);
    EXPECT_EQ(copy->CaptionOffsetY(), 2);
    ASSERT_TRUE(copy->Picture());
    EXPECT_EQ(copy->Picture()->Type(), plat::PICTYPE_BITMAP);
    EXPECT_EQ(copy->Picture()->Width(), btn->Picture()->Width());
    EXPECT_EQ(copy->PictureAlignment(), ccalTopCenter);
    EXPECT_EQ(copy->PictureOffsetX(), 4);
    EXPECT_EQ(copy->PictureOffsetY(), -5);
    EXPECT_EQ(copy->MaskColor(), 0x00FF00u);
    EXPECT_EQ(copy->BorderStyle(), tbbsEtched);
    EXPECT_EQ(copy->Appearance(), ccaFlat);
    EXPECT_EQ(copy->FocusRect(), ccfaAroundText);
    EXPECT_FALSE(copy->FocusBorder());
    EXPECT_TRUE(copy->Clicked());
    EXPECT_TRUE(copy->Checked());
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(copy->BackColor(), 0x112233u);
    EXPECT_EQ(copy->ForeColor(), 0x223344u);
    EXPECT_EQ(copy->HighlightColor(), 0x334455u);
    EXPECT_EQ(copy->HighlightDkColor(), 0x445566u);
    EXPECT_EQ(copy->ShadowColor(), 0x556677u);
    EXPECT_EQ(copy->ShadowDkColor(), 0x667788u);
    EXPECT_EQ(copy->MousePointer(), 11);
    EXPECT_TRUE(copy->Font()->Bold());
    EXPECT_NE(copy->Font(), loaded->Ambient().font);
    // Reading sets the access keys from the caption.
    EXPECT_EQ(Form::ControlOf(*loaded->Find("Command1"))->Surface()->AccessKeys(), "S");
    loaded->Unload();
}

TEST_F(ButtonTest, DamagedBagValuesKeepTheirDefaults) {
    PropertyBag bag;
    bag.WriteProperty("BorderStyle", int32_t{9});
    bag.WriteProperty("CaptionAlignment", std::string("left"));
    bag.WriteProperty("Appearance", int32_t{-1});
    bag.WriteProperty("Font", Variant::Nothing());
    bag.WriteProperty("Caption", std::string("Kept"));
    btn->ReadProperties(bag);
    EXPECT_EQ(btn->BorderStyle(), tbbsRaisedDouble);
    EXPECT_EQ(btn->CaptionAlignment(), ccalCenterCenter);
    EXPECT_EQ(btn->Appearance(), ccaStandard);
    EXPECT_TRUE(btn->Font());
    EXPECT_EQ(btn->Caption(), "Kept");
    EXPECT_TRUE(btn->Redraw);
}

TEST(ButtonForm, ALoadedButtonKeepsAFontSizesItselfAndIsShownOnlyWhenVisible) {
    plat::System sys;
    sys.service<plat::HeadlessBackend>();
    FormData data;
    data.name = "frmMain";
    ControlRecord hidden;
    hidden.progId = "UxKit2.rkxButton";
    hidden.name = "cmdHidden";
    hidden.extender.width = 1230;
    hidden.extender.height = 375;
    hidden.extender.visible = false;
    hidden.properties.WriteProperty("Font", std::string("not a font")); // a damaged value
    data.controls.push_back(hidden);
    auto form = Form::Load(data, true, Types());
    auto loaded = std::dynamic_pointer_cast<rkxButton>(form->Find("cmdHidden")->Object());
    ASSERT_TRUE(loaded->Font());
    EXPECT_EQ(loaded->Font()->Name(), form->Ambient().font->Name());
    EXPECT_NE(loaded->Font(), form->Ambient().font);
    form->Show();
    EXPECT_FALSE(loaded->tmrButtonTimeOut()->Enabled()); // a hidden button is not shown: it does not poll

    auto placed = form->Add("UxKit2.rkxButton", "cmdNew");
    EXPECT_EQ(placed->Width(), 1230.0f);
    EXPECT_EQ(placed->Height(), 375.0f);
    form->Unload();
}

TEST_F(ButtonTest, InvalidValuesRaise380AndKeepTheOldValue) {
    struct Case {
        const char* member;
        int32_t value;
    } cases[] = {{"Appearance", 2},
                 {"BorderStyle", 6},
                 {"CaptionAlignment", 9},
                 {"PictureAlignment", -1},
                 {"FocusRect", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const Variant before = ext->Get(c.member);
        try {
            ext->Let(c.member, Variant(c.value));
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), std::string("UxKit2.rkxButton:") + c.member + " (Let)");
        }
        EXPECT_EQ(ext->Get(c.member), before);
        ext->Let(c.member, before); // the current value is never refused
    }
    try {
        ext->SetRef("Font", Variant::Nothing());
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Description(), "Cannot set Font to Nothing");
        EXPECT_EQ(e.Source(), "UxKit2.rkxButton:Font (Set)");
    }
}

TEST_F(ButtonTest, SettersReportChangesOnlyForNewValuesExceptTheAlwaysOnes) {
    std::vector<std::string> changed;
    form->SetChangeHook([&](Extender&, const std::string& name) { changed.push_back(name); });
    ext->Let("Caption", "Command1");
    ext->Let("BorderStyle", tbbsRaisedDouble);
    ext->Let("Enabled", true);
    ext->Let("FocusBorder", true);
    ext->SetRef("Picture", Variant::Nothing());
    ext->Let("Checked", true);
    ext->Let("MousePointer", int16_t{0});
    EXPECT_EQ(changed, (std::vector<std::string>{"FocusBorder", "Picture", "Checked", "MousePointer"}));
}

TEST_F(ButtonTest, DispatchIdsAndAbout) {
    const ClassInfo& c = btn->Class();
    EXPECT_EQ(c.progId, "UxKit2.rkxButton");
    struct Id {
        const char* name;
        DISPID id;
    } ids[] = {{"Redraw", 0x4003001C},         {"FocusBorder", 0x68030013}, {"hDC", 0x68030012},
               {"Clicked", 0x68030011},        {"Checked", 0x68030010},     {"PictureAlignment", 0x6803000F},
               {"MaskColor", 0x6803000E},      {"Picture", 0x6803000B},     {"FocusRect", 0x6803000A},
               {"CaptionOffsetX", 0x68030008}, {"Refresh", 0x60030014},     {"ShadowDkColor", 0x68030003},
               {"MousePointer", 0x68030002},   {"MouseIcon", 0x68030001},   {"Appearance", DISPID_APPEARANCE},
               {"About", DISPID_ABOUTBOX},     {"Caption", DISPID_CAPTION}};
    for (const Id& i : ids) {
        const MemberInfo* m = c.Find(i.name, InvokeKind::Get);
        if (!m) m = c.Find(i.name, InvokeKind::Method);
        ASSERT_TRUE(m) << i.name;
        EXPECT_EQ(m->id, i.id) << i.name;
    }
    const EventInfo* enter = c.FindEvent("MouseEnter");
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->id, 1);
    int shown = 0;
    auto previous = SetAboutBoxHandler([&] { ++shown; });
    ext->Call("About");
    SetAboutBoxHandler(previous);
    EXPECT_EQ(shown, 1);
}

TEST_F(ButtonTest, SystemColourChangeRepaintsInRunMode) {
    plat::SetPixelV(dc(), 30, 12, 0x123456);
    plat::SendMessage(hwnd(), plat::WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(Px(30, 12), 0x123456u); // a new button is not subscribed (it was not read)
    auto loaded = Form::Load(form->Save(), true, Types());
    loaded->Show();
    auto copy = std::dynamic_pointer_cast<rkxButton>(loaded->Find("Command1")->Object());
    auto copyDc = static_cast<plat::HDC>(copy->hDC());
    const plat::COLORREF face = plat::GetPixel(copyDc, 10, 10);
    plat::SetPixelV(copyDc, 10, 10, 0x123456);
    plat::SendMessage(static_cast<plat::HWND>(copy->hWnd()), plat::WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(plat::GetPixel(copyDc, 10, 10), face);
    loaded->Unload();
}

} // namespace

namespace {

TEST(ButtonGallery, ShowsTheMainLooks) {
    plat::System sys;
    sys.service<plat::HeadlessBackend>();
    auto form = uxtest::LoadGallery();
    ASSERT_TRUE(form);
    form->Show();
    auto button = [&](const char* name) {
        auto e = form->Find(name);
        return e ? std::dynamic_pointer_cast<rkxButton>(e->Object()) : nullptr;
    };
    const char* names[] = {"cmdStandard", "cmdDefault",  "cmdFlat",      "cmdFlatEtched", "cmdClicked",
                           "cmdChecked",  "cmdRaised",   "cmdInset",     "cmdEtched",     "cmdInsetDouble",
                           "cmdPicture",  "cmdDisabled", "cmdMultiLine", "cmdCancel"};
    for (const char* name : names)
        ASSERT_TRUE(button(name)) << name;
    EXPECT_TRUE(form->Find("cmdDefault")->Default());
    EXPECT_TRUE(form->Find("cmdCancel")->Cancel());
    EXPECT_TRUE(button("cmdChecked")->Checked());
    EXPECT_TRUE(button("cmdClicked")->Clicked());
    EXPECT_FALSE(button("cmdDisabled")->Enabled());
    EXPECT_TRUE(button("cmdPicture")->Picture());
    // The flat button shows no border until the pointer comes; the default one its dark frame.
    const plat::COLORREF face = plat::GetSysColor(plat::COLOR_BTNFACE);
    EXPECT_EQ(plat::GetPixel(static_cast<plat::HDC>(button("cmdFlat")->hDC()), 0, 0), face);
    EXPECT_EQ(plat::GetPixel(static_cast<plat::HDC>(button("cmdDefault")->hDC()), 0, 0),
              plat::GetSysColor(plat::COLOR_3DDKSHADOW));
    form->Unload();
}

} // namespace
