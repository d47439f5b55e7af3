// The toolbar's button collection: positions and keys, adding, removing, moving, copying, the
// notifications each change sends, and the errors with their sources.
#include <gtest/gtest.h>

#include "ModelRecorder.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/toolbar/MenuItems.h"

using namespace uxkit2;
using namespace uxkit2::test;
using plat::host::Variant;

namespace {

class ButtonsTest : public testing::Test {
  protected:
    // Listen gets both the collection and the recorder's own shared pointer. Every test then reads
    // what the collection reported through recorder->Take(), which also empties the log.
    void SetUp() override { recorder->Listen(*buttons, recorder); }

    // Buttons A, B, C with keys a, b, c; the log is emptied afterwards.
    void AddABC() {
        for (const char* c : {"A", "B", "C"})
            buttons->Add("", std::string(1, static_cast<char>(c[0] + 32)), c);
        recorder->Take();
    }
    // Captions in order, each with its Index: "A1 B2 C3".
    std::string Order() const {
        std::string out;
        // Iterating the collection yields the buttons in position order. Each one's own Index is
        // printed next to its caption, so a stale Index shows up beside its position.
        for (const auto& b : *buttons)
            out += (out.empty() ? "" : " ") + b->Caption() + std::to_string(b->Index());
        return out;
    }

    // A fresh collection for each test. Some tests reset this pointer to release the collection
    // while they still hold one of its buttons.
    std::shared_ptr<Buttons> buttons = std::make_shared<Buttons>();
    std::shared_ptr<ModelRecorder> recorder = std::make_shared<ModelRecorder>();
};

// The error Item raises for any index that names no button, whether a number out of range or a key
// that is not found.
const RaisedError kOutOfBounds{35600, "UxKit2.Buttons:Item (Get)", "Index out of bounds"};

// After AddABC, D is added with a non-ASCII key and E with the key "0", so positions run A1 B2 C3
// D4 E5.
TEST_F(ButtonsTest, KeyToIndexReadsPositionsAndKeys) {
    AddABC();
    buttons->Add("", "Ölfarbe", "D");
    buttons->Add("", "0", "E");
    // Empty text, Empty and Null find nothing (0). Keys match without regard to case, including
    // 'Ö'. Text or numbers that read as non-zero numbers are positions and are not range-checked
    // ("99" gives 99, -2 gives -2). Halves round to even (2.5 gives 2, 3.5 gives 4). A leading
    // number counts ("2abc", " 1", "&H2"). A zero, as text or number, is looked up as the key "0"
    // and finds E at 5. True reads as -1, and a button reads as its default value, which is true.
    struct Case {
        Variant index;
        int16_t expected;
    } cases[] = {
        {"", 0},
        {Variant(), 0},
        {Variant::Null(), 0},
        {"b", 2},
        {"B", 2},
        {"ÖLFARBE", 4},
        {"ölfarbe", 4},
        {"3", 3},
        {"99", 99},
        {int16_t{-2}, -2},
        {2.5, 2},
        {3.5, 4},
        {"2abc", 2},
        {" 1", 1},
        {"&H2", 2},
        {"nope", 0},
        {"0", 5},
        {int16_t{0}, 5},
        {true, -1},
        {buttons->Item(1), -1},
    };
    // DebugString names the failing index, since the table alone does not say which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(buttons->KeyToIndex(c.index), c.expected) << DebugString(c.index);
    // A number beyond the 16-bit result overflows; as a position it is merely out of range.
    EXPECT_EQ(ErrorOf([&] { buttons->KeyToIndex(40000); }).number, 6);
    EXPECT_EQ(ErrorOf([&] { buttons->Item(40000); }).number, 35600);
}

// A result beyond 16 bits is an overflow of KeyToIndex itself, named as the collection names its other
// errors, whether it is called directly or late-bound; as a position to Item it is merely out of range.
TEST_F(ButtonsTest, KeyToIndexOverflowNamesTheMember) {
    // Each value is tried three ways: directly, late-bound through Call, and as an Item index.
    // Only the first two report an overflow.
    AddABC();
    const RaisedError overflow{6, "UxKit2.Buttons:KeyToIndex", "Overflow"};
    // The values overflow through an integer, a negative double, numeric text, a huge double and
    // text whose exponent exceeds a double.
    for (Variant index :
         {Variant(40000), Variant(-40000.0), Variant("40000"), Variant(1e300), Variant("1e400")}) {
        EXPECT_EQ(ErrorOf([&] { buttons->KeyToIndex(index); }), overflow) << DebugString(index);
        EXPECT_EQ(ErrorOf([&] { buttons->Call("KeyToIndex", {index}); }), overflow) << DebugString(index);
        EXPECT_EQ(ErrorOf([&] { buttons->Item(index); }), kOutOfBounds) << DebugString(index);
    }
    // 32767 is the largest value a 16-bit result holds, so it comes back unchanged.
    EXPECT_EQ(buttons->KeyToIndex(32767), 32767);
}

// Add checks the key the same way KeyToIndex resolves it, so "Open" collides with "OPEN"
// regardless of case.
TEST_F(ButtonsTest, AddRefusesKeysAlreadyFound) {
    buttons->Add("", "OPEN", "Open");
    recorder->Take();
    const RaisedError notUnique{35602, "UxKit2.Buttons:Add", "Key is not unique in collection"};
    EXPECT_EQ(ErrorOf([&] { buttons->Add("", "Open"); }), notUnique);
    // A key that reads as a non-zero number is a position, found whatever the keys are.
    EXPECT_EQ(ErrorOf([&] { buttons->Add("", "3"); }), notUnique);
    // In an empty collection, "7x" still reads as position 7, so even the first Add refuses it.
    auto empty = std::make_shared<Buttons>();
    EXPECT_EQ(ErrorOf([&] { empty->Add("", "7x"); }), notUnique);
    // A refused Add leaves the count at one and sends nothing.
    EXPECT_EQ(buttons->Count(), 1);
    EXPECT_TRUE(recorder->Take().empty());
}

// The first Add argument is resolved like KeyToIndex, and the new button goes before what it
// names.
TEST_F(ButtonsTest, AddInsertsBeforeTheNamedButtonOrAppends) {
    AddABC();
    // "b" is B's key, so X lands at 2 and B and C move up.
    buttons->Add("b", "", "X");
    EXPECT_EQ(Order(), "A1 X2 B3 C4");
    // A position beyond the count appends rather than raising.
    buttons->Add(99, "", "Y");
    EXPECT_EQ(Order(), "A1 X2 B3 C4 Y5");
    buttons->Add(1, "", "Z");
    EXPECT_EQ(Order(), "Z1 A2 X3 B4 C5 Y6");
    // An index that finds nothing resolves to 0, which appends.
    buttons->Add("nokey", "", "W");
    EXPECT_EQ(Order(), "Z1 A2 X3 B4 C5 Y6 W7");
    // Insertions renumber the keys' positions: C, third at first, is now fifth.
    EXPECT_EQ(buttons->KeyToIndex("c"), 5);
    auto expected = Notified("ButtonAdded");
    // Each of the four additions sent the same notifications as one.
    EXPECT_EQ(recorder->Take().size(), 4 * expected.size());
    // Add with no arguments still appends and notifies exactly once.
    buttons->Add();
    EXPECT_EQ(recorder->Take(), expected);
}

TEST_F(ButtonsTest, AddSetsEveryArgumentAndIgnoresAnInvalidStyle) {
    // Style 42 is no member of the enumeration, so Add quietly keeps the normal style instead of
    // raising. Compare Style (Let), which raises on an invalid value.
    auto b = buttons->Add("", "k", "Cap", static_cast<CCTBButtonStyleConstants>(42), 3, "over", "down", "tip",
                          "desc", false, false, true, tbbvPressed, 7);
    EXPECT_EQ(b->Style(), tbsyNormal);
    EXPECT_EQ(b->Key(), "k");
    EXPECT_EQ(b->Caption(), "Cap");
    EXPECT_EQ(b->Picture(), Variant(3));
    EXPECT_EQ(b->PictureOver(), Variant("over"));
    EXPECT_EQ(b->PictureDown(), Variant("down"));
    EXPECT_EQ(b->ToolTipText(), "tip");
    EXPECT_EQ(b->Description(), "desc");
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(b->Ghosted());
    EXPECT_EQ(b->Value(), tbbvPressed);
    EXPECT_EQ(b->Tag(), Variant(7));
    EXPECT_EQ(b->Owner(), buttons);
    // Nothing the arguments set is reported: only the addition itself.
    EXPECT_EQ(recorder->Take(), Notified("ButtonAdded"));

    // These defaults are what a button gets from Add() with nothing given: a 16-bit zero picture,
    // an empty-text tag, enabled, and caption not forced.
    auto plain = buttons->Add();
    EXPECT_EQ(plain->Picture(), Variant(int16_t{0}));
    EXPECT_EQ(plain->Tag(), Variant(""));
    EXPECT_TRUE(plain->Enabled());
    EXPECT_EQ(plain->AlwaysShowCaption(), 0);
}

// None of these name a button among A, B and C: empty text, zero, past the end, negative, or an
// unknown key.
TEST_F(ButtonsTest, ItemOutsideTheCollectionRaises) {
    AddABC();
    for (Variant index : {Variant(""), Variant(0), Variant(4), Variant(-1), Variant("zz")})
        EXPECT_EQ(ErrorOf([&] { buttons->Item(index); }), kOutOfBounds) << DebugString(index);
    EXPECT_EQ(buttons->Item("C")->Caption(), "C");
    // 2.4 rounds down to position 2.
    EXPECT_EQ(buttons->Item(2.4)->Caption(), "B");
}

// Remove matches the key "B" against B's key "b" regardless of case.
TEST_F(ButtonsTest, RemoveRenumbersAndDetaches) {
    AddABC();
    auto b = buttons->Item("b");
    EXPECT_TRUE(buttons->Remove("B"));
    EXPECT_EQ(Order(), "A1 C2");
    EXPECT_EQ(recorder->Take(), Notified("ButtonDeleted"));
    // The removed object survives because the test holds it, but its owner is cleared.
    EXPECT_EQ(b->Owner(), nullptr);
    // The removed button reports to nobody and its key is free again.
    b->SetCaption("changed");
    b->SetKey("a");
    EXPECT_TRUE(recorder->Take().empty());
    // The removed button's key no longer resolves, so Add can reuse "b" without a uniqueness
    // error.
    EXPECT_EQ(buttons->KeyToIndex("b"), 0);
    buttons->Add("", "b", "B2");
    // After re-adding B2 there are three buttons, so 4 is just past the end.
    EXPECT_EQ(ErrorOf([&] { buttons->Remove(4); }),
              (RaisedError{35600, "UxKit2.Buttons:Remove", "Index out of bounds"}));
    EXPECT_EQ(ErrorOf([&] { buttons->Remove(""); }).number, 35600);
}

// Swap moves the content at its first position to its second position and shifts the ones between.
// A at 1 goes to 3 while B and C move down a place, so it acts as a move, not an exchange.
TEST_F(ButtonsTest, SwapMovesContentsAndKeepsObjectsInPlace) {
    AddABC();
    auto first = buttons->Item(1);
    first->ButtonMenus()->Add(0, "menu of A");
    recorder->Take();
    // True reports that the order changed.
    EXPECT_TRUE(buttons->Swap(1, 3));
    EXPECT_EQ(Order(), "B1 C2 A3");
    EXPECT_EQ(recorder->Take(), Notified("ButtonMoved"));
    // The object at position 1 now carries B; A's key and menu items went with its content.
    EXPECT_EQ(first->Caption(), "B");
    EXPECT_EQ(first->ButtonMenus()->Count(), 0);
    // Keys follow the content: a now resolves to 3 and b to 1.
    EXPECT_EQ(buttons->KeyToIndex("a"), 3);
    EXPECT_EQ(buttons->KeyToIndex("b"), 1);
    EXPECT_EQ(buttons->Item("a")->ButtonMenus()->Item(1)->Caption(), "menu of A");
    // Later changes of the moved content report as usual, with no ownerless leftovers.
    buttons->Item(3)->ButtonMenus()->Item(1)->SetChecked(true);
    EXPECT_EQ(recorder->Take(), Notified("ButtonPropertyChanged A button"));

    // Keys work for both ends: a at 3 moves to b at 1, restoring the original order.
    EXPECT_TRUE(buttons->Swap("a", "b"));
    EXPECT_EQ(Order(), "A1 B2 C3");
    // Both arguments name position 2, so nothing moves, the result is false and no second
    // ButtonMoved is sent.
    EXPECT_FALSE(buttons->Swap(2, "B"));
    EXPECT_EQ(recorder->Take(), Notified("ButtonMoved"));
    // Swap reports bad positions and unknown keys with error 380 and leaves the order untouched.
    const RaisedError invalid{380, "UxKit2.Buttons:Swap", "Invalid property value"};
    EXPECT_EQ(ErrorOf([&] { buttons->Swap(0, 1); }), invalid);
    EXPECT_EQ(ErrorOf([&] { buttons->Swap(1, 4); }), invalid);
    EXPECT_EQ(ErrorOf([&] { buttons->Swap("nokey", 1); }), invalid);
    EXPECT_EQ(Order(), "A1 B2 C3");
}

// A whole new order in one step: contents move as with Swap, the objects stay at their positions, and
// one ButtonMoved tells of it.
TEST_F(ButtonsTest, ReorderAppliesAWholeOrderWithOneEvent) {
    AddABC();
    buttons->Add("", "d", "D");
    auto first = buttons->Item(1);
    first->ButtonMenus()->Add(0, "menu of A");
    recorder->Take();
    // Two cycles: 1 -> 3 -> 2 -> 1 and 4 in place.
    EXPECT_TRUE(buttons->Reorder({3, 1, 2, 4}));
    EXPECT_EQ(Order(), "C1 A2 B3 D4");
    EXPECT_EQ(recorder->Take(), Notified("ButtonMoved"));
    // The object at position 1 is the same one as before; only its content changed.
    EXPECT_EQ(buttons->Item(1), first);
    EXPECT_EQ(first->Caption(), "C");
    EXPECT_EQ(first->ButtonMenus()->Count(), 0);
    EXPECT_EQ(buttons->Item("a")->ButtonMenus()->Item(1)->Caption(), "menu of A");
    for (auto [key, position] : {std::pair{"a", 2}, {"B", 3}, {"c", 1}, {"d", 4}})
        EXPECT_EQ(buttons->KeyToIndex(key), position) << key;
    // Applied to C A B D, position 1 takes old 4 (D), 2 takes old 3 (B), 3 takes old 2 (A) and 4
    // takes old 1 (C).
    EXPECT_TRUE(buttons->Reorder({4, 3, 2, 1}));
    EXPECT_EQ(Order(), "D1 B2 A3 C4");
    recorder->Take();

    // The identity order changes nothing, returns false and sends no event.
    EXPECT_FALSE(buttons->Reorder({1, 2, 3, 4}));
    const RaisedError invalid{5, "UxKit2.Buttons:Reorder", "Invalid procedure call or argument"};
    // Each bad order must cover every position from 1 to the count exactly once. These fail by
    // being too short, too long, repeating a position, using 0, or going past the count.
    for (const std::vector<size_t>& bad : std::vector<std::vector<size_t>>{
             {1, 2, 3}, {1, 2, 3, 4, 5}, {2, 2, 3, 4}, {0, 1, 2, 3}, {2, 1, 3, 5}})
        EXPECT_EQ(ErrorOf([&] { buttons->Reorder(bad); }), invalid);
    EXPECT_EQ(Order(), "D1 B2 A3 C4");
    EXPECT_TRUE(recorder->Take().empty());
}

// Keys are found as keys only: text that reads as a number is no position here.
TEST_F(ButtonsTest, PositionOfKeyNeverReadsAPosition) {
    AddABC();
    auto loose = std::make_shared<Button>();
    loose->SetKey("3D");
    // The free button with key "3D" replaces A at position 1.
    buttons->SetItem(1, loose);
    // PositionOfKey returns an unsigned position, 0 when nothing matches, and matches
    // case-insensitively.
    EXPECT_EQ(buttons->PositionOfKey("3d"), 1u);
    EXPECT_EQ(buttons->PositionOfKey("C"), 3u);
    // Unlike KeyToIndex, "2" here is only key text, and no button has it.
    EXPECT_EQ(buttons->PositionOfKey("2"), 0u);
    EXPECT_EQ(buttons->PositionOfKey(""), 0u);
    EXPECT_EQ(buttons->KeyToIndex("2"), 2);
}

// Each button change reports ButtonPropertyChanged with a flag. "full" means relayout and "button"
// means a repaint of that button only; changes that alter nothing report nothing.
TEST_F(ButtonsTest, SettersNotifyWithOrWithoutRelayout) {
    auto b = buttons->Add("", "", "A");
    recorder->Take();
    // Each case runs on the same button in order, so every expectation depends on the state the
    // previous cases left.
    const std::vector<std::string> none;
    const auto full = Notified("ButtonPropertyChanged A full");
    const auto repaint = Notified("ButtonPropertyChanged A button");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"same caption", [&] { b->SetCaption("A"); }, none},
        {"picture from 0", [&] { b->SetPicture(3); }, full},
        {"picture to another", [&] { b->SetPicture("open"); }, repaint},
        {"picture to empty text", [&] { b->SetPicture(""); }, full},
        {"picture 0 again", [&] { b->SetPicture(0); }, full},
        {"picture over, even the same", [&] { b->SetPictureOver(0); }, repaint},
        {"picture down", [&] { b->SetPictureDown(5); }, repaint},
        {"style", [&] { b->SetStyle(tbsyCheck); }, full},
        {"same style", [&] { b->SetStyle(tbsyCheck); }, none},
        {"visible", [&] { b->SetVisible(false); }, full},
        {"same visible", [&] { b->SetVisible(false); }, none},
        {"enabled", [&] { b->SetEnabled(false); }, repaint},
        {"ghosted", [&] { b->SetGhosted(true); }, repaint},
        {"value", [&] { b->SetValue(tbbvPressed); }, repaint},
        {"same value", [&] { b->SetValue(tbbvPressed); }, none},
        {"placeholder size", [&] { b->SetPlaceholderSize(20); }, repaint},
        {"always show caption", [&] { b->SetAlwaysShowCaption(5); }, full},
        {"always show caption, same after folding", [&] { b->SetAlwaysShowCaption(1); }, none},
        {"menu item added", [&] { b->ButtonMenus()->Add(); }, repaint},
        {"stored only",
         [&] {
             b->SetToolTipText("t");
             b->SetDescription("d");
             b->SetTag(1);
             b->SetLeft(1);
             b->SetTop(2);
             b->SetWidth(3);
             b->SetHeight(4);
             b->SetKey("newkey");
         },
         none},
    };
    // Take after each change pins the notifications to that one change.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(recorder->Take(), c.expected) << c.what;
    }
    // The last picture case set 0, and a caption change now still relayouts.
    EXPECT_EQ(b->Picture(), Variant(0));
    // 5 was stored folded to -1, which is why setting 1 afterwards counts as the same and reports
    // nothing.
    EXPECT_EQ(b->AlwaysShowCaption(), -1);
    b->SetCaption("B");
    EXPECT_EQ(recorder->Take(), Notified("ButtonPropertyChanged B full"));

    // Without a caption, showing it always changes nothing visible.
    auto blank = buttons->Add();
    recorder->Take();
    // The stored value changes from 0 to -1, yet with no caption there is nothing to show, so
    // nothing is reported.
    blank->SetAlwaysShowCaption(-1);
    EXPECT_EQ(blank->AlwaysShowCaption(), -1);
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(ButtonsTest, InvalidStyleRaisesThroughTheOwner) {
    auto b = buttons->Add("", "", "A", tbsyDropDown);
    // The button raises under its owner's name, so the source reads Buttons rather than Button.
    EXPECT_EQ(ErrorOf([&] { b->SetStyle(static_cast<CCTBButtonStyleConstants>(9)); }),
              (RaisedError{380, "UxKit2.Buttons:Style (Let)", "Invalid property value"}));
    // Negative values are refused just like values too large, and a refused style leaves the old
    // one in place.
    EXPECT_EQ(ErrorOf([&] { b->SetStyle(static_cast<CCTBButtonStyleConstants>(-1)); }).number, 380);
    EXPECT_EQ(b->Style(), tbsyDropDown);
    // A button without an owner drops its errors.
    buttons->Remove(1);
    // A number of 0 means ErrorOf caught nothing: the free button neither raises nor applies the
    // value.
    EXPECT_EQ(ErrorOf([&] { b->SetStyle(static_cast<CCTBButtonStyleConstants>(9)); }).number, 0);
    EXPECT_EQ(b->Style(), tbsyDropDown);
}

// The button's key setter asks its owner, and the owner resolves the new key as KeyToIndex would.
TEST_F(ButtonsTest, KeyChangesAreCheckedAgainstTheCollection) {
    AddABC();
    auto b = buttons->Item(2);
    const RaisedError notUnique{35602, "UxKit2.Buttons:Key (Let)", "Key is not unique in collection"};
    EXPECT_EQ(ErrorOf([&] { b->SetKey("A"); }), notUnique);
    // "2x" reads as position 2, which exists, so it counts as taken.
    EXPECT_EQ(ErrorOf([&] { b->SetKey("2x"); }), notUnique);
    // Its own key finds itself: only the identical text is accepted, as nothing to do.
    EXPECT_EQ(ErrorOf([&] { b->SetKey("B"); }), notUnique);
    // Identical text is the one accepted case: nothing changes and nothing is raised.
    EXPECT_EQ(ErrorOf([&] { b->SetKey("b"); }).number, 0);
    EXPECT_EQ(b->Key(), "b");
    b->SetKey("save");
    EXPECT_EQ(buttons->KeyToIndex("SAVE"), 2);
    EXPECT_EQ(buttons->KeyToIndex("b"), 0);
    // An empty key matches nothing, so the button can no longer be found by key.
    b->SetKey("");
    EXPECT_EQ(buttons->KeyToIndex("save"), 0);
    // Key changes only update lookup and report nothing.
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(ButtonsTest, CopyGivesContentAndKeepsTheDestinationInPlace) {
    AddABC();
    auto a = buttons->Item(1), c = buttons->Item(3);
    a->SetPicture(4);
    a->SetLeft(11);
    a->ButtonMenus()->Add(0, "one", 2, false, true, "t1")->SetKey("k1");
    auto oldMenus = c->ButtonMenus();
    oldMenus->Add(0, "old");
    recorder->Take();

    // Copy writes every property of a onto c, including its key and a new menu list, without any
    // notification.
    buttons->Copy(a, c);
    EXPECT_TRUE(recorder->Take().empty());
    EXPECT_EQ(c->Caption(), "A");
    EXPECT_EQ(c->Picture(), Variant(4));
    EXPECT_EQ(c->Left(), 11);
    // The copy leaves Index at -1 rather than c's position 3; the renumbering after the Remove
    // below corrects it.
    EXPECT_EQ(c->Index(), -1);
    EXPECT_EQ(c->Owner(), buttons);
    auto menus = c->ButtonMenus();
    // The destination gets a new menu list, and each item in it is a separate object with the
    // copied values.
    EXPECT_NE(menus, oldMenus);
    ASSERT_EQ(menus->Count(), 1);
    auto item = menus->Item(1);
    EXPECT_NE(item, a->ButtonMenus()->Item(1));
    EXPECT_EQ(item->Caption(), "one");
    EXPECT_EQ(item->Picture(), Variant(2));
    EXPECT_FALSE(item->Enabled());
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(item->Tag(), Variant("t1"));
    EXPECT_EQ(item->Key(), "k1");
    // The dropped list was cleared and no longer reaches the button.
    EXPECT_EQ(oldMenus->Count(), 0);
    oldMenus->Add(0, "late");
    EXPECT_TRUE(recorder->Take().empty());

    // Two buttons now carry key a; the first one is found, and the next renumbering mends Index.
    EXPECT_EQ(buttons->KeyToIndex("a"), 1);
    buttons->Remove(1);
    EXPECT_EQ(buttons->KeyToIndex("a"), 2);
    EXPECT_EQ(Order(), "B1 A2");

    // Copying a button onto itself keeps its single menu item instead of clearing it.
    buttons->Copy(c, c);
    EXPECT_EQ(c->ButtonMenus()->Count(), 1);
    // A missing source raises under Copy's name; only the source is checked here.
    EXPECT_EQ(ErrorOf([&] { buttons->Copy(nullptr, c); }).source, "UxKit2.Buttons:Copy");
}

TEST_F(ButtonsTest, IndexWrittenByTheApplicationIsMendedByTheNextRenumbering) {
    AddABC();
    // Index is writable, but the renumbering done by the next Add puts it back to 1. The added
    // button has no caption, so it prints as "4".
    buttons->Item(1)->SetIndex(42);
    buttons->Add();
    EXPECT_EQ(Order(), "A1 B2 C3 4");
}

TEST_F(ButtonsTest, ClearRaisesNothingAndFreesEveryButton) {
    AddABC();
    auto b = buttons->Item(2);
    // Clear sends no notification at all, unlike Remove's ButtonDeleted.
    buttons->Clear();
    EXPECT_EQ(buttons->Count(), 0);
    EXPECT_TRUE(recorder->Take().empty());
    // Cleared buttons are detached, so their changes reach nobody and their keys are free.
    b->SetCaption("x");
    EXPECT_TRUE(recorder->Take().empty());
    buttons->Add("", "b");
    EXPECT_EQ(buttons->KeyToIndex("b"), 1);
}

TEST_F(ButtonsTest, ItemWritePutsAFreeButtonInPlace) {
    AddABC();
    auto removed = buttons->Item("b");
    buttons->Remove("b");
    recorder->Take();
    auto c = buttons->Item(2);
    // SetItem puts B into position 2 and detaches C, the button it replaces. It reports a full
    // relayout for B.
    buttons->SetItem(2, removed);
    EXPECT_EQ(Order(), "A1 B2");
    EXPECT_EQ(recorder->Take(), Notified("ButtonPropertyChanged B full"));
    EXPECT_EQ(c->Owner(), nullptr);
    EXPECT_EQ(buttons->KeyToIndex("c"), 0);
    EXPECT_EQ(buttons->KeyToIndex("b"), 2);

    // A button that already belongs to the collection cannot be put in again.
    EXPECT_EQ(ErrorOf([&] { buttons->SetItem(1, buttons->Item(2)); }),
              (RaisedError{380, "UxKit2.Buttons:Item (Set)", "Invalid property value"}));
    c->SetKey("A");
    // The detached C given key "A" collides with A at position 1 and is refused with 35602.
    EXPECT_EQ(ErrorOf([&] { buttons->SetItem(2, c); }).number, 35602);
    // Only existing positions can be written; 3 is past the end of two buttons.
    EXPECT_EQ(ErrorOf([&] { buttons->SetItem(3, c); }),
              (RaisedError{35600, "UxKit2.Buttons:Item (Set)", "Index out of bounds"}));
    // Replacing a button by one with its own key is fine.
    buttons->SetItem(1, c);
    EXPECT_EQ(Order(), "C1 B2");
}

TEST_F(ButtonsTest, EnumerationVisitsASnapshotInOrder) {
    AddABC();
    // The enumerator copies the current list, so removals made during the loop don't shorten the
    // walk.
    auto e = buttons->NewEnum();
    std::string seen;
    Variant v;
    while (e->Next(v)) {
        auto b = std::dynamic_pointer_cast<Button>(v.Object());
        seen += b->Caption();
        // Each visited button is still at position 1 when reached, since the ones before it were
        // already removed.
        if (b->Index() > 0) buttons->Remove(b->Index());
    }
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(buttons->Count(), 0);
}

TEST_F(ButtonsTest, KeptButtonOutlivesItsCollection) {
    AddABC();
    // The test keeps the button and its menu list alive while the collection is released.
    auto b = buttons->Item(1);
    auto menus = b->ButtonMenus();
    buttons.reset();
    EXPECT_EQ(b->Owner(), nullptr);
    b->SetCaption("still here");
    b->SetKey("b");
    // With no owner, the invalid style neither raises nor applies, so the call runs outside
    // ErrorOf.
    b->SetStyle(static_cast<CCTBButtonStyleConstants>(99));
    menus->Add(0, "item");
    EXPECT_EQ(b->Caption(), "still here");
    EXPECT_TRUE(recorder->Take().empty());
    // And the menu list the application kept outlives its button, cleared.
    b.reset();
    EXPECT_EQ(menus->Count(), 0);
    // Adding to the orphaned menu list still works; nothing is left for it to notify.
    menus->Add();
}

TEST_F(ButtonsTest, HandlerReleasingTheCollectionDoesNotPullItAway) {
    std::weak_ptr<Buttons> weak = buttons;
    // The handler drops the test's only named reference to the collection while Add is still
    // running.
    buttons->Connect("ButtonAdded", [&](auto&&...) { buttons.reset(); });
    // The pointer from weak.lock() keeps the collection alive until Add returns, so the button it
    // built is still returned intact.
    auto b = weak.lock()->Add("", "k", "A");
    EXPECT_EQ(b->Caption(), "A");
    // Once the call ends the collection is gone, and the button it made is left without an owner.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(b->Owner(), nullptr);
}

TEST_F(ButtonsTest, ReleasedOwnerIsNotCalled) {
    auto owner = std::make_shared<ModelRecorder>();
    // The collection is given an owner that is released right away, before any change.
    buttons->SetOwner(owner);
    owner.reset();
    buttons->Add();
    // Only the event itself is recorded. Compare Notified("ButtonAdded"), which the other tests
    // expect.
    EXPECT_EQ(recorder->Take(), std::vector<std::string>{"event ButtonAdded"});
}

TEST_F(ButtonsTest, CountStopsAtTheLargestIndex) {
    // Filling to 32767, the largest 16-bit Index, takes one Add per position.
    for (int i = 0; i < 32767; ++i)
        buttons->Add();
    EXPECT_EQ(buttons->Count(), 32767);
    EXPECT_EQ(buttons->Item(32767)->Index(), 32767);
    // One more button would need Index 32768, so Add raises Overflow and adds nothing.
    EXPECT_EQ(ErrorOf([&] { buttons->Add(); }), (RaisedError{6, "UxKit2.Buttons:Add", "Overflow"}));
}

TEST_F(ButtonsTest, ClientRectangleIsInTwips) {
    // The system object is created first; the first expectations show 15 twips per pixel.
    plat::System sys;
    auto b = buttons->Add();
    b->SetLeft(10);
    b->SetTop(3);
    b->SetWidth(24);
    b->SetHeight(22);
    // Left 10 pixels times 15 is 150, and top 3 times 15 is 45.
    EXPECT_EQ(b->ClientLeft(), 150);
    EXPECT_EQ(b->ClientTop(), 45);
    EXPECT_EQ(b->ClientWidth(), 360);
    EXPECT_EQ(b->ClientHeight(), 330);
    plat::gdi::state().logPixels = 100; // 14.4 twips per pixel
    // At 14.4 twips per pixel, 10 gives 144; 3 gives 43.2, rounded to 43; and 24 gives 345.6,
    // rounded to 346.
    EXPECT_EQ(b->ClientLeft(), 144);
    EXPECT_EQ(b->ClientTop(), 43);
    EXPECT_EQ(b->ClientWidth(), 346);
}

} // namespace
