// Members reached by name and DISPID, optional arguments, by-reference event arguments, and events
// whose handlers release their sender.
#include <gtest/gtest.h>

#include <sstream>

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace plat::host;

namespace {

// The only two values SetStyle accepts; any other number is rejected.
enum CCTestStyleConstants : int32_t { tsPlain = 0, tsBold = 1 };

// A small class in the shape of a control's collection.
class Gadget : public DispatchObject {
  public:
    const ClassInfo& Class() const override {
        // Built once as a function-local static, so every Gadget returns the same ClassInfo
        // object. The defaults given here are what Add receives for omitted arguments, and Tag,
        // which has none, arrives as Missing.
        static const ClassInfo info =
            ClassBuilder<Gadget>("Gadget", "Test.Gadget")
                .Property("Caption", DISPID_CAPTION, &Gadget::Caption, &Gadget::SetCaption)
                .Property("Style", 0x68030001, &Gadget::Style, &Gadget::SetStyle)
                .Property("Font", DISPID_FONT, &Gadget::Font, &Gadget::SetFont)
                .Get("Count", 0x68030002, &Gadget::Count)
                .Method("Add", 0x60030005, &Gadget::Add,
                        {ParamInfo("Index", ""), ParamInfo("Key", ""), ParamInfo("Caption", ""),
                         ParamInfo("Visible", true), OptionalParam("Tag")})
                .Method("Swap", 0x60030003, &Gadget::Swap, {"CurIndex", "NewIndex"})
                .Method("Fire", 0x60030006, &Gadget::Fire, {"Value"})
                .Hidden()
                .Event("Changed", 1, {ByRefParam("Cancel"), ByRefParam("Text")})
                .Event("Click", DISPID_CLICK)
                .Creatable()
                .Build();
        return info;
    }

    std::string Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }
    CCTestStyleConstants Style() const { return style_; }
    void SetStyle(CCTestStyleConstants s) {
        // Rejects the value before storing it, so a failed Let leaves the previous style in place.
        if (s != tsPlain && s != tsBold) throw Error(errInvalidPropertyValue, "Gadget");
        style_ = s;
    }
    std::shared_ptr<StdFont> Font() const { return font_; }
    void SetFont(std::shared_ptr<StdFont> f) { font_ = std::move(f); }
    int16_t Count() const { return count_; }
    // Joins every argument it received into one string, so tests can see what the dispatcher
    // supplied for each parameter. Each call also increments Count.
    std::string Add(Variant index, std::string key, std::string caption, bool visible, Variant tag) {
        ++count_;
        return DebugString(index) + "|" + key + "|" + caption + "|" + (visible ? "T" : "F") + "|" +
               DebugString(tag);
    }
    // Swaps its two by-reference arguments.
    bool Swap(int32_t& a, int32_t& b) {
        std::swap(a, b);
        return true;
    }
    // Raises Changed(Cancel, Text) and reports what the handlers left, reading its own state afterwards
    // as a control does.
    std::string Fire(std::string value) {
        // Handlers can change both entries through the span they receive. caption_ is read only
        // after RaiseEvent returns, so the object must still be alive at that point.
        std::vector<Variant> args{false, value};
        RaiseEvent("Changed", args);
        return CStr(args[0]) + ":" + CStr(args[1]) + ":" + caption_;
    }
    void Click() { RaiseEvent("Click"); }
    bool alive = true;

  private:
    std::string caption_;
    CCTestStyleConstants style_ = tsPlain;
    std::shared_ptr<StdFont> font_;
    int16_t count_ = 0;
};

// Returns the number of a thrown Error, or 0 if nothing was thrown; any other exception
// propagates.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(Dispatch, PropertiesByNameAndDispid) {
    auto g = std::make_shared<Gadget>();
    // Member names are matched case-insensitively.
    g->Let("caption", "Open");
    EXPECT_EQ(g->Get("CAPTION"), Variant("Open"));
    std::vector<Variant> none;
    EXPECT_EQ(g->Invoke(DISPID_CAPTION, InvokeKind::Get, none), Variant("Open"));
    // The double 1.0 is converted to the enum, tsBold, but reading it back yields the integer
    // Variant(1).
    std::vector<Variant> value{Variant(1.0)};
    g->Invoke(0x68030001, InvokeKind::Let, value);
    EXPECT_EQ(g->Style(), tsBold);
    EXPECT_EQ(g->Get("Style"), Variant(1));
    EXPECT_EQ(g->Get("Count"), Variant(int16_t{0}));

    EXPECT_EQ(ErrorOf([&] { g->Let("Style", 7); }), errInvalidPropertyValue);
    // A number out of range gives errInvalidPropertyValue, whereas a string that is not a number
    // gives errTypeMismatch before SetStyle runs.
    EXPECT_EQ(ErrorOf([&] { g->Let("Style", "bold"); }), errTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { g->Get("Nope"); }), errNoSuchMember);
    EXPECT_EQ(ErrorOf([&] { g->Let("Count", 3); }), errPropertyReadOnly);
    EXPECT_EQ(g->Style(), tsBold);

    // Object properties are assigned with Set; Put picks it.
    auto font = std::make_shared<StdFont>("Arial", 10);
    // Put uses Set rather than Let because the value is an object; SetRef with a string fails with
    // errObjectRequired.
    g->Put("Font", font);
    EXPECT_EQ(g->Font(), font);
    EXPECT_EQ(CStr(g->Get("Font").Object()->Get("Name")), "Arial");
    EXPECT_EQ(ErrorOf([&] { g->SetRef("Font", "Arial"); }), errObjectRequired);
}

TEST(Dispatch, OptionalArgumentsTakeTheirDefaults) {
    auto g = std::make_shared<Gadget>();
    // An omitted Index shows as "" quoted by DebugString, and Tag shows as Missing.
    EXPECT_EQ(g->Call("Add"), Variant("\"\"|||T|Missing"));
    EXPECT_EQ(g->Call("Add", {3, "k"}), Variant("3|k||T|Missing"));
    // An explicitly omitted argument in the middle, and named arguments.
    EXPECT_EQ(g->Call("Add", {Variant::Missing(), "k", "c", false, 7}), Variant("\"\"|k|c|F|7"));
    // Named arguments match parameters case-insensitively, so "visible" binds to Visible.
    EXPECT_EQ(g->Call("Add", {}, {{"visible", false}, {"Tag", "t"}}), Variant("\"\"|||F|\"t\""));
    EXPECT_EQ(g->Count(), 4);

    // Six positional arguments exceed Add's five parameters.
    EXPECT_EQ(ErrorOf([&] { g->Call("Add", {1, 2, 3, 4, 5, 6}); }), errWrongArgumentCount);
    EXPECT_EQ(ErrorOf([&] { g->Call("Add", {}, {{"Colour", 1}}); }), errNamedArgumentNotFound);
    // Swap gives no defaults, so its second argument cannot be left out.
    EXPECT_EQ(ErrorOf([&] { g->Call("Swap", {1}); }), errArgumentNotOptional);
}

TEST(Dispatch, ByReferenceParametersAreWrittenBack) {
    auto g = std::make_shared<Gadget>();
    std::vector<Variant> args{1, "2"};
    // "2" is converted to a Long for the by-reference call, so both slots come back as integers.
    EXPECT_EQ(g->Invoke("Swap", InvokeKind::Method, args), Variant(true));
    EXPECT_EQ(args[0], Variant(2));
    EXPECT_EQ(args[1], Variant(1));
}

TEST(Dispatch, EventHandlersChangeByReferenceArgumentsTheRaiserReads) {
    auto g = std::make_shared<Gadget>();
    std::vector<std::string> seen;
    // The event name matches case-insensitively, and a handler connected with "" receives every
    // event. Handlers run in connection order: the first appends "!" to Text and the second sets
    // Cancel, so Fire returns "True:x!:".
    g->Connect("changed", [&](DispatchObject&, const EventInfo& e, std::span<Variant> args) {
        seen.push_back(e.name + " " + CStr(args[1]));
        args[1] = CStr(args[1]) + "!";
    });
    g->Connect("", [&](DispatchObject& sender, const EventInfo& e, std::span<Variant> args) {
        seen.push_back("any " + e.name + " from " + sender.TypeName());
        if (e.name == "Changed") args[0] = true;
    });
    EXPECT_EQ(g->Fire("x"), "True:x!:");
    g->Click();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Changed x", "any Changed from Gadget", "any Click from Gadget"}));
}

// Inside the handler, owner.reset() drops the last outside reference. Call keeps the object alive
// until it returns, so the second handler and Fire's read of caption_ still work, and the object
// is destroyed only afterwards.
TEST(Dispatch, AHandlerMayReleaseItsSender) {
    auto owner = std::make_shared<Gadget>();
    std::weak_ptr<Gadget> watch = owner;
    std::string afterRelease;
    owner->Connect("Changed", [&](DispatchObject&, const EventInfo&, std::span<Variant> args) {
        owner.reset(); // the form unloads the control from inside its own event
        args[1] = "released";
    });
    owner->Connect("Changed", [&](DispatchObject& sender, const EventInfo&, std::span<Variant> args) {
        // Later handlers still run against a live sender.
        afterRelease = CStr(sender.Get("Caption")) + CStr(args[1]);
    });
    owner->SetCaption("c:");
    std::shared_ptr<Gadget> raiser = watch.lock();
    std::weak_ptr<Gadget> raiserWatch = raiser;
    Gadget* raw = raiser.get();
    raiser.reset(); // only the form's reference remains
    // The host calls into the control by name; the call holds the control until it returns.
    EXPECT_EQ(raw->Call("Fire", {"x"}), Variant("False:released:c:"));
    EXPECT_EQ(afterRelease, "c:released");
    EXPECT_TRUE(raiserWatch.expired());
}

TEST(Dispatch, HandlersAddedDuringAnEventWaitForTheNext) {
    auto g = std::make_shared<Gadget>();
    int later = 0;
    DispatchObject::ConnectionId first = 0;
    // The handler disconnects itself and connects another, so the second Click runs only the new
    // handler, once.
    first = g->Connect("Click", [&](DispatchObject& s, const EventInfo&, std::span<Variant>) {
        s.Disconnect(first);
        g->Connect("Click", [&](DispatchObject&, const EventInfo&, std::span<Variant>) { ++later; });
    });
    g->Click();
    EXPECT_EQ(later, 0);
    g->Click();
    EXPECT_EQ(later, 1);
}

TEST(Dispatch, TypeLibraryCreatesByProgIdAndPrints) {
    TypeLibrary lib;
    lib.name = "UxKit2";
    lib.helpString = "Test library";
    lib.majorVersion = 2;
    lib.RegisterEnum({"CCTestStyleConstants", {{"tsPlain", 0}, {"tsBold", 1}}});
    // Registering the same ClassInfo twice returns the same entry.
    const ClassInfo& info = lib.Register(Gadget().Class());
    EXPECT_EQ(&lib.Register(Gadget().Class()), &info);
    // ProgIDs are matched case-insensitively, and an unknown ProgID raises error 429.
    auto made = lib.CreateObject("test.gadget");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->TypeName(), "Gadget");
    EXPECT_EQ(ErrorOf([&] { lib.CreateObject("Test.Nothing"); }), 429);

    std::ostringstream out;
    PrintTypeLibrary(lib, out);
    std::string text = out.str();
    // Each expected fragment must appear somewhere in the printed text, so the order of members is
    // not checked.
    for (const char* line :
         {"library UxKit2 2.0 \"Test library\"\n", "enum CCTestStyleConstants\n  tsPlain = 0\n",
          "class Gadget progid \"Test.Gadget\" creatable\n  interface _Gadget\n",
          "    property get Caption() As String dispid -518\n",
          "    property let Caption() = String dispid -518\n",
          "    property set Font() = Object dispid -512\n",
          "    method Add(Optional Index As Variant = \"\", Optional Key As String = \"\", Optional "
          "Caption As String = \"\", Optional Visible As Boolean = True, Optional Tag As Variant) As "
          "String dispid 0x60030005\n",
          "    method Swap(ByRef CurIndex As Long, ByRef NewIndex As Long) As Boolean dispid "
          "0x60030003\n",
          "hidden\n", "  events __Gadget\n",
          "    event Changed(ByRef Cancel As Variant, ByRef Text As Variant) dispid 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

} // namespace
