// The uxkit2 tool's commands run in-process on form files written here: play transcripts (events,
// errors, message boxes, modal loops, timers, bad lines) and render screenshots checked at the pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PlayCommand.h"
#include "RenderCommand.h"
#include "gdi/Gdi.h"
#include "gdi/ImageCodec.h"
#include "host/ClassBuilder.h"
#include "host/HostTimer.h"
#include "host/MessageBox.h"
#include "host/TypeLibrary.h"
#include "host/UserControl.h"
#include "support/TempDir.h"
#include "user/User.h"

using namespace plat::host;

namespace {

// A small control to drive: it paints itself in one colour, reports left-button presses with their
// client coordinates, counts timer ticks, asks a question in a message box and can wait for a click
// in a modal loop of its own.
class Probe : public UserControl {
  public:
    const ClassInfo& Class() const override {
        // Built once and shared. B defaults to 10, so Add(5) gives 15. This class binds no
        // ShowMenu, so scripts here cannot track a menu.
        static const ClassInfo info =
            ClassBuilder<Probe>("rkxProbe", "UxKit2Test.rkxProbe")
                .Property("Caption", DISPID_CAPTION, &Probe::Caption, &Probe::SetCaption)
                .Get("Ticks", 0x60030001, &Probe::Ticks)
                .Get("Self", 0x60030002, &Probe::Self)
                .Method("Add", 0x60030003, &Probe::Add, {"A", ParamInfo("B", Variant(10))})
                .Method("StartTimer", 0x60030004, &Probe::StartTimer, {"Interval"})
                .Method("Ask", 0x60030005, &Probe::Ask)
                .Method("WaitForClick", 0x60030006, &Probe::WaitForClick)
                .Method("AskPlatform", 0x60030007, &Probe::AskPlatform)
                .Event("MouseDown", DISPID_MOUSEDOWN, {"Button", "Shift", "X", "Y"})
                .Event("Click", DISPID_CLICK)
                .Event("Tick", 1, {ByRefParam("Count")})
                .Creatable()
                .Build();
        return info;
    }
    std::string Caption() const { return caption_; }
    void SetCaption(std::string c) {
        // The refusal reaches the transcript as error 380 with this source string, and the script
        // goes on.
        if (c.empty()) throw Error(errInvalidPropertyValue, "UxKit2.rkxProbe:Caption", "A caption is needed");
        caption_ = std::move(c);
    }
    int32_t Ticks() const { return ticks_; }
    // Returns the same object, so after the set line Self.Caption reads "Two words".
    std::shared_ptr<Probe> Self() { return std::static_pointer_cast<Probe>(shared_from_this()); }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    void StartTimer(int32_t interval) {
        // Each call makes a new timer. Its handler counts ticks and raises Tick on the probe.
        timer_ = std::make_shared<HostTimer>();
        timer_->Connect("Timer", [this](DispatchObject&, const EventInfo&, std::span<Variant>) {
            ++ticks_;
            RaiseEvent("Tick", {Variant(ticks_)});
        });
        timer_->SetInterval(interval);
    }
    // With vbYesNoCancel the box prints as msgbox 3. It returns 6, 7 or 2 for yes, no or cancel,
    // as the transcripts show.
    int32_t Ask() { return MsgBox("Save changes?", vbYesNoCancel, "Probe"); }
    // A box shown by the platform itself, as the library's own dialogs do, with No as its default.
    int32_t AskPlatform() {
        // The two flags together print as msgbox 260, and No is the default answer when no key
        // follows.
        return plat::MessageBox(0, "Overwrite?", "Probe", plat::MB_YESNO | plat::MB_DEFBUTTON2);
    }
    bool WaitForClick() {
        clicked_ = false;
        // While this loop waits, play feeds the following script lines into it. A click line is
        // what ends it.
        plat::RunModalLoop([this] { return clicked_; });
        return clicked_;
    }

    void ReadProperties(PropertyBag& bag) override {
        caption_ = CStr(bag.ReadProperty("Caption", "Probe"));
        colour_ = static_cast<plat::COLORREF>(CLng(bag.ReadProperty("Colour", int32_t{0x0000FF})));
    }
    void Show() override {
        ControlSurface* s = Surface();
        if (!s) return;
        plat::RECT r{0, 0, s->ScaleWidth(), s->ScaleHeight()};
        plat::HBRUSH brush = plat::CreateSolidBrush(colour_);
        plat::FillRect(s->hDC(), &r, brush);
        plat::DeleteObject(brush);
        s->Refresh();
    }
    void Terminate() override { timer_.reset(); }
    void HandleInput(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
        // Sign-extends each 16-bit half of lParam, so client coordinates left of or above the
        // probe stay negative.
        int x = static_cast<int16_t>(l & 0xFFFF), y = static_cast<int16_t>((l >> 16) & 0xFFFF);
        if (msg == plat::WM_LBUTTONDOWN)
            RaiseEvent("MouseDown", {Variant(int16_t{1}), Variant(int16_t((w & plat::MK_SHIFT) ? 1 : 0)),
                                     Variant(float(x)), Variant(float(y))});
        // A release sets clicked_, which ends a WaitForClick loop, and then raises Click.
        if (msg == plat::WM_LBUTTONUP) {
            clicked_ = true;
            RaiseEvent("Click");
        }
    }

  private:
    std::string caption_ = "Probe";
    plat::COLORREF colour_ = 0x0000FF;
    int32_t ticks_ = 0;
    bool clicked_ = false;
    std::shared_ptr<HostTimer> timer_;
};

// Registered during static initialisation, before any test runs. SetUp asserts the result so that
// a failed load is caught early.
const bool kRegistered = (TypeLibrary::Instance().Register(Probe().Class()), true);

// A form 300 x 200 pixels with one probe at (30, 20), 60 x 40 pixels.
constexpr const char* kForm = R"({"format": "UxKit2 form", "version": 1,
  "form": {"name": "frmTest", "properties": {"Caption": "Test", "Width": 4500, "Height": 3000}},
  "controls": [{"progId": "UxKit2Test.rkxProbe", "name": "Probe1",
                "extender": {"Left": 450, "Top": 300, "Width": 900, "Height": 600},
                "properties": {"Caption": "One", "Colour": 65280}}]})";

struct ToolFixture : testing::Test {
    uxtest::TempDir dir;
    std::string form = dir.file("form.uxf");
    void SetUp() override {
        // Each test gets a fresh temporary folder with kForm written into it.
        ASSERT_TRUE(kRegistered);
        Write(form, kForm);
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Plays a script; returns the transcript and sets the exit code.
    std::string Play(const std::string& script, int& code, std::vector<std::string> extra = {}) {
        Write(dir.file("script.txt"), script);
        // The extra arguments come after the form and script paths, as in {"-o", final}.
        std::vector<std::string> args{form, dir.file("script.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        code = uxkit2tool::Play(args, out, err);
        // All of out comes before all of err, so the transcript does not keep the order in which
        // the two streams were written.
        return out.str() + err.str();
    }
    static plat::Image ReadPng(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = plat::DecodePng(bytes);
        // A missing or undecodable file gives a default Image, so the size expectations fail
        // instead of throwing.
        return image ? image.value() : plat::Image{};
    }
};

TEST_F(ToolFixture, PlayPrintsResultsErrorsAndBadLinesAndGoesOn) {
    int code = 0;
    std::string out = Play("# members by name\n"
                           "get Probe1.Caption\n"
                           "set Probe1.Caption \"Two words\"\n"
                           "get Probe1.Self.Caption\n"
                           "call Probe1.Add(2, 3)\n"
                           "call Probe1.Add(5)\n"
                           "jump Probe1\n"
                           "set Probe1.Caption \"\"\n"
                           "get Probe1.Nothing\n"
                           "get Nobody.Caption\n"
                           "get frmTest.Caption\n"
                           "wait soon\n",
                           code);
    EXPECT_EQ(out, "get Probe1.Caption = \"One\"\n"
                   "get Probe1.Self.Caption = \"Two words\"\n"
                   "call Probe1.Add(2, 3) = 5\n"
                   "call Probe1.Add(5) = 15\n"
                   "line 7: unknown command \"jump\"\n"
                   "error 380 \"A caption is needed\" UxKit2.rkxProbe:Caption\n"
                   "error 438 \"Object doesn't support this property or method\" rkxProbe\n"
                   "line 10: no control Nobody on the form\n"
                   "get frmTest.Caption = \"Test\"\n"
                   "line 12: wait needs milliseconds (0 or more)\n");
    EXPECT_EQ(code, 1); // some lines could not be run
}

TEST_F(ToolFixture, WaitFiresTheHostTimerOnTheVirtualClock) {
    int code = 0;
    // The timer fires every 100 virtual milliseconds. Wait 99 passes none; wait 201 brings the
    // total to 300, firing at 100, 200 and 300 for three ticks.
    std::string out = Play("call Probe1.StartTimer(100)\n"
                           "wait 99\n"
                           "get Probe1.Ticks\n"
                           "wait 201\n"
                           "get Probe1.Ticks\n",
                           code);
    EXPECT_EQ(out, "call Probe1.StartTimer(100) = Empty\n"
                   "get Probe1.Ticks = 0\n"
                   "event Probe1.Tick(1)\n"
                   "event Probe1.Tick(2)\n"
                   "event Probe1.Tick(3)\n"
                   "get Probe1.Ticks = 3\n");
    EXPECT_EQ(code, 0);
}

TEST_F(ToolFixture, MouseLinesUseTheControlsClientPixels) {
    int code = 0;
    std::string out = Play("click Probe1 5 7\n"
                           "down Probe1 12 3 shift\n"
                           "click Probe1 1 1 sideways\n",
                           code);
    EXPECT_EQ(out, "event Probe1.MouseDown(1, 0, 5, 7)\n"
                   "event Probe1.Click()\n"
                   "event Probe1.MouseDown(1, 1, 12, 3)\n"
                   "line 3: unknown word \"sideways\"\n");
}

TEST_F(ToolFixture, LinesAfterAModalLoopDriveIt) {
    int code = 0;
    // The call waits in its own loop; the click after it ends the loop, then the call returns.
    std::string out = Play("call Probe1.WaitForClick()\n"
                           "click Probe1 2 2\n"
                           "get Probe1.Caption\n",
                           code);
    EXPECT_EQ(out, "event Probe1.MouseDown(1, 0, 2, 2)\n"
                   "event Probe1.Click()\n"
                   "call Probe1.WaitForClick() = True\n"
                   "get Probe1.Caption = \"One\"\n");
}

TEST_F(ToolFixture, ALoopOpenedInsideAModalLoopIsDrivenByTheNextLines) {
    int code = 0;
    // The second call runs while the first one waits and opens a loop of its own; one click ends
    // both, innermost first.
    std::string out = Play("call Probe1.WaitForClick()\n"
                           "call Probe1.WaitForClick()\n"
                           "click Probe1 2 2\n",
                           code);
    EXPECT_EQ(out, "event Probe1.MouseDown(1, 0, 2, 2)\n"
                   "event Probe1.Click()\n"
                   "call Probe1.WaitForClick() = True\n"
                   "call Probe1.WaitForClick() = True\n");
}

TEST_F(ToolFixture, PlatformMessageBoxesAreAnsweredLikeTheHostsOwn) {
    int code = 0;
    // The second box has no key line after it, so it takes its default, No (7). The third box
    // opens inside the WaitForClick loop, and the next key line answers it before the click ends
    // that loop.
    std::string out = Play("call Probe1.AskPlatform()\n"
                           "key press y\n"
                           "call Probe1.AskPlatform()\n"
                           "call Probe1.WaitForClick()\n"
                           "call Probe1.AskPlatform()\n"
                           "key press y\n"
                           "click Probe1 2 2\n",
                           code);
    EXPECT_EQ(out, "msgbox 260 \"Probe\" \"Overwrite?\" -> yes\n"
                   "call Probe1.AskPlatform() = 6\n"
                   "msgbox 260 \"Probe\" \"Overwrite?\" -> no\n"
                   "call Probe1.AskPlatform() = 7\n"
                   "msgbox 260 \"Probe\" \"Overwrite?\" -> yes\n"
                   "call Probe1.AskPlatform() = 6\n"
                   "event Probe1.MouseDown(1, 0, 2, 2)\n"
                   "event Probe1.Click()\n"
                   "call Probe1.WaitForClick() = True\n");
    EXPECT_EQ(code, 0);
}

TEST_F(ToolFixture, MessageBoxesAreAnsweredByTheNextKeyOrTheirDefault) {
    int code = 0;
    // The last box has no line after it, so it takes its default answer, yes (6).
    std::string out = Play("call Probe1.Ask()\n"
                           "key press n\n"
                           "call Probe1.Ask()\n"
                           "key press escape\n"
                           "call Probe1.Ask()\n",
                           code);
    EXPECT_EQ(out, "msgbox 3 \"Probe\" \"Save changes?\" -> no\n"
                   "call Probe1.Ask() = 7\n"
                   "msgbox 3 \"Probe\" \"Save changes?\" -> cancel\n"
                   "call Probe1.Ask() = 2\n"
                   "msgbox 3 \"Probe\" \"Save changes?\" -> yes\n"
                   "call Probe1.Ask() = 6\n");
    EXPECT_EQ(code, 0);
}

TEST_F(ToolFixture, RenderWritesTheFormWindow) {
    std::string png = dir.file("out.png");
    std::ostringstream out, err;
    ASSERT_EQ(uxkit2tool::Render({form, "-o", png}, out, err), 0) << err.str();
    plat::Image image = ReadPng(png);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    // The probe sits in the client area, which starts inside the frame and caption.
    plat::POINT origin{0, 0};
    int green = 0, face = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            plat::COLORREF c = image.colourAt(x, y);
            if (c == plat::RGB(0, 255, 0)) {
                // Records the first green pixel in scan order as the probe's top-left corner,
                // which sits inside the frame and caption.
                if (!green) origin = plat::POINT{x, y};
                ++green;
            }
            if (c == plat::GetSysColor(plat::COLOR_BTNFACE)) ++face;
        }
    EXPECT_EQ(green, 60 * 40);
    EXPECT_EQ(image.colourAt(origin.x + 59, origin.y + 39), plat::RGB(0, 255, 0));
    EXPECT_NE(image.colourAt(origin.x - 1, origin.y), plat::RGB(0, 255, 0));
    EXPECT_GT(face, 1000); // the rest of the client area is the form's button face

    // A second run into the same file with --size; the PNG now holds 120 x 90.
    ASSERT_EQ(uxkit2tool::Render({form, "-o", png, "--size", "120x90"}, out, err), 0) << err.str();
    EXPECT_EQ(ReadPng(png).width, 120);
    EXPECT_EQ(ReadPng(png).height, 90);
}

TEST_F(ToolFixture, CommandLineAndFileProblemsAreReported) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    std::string damaged = dir.file("damaged.uxf");
    Write(damaged, "{\"format\": \"UxKit2 form\", \"version\": 1, \"form\": ");
    // Code 2 means a misused command line and code 1 means a form that cannot be read. A truncated
    // form is reported with its path and a colon.
    const Case cases[] = {
        {{form}, 2, "usage: uxkit2 render"},
        {{form, "-o"}, 2, "usage: uxkit2 render"},
        {{form, "-o", dir.file("x.png"), "--size", "10by20"}, 2, "--size wants WIDTHxHEIGHT"},
        {{damaged, "-o", dir.file("x.png")}, 1, damaged + ":"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(uxkit2tool::Render(c.args, out, err), c.code) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
    std::ostringstream out, err;
    // A script path that cannot be read makes Play return 1 and report it on err.
    EXPECT_EQ(uxkit2tool::Play({form, dir.file("missing.txt")}, out, err), 1);
    EXPECT_NE(err.str().find("cannot read the script"), std::string::npos);
}

TEST_F(ToolFixture, PlayWritesShotsAndTheFinalImage) {
    int code = 0;
    std::string shot = dir.file("shot.png"), final = dir.file("final.png");
    std::string out = Play("shot " + shot + "\nscheme nosuch\nscheme classic\n", code, {"-o", final});
    EXPECT_EQ(out, "line 2: unknown colour scheme \"nosuch\"\n");
    EXPECT_EQ(ReadPng(shot).width, 300);
    EXPECT_EQ(ReadPng(final).height, 200);
}

} // namespace
