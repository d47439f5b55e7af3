// The toolbar's saved layouts: the text Save writes, what Load makes of saved texts (order, visibility,
// keys it no longer knows, damaged texts), the refusals of both, and Redraw around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ModelRecorder.h"
#include "support/TempDir.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/modRegistry.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/services/Registry.h"
#include "uxkit2/toolbar/MenuItems.h"
#include "uxkit2/toolbar/rkxToolbar.h"

using namespace uxkit2;
using namespace uxkit2::test;
using namespace plat::host;

namespace {

constexpr const char* kPath = "Software\\Maker\\App\\Toolbars";

struct ToolbarLayout : testing::Test {
    plat::System sys;
    uxtest::TempDir dir;
    std::shared_ptr<Form> form;
    rkxToolbar* toolbar = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        plat::services::SetRegistryDirectory(dir.path());
        Types();
        form = Form::Create("frmMain", true);
        auto x = form->Add("UxKit2.rkxToolbar", "Toolbar1");
        x->Move(0, 0, 300.0f * kTwipsPerPixel, 30.0f * kTwipsPerPixel);
        toolbar = &dynamic_cast<rkxToolbar&>(*x->Object());
        toolbar->Buttons()->Connect("", [this](DispatchObject&, const EventInfo& e, std::span<Variant>) {
            events.push_back(e.name);
        });
    }
    // Buttons keyed and captioned by the words of keys; a word starting with '-' makes a hidden one.
    void Make(const std::string& keys) {
        std::istringstream words(keys);
        for (std::string w; words >> w;) {
            const bool hidden = w[0] == '-';
            if (hidden) w.erase(0, 1);
            toolbar->Buttons()->Add("", w, w, tbsyNormal, int16_t{0}, int16_t{0}, int16_t{0}, "", "", true,
                                    !hidden);
        }
        events.clear();
    }
    // The captions in order, hidden ones marked with '-': "new save -open".
    std::string Arrangement() const {
        std::string out;
        for (const auto& b : *toolbar->Buttons())
            out += (out.empty() ? "" : " ") + std::string(b->Visible() ? "" : "-") + b->Caption();
        return out;
    }
    static void Store(const std::string& value, const std::string& name = "Main") {
        ASSERT_EQ(WriteRegistryValue(kPath, name, value, kRegSz), 0);
    }
    static std::string Stored(const std::string& name = "Main") { return ReadRegistryValue(kPath, name); }
    size_t Moves() const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), "ButtonMoved"));
    }
};

TEST_F(ToolbarLayout, SaveWritesEachKeyWithItsVisibilityInOrder) {
    Make("new -open save");
    toolbar->Save(kPath, "Main");
    EXPECT_EQ(Stored(), "new,1,open,0,save,1");
    // Without a value name the toolbar's own name serves; scripts reach Save with the default root.
    toolbar->SetToolbarName("Standard");
    toolbar->Buttons()->Item("open")->SetVisible(true);
    toolbar->Call("Save", {Variant(kPath), Variant("")});
    EXPECT_EQ(Stored("Standard"), "new,1,open,1,save,1");
    toolbar->Save(kPath, "Machine", rrcHKEY_LOCAL_MACHINE);
    EXPECT_EQ(ReadRegistryValue(kPath, "Machine", rrcHKEY_LOCAL_MACHINE), "new,1,open,1,save,1");
    EXPECT_EQ(Stored("Machine"), "");
}

// Saved texts and the arrangement Load makes of them over the buttons given: the named ones first in
// the saved order, every other button after them in its present order.
TEST_F(ToolbarLayout, LoadPutsSavedButtonsFirstAndFindsThemByKeyOnly) {
    struct Case {
        const char* buttons;
        const char* saved;
        const char* expected;
    } cases[] = {
        {"new open save", "new,1,save,1,open,0", "new save -open"},
        {"a b c d e", "e,1,d,1,c,1,b,1,a,1", "e d c b a"},
        {"a b c d", "d,1,b,0", "d -b a c"},
        {"a -b c", "a,1,c,1", "a c -b"},
        {"a b c", "c,0,a,1,b,0", "-c a -b"},
        {"-a b", "a,1", "a b"},
        // Keys compare without case; keys no button has any more are passed over.
        {"Open Save", "SAVE,1,open,0", "Save -Open"},
        {"a b", "gone,1,b,1,,1,a,1", "b a"},
        // Keys that read as numbers name no position.
        {"a b c d e f g h", "7,1,3D,1,h,1", "h a b c d e f g"},
        // The first mention of a key decides.
        {"a b", "b,1,a,1,b,0", "b a"},
        // Flags as numbers: anything but 0 is visible.
        {"a b c d", "a, -1 ,b,0.0,c,&H10,d,2.5", "a -b c d"},
    };
    for (const Case& c : cases) {
        toolbar->Buttons()->Clear();
        Make(c.buttons);
        Store(c.saved);
        toolbar->Load(kPath, "Main");
        EXPECT_EQ(Arrangement(), c.expected) << c.saved;
        EXPECT_TRUE(toolbar->Redraw) << c.saved;
        EXPECT_LE(Moves(), 1u) << c.saved;
    }
}

TEST_F(ToolbarLayout, OneButtonMovedForAWholeReordering) {
    Make("a b c d e f");
    Store("f,1,e,1,d,1,c,1,b,1,a,1");
    toolbar->Load(kPath, "Main");
    EXPECT_EQ(Arrangement(), "f e d c b a");
    EXPECT_EQ(events, std::vector<std::string>{"ButtonMoved"});
    // Visibility changes are reported per button; an order already right moves nothing.
    events.clear();
    Store("a,1,b,0,c,1");
    toolbar->Load(kPath, "Main");
    EXPECT_EQ(Arrangement(), "a -b c f e d");
    EXPECT_EQ(events, (std::vector<std::string>{"ButtonPropertyChanged", "ButtonMoved"}));
    events.clear();
    Store("a,1,b,0,c,1,f,1");
    toolbar->Load(kPath, "Main");
    EXPECT_TRUE(events.empty());
}

// A damaged text is refused before anything changes.
TEST_F(ToolbarLayout, ADamagedTextChangesNothing) {
    Make("a b -c");
    for (const char* damaged : {"b,1,a", "b,1,a,", "b,1,a,yes", "b,1,a,1,c", ",", "b,,a,1", "7"}) {
        Store(damaged);
        EXPECT_EQ(ErrorOf([&] { toolbar->Load(kPath, "Main"); }).number, 321) << damaged;
        EXPECT_EQ(Arrangement(), "a b -c") << damaged;
        EXPECT_TRUE(toolbar->Redraw) << damaged;
    }
    EXPECT_EQ(ErrorOf([&] { toolbar->Load(kPath, "Main"); }).source, "UxKit2.rkxToolbar:Load");
    EXPECT_TRUE(events.empty());
}

TEST_F(ToolbarLayout, ALayoutNeverSavedChangesNothing) {
    Make("a -b c");
    EXPECT_EQ(ErrorOf([&] { toolbar->Load(kPath, "Missing"); }), RaisedError{});
    EXPECT_EQ(ErrorOf([&] { toolbar->Load("Software\\Nowhere", "Main"); }), RaisedError{});
    EXPECT_EQ(Arrangement(), "a -b c");
    EXPECT_TRUE(events.empty());
}

// Redraw is what it was before Load, even when a handler raises in the middle of the change; the
// toolbar is laid out again afterwards.
TEST_F(ToolbarLayout, RedrawIsRestoredAndTheToolbarLaidOutAgain) {
    Make("a b c");
    const int firstLeft = toolbar->Buttons()->Item(1)->Left();
    Store("c,1,b,1,a,1");
    toolbar->Load(kPath, "Main");
    EXPECT_EQ(Arrangement(), "c b a");
    // Contents carry their old places with them; only a new layout puts them right.
    EXPECT_EQ(toolbar->Buttons()->Item(1)->Left(), firstLeft);
    EXPECT_EQ(toolbar->Buttons()->Item(3)->Left() - toolbar->Buttons()->Item(2)->Left(),
              toolbar->Buttons()->Item(2)->Left() - toolbar->Buttons()->Item(1)->Left());

    toolbar->Redraw = false;
    Store("a,1,b,1,c,1");
    toolbar->Load(kPath, "Main");
    EXPECT_FALSE(toolbar->Redraw);
    toolbar->Redraw = true;

    toolbar->Buttons()->Connect("ButtonMoved", [](DispatchObject&, const EventInfo&, std::span<Variant>) {
        throw Error(vbObjectError + 77, "Handler", "refused");
    });
    Store("b,1,c,1,a,0");
    const RaisedError raised = ErrorOf([&] { toolbar->Load(kPath, "Main"); });
    EXPECT_EQ(raised.number, vbObjectError + 77);
    EXPECT_EQ(raised.source, "UxKit2.rkxToolbar:Load");
    EXPECT_TRUE(toolbar->Redraw);
}

TEST_F(ToolbarLayout, SaveRefusesWhatLoadCouldNotReadBack) {
    struct Case {
        const char* why;
        std::function<void(Buttons&)> spoil;
        const char* description;
    } cases[] = {
        {"no key", [](Buttons& b) { b.Add(2, "", "x"); }, "Button 2 has no key"},
        {"comma", [](Buttons& b) { b.Item(3)->SetKey("sa,ve"); }, "Button 3's key holds a comma"},
        {"store", [](Buttons& b) { b.Item(1)->SetKey("\xce\xa9"); }, "Button 1's key has characters"},
        {"same key", [](Buttons& b) { b.Copy(b.Item(1), b.Item(3)); },
         "Button 3 has the same key as button 1"},
    };
    for (const Case& c : cases) {
        toolbar->Buttons()->Clear();
        Make("new open save");
        Store("kept,1");
        c.spoil(*toolbar->Buttons());
        const RaisedError e = ErrorOf([&] { toolbar->Save(kPath, "Main"); });
        EXPECT_EQ(e.number, errLayoutNotSavable) << c.why;
        EXPECT_EQ(e.source, "UxKit2.rkxToolbar:Save") << c.why;
        EXPECT_EQ(e.description.rfind(c.description, 0), 0u) << c.why << ": " << e.description;
        EXPECT_EQ(Stored(), "kept,1") << c.why;
    }
    // Keys differing only in case are the same key to the collection.
    toolbar->Buttons()->Clear();
    Make("new open");
    auto loose = std::make_shared<Button>();
    loose->SetKey("NEW");
    toolbar->Buttons()->Copy(loose, toolbar->Buttons()->Item(2));
    EXPECT_EQ(ErrorOf([&] { toolbar->Save(kPath, "Main"); }).number, errLayoutNotSavable);
}

TEST_F(ToolbarLayout, MissingNamesAndPathsAndStoreFailures) {
    struct Case {
        const char* path;
        const char* name;
        const char* toolbarName;
        int32_t number;
        const char* description;
    } cases[] = {
        {"", "", "", errNoRegistryKeyName, "No registry key name specified."},
        {kPath, "", "", errNoRegistryKeyName, "No registry key name specified."},
        {"", "Main", "", errNoRegistryKeyPath, "No registry key path specified."},
        {"", "", "Standard", errNoRegistryKeyPath, "No registry key path specified."},
    };
    Make("a b");
    for (const Case& c : cases) {
        toolbar->SetToolbarName(c.toolbarName);
        for (const char* member : {"Save", "Load"}) {
            const RaisedError expected{c.number, std::string("UxKit2.rkxToolbar:") + member, c.description};
            EXPECT_EQ(ErrorOf([&] {
                          toolbar->Call(member, {Variant(c.path), Variant(c.name)});
                      }),
                      expected)
                << member << " " << c.path << "|" << c.name << "|" << c.toolbarName;
        }
    }
    { std::ofstream(dir.file("plain-file")) << "x"; }
    plat::services::SetRegistryDirectory(dir.file("plain-file") + "/store");
    EXPECT_EQ(ErrorOf([&] { toolbar->Save(kPath, "Main"); }),
              (RaisedError{errRegistrySave, "UxKit2.rkxToolbar:Save", "Error saving to the registry."}));
}

// What Save writes, Load gives back: order, visibility and the buttons' contents with them.
TEST_F(ToolbarLayout, SaveThenLoadGivesBackTheArrangement) {
    Make("new open save -print cut copy paste");
    auto buttons = toolbar->Buttons();
    buttons->Item("cut")->ButtonMenus()->Add(0, "Cut all");
    buttons->Swap(6, 2);
    buttons->Item("save")->SetVisible(false);
    const std::string arranged = Arrangement();
    toolbar->Save(kPath, "Main");
    buttons->Reorder({7, 6, 5, 4, 3, 2, 1});
    buttons->Item("print")->SetVisible(true);
    buttons->Item("new")->SetVisible(false);
    ASSERT_NE(Arrangement(), arranged);
    toolbar->Load(kPath, "Main");
    EXPECT_EQ(Arrangement(), arranged);
    EXPECT_EQ(buttons->Item("cut")->ButtonMenus()->Item(1)->Caption(), "Cut all");
    // Saved again, the text is the same.
    const std::string first = Stored();
    toolbar->Save(kPath, "Main");
    EXPECT_EQ(Stored(), first);
}

} // namespace
