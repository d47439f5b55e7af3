// The property bag keeps only values that differ from their defaults, in order of first writing.
#include <gtest/gtest.h>

#include <string>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/StdFont.h"

using namespace plat::host;

namespace {

std::vector<std::string> Names(const PropertyBag& bag) {
    std::vector<std::string> names;
    for (const auto& [name, value] : bag.Entries())
        names.push_back(name);
    return names;
}

TEST(PropertyBag, OnlyValuesDifferentFromTheirDefaultAreKept) {
    PropertyBag bag;
    bag.WriteProperty("ShowTips", true, true);
    bag.WriteProperty("Caption", "Save", "");
    bag.WriteProperty("BackColor", 0x8000000Fu, 0x8000000Fu);
    bag.WriteProperty("ButtonSize", int16_t{24}, int16_t{0});
    bag.WriteProperty("Picture", Variant("0"), 0); // the text "0" is not the number 0
    bag.WriteProperty("Size", int16_t{0});         // no default: always kept
    EXPECT_EQ(Names(bag), (std::vector<std::string>{"Caption", "ButtonSize", "Picture", "Size"}));

    EXPECT_EQ(bag.ReadProperty("caption", ""), Variant("Save"));
    EXPECT_EQ(bag.ReadProperty("ShowTips", true), Variant(true));
    EXPECT_EQ(bag.ReadProperty("ButtonSize", int16_t{0}), Variant(int16_t{24}));
    try {
        bag.ReadProperty("Missing");
        FAIL() << "reading a missing value without a default must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errDataValueNotFound);
    }
}

TEST(PropertyBag, RewritingKeepsThePlaceAndADefaultRemovesTheEntry) {
    PropertyBag bag;
    bag.WriteProperty("A", 1, 0);
    bag.WriteProperty("B", 2, 0);
    bag.WriteProperty("a", 3, 0);
    EXPECT_EQ(Names(bag), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(bag.ReadProperty("A", 0), Variant(3));
    bag.WriteProperty("A", 0, 0);
    EXPECT_EQ(Names(bag), (std::vector<std::string>{"B"}));
}

TEST(PropertyBag, LargeBagsFindEveryNameWithoutCaseThroughRemovalsAndRewrites) {
    // Past a few dozen entries names are looked up through an index; it must agree with the order kept.
    PropertyBag bag;
    for (int i = 0; i < 200; ++i)
        bag.WriteProperty("Button" + std::to_string(i) + "Caption", i);
    EXPECT_EQ(bag.ReadProperty("BUTTON150CAPTION"), Variant(150));
    bag.WriteProperty("button7caption", 700);  // rewritten in its place
    bag.WriteProperty("Button8Caption", 0, 0); // a default removes it
    bag.Remove("BUTTON9CAPTION");
    bag.WriteProperty("Extra", "x");
    EXPECT_EQ(bag.ReadProperty("Button7Caption"), Variant(700));
    EXPECT_EQ(bag.Entries()[7].first, "Button7Caption");
    EXPECT_FALSE(bag.Contains("Button8Caption"));
    EXPECT_FALSE(bag.Contains("Button9Caption"));
    EXPECT_EQ(bag.ReadProperty("Button10Caption"), Variant(10));
    EXPECT_EQ(bag.Entries()[8].first, "Button10Caption");
    EXPECT_EQ(bag.ReadProperty("EXTRA"), Variant("x"));
    EXPECT_EQ(bag.Entries().size(), 199u);
    // What was not asked for is what a reader did not know.
    PropertyBag unread = bag.Unread();
    EXPECT_EQ(unread.Entries().size(), 199u - 4); // four names were read
    EXPECT_FALSE(unread.Contains("Button150Caption"));
    bag.Clear();
    EXPECT_FALSE(bag.Contains("Extra"));
}

TEST(PropertyBag, FontsAreKeptAsWrittenAndBinaryValuesAsBytes) {
    PropertyBag bag;
    auto ambient = std::make_shared<StdFont>("Tahoma", 8.25);
    auto font = std::make_shared<StdFont>("Tahoma", 8.25);
    bag.WriteProperty("Font", font, ambient); // equal attributes: left out
    EXPECT_FALSE(bag.Contains("Font"));
    font->SetBold(true);
    bag.WriteProperty("Font", font, ambient);
    font->SetName("Arial"); // a later change of the object does not change what was saved
    Variant read = bag.ReadProperty("Font", ambient);
    auto saved = std::dynamic_pointer_cast<StdFont>(read.Object());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name(), "Tahoma");
    EXPECT_TRUE(saved->Bold());
    EXPECT_NE(saved, font);

    bag.WriteProperty("Images", ByteArray{0, 255, 7});
    EXPECT_EQ(bag.ReadProperty("Images").Bytes(), (ByteArray{0, 255, 7}));
}

} // namespace

namespace {

TEST(StdFont, ChangeNotificationsAndTheGdiFont) {
    plat::System sys;
    auto font = std::make_shared<StdFont>("Tahoma", 8);
    std::vector<std::string> changes;
    auto id = font->AddListener([&](const std::string& p) { changes.push_back(p); });
    font->SetBold(true);
    font->SetBold(true); // no change, no notification
    font->SetSize(9);
    font->SetWeight(400);
    EXPECT_FALSE(font->Bold());
    font->RemoveListener(id);
    font->SetItalic(true);
    EXPECT_EQ(changes, (std::vector<std::string>{"Bold", "Size", "Weight"}));
    EXPECT_THROW(font->SetSize(0), Error);
    EXPECT_THROW(font->SetName(""), Error);

    plat::HFONT h = font->hFont();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(font->hFont(), h);
    plat::LOGFONT lf;
    ASSERT_EQ(plat::GetObject(h, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -12); // 9 points at 96 pixels per inch
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    // A change releases the handle; the next use makes a new one. Nothing is left behind.
    font->SetUnderline(true);
    plat::HFONT h2 = font->hFont();
    ASSERT_NE(h2, 0u);
    EXPECT_EQ(plat::GetObjectType(h), 0u);
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Font), 1u);
    font.reset();
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Font), 0u);
}

} // namespace
