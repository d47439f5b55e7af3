// The container: its five caption styles and three back styles at the pixel, the client rectangle,
// the errors, the events, ExtendedDisable, persistence and the system colour change.
#include <gtest/gtest.h>

#include <sstream>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxContainer.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

// Header colour for the caption-style test; it differs from the system face, shadow and highlight
// colours, so a pixel of it can only come from the header fill.
constexpr plat::COLORREF kHeader = 0xC80000; // RGB(0, 0, 200)
// Pixel size of every container the fixture adds; Add multiplies these by 15 to give twips, so 80
// x 60 pixels becomes 1200 x 900 twips.
constexpr int W = 80, H = 60;

// Each test starts with a shown form holding one container named Frame1, W by H pixels at the form
// origin, and reads pixels through that container's own device context.
struct ContainerTest : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    // Expected colours come from the system palette rather than fixed values, so the pixel checks
    // follow whatever the headless system reports.
    const plat::COLORREF kFace = plat::GetSysColor(plat::COLOR_BTNFACE);
    const plat::COLORREF kShadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    const plat::COLORREF kWhite = plat::GetSysColor(plat::COLOR_BTNHIGHLIGHT);
    std::shared_ptr<Form> form = Form::Create("frmMain", true);
    std::shared_ptr<Extender> ext;
    std::shared_ptr<rkxContainer> box;

    // Types() runs before the form is shown and before any control is added; its result is only
    // used where a saved form is loaded again.
    ContainerTest() {
        Types();
        form->Show();
        ext = Add("Frame1");
        // box is the control object behind the extender: container properties are read and set
        // through box, while extender calls such as Move, Let and Get go through ext.
        box = std::dynamic_pointer_cast<rkxContainer>(ext->Object());
    }
    // Adds a container at the origin, inside in when one is given; w and h are pixels, turned into
    // twips at 15 per pixel before Move.
    std::shared_ptr<Extender> Add(const std::string& name, const std::shared_ptr<Extender>& in = nullptr,
                                  int w = W, int h = H) {
        auto e = form->Add("UxKit2.rkxContainer", name, -1, in);
        e->Move(0, Variant(0.0f), Variant(float(w * 15)), Variant(float(h * 15)));
        return e;
    }
    // dc, Px and TextHeight all read from box only, so tests on other containers fetch their own
    // device context, as the persistence tests do.
    plat::HDC dc() const { return static_cast<plat::HDC>(box->hDC()); }
    plat::COLORREF Px(int x, int y) const { return plat::GetPixel(dc(), x, y); }
    // Height in pixels of one "X" in the container's current font; every caption position in the
    // tests is derived from it.
    int TextHeight() const {
        plat::SIZE s;
        plat::GetTextExtentPoint32(dc(), "X", 1, &s);
        return s.cy;
    }
};

TEST_F(ContainerTest, NewContainerHasItsDefaults) {
    EXPECT_EQ(box->Caption(), "Frame1");
    EXPECT_EQ(box->CaptionStyle(), accsFrame);
    EXPECT_EQ(box->BackStyle(), ccbsxOpaque);
    EXPECT_EQ(box->BorderStyle(), tbbsEtched);
    EXPECT_EQ(box->BackColor(), 0x8000000Fu);
    EXPECT_FALSE(box->ExtendedDisable());
    EXPECT_TRUE(box->Redraw);
}

// Each caption style on an etched 80 x 60 container: where the frame starts, what fills the header
// and the client rectangle in twips.
TEST_F(ContainerTest, CaptionStylesPlaceFrameHeaderAndClientRectangle) {
    box->SetHeaderBackColor(kHeader);
    // frameTop is the row of the frame's shadow line and clientTopPx the client top in pixels.
    // With t = 16: above puts the frame at 18 and the client top at 20, frame puts the line at 8
    // and the client top at 10, header gives a client top of 23.
    const int t = TextHeight();
    struct Case {
        CCCCaptionStyleConstants style;
        int frameTop;
        int clientTopPx;
    } cases[] = {
        {accsNone, 0, 2},     {accsAbove, t + 2, t + 4}, {accsFrame, t / 2, t / 2 + 2},
        {accsFlat, 0, t + 6}, {accsHeader, 0, t + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        box->SetCaptionStyle(c.style);
        // The etched frame: shadow line, then highlight line, across the right half (no caption there).
        EXPECT_EQ(Px(W - 10, c.frameTop), kShadow);
        EXPECT_EQ(Px(W - 10, c.frameTop + 1), kWhite);
        // Only the styles that push the frame down have a row above it to check.
        if (c.frameTop > 0) {
            EXPECT_EQ(Px(W - 10, c.frameTop - 1), kFace); // above the frame: body colour
        }
        // Pixels are turned into twips at 15 each; left is 2 pixels (30 twips), width loses 4
        // pixels and height loses 2 below plus the top. With H = 60 and a client top of 10 pixels:
        // 58 * 15 - 150 = 720 twips.
        EXPECT_FLOAT_EQ(box->ClientTop(), c.clientTopPx * 15.0f);
        EXPECT_FLOAT_EQ(box->ClientLeft(), 30.0f);
        EXPECT_FLOAT_EQ(box->ClientWidth(), (W - 4) * 15.0f);
        EXPECT_FLOAT_EQ(box->ClientHeight(), (H - 2) * 15.0f - box->ClientTop());
    }
    // The flat band stops one column short of the border; lines below it in shadow and highlight.
    box->SetCaptionStyle(accsFlat);
    // Row hh = t + 3 is the band's last row; the shadow follows at hh + 1 and the highlight at hh
    // + 2, and hh + 3 = t + 6 is the first body row, matching the flat style's client top.
    const int hh = t + 3;
    EXPECT_EQ(Px(W - 4, hh), kHeader);
    EXPECT_EQ(Px(W - 3, hh), kFace);
    EXPECT_EQ(Px(W / 2, hh + 1), kShadow);
    EXPECT_EQ(Px(W / 2, hh + 2), kWhite);
    EXPECT_EQ(Px(W / 2, hh + 3), kFace);
    // The raised header box starts at (2, 2), W - 4 wide and th + 4 high, filled with the header colour.
    box->SetCaptionStyle(accsHeader);
    // The box's top-left pixel is highlight, giving the raised edge; the sampled point is halfway
    // down its t + 4 rows (2 to t + 5), and row t + 6, just below it, is body colour.
    EXPECT_EQ(Px(2, 2), kWhite);
    EXPECT_EQ(Px(W - 8, 2 + (t + 4) / 2), kHeader);
    EXPECT_EQ(Px(W - 10, t + 6), kFace);
}

TEST_F(ContainerTest, FrameStyleCutsAGapForTheCaption) {
    box->SetCaption("Ab");
    // ft is the frame style's line row, half the text height down.
    const int t = TextHeight(), ft = t / 2;
    // The gap begins at 7 + 2 (a space leads the shown text) and is as wide as " Ab ".
    plat::SIZE s;
    plat::GetTextExtentPoint32(dc(), " Ab ", 4, &s);
    // Column 8 is still the line and column 9 + s.cx + 1 resumes it, so the face-coloured columns
    // 9 through 9 + s.cx hold the caption.
    EXPECT_EQ(Px(8, ft), kShadow);
    EXPECT_EQ(Px(9, ft), kFace);
    EXPECT_EQ(Px(9 + s.cx, ft), kFace);
    EXPECT_EQ(Px(9 + s.cx + 1, ft), kShadow);
    // Without a border: an etched 2-pixel line across the whole width, gap cut into it.
    box->SetBorderStyle(tbbsNone);
    EXPECT_EQ(Px(0, ft), kShadow);
    EXPECT_EQ(Px(W - 2, ft + 1), kWhite);
    EXPECT_EQ(Px(9, ft), kFace);
    EXPECT_EQ(Px(W / 2, H - 1), kFace); // no frame below
}

TEST_F(ContainerTest, BackStylesSetTheKeyAndTheMask) {
    box->SetCaptionStyle(accsAbove);
    const int ft = TextHeight() + 2;
    // The mask colour is kept on the host-side surface found from the extender, not on the control
    // object.
    auto* surface = Form::ControlOf(*ext)->Surface();
    ASSERT_TRUE(surface);
    // CLR_NONE while opaque: no colour is keyed out.
    EXPECT_EQ(surface->MaskColour(), plat::CLR_NONE);

    // Transparent paints the body and the strip above the frame in 0xFF00FF and makes that the
    // mask; the frame lines keep their colours.
    box->SetBackStyle(ccbsxTransparent);
    EXPECT_EQ(surface->MaskColour(), 0xFF00FFu);
    EXPECT_EQ(Px(W / 2, H / 2), 0xFF00FFu); // the body
    EXPECT_EQ(Px(W / 2, 1), 0xFF00FFu);     // the strip above the frame
    EXPECT_EQ(Px(W / 2, ft), kShadow);      // the frame stays

    // Partial keys only the area outside the frame; the body inside keeps the face colour.
    box->SetBackStyle(ccbsxPartial);
    EXPECT_EQ(surface->MaskColour(), 0xFF00FFu);
    EXPECT_EQ(Px(W / 2, H / 2), kFace);
    EXPECT_EQ(Px(W / 2, 1), 0xFF00FFu);

    // Going back to opaque clears the mask and repaints the strip in the face colour.
    box->SetBackStyle(ccbsxOpaque);
    EXPECT_EQ(surface->MaskColour(), plat::CLR_NONE);
    EXPECT_EQ(Px(W / 2, 1), kFace);
}

TEST_F(ContainerTest, MagentaBodyUsesGreenKeyAndKeepsContainedControls) {
    auto inner = Add("Inner", ext, 20, 10);
    // 150 twips left and 600 twips top put the inner container at pixel (10, 40); its 20 x 10 size
    // covers columns 10 to 29 and rows 40 to 49.
    inner->Move(150, Variant(600.0f), Variant::Missing(), Variant::Missing()); // (10, 40) pixels
    // When the back colour equals the usual key, the key switches to 0x00FF00, so the body can
    // still be told apart from it.
    box->SetBackColor(0xFF00FF);
    box->SetBackStyle(ccbsxTransparent);
    EXPECT_EQ(box->TransparencyKey(), 0x00FF00u);
    EXPECT_EQ(Px(W / 2, H / 2 - 10), 0x00FF00u);
    // Inside the inner control's rectangle the outer surface reads 0xFF00FF rather than the green
    // key, so that area is not keyed out; (30, 50), just past its corner, is green again.
    EXPECT_EQ(Px(10, 40), 0xFF00FFu);
    EXPECT_EQ(Px(29, 49), 0xFF00FFu);
    EXPECT_EQ(Px(30, 50), 0x00FF00u);
    // The contained control is a real child of the container's window.
    EXPECT_EQ(plat::GetParent(static_cast<plat::HWND>(CLng(inner->Get("hWnd")))),
              static_cast<plat::HWND>(box->hWnd()));
}

TEST_F(ContainerTest, TransparentBodyShowsTheFormOnScreen) {
    // The container moves to pixel (10, 10) on the form, so p falls on the centre of its body.
    ext->Move(150, Variant(150.0f), Variant::Missing(), Variant::Missing());
    box->SetBackStyle(ccbsxTransparent);
    plat::POINT p{10 + W / 2, 10 + H / 2};
    plat::ClientToScreen(form->hWnd(), &p);
    // While transparent, the screen shows the form's face colour through the body; after switching
    // to opaque blue it shows blue, which proves p lies on the container.
    EXPECT_EQ(screen.ScreenPixel(p.x, p.y), plat::GetSysColor(plat::COLOR_BTNFACE));
    box->SetBackColor(0x0000FF);
    box->SetBackStyle(ccbsxOpaque);
    EXPECT_EQ(screen.ScreenPixel(p.x, p.y), 0x0000FFu);
}

TEST_F(ContainerTest, DisabledCaptionIsEmbossed) {
    // The caption sits above the frame with no border, so the counted rows, 0 to TextHeight() + 1,
    // hold only caption text on the face colour.
    box->SetCaptionStyle(accsNone);
    box->SetBorderStyle(tbbsNone);
    box->SetCaptionStyle(accsAbove);
    // A caption of vertical bars gives many dark pixels within a narrow width.
    box->SetCaption("|||");
    auto count = [&](plat::COLORREF c) {
        int n = 0;
        for (int y = 0; y < TextHeight() + 2; ++y)
            for (int x = 0; x < W; ++x)
                n += Px(x, y) == c;
        return n;
    };
    EXPECT_GT(count(0x000000), 0);
    // Once disabled, no black pixel remains; the text is drawn in shadow and highlight instead.
    box->SetEnabled(false);
    EXPECT_EQ(count(0x000000), 0);
    EXPECT_GT(count(kShadow), 0);
    EXPECT_GT(count(kWhite), 0);
}

TEST_F(ContainerTest, InvalidValuesRaise380) {
    struct Case {
        const char* member;
        int32_t value;
    } cases[] = {{"BackStyle", 3}, {"BorderStyle", 6}, {"CaptionAlignment", -1}, {"CaptionStyle", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        try {
            // The value is set through the extender's dispatch, so the error source names the
            // ProgID, the member and " (Let)".
            ext->Let(c.member, Variant(c.value));
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), std::string("UxKit2.rkxContainer:") + c.member + " (Let)");
        }
    }
    try {
        // Font is an object property set by reference, and Nothing is refused with a descriptive
        // error.
        ext->SetRef("Font", Variant::Nothing());
        ADD_FAILURE() << "not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.Description(), "Cannot set Font to Nothing");
    }
    // The failed sets left the caption style at its default.
    EXPECT_EQ(box->CaptionStyle(), accsFrame);
}

TEST_F(ContainerTest, DispatchUsesTheFixedIds) {
    const ClassInfo& c = box->Class();
    EXPECT_EQ(c.progId, "UxKit2.rkxContainer");
    struct Id {
        const char* name;
        DISPID id;
    } ids[] = {
        {"ClientHeight", 0x68030009},    {"ExtendedDisable", 0x68030008}, {"CaptionStyle", 0x68030007},
        {"HeaderBackColor", 0x68030005}, {"ForceResize", 0x60030010},     {"Refresh", 0x60030012},
        {"Caption", DISPID_CAPTION},     {"About", DISPID_ABOUTBOX},      {"MousePointer", 0x6803000F}};
    for (const Id& i : ids) {
        // Each name is looked up as a property getter first; names not found that way are looked
        // up as methods.
        const MemberInfo* m = c.Find(i.name, InvokeKind::Get);
        if (!m) m = c.Find(i.name, InvokeKind::Method);
        ASSERT_TRUE(m) << i.name;
        EXPECT_EQ(m->id, i.id) << i.name;
    }
    // Setting and reading by name through dispatch reaches the same stored value as the typed
    // accessor.
    ext->Let("CaptionStyle", Variant(int32_t(accsHeader)));
    EXPECT_EQ(CLng(ext->Get("CaptionStyle")), accsHeader);
}

TEST_F(ContainerTest, ClicksRightClicksAndReleaseOutside) {
    std::vector<std::string> events;
    // An empty event name subscribes to every event; for mouse events the first argument, the
    // button, is added to the line.
    box->Connect("", [&](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
        std::string line = e.name;
        // rfind with position 0 tests whether the name starts with the prefix.
        if (e.name.rfind("Mouse", 0) == 0) line += " " + std::to_string(CInt(args[0]));
        events.push_back(line);
    });
    auto hwnd = static_cast<plat::HWND>(box->hWnd());
    plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_RBUTTONDOWN, plat::MK_RBUTTON, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_RBUTTONUP, 0, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    // The last release is at x = W + 5, outside the 80-pixel width, so MouseUp fires but Click
    // does not. Right-button clicks raise RightClick rather than Click.
    plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(W + 5, 5));
    std::vector<std::string> want{"MouseDown 1", "MouseUp 1",  "Click",       "MouseDown 2",
                                  "MouseUp 2",   "RightClick", "MouseDown 1", "MouseUp 1"};
    EXPECT_EQ(events, want);
}

// The right and bottom edges count as the container's; a double click of any button is DblClick, and
// its release clicks as any other does.
TEST_F(ContainerTest, EdgesClickAndEveryButtonDoubleClicks) {
    std::vector<std::string> events;
    box->Connect("", [&](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
        std::string line = e.name;
        if (e.name.rfind("Mouse", 0) == 0) line += " " + std::to_string(CInt(args[0]));
        events.push_back(line);
    });
    auto hwnd = static_cast<plat::HWND>(box->hWnd());
    plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(5, 5));
    // A release at (W, H), one past the last pixel, still counts as inside and gives Click.
    plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(W, H));
    // A double-click message raises DblClick without a MouseDown; the middle-button release that
    // follows gives MouseUp 4 and then Click.
    plat::SendMessage(hwnd, plat::WM_MBUTTONDBLCLK, plat::MK_MBUTTON, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_MBUTTONUP, 0, plat::MAKELPARAM(5, 5));
    plat::SendMessage(hwnd, plat::WM_RBUTTONDBLCLK, plat::MK_RBUTTON, plat::MAKELPARAM(5, 5));
    // A release at H + 1 is outside, so this right-button release gives MouseUp 2 and no click
    // event.
    plat::SendMessage(hwnd, plat::WM_RBUTTONUP, 0, plat::MAKELPARAM(W, H + 1));
    std::vector<std::string> want{"MouseDown 1", "MouseUp 1", "Click",    "DblClick",
                                  "MouseUp 4",   "Click",     "DblClick", "MouseUp 2"};
    EXPECT_EQ(events, want);
}

TEST_F(ContainerTest, ResizeRaisesTheExtenderSize) {
    std::vector<float> sizes;
    box->Connect("Resize", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        sizes.push_back(CSng(args[0]));
        sizes.push_back(CSng(args[1]));
        // Writing to the ByRef argument does not change the size, as the checks below show.
        args[0] = Variant(1.0f); // ignored
    });
    // 1500 twips is 100 pixels, so the client width becomes (100 - 4) * 15 = 1440 twips; the
    // height stays at 900.
    ext->SetWidth(1500);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_FLOAT_EQ(sizes[0], 1500);
    EXPECT_FLOAT_EQ(sizes[1], H * 15.0f);
    EXPECT_FLOAT_EQ(ext->Width(), 1500);
    EXPECT_FLOAT_EQ(box->ClientWidth(), (100 - 4) * 15.0f);
}

TEST_F(ContainerTest, ALoadedContainerRaisesResizeWhenItIsShown) {
    // The handler is connected after loading but before Show; showing the form raises Resize with
    // the saved 1200 x 900 twips.
    auto loaded = Form::Load(form->Save(), true, Types());
    std::vector<float> sizes;
    loaded->Find("Frame1")->Object()->Connect(
        "Resize", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
            sizes.push_back(CSng(args[0]));
            sizes.push_back(CSng(args[1]));
        });
    loaded->Show();
    EXPECT_EQ(sizes, (std::vector<float>{W * 15.0f, H * 15.0f}));
    loaded->Unload();
}

TEST_F(ContainerTest, ExtendedDisableSpreadsEnabledToContainedControls) {
    auto inner = Add("Inner", ext, 20, 10);
    box->SetExtendedDisable(true);
    // Setting ExtendedDisable alone changes no contained control; it acts only when Enabled
    // changes.
    EXPECT_TRUE(CBool(inner->Get("Enabled"))); // storing it changes nothing yet
    box->SetEnabled(false);
    EXPECT_FALSE(CBool(inner->Get("Enabled")));
    // ExtendedDisable is turned off before re-enabling, so the inner control is not re-enabled.
    box->SetExtendedDisable(false);
    box->SetEnabled(true);
    EXPECT_FALSE(CBool(inner->Get("Enabled")));
}

TEST_F(ContainerTest, PropertyBagWritesOnlyChangedValuesAndReadsThemBack) {
    PropertyBag bag;
    // A fresh container writes nothing, because every property still has its default value.
    box->WriteProperties(bag);
    EXPECT_TRUE(bag.Empty());

    box->SetCaption("Options");
    box->SetCaptionStyle(accsHeader);
    box->SetBackStyle(ccbsxPartial);
    box->SetHeaderBackColor(0x80000002);
    box->SetExtendedDisable(true);
    box->SetEnabled(false);
    box->WriteProperties(bag);
    std::vector<std::string> keys;
    for (const auto& [k, v] : bag.Entries())
        keys.push_back(k);
    // HeaderBackColor comes first although it was set fourth, so the order is the container's own
    // write order; BorderStyle is absent because it is still at its default.
    std::vector<std::string> want{"HeaderBackColor", "Caption",         "CaptionStyle",
                                  "BackStyle",       "ExtendedDisable", "Enabled"};
    EXPECT_EQ(keys, want);

    FormData data = form->Save();
    auto loaded = Form::Load(data, true, Types());
    auto copy = std::dynamic_pointer_cast<rkxContainer>(loaded->Find("Frame1")->Object());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Caption(), "Options");
    EXPECT_EQ(copy->CaptionStyle(), accsHeader);
    EXPECT_EQ(copy->BackStyle(), ccbsxPartial);
    // The header colour comes back as the same value it was given.
    EXPECT_EQ(copy->HeaderBackColor(), 0x80000002u);
    EXPECT_TRUE(copy->ExtendedDisable());
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(copy->BorderStyle(), tbbsEtched);
    EXPECT_TRUE(copy->Redraw);

    // Values a damaged file holds out of range, or of the wrong kind, leave the defaults in place.
    data.controls[0].properties.WriteProperty("CaptionStyle", int32_t{9}, Variant::Missing());
    data.controls[0].properties.WriteProperty("BackStyle", int32_t{-1}, Variant::Missing());
    data.controls[0].properties.WriteProperty("BorderStyle", "thick", Variant::Missing());
    data.controls[0].properties.WriteProperty("CaptionAlignment", int32_t{3}, Variant::Missing());
    auto damaged = Form::Load(data, true, Types());
    auto kept = std::dynamic_pointer_cast<rkxContainer>(damaged->Find("Frame1")->Object());
    EXPECT_EQ(kept->CaptionStyle(), accsFrame);
    EXPECT_EQ(kept->BackStyle(), ccbsxOpaque);
    EXPECT_EQ(kept->BorderStyle(), tbbsEtched);
    EXPECT_EQ(kept->CaptionAlignment(), 0);
    EXPECT_EQ(kept->Caption(), "Options");
}

TEST_F(ContainerTest, SystemColourChangeRepaintsLoadedRunModeContainer) {
    FormData data = form->Save();
    auto loaded = Form::Load(data, true, Types());
    loaded->Show();
    auto copy = std::dynamic_pointer_cast<rkxContainer>(loaded->Find("Frame1")->Object());
    auto hdc = static_cast<plat::HDC>(copy->hDC());
    auto hwnd = static_cast<plat::HWND>(copy->hWnd());
    // A stray pixel is painted on the body; WM_SYSCOLORCHANGE returns 0 and repaints the body in
    // the face colour.
    plat::SetPixel(hdc, W / 2, H / 2, 0x123456);
    EXPECT_EQ(plat::SendMessage(hwnd, plat::WM_SYSCOLORCHANGE, 0, 0), 0);
    EXPECT_EQ(plat::GetPixel(hdc, W / 2, H / 2), kFace);

    // A design-mode container is not subscribed.
    auto design = Form::Load(data, false, Types());
    auto still = std::dynamic_pointer_cast<rkxContainer>(design->Find("Frame1")->Object());
    auto dhdc = static_cast<plat::HDC>(still->hDC());
    plat::SetPixel(dhdc, W / 2, H / 2, 0x123456);
    plat::SendMessage(static_cast<plat::HWND>(still->hWnd()), plat::WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(plat::GetPixel(dhdc, W / 2, H / 2), 0x123456u);
    loaded->Unload();
    design->Unload();
}

TEST_F(ContainerTest, CaptionAlignmentWithEmptyCaptionDoesNotRepaint) {
    // With an empty caption, changing the alignment stores the value without repainting, which the
    // surviving stray pixel shows.
    box->SetCaption("");
    plat::SetPixel(dc(), W / 2, H / 2, 0x123456);
    box->SetCaptionAlignment(2);
    EXPECT_EQ(box->CaptionAlignment(), 2);
    EXPECT_EQ(Px(W / 2, H / 2), 0x123456u);
    // With Redraw off, even a caption change leaves the body unpainted.
    box->Redraw = false;
    box->SetCaption("x");
    EXPECT_EQ(Px(W / 2, H / 2), 0x123456u);
}

// The type library gives an application the types of the events' arguments, as it does for the
// other controls' mouse events.
TEST(ContainerTypes, EventArgumentsAreDeclaredWithTheirTypes) {
    std::ostringstream out;
    PrintTypes(out);
    const std::string text = out.str();
    // The events section runs from this header to just before the next class line, or to the end
    // of the text if none follows.
    const size_t start = text.find("  events __rkxContainer\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("\nclass ", start);
    // end + 1 - start keeps the newline before "class"; when end is npos, substr takes the rest of
    // the text.
    const std::string events = text.substr(start, end == std::string::npos ? end : end + 1 - start);
    const std::string mouse = "(ByRef Button As Integer, ByRef Shift As Integer, ByRef X As Single, "
                              "ByRef Y As Single)";
    // Each mouse event must be listed with its four ByRef arguments and its dispid, and Resize
    // with its two Single arguments.
    for (const std::string& line :
         {"    event MouseDown" + mouse + " dispid -605\n", "    event MouseMove" + mouse + " dispid -606\n",
          "    event MouseUp" + mouse + " dispid -607\n",
          std::string("    event Resize(ByRef NewWidth As Single, ByRef NewHeight As "
                      "Single) dispid 2\n")})
        EXPECT_NE(events.find(line), std::string::npos) << line << events;
}

} // namespace
