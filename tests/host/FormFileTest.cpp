// Form files: every value kind survives a save and load; damaged files give an error with the place.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/TempDir.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace plat::host;

namespace {

// A creatable class with no members of its own. It is registered so the ProgID "UxKit2.rkxDummy"
// resolves when files are parsed. An instance of it also serves as an object property that cannot
// be written to a file.
class Dummy : public DispatchObject {
  public:
    // The ClassInfo is built once, on the first call, and the same object is returned from then
    // on; the ProgID given here is the one every control record in these tests names.
    const ClassInfo& Class() const override {
        static const ClassInfo info = ClassBuilder<Dummy>("rkxDummy", "UxKit2.rkxDummy").Creatable().Build();
        return info;
    }
};

// One TypeLibrary is shared by every test in this file. Parsing needs it to turn each control's
// progId into a known class; an unknown ProgID is reported as an error.
const TypeLibrary& Library() {
    static TypeLibrary lib;
    lib.Register(Dummy().Class());
    return lib;
}

// Builds a form with two form properties and two controls. The first control carries one property
// of every value kind. The second is element 2 of a control array and sits inside the first. The
// container must come before it in the list, because loading rejects a container that names no
// control listed earlier.
FormData SampleForm() {
    FormData form;
    form.name = "frmMain";
    // The check mark makes the caption non-ASCII text, which must come back byte for byte.
    form.properties.WriteProperty("Caption", "Main ✓");
    form.properties.WriteProperty("Width", 4800);

    ControlRecord c;
    c.progId = "UxKit2.rkxDummy";
    c.name = "Toolbar1";
    // The fractional 4800.5 shows that extender numbers come back unrounded, since the test
    // compares the whole ExtenderValues for equality after loading.
    c.extender = ExtenderValues{15, 30, 4800.5f, 420, false, 1, "tip", Variant(int16_t{3})};
    // Weight and Charset are set after construction and checked on their own after loading, beyond
    // the object comparison.
    auto font = std::make_shared<StdFont>("Tahoma", 8.25, true);
    font->SetItalic(true);
    font->SetWeight(600);
    font->SetCharset(2);
    // Each entry is one edge case of a kind. The Integer and Byte take their extreme values.
    // Casting 0x8000000F to int32_t gives a negative Long with its top bit set. 0.1f is not exact
    // in binary. 2.0 must stay a Double and not turn into a whole number. There are infinities of
    // both widths, a Single NaN, and text with a quote and a carriage return. There is also a
    // non-UTF-8 byte 255 and an empty byte array. The order matters: the round-trip test compares
    // entries index by index.
    const std::pair<const char*, Variant> values[] = {
        {"Empty", Variant()},
        {"Null", Variant::Null()},
        {"Integer", Variant(int16_t{-32768})},
        {"Long", Variant(static_cast<int32_t>(0x8000000Fu))},
        {"Byte", Variant(uint8_t{255})},
        {"Single", Variant(0.1f)},
        {"Double", Variant(1.0 / 3)},
        {"WholeDouble", Variant(2.0)},
        {"Infinite", Variant(-HUGE_VAL)},
        {"InfiniteSingle", Variant(HUGE_VALF)}, // was read but could not be saved again
        {"NotANumberSingle", Variant(std::nanf(""))},
        {"True", Variant(true)},
        {"False", Variant(false)},
        {"Text", Variant("a \"quoted\" line\rnext")},
        {"Keys", Variant(std::string("one\xFFtwo"))}, // character 255 separators, not UTF-8
        {"Images", Variant(ByteArray{0, 1, 2, 253, 254, 255})},
        {"NoBytes", Variant(ByteArray{})},
        {"Font", Variant(font)},
    };
    // Each property is written with no default, so every one is stored, including Empty and Null.
    for (const auto& [name, value] : values)
        c.properties.WriteProperty(name, value);
    form.controls.push_back(std::move(c));

    // This record has no properties. Only its index and container are tested; index 2 makes it an
    // array element rather than a single control.
    ControlRecord element;
    element.progId = "UxKit2.rkxDummy";
    element.name = "lblHdr";
    element.index = 2;
    element.container = "Toolbar1";
    form.controls.push_back(std::move(element));
    return form;
}

// A 3 x 2 bitmap picture with distinct pixels, and an icon made from it.
std::shared_ptr<StdPicture> BitmapPicture() {
    // Six 32-bit values, one per pixel of the 3 x 2 bitmap, all different, so a swapped or lost
    // pixel shows in the comparison.
    const uint32_t px[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00808080};
    return StdPicture::Wrap(plat::Picture::FromBitmap(plat::CreateBitmap(3, 2, 1, 32, px)));
}

// Builds a 2 x 2 icon from a 32-bit colour bitmap and a 1-bit mask. The two bitmaps are held by
// GdiObject and released when the function returns, after the icon has been made from them.
std::shared_ptr<StdPicture> IconPicture() {
    const uint32_t px[4] = {0x00FF00FF, 0x00123456, 0x00ABCDEF, 0x00000000};
    const uint8_t mask[8] = {0x40, 0, 0, 0, 0x00, 0, 0, 0}; // one see-through pixel
    const plat::GdiObject colour(plat::CreateBitmap(2, 2, 1, 32, px));
    const plat::GdiObject maskBitmap(plat::CreateBitmap(2, 2, 1, 1, mask));
    plat::ICONINFO ii;
    ii.hbmColor = colour.get();
    ii.hbmMask = maskBitmap.get();
    return StdPicture::Wrap(plat::Picture::FromIcon(plat::CreateIconIndirect(&ii)));
}

// The pixels of a bitmap picture, for comparing pictures after a round trip.
std::vector<uint32_t> PixelsOf(const plat::PicturePtr& p) {
    // GetObject supplies the width and height; the vector gets one 32-bit value per pixel. For the
    // 3 x 2 bitmap that is 6 values, read as 24 bytes by GetBitmapBits. This assumes a
    // 32-bit-per-pixel bitmap.
    plat::BITMAP bm;
    plat::GetObject(p->Handle(), sizeof bm, &bm);
    std::vector<uint32_t> px(bm.bmWidth * bm.bmHeight);
    plat::GetBitmapBits(p->Handle(), static_cast<plat::LONG>(px.size() * 4), px.data());
    // The top byte is cleared so only the colour channels take part in the comparison.
    for (uint32_t& v : px)
        v &= 0xFFFFFF;
    return px;
}

// Checks pictures, an empty picture and Nothing through a save and parse in memory, then checks
// that malformed picture values are refused with their place.
TEST(FormFile, PicturesAndNothingRoundTrip) {
    plat::System sys;
    ControlRecord c;
    c.progId = "UxKit2.rkxDummy";
    c.name = "Pics";
    auto bitmap = BitmapPicture();
    // The wrapped bitmap is kept so its pixels can be compared with the loaded copy.
    c.properties.WriteProperty("Picture", bitmap);
    c.properties.WriteProperty("MouseIcon", IconPicture());
    c.properties.WriteProperty("NoPicture", StdPicture::Wrap(plat::Picture::None()));
    c.properties.WriteProperty("Object", Variant::Nothing());
    // A picture of type none is the default "no picture".
    c.properties.WriteProperty("Blank", StdPicture::Wrap(plat::Picture::None()), Variant::Nothing());
    // The value matched the default given as the third argument, so nothing was stored and the
    // file will not mention Blank.
    EXPECT_FALSE(c.properties.Contains("Blank"));
    FormData form;
    form.name = "F";
    form.controls.push_back(c);
    // Nothing touches disk here; "p.uxf" only names the file in error messages.
    FormData loaded = ParseFormFile(SerializeFormFile(form), "p.uxf", &Library());
    const PropertyBag& bag = loaded.controls[0].properties;
    plat::PicturePtr picture = PictureOf(bag.ReadProperty("Picture"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), plat::PICTYPE_BITMAP);
    EXPECT_EQ(picture->pixelSize(), (plat::SIZE{3, 2}));
    // Pixel equality shows the bitmap data itself came back, not only its type and size.
    EXPECT_EQ(PixelsOf(picture), PixelsOf(bitmap->Picture()));
    plat::PicturePtr icon = PictureOf(bag.ReadProperty("MouseIcon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Type(), plat::PICTYPE_ICON);
    // NoPicture was written without a default, so the empty picture is kept and comes back as type
    // none.
    EXPECT_EQ(PictureOf(bag.ReadProperty("NoPicture"))->Type(), plat::PICTYPE_NONE);
    EXPECT_TRUE(bag.ReadProperty("Object").IsNothing());
    // Saving the loaded form gives the same text as saving the original, so a second round trip
    // changes nothing.
    EXPECT_EQ(SerializeFormFile(loaded), SerializeFormFile(form));

    // Each pair is a property value and the expected start of the error. Only the start is
    // compared, because the first message ends with a reason supplied by the picture reader.
    const std::pair<const char*, const char*> damaged[] = {
        {R"({"$picture": {"type": 1, "data": "Qk0="}})",
         "/controls/0/properties/P/$picture/data: not a picture: "},
        {R"({"$picture": {"type": 2, "data": ""}})",
         "/controls/0/properties/P/$picture/type: only bitmaps and icons are stored"},
        {R"({"$picture": {"type": 0, "data": ""}})",
         "/controls/0/properties/P/$picture/data: a picture of type 0 has no data"},
    };
    // Each damaged value becomes property P of a single control A in an otherwise valid file.
    for (auto [value, start] : damaged) {
        std::string text = R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F"}, "controls": [)"
                           R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"P": )" +
                           std::string(value) + "}}]}";
        try {
            ParseFormFile(text, "p.uxf", &Library());
            ADD_FAILURE() << value;
        } catch (const FormFileError& e) {
            // rfind with position 0 can only match at the very start, so this is a starts-with
            // test on the message.
            EXPECT_EQ(e.Description().rfind(std::string("p.uxf: ") + start, 0), 0u) << e.Description();
        }
    }
}

// Writes SampleForm to a real file, loads it back and compares every part, entry by entry.
TEST(FormFile, EveryValueKindRoundTrips) {
    uxtest::TempDir dir;
    FormData form = SampleForm();
    SaveFormFile(dir.file("main.uxf"), form);
    FormData loaded = LoadFormFile(dir.file("main.uxf"), &Library());

    EXPECT_EQ(loaded.name, "frmMain");
    EXPECT_EQ(loaded.properties.ReadProperty("Caption"), Variant("Main ✓"));
    ASSERT_EQ(loaded.controls.size(), 2u);
    const ControlRecord& c = loaded.controls[0];
    EXPECT_EQ(c.progId, "UxKit2.rkxDummy");
    // SampleForm never set the first control's index, so it comes back as -1: a single control,
    // not an array element.
    EXPECT_EQ(c.index, -1);
    EXPECT_EQ(c.extender, form.controls[0].extender);
    const auto& expected = form.controls[0].properties.Entries();
    const auto& actual = c.properties.Entries();
    ASSERT_EQ(actual.size(), expected.size());
    // The kind is compared on its own, so a value that came back as another kind fails even where
    // == might treat the two as equal.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_EQ(actual[i].second.Type(), expected[i].second.Type());
        // Objects are compared with SameValue. NaN never equals itself, so it is checked with
        // isnan instead.
        if (expected[i].second.IsObject())
            EXPECT_TRUE(SameValue(actual[i].second, expected[i].second));
        else if (expected[i].first == "NotANumberSingle")
            EXPECT_TRUE(std::isnan(CSng(actual[i].second)));
        else
            EXPECT_EQ(actual[i].second, expected[i].second);
    }
    // The Font must come back as a StdFont, not merely as some object.
    auto font = std::dynamic_pointer_cast<StdFont>(c.properties.ReadProperty("Font").Object());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Weight(), 600);
    EXPECT_EQ(font->Charset(), 2);
    // The array element keeps its index and its container by name.
    EXPECT_EQ(loaded.controls[1].index, 2);
    EXPECT_EQ(loaded.controls[1].container, "Toolbar1");
    // Saving what was loaded gives the same text.
    EXPECT_EQ(SerializeFormFile(loaded), SerializeFormFile(form));
}

// A minimal valid file with one control whose member text is replaced.
std::string WithControl(const std::string& control) {
    // The given text is placed inside the controls array. For example, ok + "," + ok yields a file
    // listing the same control twice.
    return R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F"}, "controls": [)" + control + "]}";
}

// Every message is compared whole. Errors in the JSON syntax give a line and column; errors in the
// content give a path of member names and array positions from the root.
TEST(FormFile, DamagedFilesNameThePlaceAndTheReason) {
    const std::string ok = R"({"progId": "UxKit2.rkxDummy", "name": "A"})";
    const std::pair<std::string, std::string> cases[] = {
        {"",
         "f.uxf: line 1, column 1: invalid JSON: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"{\n  \"format\": \"UxKit2 form\",\n  \"version\": 1,,\n}",
         "f.uxf: line 3, column 16: invalid JSON: syntax error while parsing object key - unexpected ','; "
         "expected "
         "string literal"},
        {"[]", "f.uxf: /: expected an object, found an array"},
        {R"({"format": "Other", "version": 1, "form": {"name": "F"}, "controls": []})",
         "f.uxf: /format: not a form file (expected \"UxKit2 form\")"},
        {R"({"format": "UxKit2 form", "version": 7, "form": {"name": "F"}, "controls": []})",
         "f.uxf: /version: version 7 is newer than this library reads (1)"},
        {R"({"format": "UxKit2 form", "version": 1, "controls": []})", "f.uxf: /: missing member \"form\""},
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F"}, "controls": {}})",
         "f.uxf: /controls: expected an array, found an object"},
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "colour": 1}, "controls": []})",
         "f.uxf: /form/colour: unknown member \"colour\""},
        {WithControl(R"({"name": "A"})"), "f.uxf: /controls/0: missing member \"progId\""},
        {WithControl(R"({"progId": "UxKit2.rkxNothing", "name": "A"})"),
         "f.uxf: /controls/0/progId: unknown ProgID \"UxKit2.rkxNothing\""},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "1A"})"),
         "f.uxf: /controls/0/name: \"1A\" is not a valid control name"},
        {WithControl(ok + "," + ok), "f.uxf: /controls/1/name: another control is already named A"},
        {WithControl(ok + R"(, {"progId": "UxKit2.rkxDummy", "name": "a", "index": 1})"),
         "f.uxf: /controls/1/index: \"a\" is used both for a control array and for a single control"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "index": -1})"),
         "f.uxf: /controls/0/index: expected a whole number from 0 to 32767"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "container": "B"})"),
         "f.uxf: /controls/0/container: \"B\" names no control listed before this one"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "extender": {"Width": -5}})"),
         "f.uxf: /controls/0/extender/Width: a size cannot be negative"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "extender": {"Height": 1e9}})"),
         "f.uxf: /controls/0/extender/Height: a size cannot exceed 122880 twips (8192 pixels)"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "extender": {"Left": -3e9}})"),
         "f.uxf: /controls/0/extender/Left: a position cannot lie more than 251658240 twips (16777216 "
         "pixels) "
         "from the origin"},
        // The form's own properties are checked when it is read, not when it is shown.
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "properties": {"Width": "wide"}}, )"
         R"("controls": []})",
         "f.uxf: /form/properties/Width: a size is a number of twips"},
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "properties": {"Height": 3e8}}, )"
         R"("controls": []})",
         "f.uxf: /form/properties/Height: a size cannot exceed 122880 twips (8192 pixels)"},
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "properties": )"
         R"({"Caption": {"$nothing": true}}}, "controls": []})",
         "f.uxf: /form/properties/Caption: a caption is text"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "extender": {"Align": 5}})"),
         "f.uxf: /controls/0/extender/Align: expected a whole number from 0 to 4"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "extender": {"Visible": "yes"}})"),
         "f.uxf: /controls/0/extender/Visible: expected true or false, found text"},
        {WithControl(
             R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"Images": {"$binary": "AB=C"}}})"),
         "f.uxf: /controls/0/properties/Images/$binary: invalid base64"},
        {WithControl(
             R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"Size": {"$integer": 40000}}})"),
         "f.uxf: /controls/0/properties/Size/$integer: expected a whole number from -32768 to 32767"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"L": [1, 2]}})"),
         "f.uxf: /controls/0/properties/L: an array is not a property value"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"X": {"$colour": 1}}})"),
         "f.uxf: /controls/0/properties/X/$colour: unknown value kind \"$colour\""},
        {WithControl(
             R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"Font": {"$font": {"Size": 8}}}})"),
         "f.uxf: /controls/0/properties/Font/$font: missing member \"Name\""},
        {WithControl(
             R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"Font": {"$font": {"Name": "Arial", "Size": 0}}}})"),
         "f.uxf: /controls/0/properties/Font/$font/Size: a font size is above 0 and at most 2048 points"},
        {std::string(200, '[') + std::string(200, ']'),
         "f.uxf: line 1, column 66: values are nested more than 64 levels deep"},
        // A key given twice would leave the parser to choose which value counts.
        {R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "name": "G"}, "controls": []})",
         "f.uxf: line 1, column 63: the key \"name\" appears twice in one object"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"Caption": "a",)"
                     "\n"
                     R"("\u0043aption": "b"}})"),
         "f.uxf: line 2, column 1: the key \"Caption\" appears twice in one object"},
        {WithControl(R"({"progId": "UxKit2.rkxDummy", "name": "A", "properties": {"N": 1e400}})"),
         "f.uxf: line 1, column 140: a number too large for a Double"},
    };
    // Every case must be refused with FormFileError, the invalid-file-format number and the file
    // name given to the parser.
    for (const auto& [text, message] : cases) {
        try {
            ParseFormFile(text, "f.uxf", &Library());
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormFileError& e) {
            EXPECT_EQ(e.Description(), message) << text;
            EXPECT_EQ(e.Number(), errInvalidFileFormat);
            EXPECT_EQ(e.File(), "f.uxf");
        }
    }
}

// A file that cannot be read reports error 53 with the full path. A save that fails part-way
// leaves the earlier file intact.
TEST(FormFile, FilesThatCannotBeReadOrWritten) {
    uxtest::TempDir dir;
    try {
        LoadFormFile(dir.file("missing.uxf"), &Library());
        ADD_FAILURE();
    } catch (const FormFileError& e) {
        EXPECT_EQ(e.Number(), 53);
        EXPECT_EQ(e.File(), dir.file("missing.uxf"));
    }
    // A failed save leaves the old file as it was.
    FormData form = SampleForm();
    // This first save succeeds and is the file that must survive the failed second save.
    SaveFormFile(dir.file("keep.uxf"), form);
    // A Dummy object cannot be written, so the second save fails at this property.
    form.controls[0].properties.WriteProperty("Bad", Variant(std::make_shared<Dummy>()));
    try {
        SaveFormFile(dir.file("keep.uxf"), form);
        ADD_FAILURE();
    } catch (const FormFileError& e) {
        // Place and Reason hold the two halves of the description separately.
        EXPECT_EQ(e.Place(), "/controls/0/properties/Bad");
        EXPECT_EQ(e.Reason(), "an object of class rkxDummy cannot be saved");
    }
    // Loading again shows the earlier contents, without Bad, so the failed save wrote nothing over
    // them.
    EXPECT_EQ(LoadFormFile(dir.file("keep.uxf"), &Library()).controls[0].properties.Contains("Bad"), false);
}

} // namespace
