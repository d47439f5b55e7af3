/*
 * Supplies the host's standard text for error numbers and builds Error so that an empty
 * description falls back to that text. StandardErrorText is the single table. Describe chooses
 * between a given description and the table. The Error constructor uses that choice both for
 * what() and for Description(), so the two always read the same.
 */
#include "uxkit2/host/HostError.h"

namespace plat::host {

// A fixed table: any number it does not list, including 0 and the library's own numbers, gets the
// generic text of the default case.
std::string StandardErrorText(int32_t number) {
    switch (number) {
    case 3:
        return "Return without GoSub";
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 28:
        return "Out of stack space";
    case 51:
        return "Internal error";
    case 52:
        return "Bad file name or number";
    case 53:
        return "File not found";
    case 55:
        return "File already open";
    case 57:
        return "Device I/O error";
    case 58:
        return "File already exists";
    case 61:
        return "Disk full";
    case 62:
        return "Input past end of file";
    case 68:
        return "Device unavailable";
    case 70:
        return "Permission denied";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    case 91:
        return "Object variable or With block variable not set";
    case 94:
        return "Invalid use of Null";
    case 321:
        return "Invalid file format";
    case 327:
        return "Data value named not found";
    case 380:
        return "Invalid property value";
    case 383:
        return "Property is read-only";
    case 394:
        return "Property is write-only";
    case 424:
        return "Object required";
    case 438:
        return "Object doesn't support this property or method";
    case 445:
        return "Object doesn't support this action";
    case 448:
        return "Named argument not found";
    case 449:
        return "Argument not optional";
    case 450:
        return "Wrong number of arguments or invalid property assignment";
    case 457:
        return "This key is already associated with an element of this collection";
    case 481:
        return "Invalid picture";
    default:
        return "Application-defined or object-defined error";
    }
}

namespace {
// A non-empty description is kept as given, even when it differs from the standard text; an empty
// one takes the table's text, so Error(380, "Timer") reads "Invalid property value".
std::string Describe(int32_t number, const std::string& description) {
    return description.empty() ? StandardErrorText(number) : description;
}
} // namespace

// Describe runs twice, once for the base class message and once for the stored description,
// because the base is built before the members.
Error::Error(int32_t number, std::string source, std::string description)
    : std::runtime_error(Describe(number, description)), number_(number), source_(std::move(source)),
      description_(Describe(number, description)) {}

} // namespace plat::host
