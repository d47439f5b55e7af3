#include "uxkit2/framework/modControlReference.h"

#include "uxkit2/host/HostError.h"

namespace uxkit2 {

using plat::host::Error;
using plat::host::Variant;

namespace {

// An object member read, or nullptr when it fails or gives no object.
ObjectRef ObjectMember(const ObjectRef& object, const char* member) {
    try {
        Variant v = object->Get(member);
        return v.IsObject() ? v.Object() : nullptr;
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace

void WriteControlReference(const ObjectRef& control, plat::host::PropertyBag& bag, const std::string& key) {
    std::string text;
    if (control) {
        text = plat::host::CStr(control->Get("Name"));
        try {
            int32_t index = plat::host::CLng(control->Get("Index"));
            if (index != -1) text += "(" + std::to_string(index) + ")";
        } catch (const Error&) {
            // Not an element of a control array: the name alone.
        }
    }
    bag.WriteProperty(key, text, "");
}

ObjectRef FindTopParent(const ObjectRef& extender) {
    if (!extender) return nullptr;
    ObjectRef top = ObjectMember(extender, "Parent");
    if (!top) top = ObjectMember(extender, "ParentX");
    // Each step is a real object; the chain ends at the first object without a parent.
    for (int depth = 0; top && depth < 1000; ++depth) {
        ObjectRef up = ObjectMember(top, "Parent");
        if (!up || up == top) break;
        top = up;
    }
    return top;
}

ObjectRef FindHostControl(const ObjectRef& extender, const std::string& name, const ObjectRef& form) {
    if (name.empty()) return nullptr;
    try {
        ObjectRef host = form ? form : FindTopParent(extender);
        if (!host) return nullptr;
        std::string cut = name.substr(0, name.find(' '));
        ObjectRef controls = ObjectMember(host, "Controls");
        if (!controls) return nullptr;
        size_t open = cut.find('(');
        if (open == std::string::npos) {
            Variant found = controls->Call("Item", {cut});
            return found.IsObject() ? found.Object() : nullptr;
        }
        std::string base = cut.substr(0, open);
        double number = plat::host::ReadAsNumber(std::string_view(cut).substr(open + 1));
        int32_t count = plat::host::CLng(controls->Get("Count"));
        for (int32_t i = 0; i < count; ++i) {
            Variant item = controls->Call("Item", {i});
            if (!item.IsObject() || !item.Object()) continue;
            const ObjectRef& control = item.Object();
            try {
                if (plat::host::CStr(control->Get("Name")) != base) continue;
                if (plat::host::CDbl(control->Get("Index")) == number) return control;
            } catch (const Error&) {
                // A control whose Name or Index cannot be read does not match.
            }
        }
    } catch (const Error&) {
        // Any failure of the look-up means no control.
    }
    return nullptr;
}

} // namespace uxkit2
