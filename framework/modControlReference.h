// References from one control to another on the same form (every "ImageList" property): saved as the
// other control's name, with its control-array index in parentheses, and found again by that text.
#pragma once
#include <string>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/PropertyBag.h"

namespace uxkit2 {

using plat::host::ObjectRef;

// Writes the control's Name, plus "(Index)" when it is an element of a control array, under key with
// default "" (nothing set writes ""). Errors reading Name are raised; an unreadable Index means the
// control is not in an array.
void WriteControlReference(const ObjectRef& control, plat::host::PropertyBag& bag, const std::string& key);

// The outermost object above an extender: its Parent (else its ParentX), then Parent links while they
// give an object; the form even for a control inside a container. nullptr when there is none.
ObjectRef FindTopParent(const ObjectRef& extender);

// The control a saved reference names, on form (or, when form is not given, on FindTopParent of the
// extender). The name is cut at its first blank; "Name" is looked up in the form's Controls, "Name(2)"
// matches the control whose Name equals the base name and whose Index equals the number. Every
// failure gives nullptr.
ObjectRef FindHostControl(const ObjectRef& extender, const std::string& name,
                          const ObjectRef& form = nullptr);

} // namespace uxkit2
