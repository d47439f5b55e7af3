// The standard "Edit" class: selection messages, typing with its styles, and the selection's look.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "uxkit2/gdi/Gdi.h"

using namespace plat;

namespace {

// Each call to Edit builds a new 300 x 200 top-level form and puts a focused Edit child with
// control identifier 7 in it. The form is kept in form so that a test can destroy it before it
// builds the next one, and so that the focus can be moved away from the edit.
class EditTest : public uxtest::WindowTest {
  protected:
    HWND Edit(DWORD style = 0, const char* text = "") {
        form = Top(0, 0, 300, 200);
        HWND e = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 40, form,
                                static_cast<HMENU>(7), 0, nullptr);
        // Keys typed through screen go to the focused edit, and the third test needs the focus for
        // the selection to be drawn in the highlight colours.
        SetFocus(e);
        return e;
    }
    static std::pair<DWORD, DWORD> Sel(HWND e) {
        // The starting value 99 is one no selection here can have, so a call that filled neither
        // value shows up as {99, 99}.
        DWORD start = 99, end = 99;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    HWND form = 0;
};

TEST_F(EditTest, SelectionIsSetAndReadInCharacters) {
    // "Grüße" is five characters but seven bytes in UTF-8, because ü and ß take two bytes each. An
    // end of 5 therefore shows that positions count characters.
    HWND e = Edit(0, "Grüße");
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 0}));
    SendMessage(e, EM_SETSEL, 0, -1); // everything
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 5}));
    // With null pointers, EM_GETSEL packs the start into the low word of its result and the end
    // into the high word.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(0, 5));
    SendMessage(e, EM_SETSEL, 4, 1); // given backwards
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{1, 4}));
    SendMessage(e, EM_SETSEL, 2, 40); // past the end
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{2, 5}));
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0); // no selection: the caret stays at its end
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{5, 5}));
    SetWindowText(e, "new");
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(EditTest, TypingReplacesTheSelectionAsTheStylesAllow) {
    struct Case {
        const char* name;
        DWORD style;
        const char* typed;
        const char* text;
    };
    // Every case types into "xyz" with "yz" selected. In the digits-only case the refused 'a'
    // leaves "yz" selected, so '1' replaces it and gives "x12". In the plain case the return key
    // is dropped, and in the multi-line case it becomes "\r\n".
    const Case cases[] = {
        {"plain", 0, "a1\rb", "xa1b"},
        {"digits only", ES_NUMBER, "a1\rb2", "x12"},
        {"read-only", ES_READONLY, "abc", "xyz"},
        {"multi-line", ES_MULTILINE, "a\rb", "xa\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND e = Edit(c.style, "xyz");
        SendMessage(e, EM_SETSEL, 1, 3); // "yz" goes with the first key
        screen.Type(c.typed);
        EXPECT_EQ(GetWindowTextOf(e), c.text);
        // Destroying the form ends each round, so the next Edit call starts with a new parent and
        // a single focused edit.
        DestroyWindow(form);
    }
    HWND e = Edit(0, "abcd");
    // The caret goes between "ab" and "cd". Backspace removes 'b' and Delete removes 'c', which
    // leaves "ad" with the caret at 1.
    SendMessage(e, EM_SETSEL, 2, 2);
    seen.clear();
    screen.KeyPress(VK_BACK);
    screen.KeyPress(VK_DELETE);
    EXPECT_EQ(GetWindowTextOf(e), "ad");
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{1, 1}));
    // The parent hears of every change.
    const auto changes = Of(WM_COMMAND);
    // Each of the two keys sends one EN_CHANGE. Its wParam carries identifier 7 in the low word
    // and the code in the high word.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].wParam, MAKEWPARAM(7, EN_CHANGE));
    EXPECT_EQ(static_cast<HWND>(changes[0].lParam), e);
}

TEST_F(EditTest, TheSelectionShowsInTheHighlightColoursWhileFocused) {
    // Wide letters make the selected text a broad band, well over the 10 highlighted pixels the
    // check asks for.
    HWND e = Edit(0, "MMMM");
    SendMessage(e, EM_SETSEL, 0, -1);
    UpdateWindow(e);
    auto shot = screen.WindowShot(e);
    ASSERT_TRUE(shot);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    int band = 0;
    for (int x = 0; x < shot->width; ++x)
        band += shot->colourAt(x, 3) == highlight;
    EXPECT_GT(band, 10);
    // The point (190, 30) lies past the text, so it shows the background colour.
    EXPECT_EQ(shot->colourAt(190, 30), window);
    SetFocus(form); // without the focus the selection does not show
    UpdateWindow(e);
    shot = screen.WindowShot(e);
    for (int x = 0; x < shot->width; ++x)
        EXPECT_NE(shot->colourAt(x, 3), highlight) << x;
}

} // namespace
