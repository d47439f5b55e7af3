// What every control of the library owes its host, checked over every control class the type library
// lists: its creatable classes whose objects are user controls. A new control joins by its line in the
// library's list of registrations (library/Types.cpp), with no edit here; its own test file keeps its
// pixels and behaviour. For each class, placed on a headless form:
// - Reports: each saved property's setter (a Let or Set member with a bag key), given a valid value
//   different from the current one, takes it and tells the host its own name (the key it is saved
//   under, which the host's change list and the bag share), in run and design mode.
// - Round trip: with every saved property off its default, the bag holds exactly the described keys,
//   and a fresh control read from it (in design and in run mode) gives back every value.
// - Range: a value just outside a property's range raises 380 in run mode with the source
//   "UxKit2.<class>" or "UxKit2.<class>:<Name> (Let)"; in design mode the same error is shown in a
//   critical message box instead of being raised; either way the value stays and nothing is reported.
// - About: shows the library's about box modally (closed here with Esc) and never raises, not even
//   when the box itself fails.
// - Clean-up: placing a control, setting everything and unloading its form leaves no window, window
//   property or GDI object of any kind alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/host/UserControl.h"
#include "uxkit2/user/User.h"

using namespace plat::host;

namespace {

// The names of the classes the suite runs over, in registration order.
std::vector<std::string> ControlClasses() {
    plat::System sys; // making a control to look at it may reach the platform
    std::vector<std::string> names;
    for (const ClassInfo* c : uxkit2::Types().Classes())
        if (c->factory && std::dynamic_pointer_cast<UserControl>(c->factory())) names.push_back(c->name);
    return names;
}

// The property members the control saves: each Let or Set member with a bag key, in described order.
std::vector<const MemberInfo*> SavedProperties(const ClassInfo& info) {
    std::vector<const MemberInfo*> saved;
    for (const MemberInfo& m : info.members)
        if ((m.kind == InvokeKind::Let || m.kind == InvokeKind::Set) && !m.bagKey.empty())
            saved.push_back(&m);
    return saved;
}

// A small bitmap picture of one colour.
std::shared_ptr<StdPicture> SmallPicture(uint32_t colour) {
    const std::array<uint32_t, 16> bits = {colour, colour, colour, colour, colour, colour, colour, colour,
                                           colour, colour, colour, colour, colour, colour, colour, colour};
    return StdPicture::Wrap(plat::Picture::FromBitmap(plat::CreateBitmap(4, 4, 1, 32, bits.data())));
}

// The values of an enumeration the type library lists under `name`; empty for any other name.
std::vector<int32_t> EnumValues(const std::string& name) {
    std::vector<int32_t> values;
    for (const EnumInfo& e : uxkit2::Types().Enums())
        if (NamesEqual(e.name, name))
            for (const auto& [key, value] : e.values)
                values.push_back(value);
    return values;
}

// A valid value for the property, different from `current`, chosen from its kind and range: a Boolean
// flipped, a member of its enumeration or a number inside its range, another colour, another text,
// another font, a small picture.
Variant SampleFor(const MemberInfo& put, VarType kind, const Variant& current) {
    if (current.IsObject()) {
        if (auto font = std::dynamic_pointer_cast<StdFont>(current.Object())) {
            auto other = font->Clone();
            other->SetSize(font->Size() + 3);
            other->SetBold(!font->Bold());
            other->SetItalic(!font->Italic());
            return Variant(other);
        }
        return Variant(SmallPicture(0x0000FF));
    }
    switch (kind) {
    case VarType::Boolean:
        return Variant(!CBool(current));
    case VarType::String:
        return Variant(CStr(current) == "Conformance" ? std::string("Sample") : std::string("Conformance"));
    default:
        break;
    }
    const int32_t now = CLng(current);
    if (put.returnTypeName == "OLE_COLOR")
        return Variant(static_cast<int32_t>(now == 0x00336699 ? 0x00996633 : 0x00336699));
    if (put.range) {
        std::vector<int32_t> choices = EnumValues(put.returnTypeName);
        if (choices.empty())
            for (int32_t v = put.range->first; v <= put.range->second; ++v)
                choices.push_back(v);
        for (int32_t v : choices)
            if (v != now && v >= put.range->first && v <= put.range->second) return Variant(v);
        ADD_FAILURE() << put.name << ": its range allows no other value";
        return current;
    }
    return Variant(now + 1);
}

// Assigns as the host does: a raised error is a failure that names the property and the value.
void Assign(Extender& x, const std::string& name, const Variant& value) {
    try {
        x.Put(name, value);
    } catch (const Error& e) {
        ADD_FAILURE() << name << " = " << DebugString(value) << " raised " << e.Number() << " \""
                      << e.Description() << "\" from " << e.Source();
    }
}

class ControlConformance : public testing::TestWithParam<std::string> {
  protected:
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::vector<std::shared_ptr<Form>> forms;
    std::vector<std::string> reports; // the names the controls report to the host, in order

    ControlConformance() { ClearMessageBoxLog(); }
    ~ControlConformance() override {
        screen.OnIdle(nullptr);
        for (auto& form : forms)
            form->Unload();
    }

    const ClassInfo& Info() const { return *uxkit2::Types().FindClass(GetParam()); }
    std::vector<const MemberInfo*> Saved() const { return SavedProperties(Info()); }

    // The control placed on a new shown form, with the size it gives itself.
    std::shared_ptr<Extender> Place(bool userMode) {
        auto form = Form::Create("frmConformance", userMode);
        form->SetChangeHook([this](Extender&, const std::string& name) { reports.push_back(name); });
        form->Show();
        forms.push_back(form);
        return form->Add(Info().progId, "Control1");
    }
    // Every saved property set to its sample, in described order; each must be taken.
    static void SetSamples(Extender& x, const std::vector<const MemberInfo*>& saved) {
        for (const MemberInfo* put : saved) {
            SCOPED_TRACE(put->name);
            const Variant before = x.Get(put->name);
            Assign(x, put->name,
                   SampleFor(*put, x.FindMember(put->name, InvokeKind::Get)->returnType, before));
        }
    }
    std::string Source(const std::string& member = {}) const {
        return "UxKit2." + GetParam() + (member.empty() ? "" : ":" + member);
    }
};

TEST(ControlConformanceClasses, TheSuiteRunsOverEveryControlOfTheLibrary) {
    const std::vector<std::string> classes = ControlClasses();
    for (const char* name :
         {"rkxButton", "rkxContainer", "rkxHeader", "rkxProgressBar", "rkxImageList", "rkxToolbar"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), name), classes.end()) << name;
}

TEST_P(ControlConformance, DescribesWhatItSaves) {
    // A control that describes nothing it saves would pass the checks below without being checked.
    EXPECT_FALSE(Saved().empty());
    for (const MemberInfo* put : Saved())
        EXPECT_NE(Info().Find(put->name, InvokeKind::Get), nullptr) << put->name << " cannot be read";
}

TEST_P(ControlConformance, EachSetterTakesItsValueAndReportsItsOwnName) {
    for (bool userMode : {true, false}) {
        auto x = Place(userMode);
        for (const MemberInfo* put : Saved()) {
            SCOPED_TRACE(put->name);
            const Variant before = x->Get(put->name);
            const Variant sample =
                SampleFor(*put, x->FindMember(put->name, InvokeKind::Get)->returnType, before);
            reports.clear();
            Assign(*x, put->name, sample);
            EXPECT_FALSE(SameValue(x->Get(put->name), before))
                << put->name << " kept " << DebugString(before) << " when given " << DebugString(sample)
                << (userMode ? " in run mode" : " in design mode");
            EXPECT_TRUE(std::find(reports.begin(), reports.end(), put->bagKey) != reports.end())
                << put->name << (userMode ? " in run mode" : " in design mode") << " reported "
                << testing::PrintToString(reports);
        }
    }
}

TEST_P(ControlConformance, ABagRoundTripGivesBackEverySavedValue) {
    auto x = Place(false);
    const std::vector<const MemberInfo*> saved = Saved();
    SetSamples(*x, saved);
    FormData data = forms.back()->Save();
    ASSERT_EQ(data.controls.size(), 1u);
    // Every value is off its default, so every key is written; and nothing else is.
    std::set<std::string> written, described;
    for (const auto& [key, value] : data.controls[0].properties.Entries())
        written.insert(key);
    for (const MemberInfo* put : saved)
        described.insert(put->bagKey);
    EXPECT_EQ(written, described);

    for (bool userMode : {false, true}) {
        auto loaded = Form::Load(data, userMode, uxkit2::Types());
        forms.push_back(loaded);
        ASSERT_EQ(loaded->ControlList().size(), 1u);
        Extender& fresh = *loaded->ControlList()[0];
        for (const MemberInfo* put : saved) {
            const Variant want = x->Get(put->name), got = fresh.Get(put->name);
            EXPECT_TRUE(SameValue(got, want))
                << put->name << (userMode ? " in run mode" : " in design mode") << ": " << DebugString(got)
                << " after saving " << DebugString(want);
        }
    }
}

TEST_P(ControlConformance, AValueOutsideTheRangeRaises380InRunModeAndIsShownInDesignMode) {
    for (bool userMode : {true, false}) {
        auto x = Place(userMode);
        for (const MemberInfo* put : Saved()) {
            if (!put->range) continue;
            // The source names the member, or only the class: the progress bar keeps an older error
            // routine that names none, raised and shown with the class alone.
            const std::string member = put->name + " (Let)";
            for (int32_t outside : {put->range->first - 1, put->range->second + 1}) {
                SCOPED_TRACE(put->name + " = " + std::to_string(outside) +
                             (userMode ? " in run mode" : " in design mode"));
                const Variant before = x->Get(put->name);
                reports.clear();
                ClearMessageBoxLog();
                if (userMode) {
                    try {
                        x->Put(put->name, outside);
                        ADD_FAILURE() << "not raised";
                    } catch (const Error& e) {
                        EXPECT_EQ(e.Number(), errInvalidPropertyValue);
                        EXPECT_TRUE(e.Source() == Source() || e.Source() == Source(member)) << e.Source();
                    }
                    EXPECT_TRUE(MessageBoxLog().empty());
                } else {
                    EXPECT_NO_THROW(x->Put(put->name, outside));
                    ASSERT_EQ(MessageBoxLog().size(), 1u);
                    const MessageBoxRequest& box = MessageBoxLog()[0];
                    EXPECT_TRUE(box.title == Source() || box.title == Source(member)) << box.title;
                    EXPECT_NE(box.prompt.find("(380)"), std::string::npos) << box.prompt;
                    EXPECT_TRUE(box.buttons & vbCritical);
                }
                EXPECT_TRUE(SameValue(x->Get(put->name), before)) << DebugString(x->Get(put->name));
                EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
            }
        }
    }
}

TEST_P(ControlConformance, AboutShowsTheBoxModallyAndNeverRaises) {
    for (bool userMode : {true, false}) {
        auto x = Place(userMode);
        // The box waits for the user: once it is up, Esc closes it.
        int shown = 0;
        screen.OnIdle([&] {
            plat::HWND box = plat::FindWindowEx(0, 0, "UxKit2Dialog", nullptr);
            if (!box || shown++ > 3) return false;
            screen.KeyPress(plat::VK_ESCAPE);
            return true;
        });
        EXPECT_NO_THROW(x->Call("About"));
        screen.OnIdle(nullptr);
        EXPECT_EQ(shown, 1) << "the box shows once and Esc closes it";
        EXPECT_EQ(plat::FindWindowEx(0, 0, "UxKit2Dialog", nullptr), 0u);

        auto installed = uxkit2::SetAboutBoxHandler([] { throw Error(5, "", "the box failed"); });
        EXPECT_NO_THROW(x->Call("About"));
        uxkit2::SetAboutBoxHandler(installed);
    }
}

TEST_P(ControlConformance, UnloadingLeavesNothingAlive) {
    // Every kind of object the platform counts: windows, their properties (kind Other), GDI objects,
    // icons and cursors, menus, image lists and hooks.
    constexpr size_t kinds = static_cast<size_t>(plat::ObjKind::Count_);
    auto live = [this] {
        std::array<size_t, kinds> count{};
        for (size_t k = 1; k < kinds; ++k)
            count[k] = sys.handles().liveCount(static_cast<plat::ObjKind>(k));
        return count;
    };
    for (bool userMode : {true, false}) {
        const auto before = live();
        {
            auto x = Place(userMode);
            SetSamples(*x, Saved());
            screen.Pump();
            forms.back()->Unload();
            forms.pop_back();
        }
        const auto after = live();
        for (size_t k = 1; k < kinds; ++k)
            EXPECT_EQ(after[k], before[k]) << "objects of kind " << k << " (plat::ObjKind) left alive"
                                           << (userMode ? " in run mode" : " in design mode");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ControlConformance, testing::ValuesIn(ControlClasses()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
