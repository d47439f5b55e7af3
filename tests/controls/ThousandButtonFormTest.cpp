// A form of a thousand push buttons read from a form file: every button is there, found by its name,
// at its stored place and size; changing one caption repaints that button and nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/WindowManager.h"

using namespace plat::host;

namespace {

constexpr int kButtons = 1000, kColumns = 25;
constexpr int kWidth = 60, kHeight = 20, kGap = 3; // pixels

plat::RECT StoredRect(int i) {
    const int x = kGap + (i % kColumns) * (kWidth + kGap), y = kGap + (i / kColumns) * (kHeight + kGap);
    return plat::RECT{x, y, x + kWidth, y + kHeight};
}

std::string ButtonName(int i) {
    return "cmdKey" + std::to_string(i);
}

// The form file's text: buttons named cmdKey0.., captioned with their number, in rows of kColumns.
std::string ButtonFormText() {
    FormData data;
    data.name = "frmKeys";
    data.properties.WriteProperty("Width", double((kColumns * (kWidth + kGap) + 20) * kTwipsPerPixel));
    data.properties.WriteProperty("Height",
                                  double((kButtons / kColumns * (kHeight + kGap) + 40) * kTwipsPerPixel));
    for (int i = 0; i < kButtons; ++i) {
        ControlRecord r;
        r.progId = "UxKit2.rkxButton";
        r.name = ButtonName(i);
        const plat::RECT at = StoredRect(i);
        r.extender.left = float(at.left * kTwipsPerPixel);
        r.extender.top = float(at.top * kTwipsPerPixel);
        r.extender.width = float(kWidth * kTwipsPerPixel);
        r.extender.height = float(kHeight * kTwipsPerPixel);
        r.properties.WriteProperty("Caption", std::to_string(i));
        data.controls.push_back(std::move(r));
    }
    return SerializeFormFile(data);
}

struct ThousandButtonForm : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form;

    void SetUp() override {
        form =
            Form::Load(ParseFormFile(ButtonFormText(), "keys.uxf", &uxkit2::Types()), true, uxkit2::Types());
        form->Show();
        screen.Pump();
    }
    void TearDown() override { form->Unload(); }

    static plat::HWND WindowOf(const std::shared_ptr<Extender>& x) {
        return static_cast<plat::HWND>(dynamic_cast<uxkit2::rkxButton&>(*x->Object()).hWnd());
    }
    // A window's place in its parent's client area.
    static plat::RECT PlaceOf(plat::HWND hwnd) {
        plat::RECT r;
        plat::GetWindowRect(hwnd, &r);
        plat::POINT corner{r.left, r.top};
        plat::ScreenToClient(plat::GetParent(hwnd), &corner);
        return plat::RECT{corner.x, corner.y, corner.x + r.width(), corner.y + r.height()};
    }
};

TEST_F(ThousandButtonForm, EveryButtonIsLoadedFoundByNameAndAtItsStoredRectangle) {
    ASSERT_EQ(form->ControlList().size(), size_t(kButtons));
    EXPECT_EQ(form->Controls()->Count(), kButtons);
    for (int i = 0; i < kButtons; ++i) {
        SCOPED_TRACE(ButtonName(i));
        auto x = form->Find(ButtonName(i));
        ASSERT_TRUE(x);
        EXPECT_EQ(x, form->ControlList()[i]);
        EXPECT_EQ(dynamic_cast<uxkit2::rkxButton&>(*x->Object()).Caption(), std::to_string(i));
        EXPECT_EQ(plat::GetParent(WindowOf(x)), form->hWnd());
        EXPECT_EQ(PlaceOf(WindowOf(x)), StoredRect(i));
        EXPECT_TRUE(plat::IsWindowVisible(WindowOf(x)));
    }
    // Names are found without regard to case, and only with the index they have.
    EXPECT_EQ(form->Find("CMDKEY999"), form->ControlList().back());
    EXPECT_FALSE(form->Find("cmdKey999", 0));
    EXPECT_FALSE(form->Find("cmdKey1000"));
}

TEST_F(ThousandButtonForm, ACaptionChangeRepaintsThatButtonAndNothingElse) {
    const auto before = screen.WindowShot(form->hWnd());
    auto x = form->Find(ButtonName(537));
    auto& button = dynamic_cast<uxkit2::rkxButton&>(*x->Object());
    button.SetCaption("W");
    // Nothing is left waiting to be painted: not the form, not another button.
    EXPECT_FALSE(plat::GetUpdateRect(form->hWnd(), nullptr, plat::FALSE));
    for (const auto& other : form->ControlList())
        ASSERT_FALSE(plat::GetUpdateRect(WindowOf(other), nullptr, plat::FALSE)) << other->Name();
    screen.Pump();
    const auto after = screen.WindowShot(form->hWnd());
    ASSERT_TRUE(before && after);
    // Every pixel that changed is inside the button, and the button did change.
    plat::RECT client;
    plat::GetWindowRect(form->hWnd(), &client);
    plat::POINT origin{0, 0};
    plat::ClientToScreen(form->hWnd(), &origin);
    plat::RECT inside = PlaceOf(WindowOf(x));
    plat::OffsetRect(&inside, origin.x - client.left, origin.y - client.top);
    int changed = 0, outside = 0;
    for (int y = 0; y < after->height; ++y)
        for (int px = 0; px < after->width; ++px)
            if (before->row(y)[px] != after->row(y)[px]) {
                ++changed;
                if (!plat::PtInRect(&inside, plat::POINT{px, y})) ++outside;
            }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(ThousandButtonForm, TheScreenShowsACaptionChangeByComposingThatButtonAlone) {
    auto& wm = plat::user::wm();
    wm.screenImage(); // everything composed: nothing is left to compose
    ASSERT_TRUE(wm.screenDirty().empty());
    auto x = form->Find(ButtonName(537));
    dynamic_cast<uxkit2::rkxButton&>(*x->Object()).SetCaption("W");
    // The button drew into its own image: its rectangle on the screen, and only that, is to be composed.
    plat::RECT button;
    plat::GetWindowRect(WindowOf(x), &button);
    const auto& dirty = wm.screenDirty();
    ASSERT_FALSE(dirty.all);
    ASSERT_FALSE(dirty.rects.empty());
    plat::RECT covered = dirty.rects.front();
    for (const plat::RECT& r : dirty.rects)
        covered = plat::RECT{std::min(covered.left, r.left), std::min(covered.top, r.top),
                             std::max(covered.right, r.right), std::max(covered.bottom, r.bottom)};
    EXPECT_EQ(covered, button);
    // Composing that part alone shows what the button now holds.
    const auto shot = screen.WindowShot(WindowOf(x));
    ASSERT_TRUE(shot);
    const plat::gdi::Bitmap& shown = wm.screenImage();
    int differing = 0;
    for (int y = 0; y < shot->height; ++y)
        for (int px = 0; px < shot->width; ++px)
            differing +=
                (shown.row(button.top + y)[button.left + px] & 0xFFFFFF) != (shot->row(y)[px] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
}

} // namespace
