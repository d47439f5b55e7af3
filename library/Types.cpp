// The one place that knows every subsystem: the list of the classes the type library offers.
//
// Classes are registered by this explicit list rather than each by an object at namespace scope in
// its own file: a static link keeps only the object files something refers to, and this list is what
// refers to every class, so a program linked statically still creates every control by its ProgID.
// A new public class adds its line here, in its subsystem's place.
#include "controls/rkxButton.h"
#include "controls/rkxContainer.h"
#include "controls/rkxHeader.h"
#include "controls/rkxProgressBar.h"
#include "framework/ISubclass.h"
#include "framework/Library.h"
#include "host/TypeLibrary.h"
#include "imagelist/rkxImageList.h"
#include "toolbar/Button.h"
#include "toolbar/Buttons.h"
#include "toolbar/MenuItem.h"
#include "toolbar/MenuItems.h"

namespace uxkit2 {

namespace {

using Registration = void (*)(plat::host::TypeLibrary&);

// Subsystems from the bottom up, which is the order `uxkit2 typelib` lists them in.
constexpr Registration kRegistrations[] = {
    &ISubclass::RegisterTypes,      &Button::RegisterTypes,       &Buttons::RegisterTypes,
    &MenuItem::RegisterTypes,       &MenuItems::RegisterTypes,    &rkxImageList::RegisterTypes,
    &rkxButton::RegisterTypes,      &rkxContainer::RegisterTypes, &rkxHeader::RegisterTypes,
    &rkxProgressBar::RegisterTypes,
};

} // namespace

plat::host::TypeLibrary& Types() {
    static plat::host::TypeLibrary& library = []() -> plat::host::TypeLibrary& {
        auto& lib = plat::host::TypeLibrary::Instance();
        DescribeLibrary(lib);
        for (Registration registerTypes : kRegistrations)
            registerTypes(lib);
        return lib;
    }();
    return library;
}

} // namespace uxkit2
