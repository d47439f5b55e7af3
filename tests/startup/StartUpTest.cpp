// The joining of the layers when a system starts: the window manager's default backend and GDI's stock
// fonts come from the layers above them, through interfaces a system can be given other providers for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/text/FontEngine.h"
#include "uxkit2/user/WindowManager.h"

using namespace plat;

namespace {

// A machine that only records what the window system asked of it.
class RecordingBackend : public Backend {
  public:
    DWORD clock = 5000;
    std::vector<std::string> boxes;
    std::vector<UINT> beeps;

    uint64_t now() override { return clock; }
    bool idle(std::optional<uint64_t>) override { return false; }
    void sleep(DWORD ms) override { clock += ms; }
    int messageBox(HWND, const std::string& text, const std::string&, UINT) override {
        boxes.push_back(text);
        return IDCANCEL;
    }
    void beep(UINT type) override { beeps.push_back(type); }
    bool playSound(const void*, std::size_t) override { return false; }
};

// Stock fonts from elsewhere: only a system font.
struct OneStockFont : gdi::StockFontSource {
    HFONT systemFont = 0;
    HFONT StockFont(int index) override { return index == SYSTEM_FONT ? systemFont : 0; }
};

struct Unprovided {};

} // namespace

TEST(StartUp, ASystemRunsHeadlessAndTakesItsStockFontsFromTheTextLayer) {
    System sys;
    EXPECT_EQ(&user::wm().backend(), static_cast<Backend*>(&sys.service<HeadlessBackend>()));
    HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(gui, 0u);
    EXPECT_EQ(gui, sys.service<text::FontEngine>().StockFont(DEFAULT_GUI_FONT));
}

TEST(StartUp, TheWindowManagerRunsOnTheBackendTheSystemProvides) {
    RecordingBackend machine; // outlives the system, which may still ask it while closing
    System sys;
    sys.provide<Backend>([&](System&) -> Backend& { return machine; });
    EXPECT_EQ(GetTickCount(), 5000u);
    Sleep(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    EXPECT_EQ(MessageBox(0, "Saved", "Editor", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(machine.boxes, std::vector<std::string>{"Saved"});
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(machine.beeps, std::vector<UINT>{MB_ICONHAND});
}

TEST(StartUp, GdiHandsOutTheStockFontsTheSystemProvides) {
    OneStockFont fonts;
    System sys;
    HFONT own = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    ASSERT_NE(own, 0u);
    fonts.systemFont = own;
    sys.provide<gdi::StockFontSource>([&](System&) -> gdi::StockFontSource& { return fonts; });
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), own);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), 0u);
    uxtest::Canvas c(4, 4);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), own) << "a new DC holds the system font";
    DeleteObject(own);
}

TEST(StartUp, AskingForSomethingNobodyProvidesIsAnError) {
    System sys;
    EXPECT_THROW(sys.provided<Unprovided>(), std::logic_error);
}
