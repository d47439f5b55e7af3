// A form shown modal keeps mouse input from the windows behind it until it closes.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "uxkit2/host/DialogForm.h"

using namespace plat;
using uxtest::WindowTest;

TEST_F(WindowTest, AModalDialogKeepsInputFromTheWindowsBehindIt) {
    HWND top = Top(0, 0, 300, 200);
    HWND child = Child(top, 10, 10, 100, 100);
    // This popup is made but never shown; the modal scope is expected to leave such windows
    // enabled.
    HWND hidden = Top(320, 0, 50, 50, WS_POPUP);
    host::DialogForm dialog("Modal", 3000, 1500, 0x8000000F, nullptr);
    host::DialogPart cancel;
    cancel.kind = host::DialogPart::CommandButton;
    cancel.caption = "Cancel";
    cancel.left = 1500;
    cancel.top = 600;
    cancel.width = 1125;
    cancel.height = 345;
    cancel.isCancel = true;
    // Because isCancel is set, Esc is routed to this button, and its click closes the dialog,
    // which ends ShowModal.
    cancel.onClick = [&](host::DialogPart&) { dialog.Close(); };
    dialog.Add(cancel);

    int step = 0;
    // Starts at 99 so that a step 1 that never ran cannot pass the later check for zero presses.
    size_t pressesWhileOpen = 99;
    // ShowModal keeps calling this while idle; each call advances step, and returning false after
    // the second action lets the loop wait for the close that Esc starts.
    screen.OnIdle([&] {
        switch (step++) {
        case 0:
            EXPECT_FALSE(IsWindowEnabled(top));
            EXPECT_TRUE(IsWindowEnabled(hidden)); // not shown: left alone
            seen.clear();
            // This click lands on the disabled window behind, so it must not deliver
            // WM_LBUTTONDOWN but produce the beep checked below.
            screen.Click(50, 50); // on the child of the window behind
            return true;
        case 1:
            pressesWhileOpen = Of(WM_LBUTTONDOWN).size();
            screen.KeyPress(VK_ESCAPE);
            return true;
        default:
            return false;
        }
    });
    dialog.ShowModal();
    // Removes the idle hook so it does not run again with references to this test's locals.
    screen.OnIdle(nullptr);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(pressesWhileOpen, 0u);
    ASSERT_FALSE(screen.Sounds().empty());
    EXPECT_TRUE(screen.Sounds().back().beep);

    // Once the dialog closes the window behind is enabled again, and the same click now reaches
    // the child.
    EXPECT_TRUE(IsWindowEnabled(top));
    seen.clear();
    screen.Click(50, 50);
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, child);
}
