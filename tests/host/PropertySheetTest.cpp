// The property sheet as a page sees it (the notifications in their order, the selection, the changed
// flag, errors while applying) and as a user sees it (tabs, the Apply button offered only while a page
// is changed, OK, Cancel and Esc), and nothing left behind once it closes.
#include <gtest/gtest.h>

#include <sstream>

#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/host/PropertySheet.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

using namespace plat::host;

namespace {

// A control with one property; a caption of "!" is refused, as a setter refuses a bad value.
class Labelled : public DispatchObject {
  public:
    // The class info is built once in a function-local static; it lists two page progids, and only
    // the first is later registered, which the last test relies on.
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<Labelled>("rkxLabelled", "UxKit2Test.rkxLabelled")
                .Property("Caption", DISPID_CAPTION, &Labelled::Caption, &Labelled::SetCaption)
                .PropertyPages({"UxKit2Test.ppgLabelled", "StandardFont"})
                .Build();
        return info;
    }
    std::string Caption() const { return caption_; }
    void SetCaption(std::string c) {
        // The error's source text becomes the title of the message box shown when applying fails.
        if (c == "!") throw Error(errInvalidPropertyValue, "UxKit2.rkxLabelled:Caption (Let)");
        caption_ = std::move(c);
    }

  private:
    std::string caption_ = "one";
};

// A page with one field: the caption of the first selected control, written to all of them. It logs
// every notification it hears, and paints its field's text so the page window shows something.
class CaptionPage : public PropertyPage {
  public:
    // The page size is given in twips; at 15 twips per pixel 4500 by 1500 becomes the 300 by 100
    // window the tab test measures.
    explicit CaptionPage(std::string caption = "General") : PropertyPage(std::move(caption), 4500, 1500) {}
    const ClassInfo& Class() const override {
        static const ClassInfo info =
            ClassBuilder<CaptionPage>("ppgLabelled", "UxKit2Test.ppgLabelled").Creatable().Build();
        return info;
    }
    // With both controls selected this logs "init(2) ".
    void Initialize() override { log += "init(" + std::to_string(SelectedCount()) + ") "; }
    void SelectionChanged() override {
        log += "selection ";
        // Only control 0 is read, so with a and b selected the field shows "one";
        // SetChanged(false) makes a new selection withdraw Apply.
        field = CStr(SelectedControl(0)->Get("Caption"));
        SetChanged(false);
        // Surface may be null, and then painting is skipped.
        if (ControlSurface* s = Surface()) {
            s->Cls();
            s->Print(field);
        }
    }
    void ApplyChanges() override {
        log += "apply ";
        // An Error thrown by SetCaption leaves this loop and reaches the sheet, which is how a
        // refused value becomes a message box.
        for (int32_t i = 0; i < SelectedCount(); ++i)
            SelectedControl(i)->Put("Caption", Variant(field));
    }
    void EditProperty(const std::string& name) override { log += "edit(" + name + ") "; }
    void Terminate() override { log += "end "; }
    void HandleInput(plat::UINT msg, plat::WPARAM, plat::LPARAM) override {
        if (msg == plat::WM_LBUTTONDOWN) log += "press ";
    }
    // Stands in for the user typing into the field: it sets the text and marks the page changed,
    // which enables Apply.
    void Edit(std::string text) {
        field = std::move(text);
        SetChanged(true);
    }

    std::string field;
    std::string log;
};

// Registering in a static initializer puts both classes in the TypeLibrary before any test; the
// temporaries exist only to reach Class().
const bool kRegistered = [] {
    TypeLibrary::Instance().Register(Labelled().Class());
    TypeLibrary::Instance().Register(CaptionPage().Class());
    return true;
}();

struct PropertySheetTest : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Labelled> a = std::make_shared<Labelled>(), b = std::make_shared<Labelled>();
    std::shared_ptr<CaptionPage> general = std::make_shared<CaptionPage>();
    std::shared_ptr<CaptionPage> second = std::make_shared<CaptionPage>("Second");

    PropertySheetTest() {
        // The message box log is shared, so it is cleared to let each test count only its own
        // boxes.
        ClearMessageBoxLog();
        // A second caption different from the first shows which control a page read.
        b->SetCaption("two");
    }
    std::unique_ptr<PropertySheet> Make() {
        auto sheet = std::make_unique<PropertySheet>("Labelled Properties", std::vector<ObjectRef>{a, b});
        sheet->AddPage(general);
        sheet->AddPage(second);
        // Create returns false when there are no pages; here two pages are added first, so it must
        // succeed.
        EXPECT_TRUE(sheet->Create());
        plat::ShowWindow(sheet->hWnd(), plat::SW_SHOW);
        plat::UpdateWindow(sheet->hWnd());
        return sheet;
    }
    plat::POINT OnScreen(const PropertySheet& sheet, const plat::RECT& r) {
        // Takes the centre of a rectangle given in the sheet's client coordinates and turns it
        // into a screen point for Click.
        plat::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        plat::ClientToScreen(sheet.hWnd(), &p);
        return p;
    }
    // Pixels of the button's face in the button-text colour (its caption drawn enabled).
    int DarkCaptionPixels(const PropertySheet& sheet, PropertySheet::Button button) {
        plat::RECT r = sheet.ButtonRect(button);
        plat::POINT origin{0, 0};
        plat::ClientToScreen(sheet.hWnd(), &origin);
        auto shot = screen.Screenshot();
        int n = 0;
        // The 3-pixel inset skips the border and edges; kPixelMask is applied before comparing so
        // extra bits in the pixel do not hide a match.
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                n += (shot->row(origin.y + y)[origin.x + x] & plat::gdi::kPixelMask) ==
                     plat::GetSysColor(plat::COLOR_BTNTEXT);
        return n;
    }
};

TEST_F(PropertySheetTest, PagesHearTheirNotificationsInOrderAndApplyWritesEverySelectedControl) {
    ASSERT_TRUE(kRegistered);
    auto sheet = Make();
    EXPECT_EQ(general->log, "init(2) selection ");
    EXPECT_EQ(general->field, "one"); // from control number 0
    EXPECT_FALSE(sheet->CanApply());

    general->Edit("three");
    EXPECT_TRUE(sheet->CanApply());
    // Editing a property activates page 1 and forwards the name to that page only.
    sheet->EditProperty(1, "Caption");
    EXPECT_EQ(sheet->ActivePage(), 1u);
    EXPECT_EQ(second->log, "init(2) selection edit(Caption) ");

    // A new selection notifies every page again, so the general page rereads and shows b's caption
    // "two".
    sheet->SetSelection({b});
    EXPECT_EQ(general->field, "two");
    EXPECT_FALSE(sheet->CanApply());
    general->Edit("four");
    // OK applies only pages marked changed, then terminates every page and closes; second was
    // never changed, so it logs no apply.
    sheet->Press(PropertySheet::OK);
    EXPECT_FALSE(sheet->IsOpen());
    EXPECT_EQ(general->log, "init(2) selection selection apply end ");
    EXPECT_EQ(second->log, "init(2) selection edit(Caption) selection end "); // unchanged: not applied
    // a is no longer selected, so the applied caption reaches b alone.
    EXPECT_EQ(a->Caption(), "one");
    EXPECT_EQ(b->Caption(), "four");
    EXPECT_FALSE(general->Changed());
}

TEST_F(PropertySheetTest, AnErrorWhileApplyingReachesTheDesignerAndTheChangeIsKept) {
    auto sheet = Make();
    sheet->Activate(1);
    general->Edit("!");
    // The apply fails on the general page, so the sheet stays open, switches back from page 1 to
    // it and keeps it marked changed.
    sheet->Press(PropertySheet::OK);
    EXPECT_TRUE(sheet->IsOpen());
    EXPECT_EQ(sheet->ActivePage(), 0u); // the page that failed is shown
    EXPECT_TRUE(general->Changed());
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0].prompt, "Invalid property value");
    EXPECT_EQ(MessageBoxLog()[0].title, "UxKit2.rkxLabelled:Caption (Let)");
    EXPECT_EQ(MessageBoxLog()[0].buttons, vbCritical);

    general->Edit("five");
    // Apply writes to every selected control but leaves the sheet open and clears the changed
    // state.
    sheet->Press(PropertySheet::Apply);
    EXPECT_EQ(a->Caption(), "five");
    EXPECT_FALSE(sheet->CanApply());
    sheet->Press(PropertySheet::Cancel);
    EXPECT_FALSE(sheet->IsOpen());
}

TEST_F(PropertySheetTest, TabsButtonsAndKeysWorkWithTheMouseAndKeyboard) {
    auto sheet = Make();
    plat::HWND page0 = static_cast<plat::HWND>(general->hWnd()),
               page1 = static_cast<plat::HWND>(second->hWnd());
    EXPECT_TRUE(plat::IsWindowVisible(page0));
    EXPECT_FALSE(plat::IsWindowVisible(page1));
    plat::RECT area = sheet->PageRect();
    plat::RECT placed;
    plat::GetWindowRect(page0, &placed);
    // 4500 twips is 300 pixels, matching the page area, so the page fills it exactly.
    EXPECT_EQ(placed.width(), 300); // 4500 twips
    EXPECT_EQ(placed.height(), 100);
    EXPECT_EQ(area.width(), 300);

    plat::POINT tab = OnScreen(*sheet, sheet->TabRect(1));
    screen.Click(tab.x, tab.y);
    EXPECT_EQ(sheet->ActivePage(), 1u);
    EXPECT_FALSE(plat::IsWindowVisible(page0));
    EXPECT_TRUE(plat::IsWindowVisible(page1));

    // Apply is greyed until a page changes; a click on it then does nothing.
    EXPECT_EQ(DarkCaptionPixels(*sheet, PropertySheet::Apply), 0);
    // Cancel is always enabled, so its caption shows more than a few dark pixels, which the
    // threshold of 10 tests.
    EXPECT_GT(DarkCaptionPixels(*sheet, PropertySheet::Cancel), 10);
    plat::POINT apply = OnScreen(*sheet, sheet->ButtonRect(PropertySheet::Apply));
    screen.Click(apply.x, apply.y);
    EXPECT_EQ(general->log, "init(2) selection ");

    second->Edit("six");
    // Lets the sheet repaint the now enabled Apply button before the next screenshot.
    plat::DoEvents();
    EXPECT_GT(DarkCaptionPixels(*sheet, PropertySheet::Apply), 10);
    screen.Click(apply.x, apply.y);
    EXPECT_EQ(a->Caption(), "six");
    EXPECT_EQ(second->log, "init(2) selection apply ");

    plat::POINT inside = OnScreen(*sheet, area);
    // A click inside the page area goes to the active page's HandleInput and is logged as "press".
    screen.Click(inside.x, inside.y);
    EXPECT_EQ(second->log, "init(2) selection apply press ");

    // Esc closes without applying what changed since.
    second->Edit("seven");
    screen.KeyPress(plat::VK_ESCAPE);
    EXPECT_FALSE(sheet->IsOpen());
    EXPECT_EQ(a->Caption(), "six");
}

TEST_F(PropertySheetTest, ShowModalIsDrivenByTheUserAndLeavesNothingBehind) {
    // Counts live objects before the sheet exists so its destruction at the end of the scope can
    // be checked to release them all.
    const size_t before = uxtest::LiveObjects();
    {
        PropertySheet sheet("Labelled Properties", {a});
        sheet.AddPage(general);
        int step = 0;
        screen.OnIdle([&] {
            if (step++ == 0) {
                general->Edit("eight");
                // Return presses OK, which applies "eight" and closes; the second idle call then
                // returns false.
                screen.KeyPress(plat::VK_RETURN); // OK
                return true;
            }
            return false;
        });
        sheet.ShowModal();
        screen.OnIdle(nullptr);
        EXPECT_FALSE(sheet.IsOpen());
        EXPECT_EQ(a->Caption(), "eight");
    }
    EXPECT_EQ(uxtest::LiveObjects(), before);
    // Destroying the sheet detaches the page: no site and no window handle remain.
    EXPECT_EQ(general->Site(), nullptr);
    EXPECT_EQ(general->hWnd(), 0);
}

TEST_F(PropertySheetTest, PagesAreMadeFromTheClassListAndTheTypeLibraryShowsThem) {
    std::vector<std::string> missing;
    // Pages are made only for progids the TypeLibrary knows; the others are collected in missing,
    // so StandardFont ends up there.
    auto pages = PropertySheet::PagesFor(*a, TypeLibrary::Instance(), &missing);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->Caption(), "General");
    EXPECT_EQ(missing, std::vector<std::string>{"StandardFont"});

    PropertySheet empty("Nothing", {a});
    // A sheet without pages refuses to be created.
    EXPECT_FALSE(empty.Create());

    std::ostringstream text;
    PrintTypeLibrary(TypeLibrary::Instance(), text);
    // rkxLabelled was built without Creatable, so the listing marks it noncreatable and lists both
    // page names, the unregistered one too.
    EXPECT_NE(text.str().find("class rkxLabelled progid \"UxKit2Test.rkxLabelled\" noncreatable\n"
                              "  pages UxKit2Test.ppgLabelled StandardFont\n"),
              std::string::npos);
}

} // namespace
