// The image list on a form: created by its ProgID from the library's type library, saved to and
// loaded from a form file with its images and keys, its design look on the form's screen, its fixed
// size, its change reports, and hidden at run time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/Canvas.h"
#include "support/TempDir.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/user/User.h"

using namespace plat;
using namespace plat::host;
using uxkit2::rkxImageList;
using uxtest::Canvas;

namespace {

// A background colour that none of the test images use, so pixels the mask leaves transparent read
// back as exactly this value.
constexpr COLORREF kFence = RGB(0, 255, 0);

// Each test gets its own System with a headless screen, a temporary directory for image and form
// files, and a record of the property names the form reports as changed.
struct ImageListOnAForm : testing::Test {
    System sys;
    HeadlessBackend& screen = sys.service<HeadlessBackend>();
    uxtest::TempDir dir;
    std::vector<std::string> changes;

    std::shared_ptr<Form> MakeForm(bool userMode) {
        auto form = Form::Create("frmMain", userMode);
        // Records each reported property name in order, so a test can check which properties one
        // call touched.
        form->SetChangeHook([this](Extender&, const std::string& p) { changes.push_back(p); });
        return form;
    }
    static std::shared_ptr<rkxImageList> ListOf(const std::shared_ptr<Extender>& x) {
        // The extender wraps the control; the cast gives null when its object is not an image
        // list.
        return std::dynamic_pointer_cast<rkxImageList>(x->Object());
    }
    // A size x size PNG (its pixels are laid out as COLORREFs): a diagonal of `ink` on `paper`, with
    // a magenta top-left pixel that the automatic mask colour makes transparent.
    std::string Png(const std::string& name, int size, COLORREF paper, COLORREF ink) {
        Image image;
        image.width = image.height = size;
        // The top byte is set on every pixel; the low three bytes carry the paper or ink COLORREF
        // unchanged.
        image.px.assign(static_cast<size_t>(size * size), 0xFF000000 | paper);
        for (int i = 0; i < size; ++i)
            image.px[static_cast<size_t>(i * size + i)] = 0xFF000000 | ink;
        image.px[0] = 0xFFFF00FF;
        const std::string path = dir.file(name);
        auto png = EncodePng(image);
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value; the path is returned even when the write failed.
        EXPECT_TRUE(png && WriteImageFile(path, png.value()));
        return path;
    }
    // Image i (0-based) drawn transparently on the fence colour.
    static std::vector<COLORREF> Pixels(const rkxImageList& list, int i) {
        Canvas c(list.ImageWidth(), list.ImageHeight(), kFence);
        // With ILD_TRANSPARENT, masked pixels leave the fence colour in place, so pixel 0 shows
        // whether the mask was kept.
        ImageList_Draw(static_cast<HANDLE>(list.hImageList()), i, c.dc(), 0, 0, ILD_TRANSPARENT);
        std::vector<COLORREF> px;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                px.push_back(c.at(x, y));
        return px;
    }
    // The control's box on the screen, as the user sees it.
    std::vector<COLORREF> OnScreen(const std::shared_ptr<Extender>& x) {
        // ClientToScreen turns the window's client origin into screen coordinates, so the
        // screenshot is sampled at the control's own place.
        HWND hwnd = static_cast<HWND>(ListOf(x)->hWnd());
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        auto shot = screen.Screenshot();
        std::vector<COLORREF> px;
        // 38 x 38 is the fixed pixel size the control keeps on a form, as the tests below assert.
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 38; ++x)
                px.push_back(shot->colourAt(origin.x + x, origin.y + y));
        return px;
    }
};

// Four 24 x 24 images, one without a key and one whose key holds non-ASCII letters, go through
// SaveFile and LoadFile; the loaded list must have the same keys in order and pixel-identical
// images.
TEST_F(ImageListOnAForm, KeyedImagesSurviveAFormFileSavedAndLoaded) {
    auto form = MakeForm(false);
    auto x = form->Add("UxKit2.rkxImageList", "imlIcons", -1, nullptr, &uxkit2::Types());
    x->Put("ImageWidth", 24);
    x->Put("ImageHeight", 24);
    x->Call("Clear");
    const struct {
        const char* file;
        Variant key;
        COLORREF paper, ink;
    } images[] = {{"a.png", Variant("a"), 0xC80000, 0x0000C8},
                  {"b.png", Variant("bb"), 0x00C800, 0x000000},
                  {"c.png", Variant::Missing(), 0x0000C8, 0xFFFFFF},
                  {"d.png", Variant("Grüße"), 0x808080, 0x102030}};
    // AddFromFile takes the path, 0 and the key, and answers -1 for success, read here through
    // CLng.
    for (const auto& im : images)
        ASSERT_EQ(
            CLng(x->Call("AddFromFile", {Variant(Png(im.file, 24, im.paper, im.ink)), Variant(0), im.key})),
            -1)
            << im.file;
    auto original = ListOf(x);
    ASSERT_EQ(original->ImageCount(), 4);

    const std::string path = dir.file("icons.uxf");
    form->SaveFile(path);
    std::ifstream in(path);
    // The saved file is read as text: the ProgID must appear in quotes and the image data under a
    // "$binary" entry.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("\"UxKit2.rkxImageList\""), std::string::npos);
    EXPECT_NE(text.find("\"$binary\""), std::string::npos);

    auto loaded = Form::LoadFile(path, true, uxkit2::Types());
    auto y = loaded->Find("imlIcons");
    ASSERT_TRUE(y);
    auto copy = ListOf(y);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ImageWidth(), 24);
    EXPECT_EQ(copy->ImageHeight(), 24);
    ASSERT_EQ(copy->ImageCount(), 4);
    // The image added with a Missing key comes back with an empty key.
    EXPECT_EQ(copy->Keys(), (std::vector<std::string>{"a", "bb", "", "Grüße"}));
    EXPECT_EQ(CLng(y->Get("ItemIndex", {Variant("GRÜSSE")})), -1); // upper-casing is ASCII only
    // ItemIndex ignores ASCII case and answers a 0-based index, so "BB" finds the second image,
    // index 1.
    EXPECT_EQ(CLng(y->Get("ItemIndex", {Variant("BB")})), 1);
    for (int i = 0; i < 4; ++i) {
        const auto px = Pixels(*copy, i);
        EXPECT_EQ(px, Pixels(*original, i)) << "image " << i + 1;
        EXPECT_EQ(px[0], kFence) << "image " << i + 1; // the mask came along
        // Pixel 1 is row 0, column 1, off the diagonal, so it shows the paper; pixel 24 + 1 is row
        // 1, column 1, on the diagonal.
        EXPECT_EQ(px[1], images[i].paper) << "image " << i + 1;
        EXPECT_EQ(px[24 + 1], images[i].ink) << "image " << i + 1; // the diagonal
    }

    // Saved again, the form holds the very same bag.
    FormData again = loaded->Save();
    FormData first = LoadFormFile(path, &uxkit2::Types());
    // The reloaded form's raw Images and Keys properties must equal those read straight from the
    // file, so a load followed by a save changes neither.
    EXPECT_EQ(again.controls.at(0).properties.ReadProperty("Images"),
              first.controls.at(0).properties.ReadProperty("Images"));
    EXPECT_EQ(again.controls.at(0).properties.ReadProperty("Keys"),
              first.controls.at(0).properties.ReadProperty("Keys"));
}

// An empty list saves only the properties that differ from their defaults: ImageWidth 32 is
// written, while ImageHeight, Images and Keys are not.
TEST_F(ImageListOnAForm, AnEmptyListSavesOnlyItsGeometryAndLoadsEmpty) {
    auto form = MakeForm(false);
    auto x = form->Add("UxKit2.rkxImageList", "imlEmpty", -1, nullptr, &uxkit2::Types());
    x->Put("ImageWidth", 32);
    FormData data = form->Save();
    const PropertyBag& bag = data.controls.at(0).properties;
    EXPECT_TRUE(bag.Contains("ImageWidth"));
    EXPECT_FALSE(bag.Contains("ImageHeight")); // equal to its default
    EXPECT_FALSE(bag.Contains("Images"));
    EXPECT_FALSE(bag.Contains("Keys"));
    data.controls.at(0).extender.width = 3000; // a file edited by hand
    auto loaded = Form::Load(data, true, uxkit2::Types());
    // After Show, the 3000-twip width from the file has been replaced by the fixed 38 pixels,
    // given in twips.
    loaded->Show();
    EXPECT_EQ(loaded->Find("imlEmpty")->Width(), 38 * kTwipsPerPixel);
    auto copy = ListOf(loaded->Find("imlEmpty"));
    EXPECT_EQ(copy->ImageCount(), 0);
    // The loaded list still has an image-list handle, built from the saved width 32 and the
    // default height 16.
    EXPECT_NE(copy->hImageList(), 0);
    int w = 0, h = 0;
    ImageList_GetIconSize(static_cast<HANDLE>(copy->hImageList()), &w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

// The control keeps its 38 x 38 box however it is moved, and its design look changes whenever its
// images change.
TEST_F(ImageListOnAForm, DesignLookIsRepaintedAfterEveryChangeOfTheImagesAndTheSizeStaysFixed) {
    auto form = MakeForm(false);
    auto x = form->Add("UxKit2.rkxImageList", "imlIcons", -1, nullptr, &uxkit2::Types());
    EXPECT_EQ(x->Width(), 38 * kTwipsPerPixel); // placed: its own size at once
    // Asks for 1500 x 900 twips; after Show both sides must still be 38 pixels.
    x->Move(300, 300, 1500, 900);
    form->Show();
    EXPECT_EQ(x->Width(), 38 * kTwipsPerPixel);
    EXPECT_EQ(x->Height(), 38 * kTwipsPerPixel);
    // Resized later (a designer dragging its handles): back to 38 x 38 at once.
    x->Move(300, 300, 3000, 600);
    EXPECT_EQ(x->Width(), 38 * kTwipsPerPixel);
    EXPECT_EQ(x->Height(), 38 * kTwipsPerPixel);
    // Pump lets pending paints reach the screen before the screenshot is taken.
    screen.Pump();

    const auto empty = OnScreen(x);
    EXPECT_EQ(empty[0], GetSysColor(COLOR_3DLIGHT)); // the raised edge's outer light line
    EXPECT_EQ(empty[37 * 38 + 37], GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_GT(std::count(empty.begin(), empty.end(), GetSysColor(COLOR_HOTLIGHT)), 0); // "16x16"

    // Clears the change record and the modified flag first, so only the reports caused by
    // AddFromFile are counted.
    changes.clear();
    form->ClearModified();
    ASSERT_EQ(
        CLng(x->Call("AddFromFile", {Variant(Png("a.png", 16, 0xC80000, 0)), Variant(0), Variant("a")})), -1);
    screen.Pump();
    const auto one = OnScreen(x);
    EXPECT_NE(one, empty); // "0" became "1"
    EXPECT_TRUE(form->Modified());
    // One keyed image added reports four properties, in this order: Images, Size, Keys, KeyCount.
    EXPECT_EQ(changes, (std::vector<std::string>{"Images", "Size", "Keys", "KeyCount"}));

    // Removing the image by its key brings back the empty look pixel for pixel.
    x->Call("RemoveImage", {Variant("a")});
    screen.Pump();
    EXPECT_EQ(OnScreen(x), empty);

    ASSERT_EQ(CLng(x->Call("AddFromFile", {Variant(Png("b.png", 16, 0xC80000, 0)), Variant(0)})), -1);
    // The new width is kept but is not applied to the list until Clear rebuilds it; the cleared
    // look then reads "24x16" and has more hot-track pixels than "16x16".
    x->Put("ImageWidth", 24);
    x->Call("Clear");
    screen.Pump();
    const auto cleared = OnScreen(x);
    EXPECT_NE(cleared, empty); // "24x16" now
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), GetSysColor(COLOR_HOTLIGHT)) >
                  std::count(empty.begin(), empty.end(), GetSysColor(COLOR_HOTLIGHT)),
              true);
}

// Loading an .ils file into a second list must mark the form modified and report the properties it
// replaced.
TEST_F(ImageListOnAForm, LoadingAnImageListFileTellsTheDesignerTheFormChanged) {
    auto form = MakeForm(false);
    auto x = form->Add("UxKit2.rkxImageList", "imlIcons", -1, nullptr, &uxkit2::Types());
    ASSERT_EQ(
        CLng(x->Call("AddFromFile", {Variant(Png("a.png", 16, 0xC80000, 0)), Variant(0), Variant("a")})), -1);
    const std::string ils = dir.file("a.ils");
    // SaveToFile answers true on success; the file is then loaded into a second, empty list on the
    // same form.
    ASSERT_TRUE(CBool(x->Call("SaveToFile", {Variant(ils)})));
    auto other = form->Add("UxKit2.rkxImageList", "imlOther", -1, nullptr, &uxkit2::Types());
    form->ClearModified();
    changes.clear();
    ASSERT_TRUE(CBool(other->Call("LoadFromFile", {Variant(ils)})));
    EXPECT_TRUE(form->Modified());
    // Each of the three names must appear among the reports; their order is not checked.
    for (const char* p : {"ImageWidth", "Images", "Keys"})
        EXPECT_NE(std::find(changes.begin(), changes.end(), p), changes.end()) << p;

    // A damaged file has emptied the list before failing: that is a change as well.
    std::ofstream(dir.file("bad.ils"), std::ios::binary) << std::string("\x10\0\0\0\x10\0\0\0", 8);
    form->ClearModified();
    // Call passes the load failure on as an Error; the form is marked modified even so, and the
    // list is left empty.
    EXPECT_THROW(other->Call("LoadFromFile", {Variant(dir.file("bad.ils"))}), Error);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(ListOf(other)->ImageCount(), 0);
}

// In user mode the control's window stays hidden after Show, while the extender's Visible still
// reads true.
TEST_F(ImageListOnAForm, AtRunTimeTheControlIsNotSeen) {
    auto form = MakeForm(true);
    auto x = form->Add("UxKit2.rkxImageList", "imlIcons", -1, nullptr, &uxkit2::Types());
    form->Show();
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(ListOf(x)->hWnd())));
    EXPECT_TRUE(CBool(x->Get("Visible"))); // the extender's setting is the application's own
}

// PrintTypes writes the type library as text: it must begin with the library header line and
// contain each listed line.
TEST(ImageListTypes, RegisteredWithTheLibraryBesideTheToolbarModel) {
    std::ostringstream out;
    uxkit2::PrintTypes(out);
    const std::string text = out.str();
    // rfind starting at position 0 can only match at the start, so this checks that the text
    // begins with the header.
    EXPECT_EQ(text.rfind("library UxKit2 2.0 \"Vorel Common Controls 2.0\" helpfile \"UxKit2.chm\"\n", 0),
              0u);
    for (const char* line : {"class rkxImageList progid \"UxKit2.rkxImageList\" creatable\n",
                             "  interface _rkxImageList\n", "method SaveToFile(sFile As String) As Boolean",
                             "enum eilColourDepth\n", "  ILC_COLOR32 = 32\n", "enum eilSwapTypes\n",
                             "enum eilIconState\n", "  IMAGE_CURSOR = 2\n", "class Buttons noncreatable\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The library's shared enumerations come before any subsystem's.
    EXPECT_LT(text.find("enum CCTBBorderStyleConstants"), text.find("enum eilColourDepth"));
    // The toolbar enumeration must also come after the library's shared one.
    EXPECT_LT(text.find("enum CCTBBorderStyleConstants"), text.find("enum CCTBButtonStyleConstants"));
    System sys;
    // Lookup by ProgID ignores case: a mixed-case name still creates an rkxImageList.
    auto object = uxkit2::Types().CreateObject("uxkit2.RKXIMAGELIST");
    EXPECT_TRUE(std::dynamic_pointer_cast<rkxImageList>(object));
    int shown = 0;
    // Puts a counter in place of the about-box handler, invokes DISPID_ABOUTBOX with no arguments,
    // and then restores the previous handler so that later tests see it unchanged.
    auto previous = uxkit2::SetAboutBoxHandler([&] { ++shown; });
    std::vector<Variant> none;
    object->Invoke(DISPID_ABOUTBOX, InvokeKind::Method, none);
    uxkit2::SetAboutBoxHandler(previous);
    EXPECT_EQ(shown, 1);
}

} // namespace
