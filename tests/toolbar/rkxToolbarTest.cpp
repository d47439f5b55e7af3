// The toolbar control on a form: layout by the numbers (extents, separators, wrapping, self-sizing,
// orientation, access keys), the frames and faces of each button state in both appearances, images
// and the drop-down arrow, and the property bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/toolbar/MenuItems.h"
#include "uxkit2/toolbar/rkxToolbar.h"

using namespace uxkit2;
using namespace plat::host;
using plat::COLORREF;
using plat::RGB;

namespace {

// Each drawing role gets its own colour so a probed pixel shows which role painted it. kFore and
// kBlack are both pure black, so the arrow counts below also count any caption-coloured pixel in
// the same area.
constexpr COLORREF kBack = RGB(192, 192, 192), kFore = RGB(0, 0, 0), kHi = RGB(255, 255, 0),
                   kHiDk = RGB(0, 255, 255), kSh = RGB(128, 0, 0), kShDk = RGB(0, 0, 128),
                   kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

// Fills a canvas with the colour, copies it into a memory DC, and releases that bitmap to the
// caller. Callers wrap the handle in a GdiObject, which then owns it.
plat::HBITMAP SolidBitmap(int w, int h, COLORREF colour) {
    uxtest::Canvas c(w, h, colour);
    plat::MemoryDC copy(c.dc(), w, h);
    plat::BitBlt(copy.dc(), 0, 0, w, h, c.dc(), 0, 0, plat::SRCCOPY);
    return copy.TakeBitmap().release();
}

// Each test calls Place first, which creates the form; TearDown unloads it only if it still
// exists. The wraps and resizes counters count the toolbar's Wrap and Resize events from the
// moment of placing.
struct ToolbarControl : testing::Test {
    plat::System sys;
    std::shared_ptr<Form> form;
    int wraps = 0, resizes = 0;

    // Builds a new form holding one toolbar. The event counters are connected before Move, so the
    // sizing caused by the move itself is counted. Sizes are given in pixels and converted to
    // twips; the top is 300 twips. Passing false for userMode gives the design-mode form used by
    // the flat-frame test.
    std::shared_ptr<Extender> Place(int w, int h, bool userMode = true) {
        Types();
        form = Form::Create("frmMain", userMode);
        auto x = form->Add("UxKit2.rkxToolbar", "Toolbar1");
        x->Object()->Connect("Wrap",
                             [this](DispatchObject&, const EventInfo&, std::span<Variant>) { ++wraps; });
        x->Object()->Connect("Resize",
                             [this](DispatchObject&, const EventInfo&, std::span<Variant>) { ++resizes; });
        x->Move(0, 300, static_cast<float>(w * kTwipsPerPixel), static_cast<float>(h * kTwipsPerPixel));
        return x;
    }
    // Plain colours that tell every role apart.
    static void Paint(rkxToolbar& t) {
        // Redraw is held off while the six colours change, then restored before the single Refresh
        // that paints them all.
        t.Redraw = false;
        t.SetBackColor(kBack);
        t.SetForeColor(kFore);
        t.Let("HighlightColor", Variant(static_cast<int32_t>(kHi)));
        t.Let("HighlightDkColor", Variant(static_cast<int32_t>(kHiDk)));
        t.Let("ShadowColor", Variant(static_cast<int32_t>(kSh)));
        t.Let("ShadowDkColor", Variant(static_cast<int32_t>(kShDk)));
        t.Redraw = true;
        t.Refresh();
    }
    static rkxToolbar& Control(const std::shared_ptr<Extender>& x) {
        return dynamic_cast<rkxToolbar&>(*x->Object());
    }
    // Reads the toolbar's own drawing from its surface DC, not what reached the screen; the
    // partial-repaint test reads the screen separately through the backend.
    static COLORREF Pixel(rkxToolbar& t, int px, int py) {
        return plat::GetPixel(t.Surface()->hDC(), px, py);
    }
    static int Height(const std::shared_ptr<Extender>& x) {
        // Twips to pixels with integer division, so a height that is not a whole number of pixels
        // is truncated.
        return static_cast<int>(x->Height()) / kTwipsPerPixel;
    }
    // Pixels of one colour in the rectangle (x, y, w, h) of the toolbar's image.
    static int Count(rkxToolbar& t, int x, int y, int w, int h, COLORREF c) {
        // Covers columns x to x + w - 1 and rows y to y + h - 1.
        int n = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                n += Pixel(t, px, py) == c;
        return n;
    }
    // An image list on the form with 16 x 16 images of one colour each, keyed by name.
    std::shared_ptr<Extender> Images(const std::vector<std::pair<std::string, COLORREF>>& images) {
        auto il = form->Add("UxKit2.rkxImageList", "ImageList1");
        auto& list = dynamic_cast<rkxImageList&>(*il->Object());
        for (const auto& [key, colour] : images) {
            const plat::GdiObject bitmap(SolidBitmap(16, 16, colour));
            EXPECT_TRUE(list.AddFromHandle(static_cast<int32_t>(bitmap.get()), IMAGE_BITMAP, key, 0x010101,
                                           Variant::Missing()));
        }
        return il;
    }
    // The form is null when a test never placed a toolbar or has reset the pointer itself, as the
    // Wrap-handler test does after its handler unloads the form.
    void TearDown() override {
        if (form) form->Unload();
    }
};

// The defaulted equality lets EXPECT_EQ compare whole button rectangles, and the PrintTo below,
// found by argument-dependent lookup, makes a failing comparison print the four numbers.
struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

Rect Of(const Button& b) {
    return {b.Left(), b.Top(), b.Width(), b.Height()};
}

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

} // namespace

// Place triggers the first complete repaint; the host resize that follows makes two Resize events
// before any button exists.
TEST_F(ToolbarControl, PlainButtonTakesTheExtentAndTheToolbarSetsItsHeightOnce) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    EXPECT_FALSE(t.IsVertical());
    EXPECT_EQ(resizes, 2); // the first complete repaint, then the host's resize
    auto b = t.Buttons()->Add();
    EXPECT_EQ(t.ButtonSize(), 22);
    // With a 26-pixel toolbar the extent is 22, and the first button sits 2 pixels in from the
    // top-left corner.
    EXPECT_EQ(Of(*b), (Rect{2, 2, 22, 22}));
    // Adding the button makes the toolbar fit itself to one row of button size plus 4: 4 + 26 - 3
    // = 27 pixels, announced by a single Wrap. A later Refresh finds 27 already right and raises
    // no further Wrap.
    EXPECT_EQ(Height(x), 4 + 26 - 3);
    EXPECT_EQ(wraps, 1);
    t.Refresh();
    EXPECT_EQ(Height(x), 27);
    EXPECT_EQ(wraps, 1);
}

// When the toolbar is aligned to the top of the form at top 0, a button size of 0 is recomputed as
// 21. Buttons then start at 3 instead of 2, leaving one line above them.
TEST_F(ToolbarControl, TopAlignedAtTheTopLeavesALineAboveTheButtons) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    x->SetAlign(vbAlignTop);
    ASSERT_EQ(x->Top(), 0);
    t.SetButtonSize(0);
    auto b = t.Buttons()->Add();
    EXPECT_EQ(t.ButtonSize(), 21);
    EXPECT_EQ(Of(*b), (Rect{3, 3, 21, 21}));
}

TEST_F(ToolbarControl, SeparatorAfterAVisibleSeparatorTakesNoRoom) {
    auto x = Place(300, 26);
    rkxToolbar& t = Control(x);
    auto& buttons = *t.Buttons();
    buttons.Add("", "", "", tbsySeparator);                               // 1: first, keeps 6
    buttons.Add("", "", "", tbsySeparator);                               // 2: after 1
    buttons.Add();                                                        // 3
    buttons.Add("", "", "", tbsySeparator);                               // 4: after a button
    buttons.Add("", "", "", tbsySeparator, 0, 0, 0, "", "", true, false); // 5: invisible
    buttons.Add("", "", "", tbsySeparator);                               // 6: after 4, past 5
    // Traced left to right: separator 1 starts at 2 and is 6 wide. Separator 2 follows a visible
    // separator, so it takes no room and sits at 8. The button spans 8 to 30 and separator 4 spans
    // 30 to 36. The invisible separator 5 gets left 0 and width 0. Separator 6 counts as following
    // separator 4, past the hidden one, so it is 0 wide at 36.
    const int widths[] = {6, 0, 22, 6, 0, 0};
    const int lefts[] = {2, 8, 8, 30, 0, 36};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons.Item(i)->Width(), widths[i - 1]);
        EXPECT_EQ(buttons.Item(i)->Left(), lefts[i - 1]);
    }
}

TEST_F(ToolbarControl, ContentWidthsByStyleAndCaption) {
    auto x = Place(600, 26);
    rkxToolbar& t = Control(x);
    auto& buttons = *t.Buttons();
    auto plain = buttons.Add("", "", "Open");
    auto drop = buttons.Add("", "", "Open", tbsyDropDown);
    auto place = buttons.Add("", "", "", tbsyPlaceholder);
    place->SetPlaceholderSize(17);
    auto handle = buttons.Add("", "", "", tbsyDragHandle);
    auto custom = buttons.Add("", "", "", tbsyCustomise);
    const int text = t.Surface()->TextWidth("Open");
    // A caption is padded by 8 and never narrower than the 22-pixel extent. A drop-down adds an
    // 11-pixel arrow part, and placeholders keep their own size. The Customise button narrows from
    // 13 to 11 in the flat appearance. The fixed style overrides every content width.
    EXPECT_EQ(plain->Width(), std::max(text + 8, 22));
    EXPECT_EQ(drop->Width(), plain->Width() + 11);
    EXPECT_EQ(place->Width(), 17);
    EXPECT_EQ(handle->Width(), 8);
    EXPECT_EQ(custom->Width(), 13);
    t.SetAppearance(ccaFlat);
    EXPECT_EQ(custom->Width(), 11);
    t.SetStyle(tbsFixed);
    t.SetFixedSize(40);
    EXPECT_EQ(plain->Width(), 40);
    EXPECT_EQ(drop->Width(), 40);
}

// With fixed width 30 in a 70-pixel toolbar, buttons 1 and 2 span 2 to 62. A third would end at
// 92, past the edge, so it starts a new row.
TEST_F(ToolbarControl, WrapsWhenTheNextButtonReachesTheEdge) {
    auto x = Place(70, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.SetStyle(tbsFixed);
    t.SetFixedSize(30);
    auto& buttons = *t.Buttons();
    for (int i = 0; i < 3; ++i)
        buttons.Add();
    const int bs = t.ButtonSize();
    ASSERT_EQ(bs, 22);
    EXPECT_EQ(Of(*buttons.Item(1)), (Rect{2, 2, 30, bs}));
    EXPECT_EQ(Of(*buttons.Item(2)), (Rect{32, 2, 30, bs}));
    // The second row's top is the first row's bottom (2 + 22 = 24) plus 1 and the 3-pixel groove:
    // 28. The height is then 4 + 2 × 26 - 3 = 53.
    const int y2 = 2 + bs + 1 + 3;
    EXPECT_EQ(Of(*buttons.Item(3)), (Rect{2, y2, 30, bs}));
    EXPECT_EQ(Height(x), 4 + 2 * (bs + 4) - 3);
    // The groove between the rows: a shadow row over a highlight row, across the inner width.
    EXPECT_EQ(Pixel(t, 10, y2 - 3), kSh);
    EXPECT_EQ(Pixel(t, 10, y2 - 2), kHi);
    EXPECT_EQ(Pixel(t, 10, y2 - 1), kBack);
    // Fences: the frames end at each button's edge and nothing is drawn right of the last one.
    for (int row : {2, y2}) {
        // On each row: highlight at the button's top-left, dark shadow at its right edge (x 31,
        // the last column of a 30-wide button at 2), and dark shadow on its last row.
        EXPECT_EQ(Pixel(t, 2, row), kHi);
        EXPECT_EQ(Pixel(t, 31, row + 5), kShDk);
        EXPECT_EQ(Pixel(t, 2 + 5, row + bs - 1), kShDk);
        EXPECT_EQ(Pixel(t, 2 + 5, row + bs), row == 2 ? kBack : kBack);
    }
    // Column 62 is the first one past the second button, and the spot below is right of the lone
    // button on row two; neither carries any frame.
    EXPECT_EQ(Pixel(t, 62, 10), kBack);
    EXPECT_EQ(Pixel(t, 40, y2 + 10), kBack);
}

TEST_F(ToolbarControl, AccessKeysFromTheFirstSingleAmpersand) {
    auto x = Place(400, 26);
    rkxToolbar& t = Control(x);
    auto& buttons = *t.Buttons();
    buttons.Add("", "", "&file");
    buttons.Add("", "", "a&&b");
    buttons.Add("", "", "x&");
    buttons.Add("", "", "&edit", tbsyNormal, 0, 0, 0, "", "", true, false);
    // The pairs are (button index, key code). The doubled ampersand is a literal character, and a
    // trailing ampersand marks no letter, so buttons 2 and 3 give none. The invisible button 4
    // still contributes its key.
    const std::vector<std::pair<int16_t, int32_t>> expected = {{1, 70}, {4, 69}};
    EXPECT_EQ(t.AccessKeys(), expected);
}

TEST_F(ToolbarControl, TallUndockedToolbarRunsTopToBottom) {
    auto x = Place(30, 200);
    rkxToolbar& t = Control(x);
    ASSERT_TRUE(t.IsVertical());
    auto& buttons = *t.Buttons();
    auto a = buttons.Add();
    auto s = buttons.Add("", "", "", tbsySeparator);
    auto d = buttons.Add("", "", "", tbsyDropDown);
    // Running vertically, the 30-pixel width gives buttons 26 wide, and each content extent
    // becomes a height. The empty button is 0 + 8 = 8 tall, the separator 6, and the drop-down 8 +
    // 11 = 19. Tops go 2, 10 and 16.
    EXPECT_EQ(Of(*a), (Rect{2, 2, 26, 8}));
    EXPECT_EQ(Of(*s), (Rect{2, 10, 26, 6}));
    EXPECT_EQ(Of(*d), (Rect{2, 16, 26, 19}));
    // No self-sizing: the height stays.
    EXPECT_EQ(Height(x), 200);
    EXPECT_EQ(wraps, 0);
}

TEST_F(ToolbarControl, RefreshButtonChecksItsIndex) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    t.Buttons()->Add("", "open");
    // With one button, index 0, index 2 and an unknown key all raise the same error.
    for (const Variant& index : {Variant(int16_t{0}), Variant(int16_t{2}), Variant("shut")}) {
        try {
            t.RefreshButton(index);
            ADD_FAILURE() << DebugString(index);
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 35600);
            EXPECT_EQ(e.Description(), "Index out of bounds");
        }
    }
    // The key of an existing button is accepted, with the pushed and hovered flags both set.
    EXPECT_NO_THROW(t.RefreshButton("open", true, true));
}

TEST_F(ToolbarControl, RefreshButtonShowsOnlyItsButtonsRectangle) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.Buttons()->Add("", "a", "One");
    const std::shared_ptr<Button> b = t.Buttons()->Add("", "b", "Two", tbsyDropDown);
    t.Buttons()->Add("", "c", "Three");
    form->Show();
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    ControlSurface& s = *t.Surface();
    // A sentinel over the whole image, on the screen too; then one button is repainted.
    constexpr COLORREF kSentinel = RGB(0, 200, 0);
    const plat::RECT all{0, 0, s.ScaleWidth(), s.ScaleHeight()};
    const plat::GdiObject sentinel(plat::CreateSolidBrush(kSentinel));
    plat::FillRect(s.hDC(), &all, sentinel.get());
    s.Refresh();
    screen.Pump();
    t.RefreshButton("b", true, false);
    screen.Pump();
    int inside = 0, insideShownAsDrawn = 0, insidePainted = 0, outsideChanged = 0;
    for (int py = 0; py < all.bottom; ++py)
        for (int px = 0; px < all.right; ++px) {
            plat::POINT p{px, py};
            // Surface coordinates are mapped to the screen, because the backend reports pixels in
            // screen coordinates.
            plat::ClientToScreen(s.hWnd(), &p);
            const COLORREF shown = screen.ScreenPixel(p.x, p.y);
            // Inside the drop-down button's rectangle, every screen pixel must match the surface
            // drawing and must differ from the sentinel, so the face and frame cover the whole
            // button. Outside it, nothing on screen may change.
            if (px >= b->Left() && px < b->Left() + b->Width() && py >= b->Top() &&
                py < b->Top() + b->Height()) {
                ++inside;
                insideShownAsDrawn += shown == Pixel(t, px, py);
                insidePainted += shown != kSentinel;
            } else {
                outsideChanged += shown != kSentinel;
            }
        }
    EXPECT_EQ(inside, b->Width() * b->Height());
    EXPECT_EQ(insideShownAsDrawn, inside);
    EXPECT_EQ(insidePainted, inside); // the face and frame cover the whole button
    EXPECT_EQ(outsideChanged, 0);
}

// The frame of a 22 x 22 button at (2, 2), probed on its top and bottom edges: outer top, inner top,
// outer bottom, inner bottom.
TEST_F(ToolbarControl, FramesOfEachStateInBothAppearances) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.SetCheckDither(false);
    auto b = t.Buttons()->Add();
    struct Case {
        const char* name;
        int32_t appearance;
        bool pushed, hovered, checked, solid;
        COLORREF outerTop, innerTop, outerBottom, innerBottom;
    } cases[] = {
        {"standard normal", ccaStandard, false, false, false, false, kHi, kHiDk, kShDk, kSh},
        {"standard hot", ccaStandard, false, true, false, false, kHi, kHiDk, kShDk, kSh},
        {"standard pushed", ccaStandard, true, true, false, false, kSh, kShDk, kHi, kHiDk},
        {"standard checked", ccaStandard, false, false, true, false, kSh, kShDk, kHi, kHiDk},
        {"flat normal", ccaFlat, false, false, false, false, kBack, kBack, kBack, kBack},
        {"flat hot", ccaFlat, false, true, false, false, kHi, kBack, kSh, kBack},
        {"flat pushed", ccaFlat, true, true, false, false, kSh, kBack, kHi, kBack},
        {"flat checked", ccaFlat, false, false, true, false, kSh, kBack, kHi, kBack},
        {"flat solid checked", ccaFlat, false, false, true, true, kSh, kShDk, kHi, kHiDk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets appearance, solid-checked flag and value before RefreshButton paints the
        // pushed and hovered state. Check dither is off, so a checked face is plain back colour
        // and the frame probes are not disturbed.
        t.SetAppearance(c.appearance);
        t.SetSolidChecked(c.solid);
        b->SetValue(c.checked ? tbbvPressed : tbbvUnpressed);
        t.RefreshButton(1, c.pushed, c.hovered);
        // For a 22 × 22 button at (2, 2), rows 2 and 3 are the top two frame lines and rows 23 and
        // 22 are the bottom two. Column 6 keeps the probes clear of the corners.
        EXPECT_EQ(Pixel(t, 6, 2), c.outerTop);
        EXPECT_EQ(Pixel(t, 6, 3), c.innerTop);
        EXPECT_EQ(Pixel(t, 6, 23), c.outerBottom);
        EXPECT_EQ(Pixel(t, 6, 22), c.innerBottom);
        // Fences: the frame stays within the button.
        EXPECT_EQ(Pixel(t, 24, 10), kBack);
        EXPECT_EQ(Pixel(t, 6, 24), kBack);
    }
}

TEST_F(ToolbarControl, CheckedButtonsShowTheCheckerUnlessFlatAndHot) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    auto b = t.Buttons()->Add();
    b->SetValue(tbbvPressed);
    // A checker shows as two neighbouring pixels that differ, one highlight and one back colour.
    auto checker = [&] {
        const COLORREF a = Pixel(t, 10, 10), c = Pixel(t, 11, 10);
        return a != c && (a == kHi || c == kHi) && (a == kBack || c == kBack);
    };
    EXPECT_TRUE(checker());
    t.SetCheckDither(false);
    EXPECT_FALSE(checker());
    t.SetCheckDither(true);
    t.SetAppearance(ccaFlat);
    // A flat hot button drops the checker unless solid-checked is set.
    t.RefreshButton(1, false, true);
    EXPECT_FALSE(checker());
    t.SetSolidChecked(true);
    t.RefreshButton(1, false, true);
    EXPECT_TRUE(checker());
}

TEST_F(ToolbarControl, CaptionColoursOfEnabledDisabledAndGhostedButtons) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.SetAppearance(ccaFlat);
    auto b = t.Buttons()->Add("", "", "WWW");
    // The probed area is inset 2 pixels on every side, so the frame is kept out of the counts.
    const int L = b->Left() + 2, T = b->Top() + 2, W = b->Width() - 4, H = b->Height() - 4;
    EXPECT_GT(Count(t, L, T, W, H, kFore), 0);
    EXPECT_EQ(Count(t, L, T, W, H, kSh), 0);
    // Disabled captions are embossed in shadow and highlight. Ghosted ones show shadow only. A
    // disabled toolbar embosses even an enabled button's caption.
    b->SetEnabled(false);
    EXPECT_EQ(Count(t, L, T, W, H, kFore), 0);
    EXPECT_GT(Count(t, L, T, W, H, kSh), 0);
    EXPECT_GT(Count(t, L, T, W, H, kHi), 0);
    b->SetEnabled(true);
    b->SetGhosted(true);
    EXPECT_EQ(Count(t, L, T, W, H, kFore), 0);
    EXPECT_GT(Count(t, L, T, W, H, kSh), 0);
    EXPECT_EQ(Count(t, L, T, W, H, kHi), 0);
    // A disabled toolbar embosses every caption.
    b->SetGhosted(false);
    t.SetEnabled(false);
    EXPECT_EQ(Count(t, L, T, W, H, kFore), 0);
    EXPECT_GT(Count(t, L, T, W, H, kHi), 0);
}

TEST_F(ToolbarControl, ARepaintAtAHeightTheHostCannotGiveEndsAfterOneRequest) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    int moves = 0;
    // A host that records the request but keeps the toolbar at its height.
    x->SetChangeListener([&](Extender&, const std::string& property) { moves += property == "Move"; });
    t.Buttons()->Add();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(t.Surface()->ScaleHeight(), 26);
    EXPECT_EQ(wraps, 0);
    t.Refresh();
    EXPECT_EQ(moves, 2);
}

TEST_F(ToolbarControl, ATinyToolbarKeepsButtonsAtLeastOnePixel) {
    // A 3-pixel toolbar still gets a 1-pixel extent. One row then makes the height 2 × 2 + 5 - 3 =
    // 6, and a negative size recomputes from that 6 as 6 - 4 = 2.
    auto x = Place(100, 3);
    rkxToolbar& t = Control(x);
    EXPECT_EQ(t.ButtonSize(), 1);
    auto b = t.Buttons()->Add();
    EXPECT_EQ(b->Height(), 1);
    EXPECT_EQ(Height(x), 2 * 2 + (1 + 1 + 3) - 3);
    // A negative size is no size: computed again from the height the toolbar gave itself.
    t.SetButtonSize(-5);
    EXPECT_EQ(t.ButtonSize(), 6 - 4);
    EXPECT_EQ(b->Height(), 2);
}

TEST_F(ToolbarControl, DropDownArrowAndImageStayInTheirParts) {
    auto x = Place(300, 30);
    rkxToolbar& t = Control(x);
    Paint(t);
    auto il = form->Add("UxKit2.rkxImageList", "ImageList1");
    auto& list = dynamic_cast<rkxImageList&>(*il->Object());
    const plat::GdiObject red(SolidBitmap(16, 16, kRed));
    ASSERT_TRUE(list.AddFromHandle(static_cast<int32_t>(red.get()), IMAGE_BITMAP, "red", 0x010101,
                                   Variant::Missing()));
    t.SetImageList(il);
    t.SetCaptionAlignment(tbcaCaptionOnLeft);
    auto b = t.Buttons()->Add("", "", "Go", tbsyDropDown, "red");
    // mw is the main part of the drop-down, everything but the 11-pixel arrow part on the right.
    // The image must appear only in the main part.
    const int mw = b->Width() - 11;
    const int L = b->Left(), T = b->Top(), H = b->Height();
    EXPECT_GT(Count(t, L, T, mw, H, kRed), 0);
    EXPECT_EQ(Count(t, L + mw, T, 11, H, kRed), 0);
    // The arrow: 5, 3 and 1 black pixels, centred in the arrow part.
    const int ax = L + mw + 3, ay = T + (H - 3) / 2;
    EXPECT_EQ(Count(t, ax, ay, 5, 1, kBlack), 5);
    EXPECT_EQ(Count(t, ax, ay + 1, 5, 1, kBlack), 3);
    EXPECT_EQ(Count(t, ax, ay + 2, 5, 1, kBlack), 1);
    EXPECT_EQ(Pixel(t, ax + 2, ay + 2), kBlack);
    EXPECT_EQ(Count(t, L + mw, T + 2, 11, H - 4, kBlack), 9);
}

TEST_F(ToolbarControl, PropertyBagRoundTripThroughAFormFile) {
    auto x = Place(300, 26);
    rkxToolbar& t = Control(x);
    t.SetAppearance(ccaFlat);
    t.SetMargin(3);
    t.SetToolbarName("Standard");
    auto& buttons = *t.Buttons();
    // The button is given every field the bag stores, including a menu with a key, a disabled
    // checked menu item, a separator, and a hidden pressed check button. Each field can then be
    // checked after reloading.
    auto open = buttons.Add("", "open", "&Open", tbsyDropDown, "red", 0, "2", "Opens", "Opens a file", true,
                            true, true, tbbvUnpressed, "t1");
    open->ButtonMenus()->Add(0, "Recent", 3, false, true, "m");
    open->ButtonMenus()->Item(1)->SetKey("recent");
    open->ButtonMenus()->Add(0, "More");
    buttons.Add("", "", "", tbsySeparator);
    auto check = buttons.Add("", "bold", "B", tbsyCheck);
    check->SetValue(tbbvPressed);
    check->SetVisible(false);
    check->SetPlaceholderSize(9);
    check->SetAlwaysShowCaption(-1);

    // The form goes through the text format and back. Saving the loaded form must reproduce the
    // same text, which proves that nothing is added or lost in either direction.
    const std::string text = SerializeFormFile(form->Save());
    auto loaded = Form::Load(ParseFormFile(text, "t.uxf", &Types()), true, Types());
    auto& u = dynamic_cast<rkxToolbar&>(*loaded->ControlList().front()->Object());
    EXPECT_EQ(u.Appearance(), ccaFlat);
    EXPECT_EQ(u.Margin(), 3);
    EXPECT_EQ(u.ToolbarName(), "Standard");
    EXPECT_EQ(u.ButtonSize(), t.ButtonSize());
    ASSERT_EQ(u.Buttons()->Count(), 3);
    auto o = u.Buttons()->Item(1);
    EXPECT_EQ(o->Key(), "open");
    EXPECT_EQ(o->Caption(), "&Open");
    EXPECT_EQ(o->Style(), tbsyDropDown);
    EXPECT_EQ(CStr(o->Picture()), "red");
    EXPECT_EQ(CStr(o->PictureDown()), "2");
    EXPECT_EQ(o->ToolTipText(), "Opens");
    EXPECT_EQ(o->Description(), "Opens a file");
    EXPECT_TRUE(o->Ghosted());
    EXPECT_EQ(CStr(o->Tag()), "t1");
    ASSERT_EQ(o->ButtonMenus()->Count(), 2);
    auto m = o->ButtonMenus()->Item(1);
    EXPECT_EQ(m->Caption(), "Recent");
    EXPECT_EQ(CLng(m->Picture()), 3);
    EXPECT_FALSE(m->Enabled());
    EXPECT_TRUE(m->Checked());
    EXPECT_EQ(CStr(m->Tag()), "m");
    EXPECT_EQ(m->Key(), "recent");
    EXPECT_EQ(o->ButtonMenus()->Item(2)->Caption(), "More");
    EXPECT_EQ(u.Buttons()->Item(2)->Style(), tbsySeparator);
    auto c = u.Buttons()->Item(3);
    EXPECT_EQ(c->Value(), tbbvPressed);
    EXPECT_FALSE(c->Visible());
    EXPECT_EQ(c->PlaceholderSize(), 9);
    EXPECT_EQ(c->AlwaysShowCaption(), -1);
    // Saved again, it gives the same text.
    EXPECT_EQ(SerializeFormFile(loaded->Save()), text);
    loaded->Unload();
}

TEST_F(ToolbarControl, BagAskingForMoreMenuItemsThanItHoldsIsDamaged) {
    PropertyBag bag;
    // The bag claims 32767 buttons, and 32767 menu items for each of the first three buttons, with
    // none of their data present. Loading must fail with errInvalidFileFormat rather than build
    // them.
    bag.WriteProperty("ButtonCount", int16_t{32767});
    for (int i = 1; i <= 3; ++i)
        bag.WriteProperty("Button" + std::to_string(i) + "MenuCount", int16_t{32767});
    FormData data;
    data.name = "frmMain";
    ControlRecord r;
    r.progId = "UxKit2.rkxToolbar";
    r.name = "Toolbar1";
    r.extender.width = 3000;
    r.extender.height = 400;
    r.properties = bag;
    data.controls.push_back(r);
    try {
        Form::Load(data, true, Types());
        ADD_FAILURE() << "loaded";
    } catch (const FormFileError& e) {
        EXPECT_EQ(e.Number(), errInvalidFileFormat);
    }
    // Buttons without menus are read whatever their number, each with its defaults.
    data.controls[0].properties = PropertyBag();
    // 300 buttons with no data load with their defaults, and a menu count of 2 on the last one
    // gives it two menu items.
    data.controls[0].properties.WriteProperty("ButtonCount", int16_t{300});
    data.controls[0].properties.WriteProperty("Button300MenuCount", int16_t{2});
    auto loaded = Form::Load(data, true, Types());
    auto& t = dynamic_cast<rkxToolbar&>(*loaded->ControlList().front()->Object());
    EXPECT_EQ(t.Buttons()->Count(), 300);
    EXPECT_EQ(t.Buttons()->Item(300)->ButtonMenus()->Count(), 2);
    loaded->Unload();
}

TEST_F(ToolbarControl, WidthsOfButtonsWithImagesByCaptionPlace) {
    auto x = Place(600, 26);
    rkxToolbar& t = Control(x);
    t.SetImageList(Images({{"red", kRed}}));
    auto& buttons = *t.Buttons();
    auto image = buttons.Add("", "", "", tbsyNormal, "red");
    auto over = buttons.Add("", "", "", tbsyNormal, 0, "red");
    auto right = buttons.Add("", "", "Go", tbsyNormal, 1);
    auto none = buttons.Add("", "", "", tbsyNormal, "red");
    const int tw = t.Surface()->TextWidth("Go");
    const int bs = t.ButtonSize();
    ASSERT_EQ(bs, 22);
    // An image alone: its width and 8, more than the extent.
    EXPECT_EQ(image->Width(), 16 + 8);
    EXPECT_EQ(over->Width(), 16 + 8);
    // With both image and caption, left and right captions add the image width plus 4 to the
    // padded text. Top and bottom captions take the wider of padded text and image plus 12. The
    // result is never below the extent.
    EXPECT_EQ(right->Width(), std::max(std::max(tw + 8 + 16 + 4, 16 + 12), bs));
    struct Case {
        int32_t alignment;
        int width;
    } cases[] = {
        {tbcaCaptionOnLeft, tw + 8 + 16 + 4},
        {tbcaCaptionOnRight, tw + 8 + 16 + 4},
        {tbcaCaptionOnTop, std::max(tw + 8, 16 + 12)},
        {tbcaCaptionOnBottom, std::max(tw + 8, 16 + 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        t.SetCaptionAlignment(c.alignment);
        EXPECT_EQ(right->Width(), std::max(c.width, bs));
    }
    // Without an image list nothing has an image.
    t.SetImageList(nullptr);
    EXPECT_EQ(none->Width(), bs);
    EXPECT_EQ(right->Width(), std::max(tw + 8, bs));
}

TEST_F(ToolbarControl, HoverAndPressPickTheirPicturesAndHotTrackingTheCaptionColour) {
    constexpr COLORREF kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 255), kHot = RGB(255, 0, 255);
    auto x = Place(300, 30);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.SetImageList(Images({{"red", kRed}, {"green", kGreen}, {"blue", kBlue}}));
    t.SetHotTrackingColor(kHot);
    // The three pictures are red for normal, green when hovered and blue when pushed. A checked
    // button also shows blue. Hot tracking turns the hovered caption to the hot-tracking colour
    // and back to the foreground colour when hover ends.
    auto b = t.Buttons()->Add("", "", "Www", tbsyNormal, "red", "green", "blue");
    const int L = b->Left(), T = b->Top(), W = b->Width(), H = b->Height();
    auto shows = [&](COLORREF c) { return Count(t, L, T, W, H, c) > 0; };
    EXPECT_TRUE(shows(kRed));
    t.RefreshButton(1, false, true);
    EXPECT_TRUE(shows(kGreen));
    EXPECT_FALSE(shows(kRed));
    EXPECT_FALSE(shows(kHot));
    t.RefreshButton(1, true, true);
    EXPECT_TRUE(shows(kBlue));
    EXPECT_FALSE(shows(kGreen));
    b->SetValue(tbbvPressed);
    EXPECT_TRUE(shows(kBlue));
    b->SetValue(tbbvUnpressed);
    t.SetHotTracking(true);
    t.RefreshButton(1, false, true);
    EXPECT_TRUE(shows(kHot));
    EXPECT_FALSE(shows(kFore));
    t.RefreshButton(1, false, false);
    EXPECT_FALSE(shows(kHot));
    EXPECT_TRUE(shows(kFore));
}

// In design mode a flat button's frame is drawn at rest, highlight on top and shadow at the
// bottom, whereas in user mode it shows only when hot.
TEST_F(ToolbarControl, FlatButtonsShowTheirFrameInDesignMode) {
    auto x = Place(200, 26, false);
    rkxToolbar& t = Control(x);
    Paint(t);
    t.SetAppearance(ccaFlat);
    t.Buttons()->Add();
    EXPECT_EQ(Pixel(t, 6, 2), kHi);
    EXPECT_EQ(Pixel(t, 6, 23), kSh);
}

TEST_F(ToolbarControl, CustomiseButtonArrowSitsAtItsFoot) {
    auto x = Place(200, 26);
    rkxToolbar& t = Control(x);
    Paint(t);
    auto b = t.Buttons()->Add("", "", "", tbsyCustomise);
    ASSERT_EQ(Of(*b), (Rect{2, 2, 13, 22}));
    // x = Left + (13 - 5) / 2, y = Top + Height - 3 - 4.
    const int ax = 2 + 4, ay = 2 + 22 - 3 - 4;
    EXPECT_EQ(Count(t, ax, ay, 5, 1, kBlack), 5);
    EXPECT_EQ(Count(t, ax, ay + 1, 5, 1, kBlack), 3);
    EXPECT_EQ(Pixel(t, ax + 2, ay + 2), kBlack);
    // Nine black pixels in the whole button mean only the arrow's 5, 3 and 1 are black.
    EXPECT_EQ(Count(t, 2, 2, 13, 22, kBlack), 9);
}

TEST_F(ToolbarControl, VerticalCaptionsRunUpTheButton) {
    auto x = Place(30, 300);
    rkxToolbar& t = Control(x);
    Paint(t);
    auto b = t.Buttons()->Add("", "", "&Vertical");
    const int tw = t.Surface()->TextWidth("&Vertical");
    // A vertical caption's padded text width becomes the button's height.
    EXPECT_EQ(Of(*b), (Rect{2, 2, 26, tw + 8}));
    // The text lies inside the button, taller than wide, and nothing is written below it.
    int top = 1000, bottom = -1, left = 1000, right = -1;
    // Scans the whole image for foreground pixels. Their bounding box must be taller than wide and
    // lie at least 2 pixels inside the button.
    for (int py = 0; py < 300; ++py)
        for (int px = 0; px < 30; ++px)
            if (Pixel(t, px, py) == kFore) {
                top = std::min(top, py), bottom = std::max(bottom, py);
                left = std::min(left, px), right = std::max(right, px);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom - top, right - left);
    EXPECT_GE(top, b->Top() + 2);
    EXPECT_LT(bottom, b->Top() + b->Height() - 2);
    EXPECT_GE(left, b->Left() + 2);
    EXPECT_LT(right, b->Left() + b->Width() - 2);
}

TEST_F(ToolbarControl, ImageListIsSavedByNameAndFoundAgainWhenLoadedAfterTheToolbar) {
    auto x = Place(300, 26);
    rkxToolbar& t = Control(x);
    t.SetImageList(Images({{"red", kRed}}));
    t.Buttons()->Add("", "", "", tbsyNormal, "red");
    // The toolbar is record 0 and the image list record 1, so the image list loads after the
    // toolbar. The toolbar stores only the list's name. After a Refresh the reloaded toolbar must
    // hold the reloaded list itself and draw the image from it.
    FormData data = form->Save();
    ASSERT_EQ(data.controls.size(), 2u);
    EXPECT_EQ(CStr(data.controls[0].properties.ReadProperty("ImageList", "")), "ImageList1");
    auto loaded = Form::Load(data, true, Types());
    auto& u = dynamic_cast<rkxToolbar&>(*loaded->ControlList().front()->Object());
    u.Refresh();
    ASSERT_TRUE(u.ImageList());
    EXPECT_EQ(u.ImageList(), loaded->ControlList().back());
    auto b = u.Buttons()->Item(1);
    EXPECT_GT(Count(u, b->Left(), b->Top(), b->Width(), b->Height(), kRed), 0);
    loaded->Unload();
}

TEST_F(ToolbarControl, ValuesOfTheWrongKindInTheBagKeepTheirDefaults) {
    Types();
    FormData data;
    data.name = "frmMain";
    ControlRecord r;
    r.progId = "UxKit2.rkxToolbar";
    r.name = "Toolbar1";
    r.extender.width = 3000;
    r.extender.height = 400;
    PropertyBag& bag = r.properties;
    // Each wrong-kind value keeps its default. The style strings and out-of-range numbers give
    // Normal, the numeric key "3" is refused, a negative menu count gives no menu items, and a
    // huge margin leaves 1.
    bag.WriteProperty("ButtonCount", int16_t{3});
    bag.WriteProperty("Button1Style", "wide");
    bag.WriteProperty("Button1Caption", "One");
    bag.WriteProperty("Button2Style", int32_t{9});
    bag.WriteProperty("Button2Key", "3");
    bag.WriteProperty("Button2MenuCount", int16_t{-4});
    bag.WriteProperty("Button3Key", "one");
    // Written after button 3's key, yet button 1 keeps "ONE". Button 3's "one" is then a
    // duplicate, since keys compare without case, so button 3 gets no key.
    bag.WriteProperty("Button1Key", "ONE");
    bag.WriteProperty("Margin", 1e300);
    data.controls.push_back(r);
    auto loaded = Form::Load(data, true, Types());
    auto& t = dynamic_cast<rkxToolbar&>(*loaded->ControlList().front()->Object());
    ASSERT_EQ(t.Buttons()->Count(), 3);
    EXPECT_EQ(t.Buttons()->Item(1)->Style(), tbsyNormal);
    EXPECT_EQ(t.Buttons()->Item(1)->Caption(), "One");
    EXPECT_EQ(t.Buttons()->Item(1)->Key(), "ONE");
    EXPECT_EQ(t.Buttons()->Item(2)->Style(), tbsyNormal);
    EXPECT_EQ(t.Buttons()->Item(2)->Key(), "");
    EXPECT_EQ(t.Buttons()->Item(2)->ButtonMenus()->Count(), 0);
    // A key the toolbar already has is not taken twice.
    EXPECT_EQ(t.Buttons()->Item(3)->Key(), "");
    EXPECT_EQ(t.Margin(), 1);
    loaded->Unload();
}

TEST_F(ToolbarControl, AWrapHandlerMayUnloadTheForm) {
    auto x = Place(200, 26);
    auto buttons = Control(x).Buttons();
    // This handler is added alongside Place's counting handler, which still counts the Wrap.
    // Resetting the pointer afterwards keeps TearDown from unloading a form the handler has
    // already unloaded.
    x->Object()->Connect("Wrap",
                         [this](DispatchObject&, const EventInfo&, std::span<Variant>) { form->Unload(); });
    buttons->Add();
    EXPECT_EQ(wraps, 1);
    form.reset();
}
