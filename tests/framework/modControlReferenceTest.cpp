// Control references by name: "Name" and "Name(2)" written and resolved on a form.
#include <gtest/gtest.h>

#include "uxkit2/framework/modControlReference.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

// The smallest creatable user control, registered under "UxKit2.rkxProbe" so that the form can add
// controls by that name.
class Probe : public UserControl {
  public:
    const ClassInfo& Class() const override {
        static const ClassInfo info = ClassBuilder<Probe>("rkxProbe", "UxKit2.rkxProbe").Creatable().Build();
        return info;
    }
};

struct ControlReferences : testing::Test {
    TypeLibrary lib;
    std::shared_ptr<Form> form = Form::Create("frmMain", true);
    // The class must be registered before Add is called, because Add looks it up in lib by that
    // same name.
    void SetUp() override { lib.Register(Probe().Class()); }
    // An index of -1 keeps the control out of any array, so its reference is the bare name;
    // container nests the new control inside another control.
    std::shared_ptr<Extender> Add(const std::string& name, int16_t index = -1,
                                  const std::shared_ptr<Extender>& container = nullptr) {
        return form->Add("UxKit2.rkxProbe", name, index, container, &lib);
    }
};

TEST_F(ControlReferences, WrittenAsNameWithTheArrayIndex) {
    PropertyBag bag;
    WriteControlReference(Add("ImageList1"), bag, "ImageList");
    EXPECT_EQ(bag.ReadProperty("ImageList", ""), Variant("ImageList1"));
    WriteControlReference(Add("imlArray", 2), bag, "ImageList");
    EXPECT_EQ(bag.ReadProperty("ImageList", ""), Variant("imlArray(2)"));
    WriteControlReference(nullptr, bag, "ImageList"); // nothing set: the default, left out
    EXPECT_FALSE(bag.Contains("ImageList"));
}

TEST_F(ControlReferences, TopParentIsTheFormEvenInsideAContainer) {
    auto frame = Add("Container1");
    auto inner = Add("Inner", -1, frame);
    // The search climbs through the container up to the form; a null control gives null.
    EXPECT_EQ(FindTopParent(inner), ObjectRef(form));
    EXPECT_EQ(FindTopParent(frame), ObjectRef(form));
    EXPECT_EQ(FindTopParent(nullptr), nullptr);
}

TEST_F(ControlReferences, SavedReferencesResolve) {
    auto single = Add("ImageList1");
    Add("iml", 1);
    auto second = Add("iml", 2);
    auto frame = Add("Container1");
    auto user = Add("Toolbar1", -1, frame);
    struct Case {
        const char* text;
        std::shared_ptr<Extender> expected;
    };
    // Names match regardless of case. Text after the closing parenthesis is ignored, and a missing
    // parenthesis still reads the index. An index on a plain control, a bare array name, or an
    // index that is not present finds nothing.
    const Case cases[] = {
        {"ImageList1", single}, {"imagelist1", single}, {"iml(2)", second},   {"iml(2) trailing", second},
        {"iml(3)", nullptr},    {"", nullptr},          {"Missing", nullptr}, {"ImageList1(0)", nullptr},
        {"iml", nullptr},       {"iml(2", second},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindHostControl(user, c.text), ObjectRef(c.expected)) << c.text;
    // With no control to start from, the form given as the third argument is searched.
    EXPECT_EQ(FindHostControl(nullptr, "iml(2)", form), ObjectRef(second));
}

} // namespace
