// The one place that knows every subsystem: the list of the classes the type library offers.
//
// Classes are registered by this explicit list rather than each by an object at namespace scope in
// its own file: a static link keeps only the object files something refers to, and this list is what
// refers to every class, so a program linked statically still creates every control by its ProgID.
// A new public class adds its line here, in its subsystem's place.
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/controls/rkxContainer.h"
#include "uxkit2/controls/rkxHeader.h"
#include "uxkit2/controls/rkxProgressBar.h"
#include "uxkit2/framework/ISubclass.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/toolbar/Button.h"
#include "uxkit2/toolbar/Buttons.h"
#include "uxkit2/toolbar/MenuItem.h"
#include "uxkit2/toolbar/MenuItems.h"
#include "uxkit2/toolbar/rkxToolbar.h"

namespace uxkit2 {

namespace {

using Registration = void (*)(plat::host::TypeLibrary&);

// Subsystems from the bottom up, which is the order `uxkit2 typelib` lists them in.
constexpr Registration kRegistrations[] = {
    &ISubclass::RegisterTypes,    &Button::RegisterTypes,         &Buttons::RegisterTypes,
    &MenuItem::RegisterTypes,     &MenuItems::RegisterTypes,      &rkxToolbar::RegisterTypes,
    &rkxImageList::RegisterTypes, &rkxButton::RegisterTypes,      &rkxContainer::RegisterTypes,
    &rkxHeader::RegisterTypes,    &rkxProgressBar::RegisterTypes,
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
