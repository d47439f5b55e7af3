// The toolbars' keyboard hook: registration, Alt+key offers to the active form's toolbars, arrow keys
// to a toolbar with an open menu, and keys passed on otherwise.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "uxkit2/framework/modKeyboard.h"

using namespace plat;

namespace {

struct FakeToolbar : uxkit2::IKeyboardClient {
    HWND top = 0;
    bool takes = false;
    bool menuOpen = false;
    std::vector<int> offered, menuKeys;

    HWND TopParentWindow() override { return top; }
    bool OfferAccessKey(int vk) override {
        offered.push_back(vk);
        return takes;
    }
    bool HasMenuOpen() override { return menuOpen; }
    long ProcessMenuKeypress(int vk) override {
        menuKeys.push_back(vk);
        return 1;
    }
};

class KeyboardHookTest : public uxtest::WindowTest {
  protected:
    void TearDown() override {
        for (FakeToolbar* t : {&a, &b})
            uxkit2::RemoveKeyboardClient(t);
        EXPECT_FALSE(uxkit2::KeyboardHookInstalled());
    }
    void AltPress(int vk) {
        screen.KeyDown(VK_MENU);
        screen.KeyPress(vk);
        screen.KeyUp(VK_MENU);
    }
    size_t KeyDownsOf(int vk) const {
        size_t n = 0;
        for (const auto& s : seen)
            n += (s.msg == WM_KEYDOWN || s.msg == WM_SYSKEYDOWN) && s.wParam == WPARAM(vk);
        return n;
    }
    FakeToolbar a, b;
};

TEST_F(KeyboardHookTest, RegisteringTwiceKeepsOneEntryAndTheLastRemovalUnhooks) {
    uxkit2::AddKeyboardClient(&a);
    uxkit2::AddKeyboardClient(&a);
    uxkit2::AddKeyboardClient(&b);
    EXPECT_EQ(uxkit2::KeyboardClientCount(), 2);
    EXPECT_TRUE(uxkit2::KeyboardHookInstalled());
    uxkit2::RemoveKeyboardClient(&a);
    EXPECT_TRUE(uxkit2::KeyboardHookInstalled());
    uxkit2::RemoveKeyboardClient(&b);
    EXPECT_EQ(uxkit2::KeyboardClientCount(), 0);
    EXPECT_FALSE(uxkit2::KeyboardHookInstalled());
}

TEST_F(KeyboardHookTest, AltKeyGoesToTheFirstTakerOnTheActiveForm) {
    HWND form = Top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = Top(200, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(form);
    SetFocus(form);
    a.top = other; // on a form that is not active: never asked
    b.top = form;
    b.takes = true;
    uxkit2::AddKeyboardClient(&a);
    uxkit2::AddKeyboardClient(&b);

    AltPress('F');
    EXPECT_TRUE(a.offered.empty());
    // Alt itself goes down with the Alt bit set, so it is offered too (and not taken by a toolbar).
    EXPECT_EQ(b.offered, (std::vector<int>{VK_MENU, 'F'}));
    EXPECT_EQ(KeyDownsOf('F'), 0u); // swallowed

    b.takes = false; // offered, not taken: the form gets the key
    AltPress('X');
    EXPECT_EQ(b.offered.back(), 'X');
    EXPECT_EQ(KeyDownsOf('X'), 1u);

    // Without Alt, or with Ctrl or Shift held too, nothing is offered.
    const size_t offers = b.offered.size();
    screen.KeyPress('F');
    screen.KeyDown(VK_CONTROL);
    AltPress('F');
    screen.KeyUp(VK_CONTROL);
    screen.KeyDown(VK_SHIFT);
    AltPress('F');
    screen.KeyUp(VK_SHIFT);
    EXPECT_EQ(b.offered.size(), offers);
}

TEST_F(KeyboardHookTest, ArrowKeysGoToAToolbarWithAnOpenMenu) {
    HWND form = Top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(form);
    SetFocus(form);
    a.top = b.top = form;
    b.menuOpen = true;
    uxkit2::AddKeyboardClient(&a);
    uxkit2::AddKeyboardClient(&b);
    screen.KeyPress(VK_LEFT);
    screen.KeyPress(VK_UP);
    screen.KeyPress(VK_RIGHT);
    EXPECT_TRUE(a.menuKeys.empty());
    EXPECT_EQ(b.menuKeys, (std::vector<int>{VK_LEFT, VK_RIGHT}));
    EXPECT_EQ(KeyDownsOf(VK_LEFT), 0u);
    EXPECT_EQ(KeyDownsOf(VK_UP), 1u);
}

} // namespace
