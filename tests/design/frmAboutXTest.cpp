// The about box: its texts, the link substitutions, the shell's failure message, its layout on screen,
// the hand pointer over the links, and Enter and Esc closing it.
#include <gtest/gtest.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/design/frmAboutX.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/services/Shell.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using plat::host::DialogPart;

namespace {

struct AboutBoxTest : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::vector<std::string> opened;
    intptr_t answer = 42;
    AboutBoxTest() {
        plat::host::ClearMessageBoxLog();
        plat::SetShellOpener([this](const std::string& file) {
            opened.push_back(file);
            return answer;
        });
    }
    ~AboutBoxTest() override { plat::SetShellOpener({}); }
};

TEST(AboutBoxText, LinkSubstitutesEveryPlaceholderThenSpaces) {
    struct Case {
        const char* target;
        const char* app;
        const char* want;
    } cases[] = {
        {"mailto:a@b.c?subject=%APP%", "Ux Kit 2.0.7", "mailto:a@b.c?subject=Ux%20Kit%202.0.7"},
        {"%APP%/%APP% x", "A B", "A%20B/A%20B%20x"},
        {"%app% %APP", "T", "%app%%20%APP"}, // exact case only
        {"%AP%APP%P%", "x", "%APxP%"},
        {"", "T", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmAboutX::LinkAddress(c.target, c.app), c.want) << c.target;
}

TEST(AboutBoxText, CopyTextPutsCommentsFirstWhenThereAreAny) {
    EXPECT_EQ(frmAboutX::CopyText("", "(C) me", "TM"), "(C) me\r\rTM");
    EXPECT_EQ(frmAboutX::CopyText("Note", "(C) me", "TM"), "Note\r\r(C) me\r\rTM");
    EXPECT_EQ(frmAboutX::AppText(), std::string(kLibraryTitle) + " 2.0.0");
}

TEST_F(AboutBoxTest, LoadFillsTheLabelsAndTheLinkTargets) {
    frmAboutX box;
    auto& d = box.Dialog();
    EXPECT_EQ(d.Find("lblApp")->caption, frmAboutX::AppText());
    EXPECT_EQ(d.Find("lblCopy")->caption.rfind(kVersionComments, 0), 0u);
    EXPECT_EQ(d.Find("lblWeb", 0)->tag, kMakerWebAddress);
    EXPECT_EQ(d.Find("lblWeb", 1)->tag, "mailto:" + SupportEmail() + "?subject=%APP%");
    EXPECT_EQ(d.Find("lblWeb", 1)->caption, SupportEmail());
    // The wrapping label keeps its width and grows to its three paragraphs.
    EXPECT_EQ(d.Find("lblCopy")->width, 4155);
    EXPECT_GT(d.Find("lblCopy")->height, 4 * 150);
}

TEST_F(AboutBoxTest, LinksOpenTheSubstitutedTargetAndFailureShowsTheResult) {
    frmAboutX box;
    box.LinkClick(1);
    box.LinkClick(0);
    ASSERT_EQ(opened.size(), 2u);
    std::string app = frmAboutX::LinkAddress(frmAboutX::AppText(), "");
    EXPECT_EQ(opened[0], "mailto:" + SupportEmail() + "?subject=" + app);
    EXPECT_EQ(opened[0].find(' '), std::string::npos);
    EXPECT_EQ(opened[1], kMakerWebAddress);
    EXPECT_TRUE(plat::host::MessageBoxLog().empty());

    answer = 31;
    box.LinkClick(0);
    ASSERT_EQ(plat::host::MessageBoxLog().size(), 1u);
    const auto& m = plat::host::MessageBoxLog()[0];
    EXPECT_EQ(m.prompt, "Unable to run web document (31)");
    EXPECT_EQ(m.title, "Web Access");
    EXPECT_EQ(m.buttons, plat::host::vbCritical | plat::host::vbOKOnly);
}

TEST(ShellOpen, RefusesOtherVerbsAndOptionLikeTargets) {
    EXPECT_EQ(plat::ShellExecute(0, "print", "https://x/", "", "", 5), plat::SE_ERR_NOASSOC);
    EXPECT_EQ(plat::OpenWithDesktop("--version"), plat::SE_ERR_FNF);
    EXPECT_EQ(plat::OpenWithDesktop(""), plat::SE_ERR_FNF);
}

TEST_F(AboutBoxTest, EnterAndEscBothClose) {
    for (int key : {plat::VK_RETURN, plat::VK_ESCAPE}) {
        frmAboutX box;
        ASSERT_TRUE(box.Dialog().Create());
        plat::PostMessage(box.Dialog().hWnd(), plat::WM_KEYDOWN, key, 0);
        box.Show();
        EXPECT_FALSE(box.Dialog().IsOpen()) << key;
    }
    frmAboutX idle; // with no key the loop ends for want of input, the dialog still open
    ASSERT_TRUE(idle.Dialog().Create());
    plat::PostMessage(idle.Dialog().hWnd(), plat::WM_KEYDOWN, 'A', 0);
    idle.Show();
    EXPECT_TRUE(idle.Dialog().IsOpen());
}

// The OK button lies wholly inside the client area, shows its whole frame on screen, and a click on
// its centre, as a user would make it, closes the box.
TEST_F(AboutBoxTest, TheWholeOkButtonShowsAndAClickOnItsCentreCloses) {
    frmAboutX box;
    auto& d = box.Dialog();
    ASSERT_TRUE(d.Create());
    plat::RECT client;
    plat::GetClientRect(d.hWnd(), &client);
    const plat::RECT ok = plat::host::DialogForm::PixelRect(*d.Find("cmdOK"));
    EXPECT_GE(ok.left, client.left);
    EXPECT_GE(ok.top, client.top);
    EXPECT_LE(ok.right, client.right);
    EXPECT_LE(ok.bottom, client.bottom);

    plat::POINT centre{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    plat::POINT bottom{centre.x, ok.bottom - 1};
    plat::ClientToScreen(d.hWnd(), &centre);
    plat::ClientToScreen(d.hWnd(), &bottom);
    bool clicked = false;
    plat::COLORREF edge = plat::CLR_INVALID;
    screen.OnIdle([&] {
        if (clicked) return false;
        edge = screen.ScreenPixel(bottom.x, bottom.y); // the default button's dark frame
        screen.Click(centre.x, centre.y);
        clicked = true;
        return true;
    });
    box.Show();
    screen.OnIdle(nullptr);
    EXPECT_EQ(edge, plat::RGB(0, 0, 0));
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(AboutBoxTest, LayoutOnScreenAndHandPointerOverLinks) {
    frmAboutX box;
    auto& d = box.Dialog();
    ASSERT_TRUE(d.Create());
    plat::ShowWindow(d.hWnd(), plat::SW_SHOW);
    plat::UpdateWindow(d.hWnd());
    // The layout's 350 x 250 pixels are the client area; the frame and caption come around it.
    plat::RECT inner, outer;
    plat::GetClientRect(d.hWnd(), &inner);
    plat::GetWindowRect(d.hWnd(), &outer);
    EXPECT_EQ(inner.width(), 350);
    EXPECT_EQ(inner.height(), 250);
    EXPECT_EQ(outer.width(), 356);
    EXPECT_EQ(outer.height(), 275);
    auto px = [&](int x, int y) {
        plat::POINT p{x, y};
        plat::ClientToScreen(d.hWnd(), &p);
        return screen.ScreenPixel(p.x, p.y);
    };
    const plat::COLORREF face = plat::GetSysColor(plat::COLOR_BTNFACE);
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    const plat::COLORREF window = plat::GetSysColor(plat::COLOR_WINDOW);
    EXPECT_EQ(px(3, 100), face);     // the left band
    EXPECT_EQ(px(54, 100), shadow);  // its edge at 810 twips
    EXPECT_EQ(px(56, 100), window);  // the window colour beside it
    EXPECT_EQ(px(200, 213), shadow); // the bottom band's top edge at 3195 twips
    EXPECT_EQ(px(200, 214), plat::GetSysColor(plat::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(px(200, 216), face);
    EXPECT_EQ(px(54, 216), face);    // the band covers the vertical line below it
    EXPECT_EQ(px(10, 9), 0x783C00u); // the logo's corner at (150, 135) twips

    // Some of the link text is blue.
    plat::RECT link = plat::host::DialogForm::PixelRect(*d.Find("lblWeb", 0));
    int blue = 0;
    for (int y = link.top; y < link.bottom; ++y)
        for (int x = link.left; x < link.right; ++x)
            blue += px(x, y) == 0xFF0000u;
    EXPECT_GT(blue, 10);

    plat::POINT over{link.left + 3, link.top + 3};
    plat::ClientToScreen(d.hWnd(), &over);
    plat::SetCursorPos(over.x, over.y);
    plat::DoEvents();
    plat::HCURSOR hand = plat::GetCursor();
    EXPECT_EQ(plat::StandardCursorId(hand), 0u);
    plat::ICONINFO info;
    ASSERT_TRUE(plat::GetIconInfo(hand, &info));
    EXPECT_EQ(info.xHotspot, 12u);
    EXPECT_EQ(info.yHotspot, 5u);
    plat::DeleteObject(info.hbmMask);
    if (info.hbmColor) plat::DeleteObject(info.hbmColor);

    // Resting on the link shows its tip in the host's tip window.
    screen.AdvanceClock(600);
    plat::HWND tip = plat::FindWindowEx(0, 0, "UxKit2HostTip", nullptr);
    ASSERT_NE(tip, 0u);
    EXPECT_TRUE(plat::IsWindowVisible(tip));
    plat::RECT tipRect;
    plat::GetWindowRect(tip, &tipRect);
    EXPECT_EQ(tipRect.top, over.y + 20);
    EXPECT_FALSE(d.Find("lblWeb", 0)->toolTipText.empty());

    // A click on the link opens it; the dialog stays.
    plat::POINT client{link.left + 3, link.top + 3};
    plat::SendMessage(d.hWnd(), plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(client.x, client.y));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(d.IsOpen());
}

} // namespace
