// The toolbar model as a host reaches it: members by name and by dispatch identifier, named and
// omitted arguments, default members, the enumerator, events with their arguments, and the type
// library's description of all four classes.
#include <gtest/gtest.h>

#include <sstream>

#include "ModelRecorder.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/MenuItems.h"

using namespace uxkit2;
using namespace uxkit2::test;
using namespace plat::host;

namespace {

struct Id {
    const char* name;
    DISPID id;
};

// Every member a class must answer by its identifier, read and (where writable) written.
void ExpectIds(const ClassInfo& info, std::initializer_list<Id> ids) {
    // Each entry is looked up by identifier as a property read first, then as a method. The found
    // member's name must match, and looking that name up with the same kind must give back the
    // identifier.
    for (const Id& m : ids) {
        const MemberInfo* get = info.Find(m.id, InvokeKind::Get);
        const MemberInfo* call = info.Find(m.id, InvokeKind::Method);
        const MemberInfo* found = get ? get : call;
        ASSERT_NE(found, nullptr) << info.name << "." << m.name;
        EXPECT_EQ(found->name, m.name) << info.name;
        EXPECT_EQ(info.Find(m.name, found->kind)->id, m.id) << info.name << "." << m.name;
    }
}

TEST(ModelDispatch, DispatchIdentifiers) {
    ExpectIds(Button::ClassDescription(), {{"Caption", -518},
                                           {"Key", 0x68030002},
                                           {"Picture", 0x68030003},
                                           {"PictureOver", 0x68030005},
                                           {"PictureDown", 0x68030004},
                                           {"Style", 0x68030006},
                                           {"Visible", 0x68030001},
                                           {"AlwaysShowCaption", 0x68030011},
                                           {"Enabled", 0},
                                           {"Ghosted", 0x68030010},
                                           {"Value", 0x6803000C},
                                           {"PlaceholderSize", 0x68030012},
                                           {"ToolTipText", 0x6803000E},
                                           {"Description", 0x6803000D},
                                           {"Tag", 0x6803000B},
                                           {"Index", 0x6803000F},
                                           {"Left", 0x6803000A},
                                           {"Top", 0x68030009},
                                           {"Width", 0x68030008},
                                           {"Height", 0x68030007},
                                           {"ButtonMenus", 0x68030013},
                                           {"ClientLeft", 0x68030018},
                                           {"ClientWidth", 0x68030017},
                                           {"ClientTop", 0x68030016},
                                           {"ClientHeight", 0x68030015}});
    ExpectIds(Buttons::ClassDescription(), {{"Add", 0x60030005},
                                            {"Remove", 0x60030006},
                                            {"Item", 0},
                                            {"Count", 0x68030000},
                                            {"NewEnum", -4},
                                            {"Clear", 0x60030008},
                                            {"KeyToIndex", 0x60030009},
                                            {"Copy", 0x60030002},
                                            {"Swap", 0x60030003}});
    ExpectIds(MenuItem::ClassDescription(), {{"Caption", 0},
                                             {"Index", 0x68030000},
                                             {"Enabled", 0x68030002},
                                             {"Checked", 0x68030003},
                                             {"Picture", 0x68030004},
                                             {"Key", 0x68030005},
                                             {"Tag", 0x40030002}});
    ExpectIds(MenuItems::ClassDescription(), {{"Add", 0x60030009},
                                              {"Remove", 0x60030006},
                                              {"Item", 0},
                                              {"Count", 0x68030000},
                                              {"NewEnum", -4},
                                              {"Clear", 0x60030008},
                                              {"KeyToIndex", 0x60030002},
                                              {"Copy", 0x60030003},
                                              {"Swap", 0x60030004}});
    // Read-only members cannot be written; Item is written by object assignment.
    EXPECT_EQ(Button::ClassDescription().Find(0x68030017, InvokeKind::Let), nullptr);
    EXPECT_NE(Buttons::ClassDescription().Find(0, InvokeKind::Set), nullptr);
}

TEST(ModelDispatch, MembersByNameAndIdentifier) {
    auto buttons = std::make_shared<Buttons>();
    auto recorder = std::make_shared<ModelRecorder>();
    recorder->Listen(*buttons, recorder);
    // The omitted first argument appends. Named arguments match regardless of case ("tag"), and
    // Style is passed as a 32-bit integer.
    buttons->Call("Add", {Variant::Missing(), "open", "Open"},
                  {{"Style", int32_t{tbsyDropDown}}, {"tag", 3}});
    // Member names match regardless of case. Index 1 puts New before Open, which is why Open
    // reports Index 2.
    buttons->Call("ADD", {1, "new", "New"});
    EXPECT_EQ(buttons->Get("Count"), Variant(int16_t{2}));

    std::vector<Variant> args{Variant("OPEN")};
    // Invoking the default member with one argument reads Item, here by the key "OPEN".
    auto open = buttons->Invoke(DISPID_VALUE, InvokeKind::Get, args).Object();
    EXPECT_EQ(open->Get("Caption"), Variant("Open"));
    EXPECT_EQ(open->Get("Style"), Variant(int32_t{tbsyDropDown}));
    EXPECT_EQ(open->Get("Tag"), Variant(3));
    EXPECT_EQ(open->Get("Index"), Variant(int16_t{2}));
    // A button's default member is Enabled, identifier 0 in the table above.
    EXPECT_EQ(open->GetDefault(), Variant(true));

    recorder->Take();
    std::vector<Variant> caption{Variant("Opened")};
    // Writing Caption by its identifier notifies just like SetCaption, with a full relayout.
    open->Invoke(DISPID_CAPTION, InvokeKind::Let, caption);
    EXPECT_EQ(recorder->Take(), Notified("ButtonPropertyChanged Opened full"));
    open->Let("Enabled", false);
    EXPECT_EQ(recorder->Take(), Notified("ButtonPropertyChanged Opened button"));
    // Tag takes objects by Set.
    auto object = std::make_shared<MenuItems>();
    // Put assigns by reference, so the same object comes back from Tag.
    open->Put("Tag", object);
    EXPECT_EQ(open->Get("Tag").Object(), object);

    EXPECT_EQ(ErrorOf([&] { open->Let("Style", 12); }),
              (RaisedError{380, "UxKit2.Buttons:Style (Let)", "Invalid property value"}));
    EXPECT_EQ(ErrorOf([&] { buttons->Get("Item", {9}); }).source, "UxKit2.Buttons:Item (Get)");
    // Open at 2 moves to New at 1 and returns true.
    EXPECT_EQ(buttons->Call("Swap", {"open", "new"}), Variant(true));
    EXPECT_EQ(recorder->Take(), Notified("ButtonMoved"));
    EXPECT_EQ(buttons->Call("KeyToIndex", {"open"}), Variant(int16_t{1}));
    // Writing a button back into its own position is accepted without an error.
    buttons->SetRef("Item", buttons->Item(2), {Variant(2)}); // the same button: nothing to do
    EXPECT_EQ(buttons->Call("Remove", {"new"}), Variant(true));

    auto menus = open->Get("ButtonMenus").Object();
    // Menu Add can be called with named arguments only, and every omitted one takes its default.
    menus->Call("Add", {}, {{"Caption", "Recent"}, {"Checked", true}});
    auto item = menus->Get("Item", {1}).Object();
    // A menu item's default member is Caption, identifier 0 in its table.
    EXPECT_EQ(item->GetDefault(), Variant("Recent"));
    EXPECT_EQ(item->Get("Checked"), Variant(true));
    EXPECT_EQ(item->Get("Tag"), Variant(""));
}

TEST(ModelDispatch, ForEachThroughNewEnum) {
    auto menus = std::make_shared<MenuItems>();
    for (const char* c : {"x", "y", "z"})
        menus->Add(0, c);
    std::vector<Variant> none;
    // NewEnum is reached by its identifier as a property read and returns an enumerator object.
    auto e = menus->Invoke(DISPID_NEWENUM, InvokeKind::Get, none).Object();
    std::string seen;
    std::vector<Variant> next{Variant()};
    // Next writes the item into next[0] and returns whether there was one.
    while (CBool(e->Invoke("Next", InvokeKind::Method, next)))
        seen += CStr(next[0]);
    EXPECT_EQ(seen, "xyz");
    e->Call("Reset");
    // After Reset, skipping 2 of 3 succeeds; skipping 2 more, with only one left, returns false.
    EXPECT_EQ(e->Call("Skip", {2}), Variant(true));
    EXPECT_EQ(e->Call("Skip", {2}), Variant(false));
}

TEST(ModelDispatch, EventsCarryTheirArguments) {
    auto buttons = std::make_shared<Buttons>();
    auto b = buttons->Add("", "", "A");
    std::shared_ptr<DispatchObject> sender;
    bool full = true;
    buttons->Connect("ButtonPropertyChanged",
                     [&](DispatchObject&, const EventInfo& event, std::span<Variant> args) {
                         // ButtonPropertyChanged has identifier 1. Its first argument is the
                         // button and the second is the full-relayout flag.
                         ASSERT_EQ(event.id, 1);
                         sender = args[0].Object();
                         full = CBool(args[1]);
                     });
    b->SetGhosted(true);
    EXPECT_EQ(sender, b);
    // Ghosted needs only a repaint, so the flag arrives false.
    EXPECT_FALSE(full);
}

TEST(ModelDispatch, TypeLibraryDescribesTheModel) {
    std::ostringstream out;
    // Types() is printed as text, and each expected line is found as a substring, so the
    // surrounding text and order don't matter.
    PrintTypeLibrary(Types(), out);
    std::string text = out.str();
    for (const char* line : {
             "class Buttons noncreatable",
             "  interface _Buttons",
             "method Add(Optional Index As Variant = \"\", Optional Key As String = \"\", Optional Caption "
             "As "
             "String = \"\", Optional Style As CCTBButtonStyleConstants = 0,",
             "Optional Tag As Variant = \"\") As Button dispid 0x60030005",
             "property get NewEnum() As IUnknown dispid -4 hidden",
             "property set Item(Index As Variant) = Button dispid 0",
             "  events __Buttons",
             "event ButtonPropertyChanged(Button As Button, RequiresFullRefresh As Boolean) dispid 1",
             "event ButtonMoved() dispid 4",
             "class Button noncreatable",
             "property let Style() = CCTBButtonStyleConstants dispid 0x68030006",
             "property get ButtonMenus() As MenuItems dispid 0x68030013",
             "property get ClientHeight() As Long dispid 0x68030015",
             "class MenuItems noncreatable",
             "event Changed() dispid 1",
             "class MenuItem noncreatable",
             "property set Tag() = Variant dispid 0x40030002",
             "enum CCTBButtonStyleConstants",
             "  tbsyMenu = 8",
             "  tbbvPressed = 1",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
