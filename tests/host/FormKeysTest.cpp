// Keys the form routes itself: access keys (Alt and a character) to the control that declares them,
// Enter to the default control and Escape to the cancel control; focus notifications; the default and
// cancel roles with their ambient and their place in form files.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

using namespace plat::host;
using plat::HWND;
using plat::LPARAM;
using plat::UINT;
using plat::WPARAM;

namespace {

// Declares the access keys it is given, takes the focus on a press when asked to, and logs what the
// form tells it.
class KeyTaker : public UserControl {
  public:
    const ClassInfo& Class() const override {
        static const ClassInfo info = ClassBuilder<KeyTaker>("KeyTaker", "Test.KeyTaker").Creatable().Build();
        return info;
    }
    void Declare(const std::string& keys, bool focusable) {
        Surface()->SetAccessKeys(keys);
        Surface()->SetCanGetFocus(focusable);
    }
    void AccessKeyPress(int16_t key) override { Log("AccessKeyPress " + std::to_string(key)); }
    void GotFocus() override { Log("GotFocus"); }
    void LostFocus() override { Log("LostFocus"); }
    void AmbientChanged(const std::string& name) override {
        Log("AmbientChanged " + name + (Ambient().displayAsDefault ? " True" : " False"));
    }
    void HandleInput(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == plat::WM_CHAR) Log("Char " + std::to_string(wParam));
        if (msg == plat::WM_LBUTTONDOWN) Log("MouseDown");
    }

    std::vector<std::string>* log = nullptr;

  private:
    void Log(const std::string& what) {
        if (log) log->push_back(GetExtender()->Name() + " " + what);
    }
};

struct FormKeys : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& input = sys.service<plat::HeadlessBackend>();
    TypeLibrary lib;
    std::vector<std::string> log; // outlives the form, whose controls write to it
    std::shared_ptr<Form> form = Form::Create("frmKeys", true);

    FormKeys() {
        lib.Register(KeyTaker().Class());
        form->Show();
    }
    std::shared_ptr<KeyTaker> Add(const std::string& name, int leftPixels) {
        auto e = form->Add("Test.KeyTaker", name, -1, nullptr, &lib);
        e->Move(static_cast<float>(leftPixels * 15), Variant(150.0f), Variant(600.0f), Variant(300.0f));
        auto c = std::static_pointer_cast<KeyTaker>(e->Object());
        c->log = &log;
        return c;
    }
    HWND WindowOf(const std::shared_ptr<KeyTaker>& c) const { return c->Surface()->hWnd(); }
    void AltKey(int vk) {
        input.KeyDown(plat::VK_MENU);
        input.KeyPress(vk);
        input.KeyUp(plat::VK_MENU);
    }
};

TEST_F(FormKeys, AltAndAnAccessKeyReachTheFirstUsableControlThatDeclaresIt) {
    auto hidden = Add("Hidden", 0);
    auto plain = Add("Plain", 50);
    auto button = Add("Button", 100);
    auto later = Add("Later", 150);
    hidden->Declare("g", true);
    plain->Declare("", true);
    button->Declare("gS", true);
    later->Declare("G", true);
    form->Find("Hidden")->SetVisible(false);

    AltKey('G');
    AltKey('S');
    AltKey('Q'); // nobody's
    EXPECT_EQ(log, (std::vector<std::string>{"Button GotFocus", "Button AccessKeyPress 103",
                                             "Button AccessKeyPress 115"}));
    EXPECT_EQ(plat::GetFocus(), WindowOf(button));

    // A disabled control (which loses the focus) is passed over; one that cannot take the focus gets
    // the key without it.
    log.clear();
    plat::EnableWindow(WindowOf(button), plat::FALSE);
    later->Declare("G", false);
    AltKey('G');
    EXPECT_EQ(log, (std::vector<std::string>{"Button LostFocus", "Later AccessKeyPress 103"}));
}

TEST_F(FormKeys, PressesFocusOnlyControlsThatCanTakeTheFocus) {
    auto frame = Add("Frame", 0);
    auto button = Add("Button", 100);
    button->Declare("", true);
    auto click = [&](const std::shared_ptr<KeyTaker>& c) {
        plat::POINT p{5, 5};
        plat::ClientToScreen(WindowOf(c), &p);
        input.Click(p.x, p.y);
    };
    click(frame);
    click(button);
    click(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"Frame MouseDown", "Button GotFocus", "Button MouseDown",
                                             "Frame MouseDown"}));
    EXPECT_EQ(plat::GetFocus(), WindowOf(button));
}

TEST_F(FormKeys, EnterAndEscapeGoToTheDefaultAndCancelControlsInsteadOfTheFocusedOne) {
    auto ok = Add("OK", 0);
    auto cancel = Add("Cancel", 50);
    auto field = Add("Field", 100);
    field->Declare("", true);
    auto okExt = form->Find("OK");
    auto cancelExt = form->Find("Cancel");
    okExt->SetDefault(true);
    cancelExt->SetCancel(true);
    plat::SetFocus(WindowOf(field));
    log.clear();

    input.KeyPress(plat::VK_RETURN);
    input.KeyPress(plat::VK_ESCAPE);
    input.KeyPress('A');
    // The characters of Enter and Escape stay with their keys; the focus does not move.
    EXPECT_EQ(
        log, (std::vector<std::string>{"OK AccessKeyPress 13", "Cancel AccessKeyPress 27", "Field Char 97"}));
    EXPECT_EQ(plat::GetFocus(), WindowOf(field));

    // With nothing focused the keys come to the form itself and go the same way.
    plat::SetFocus(0);
    log.clear();
    input.KeyPress(plat::VK_RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"OK AccessKeyPress 13"}));

    // Without a default control Enter is the focused control's own key.
    log.clear();
    okExt->SetDefault(false);
    plat::SetFocus(WindowOf(field));
    input.KeyPress(plat::VK_RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"OK AmbientChanged DisplayAsDefault False", "Field GotFocus",
                                             "Field Char 13"}));
}

TEST_F(FormKeys, OneDefaultAndOneCancelControlPerForm) {
    auto a = Add("A", 0);
    auto b = Add("B", 50);
    auto aExt = form->Find("A"), bExt = form->Find("B");
    aExt->Put("Default", true);
    bExt->Put("Default", true);
    EXPECT_EQ(log, (std::vector<std::string>{"A AmbientChanged DisplayAsDefault True",
                                             "A AmbientChanged DisplayAsDefault False",
                                             "B AmbientChanged DisplayAsDefault True"}));
    EXPECT_FALSE(aExt->Default());
    EXPECT_TRUE(b->Ambient().displayAsDefault);
    EXPECT_FALSE(a->Ambient().displayAsDefault);
    aExt->SetCancel(true);
    bExt->SetCancel(true);
    EXPECT_FALSE(aExt->Cancel());
    EXPECT_TRUE(bExt->Cancel());

    // The roles travel with the form file; files of controls without a role do not mention them.
    uxtest::TempDir dir;
    form->SaveFile(dir.file("keys.uxf"));
    FormData data = LoadFormFile(dir.file("keys.uxf"), &lib);
    ASSERT_EQ(data.controls.size(), 2u);
    EXPECT_FALSE(data.controls[0].extender.isDefault);
    EXPECT_TRUE(data.controls[1].extender.isDefault);
    EXPECT_TRUE(data.controls[1].extender.isCancel);
    data.controls.erase(data.controls.begin() + 1);
    EXPECT_EQ(SerializeFormFile(data).find("Default"), std::string::npos);
    auto loaded = Form::LoadFile(dir.file("keys.uxf"), true, lib);
    EXPECT_TRUE(loaded->Find("B")->Default());
    EXPECT_TRUE(std::static_pointer_cast<KeyTaker>(loaded->Find("B")->Object())->Ambient().displayAsDefault);
    loaded->Unload();
}

} // namespace
