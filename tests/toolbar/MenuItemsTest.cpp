// A button's menu items: positions only for Item and Remove, keys through KeyToIndex, the Changed
// event of Add and of every item change (and of nothing else), and the button repainting on it.
#include <gtest/gtest.h>

#include "ModelRecorder.h"
#include "uxkit2/toolbar/MenuItems.h"

using namespace uxkit2;
using namespace uxkit2::test;
using plat::host::Variant;

namespace {

// Counts the Changed events the collection raises; AddABC and some tests reset it to zero before
// the step they check.
class MenuItemsTest : public testing::Test {
  protected:
    void SetUp() override {
        menus->Connect("Changed", [this](auto&&...) { ++changed; });
    }
    void AddABC() {
        for (const char* c : {"A", "B", "C"})
            menus->Add(0, c)->SetKey(std::string("k") + c);
        changed = 0;
    }
    std::string Order() const {
        std::string out;
        for (const auto& m : *menus)
            out += (out.empty() ? "" : " ") + m->Caption() + std::to_string(m->Index());
        return out;
    }

    std::shared_ptr<MenuItems> menus = std::make_shared<MenuItems>();
    int changed = 0;
};

TEST_F(MenuItemsTest, AddAppendsOrInsertsByNumberAndRaisesChanged) {
    AddABC();
    // The position 1 argument inserts at the front. Picture, Enabled, Checked and Tag are taken
    // from the remaining arguments, all in one Changed.
    menus->Add(1, "front", 4, false, true, "tag");
    EXPECT_EQ(Order(), "front1 A2 B3 C4");
    EXPECT_EQ(changed, 1);
    auto front = menus->Item(1);
    EXPECT_EQ(front->Picture(), Variant(4));
    EXPECT_FALSE(front->Enabled());
    EXPECT_TRUE(front->Checked());
    EXPECT_EQ(front->Tag(), Variant("tag"));
    EXPECT_EQ(front->Owner(), menus);
    // Keys are not looked up: a key reads as 0 and appends.
    menus->Add("kB", "end");
    // 3.5 rounds to even, giving 4, so "mid" goes before C, which was at 4.
    menus->Add(3.5, "mid");
    EXPECT_EQ(Order(), "front1 A2 B3 mid4 C5 end6");
}

TEST_F(MenuItemsTest, ItemTakesPositionsOnlyAndKeyToIndexFindsKeys) {
    AddABC();
    // The duplicate key sits at 4 with different case; lookup returns the first match, B at 2.
    menus->Add(0, "dup")->SetKey("KB"); // keys need not be unique here
    const RaisedError outOfBounds{35600, "UxKit2.MenuItems:Item (Get)", "Index out of bounds"};
    for (Variant index : {Variant("kB"), Variant(0), Variant(5), Variant("")})
        EXPECT_EQ(ErrorOf([&] { menus->Item(index); }), outOfBounds) << DebugString(index);
    // Numeric text is accepted as a position, but key text never is.
    EXPECT_EQ(menus->Item("2")->Caption(), "B");
    EXPECT_EQ(menus->KeyToIndex("kb"), 2);
    EXPECT_EQ(menus->KeyToIndex("KC"), 3);
    // Numeric text comes back unchecked against the count, as with Buttons.
    EXPECT_EQ(menus->KeyToIndex("7"), 7);
    EXPECT_EQ(menus->KeyToIndex("none"), 0);
}

TEST_F(MenuItemsTest, KeyToIndexOverflowNamesTheMember) {
    AddABC();
    const RaisedError overflow{6, "UxKit2.MenuItems:KeyToIndex", "Overflow"};
    for (Variant index : {Variant(40000), Variant("-40000"), Variant(1e300)}) {
        EXPECT_EQ(ErrorOf([&] { menus->KeyToIndex(index); }), overflow) << DebugString(index);
        EXPECT_EQ(ErrorOf([&] { menus->Call("KeyToIndex", {index}); }), overflow) << DebugString(index);
        // As an Item index, an overflowing value is only reported under Item's own name.
        EXPECT_EQ(ErrorOf([&] { menus->Item(index); }).source, "UxKit2.MenuItems:Item (Get)");
    }
    // -32768 is the smallest 16-bit value and comes back without overflow.
    EXPECT_EQ(menus->KeyToIndex(-32768), -32768);
}

TEST_F(MenuItemsTest, RemoveSwapAndClearRaiseNothing) {
    AddABC();
    auto b = menus->Item(2);
    EXPECT_TRUE(menus->Remove(2));
    EXPECT_EQ(Order(), "A1 C2");
    EXPECT_EQ(b->Owner(), nullptr);
    b->SetCaption("gone"); // a removed item reports to nobody
    EXPECT_EQ(ErrorOf([&] { menus->Remove(3); }),
              (RaisedError{35600, "UxKit2.MenuItems:Remove", "Index out of bounds"}));
    // Remove takes positions only, so the key "kA" is out of bounds.
    EXPECT_EQ(ErrorOf([&] { menus->Remove("kA"); }).number, 35600);

    menus->Add(0, "B")->SetKey("kB");
    changed = 0;
    auto first = menus->Item(1);
    // Swap moves like the Buttons version: A goes from 1 to 3, so C and B move down a place.
    // Unlike Item and Remove, it accepts keys.
    EXPECT_TRUE(menus->Swap(1, 3));
    EXPECT_EQ(Order(), "C1 B2 A3");
    EXPECT_EQ(first->Caption(), "C");
    EXPECT_EQ(menus->KeyToIndex("kA"), 3);
    EXPECT_TRUE(menus->Swap("kA", 1));
    EXPECT_EQ(Order(), "A1 C2 B3");
    // The same position on both sides moves nothing and returns false.
    EXPECT_FALSE(menus->Swap(2, 2));
    EXPECT_EQ(ErrorOf([&] { menus->Swap(1, 4); }),
              (RaisedError{380, "UxKit2.MenuItems:Swap", "Invalid property value"}));
    menus->Clear();
    EXPECT_EQ(menus->Count(), 0);
    EXPECT_EQ(first->Owner(), nullptr);
    // None of Remove, Swap and Clear raised Changed.
    EXPECT_EQ(changed, 0);
}

TEST_F(MenuItemsTest, EveryItemChangeRaisesChangedEvenWithTheSameValue) {
    AddABC();
    auto item = menus->Item(2);
    // The two Checked calls count twice; any write to these six properties raises Changed even
    // when the value stays the same.
    item->SetChecked(false);
    item->SetChecked(false);
    item->SetCaption("B");
    item->SetEnabled(true);
    item->SetPicture(0);
    item->SetKey("kB");
    EXPECT_EQ(changed, 6);
    // Index and Tag are the writes that raise nothing.
    item->SetIndex(9);
    item->SetTag("t");
    EXPECT_EQ(changed, 6);
}

TEST_F(MenuItemsTest, CopyWritesTheDestinationSilently) {
    AddABC();
    auto a = menus->Item(1), c = menus->Item(3);
    a->SetTag(5);
    changed = 0;
    // Copy overwrites c's caption, key and tag with a's, but c keeps its Index and owner and
    // raises nothing.
    menus->Copy(a, c);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(c->Caption(), "A");
    EXPECT_EQ(c->Key(), "kA");
    EXPECT_EQ(c->Tag(), Variant(5));
    EXPECT_EQ(c->Owner(), menus);
    EXPECT_EQ(c->Index(), 3);
    c->SetChecked(true);
    EXPECT_EQ(changed, 1);
}

TEST_F(MenuItemsTest, ItemWritePutsAFreeItemInPlace) {
    AddABC();
    auto b = menus->Item(2);
    menus->Remove(2);
    auto c = menus->Item(2);
    changed = 0;
    // Putting the free B in place of C raises one Changed and detaches C.
    menus->SetItem(2, b);
    EXPECT_EQ(Order(), "A1 B2");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c->Owner(), nullptr);
    // B is now owned again, so writing it anywhere is refused with 380.
    EXPECT_EQ(ErrorOf([&] { menus->SetItem(1, b); }).number, 380);
    EXPECT_EQ(ErrorOf([&] { menus->SetItem(5, c); }).source, "UxKit2.MenuItems:Item (Set)");
}

TEST(ButtonMenus, AChangeInTheItemsRepaintsTheButton) {
    auto buttons = std::make_shared<Buttons>();
    auto recorder = std::make_shared<ModelRecorder>();
    recorder->Listen(*buttons, recorder);
    auto b = buttons->Add("", "", "Open", tbsyDropDown);
    auto menus = b->ButtonMenus();
    // ButtonMenus hands back the same list object each time.
    EXPECT_EQ(b->ButtonMenus(), menus);
    recorder->Take();
    // The Add and the later Checked write each raise Changed, and each Changed repaints the button
    // once.
    auto item = menus->Add(0, "Recent");
    item->SetChecked(false);
    auto repaint = Notified("ButtonPropertyChanged Open button");
    std::vector<std::string> twice = repaint;
    twice.insert(twice.end(), repaint.begin(), repaint.end());
    EXPECT_EQ(recorder->Take(), twice);
    // Remove raises no Changed, so the button hears nothing.
    menus->Remove(1);
    EXPECT_TRUE(recorder->Take().empty());
}

} // namespace
