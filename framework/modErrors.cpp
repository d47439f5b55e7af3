/*
 * Builds the error source texts and the design-mode message, then reports errors in one of two
 * ways. In run mode, and always for collections, it throws an Error; in design mode it shows a
 * critical message box. ReportUnexpectedError first turns whatever exception is current into an
 * Error through AsError.
 */
#include "uxkit2/framework/modErrors.h"

#include <new>

#include "uxkit2/framework/Library.h"
#include "uxkit2/host/MessageBox.h"

#ifndef UXKIT2_SUPPORT_EMAIL
#define UXKIT2_SUPPORT_EMAIL "support@uxkit2.example"
#endif

namespace uxkit2 {

using plat::host::MsgBox;
using plat::host::StandardErrorText;

namespace {

// Two carriage returns put a blank line between the parts of the message.
const char kCarriageReturns[] = "\r\r";

// Rethrowing is the only way to learn the type held in an exception_ptr; the catches run from most
// to least specific, so a library Error keeps its own number and text.
Error AsError(std::exception_ptr current) {
    try {
        std::rethrow_exception(current);
    } catch (const Error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return Error(plat::host::errOutOfMemory, "");
    } catch (const std::exception& e) {
        return Error(plat::host::errInternal, "", e.what());
    } catch (...) {
        return Error(plat::host::errInternal, "");
    }
}

} // namespace

const std::string& SupportEmail() {
    // A function-local static is built on the first call, so the text is ready even when asked for
    // during other static initialisation.
    static const std::string address = UXKIT2_SUPPORT_EMAIL;
    return address;
}

std::string FullSourceText(std::string_view typeName, std::string_view member) {
    return ShortSourceText(typeName) + ":" + std::string(member);
}

std::string ShortSourceText(std::string_view typeName) {
    return ModuleName() + "." + std::string(typeName);
}

std::string UnexpectedErrorMessage(int32_t number, std::string_view description) {
    return "An unexpected application error has occured!" + std::string(kCarriageReturns) +
           std::string(description) + " (" + std::to_string(number) + ")" + kCarriageReturns +
           "If this problem continues, please contact Vorel technical support, at " + SupportEmail() +
           ", quoting the above information.";
}

void ReportError(std::string_view typeName, bool userMode, std::string_view member, int32_t number,
                 std::string_view description) {
    if (userMode) throw Error(number, FullSourceText(typeName, member), std::string(description));
    // In design mode only, an empty description is replaced by the standard text for the number
    // before the message is built.
    std::string text = description.empty() ? StandardErrorText(number) : std::string(description);
    MsgBox(UnexpectedErrorMessage(number, text), plat::host::vbCritical | plat::host::vbOKOnly,
           ShortSourceText(typeName));
}

void ReportUnexpectedError(std::string_view typeName, bool userMode, std::string_view member,
                           std::exception_ptr current) {
    // Called outside a catch block, current_exception() is null and the call returns without doing
    // anything.
    if (!current) return;
    Error e = AsError(current);
    std::string source = FullSourceText(typeName, member);
    if (userMode) throw Error(e.Number(), source, e.Description());
    MsgBox(UnexpectedErrorMessage(e.Number(), e.Description()), plat::host::vbCritical | plat::host::vbOKOnly,
           source);
}

void ReportCollectionError(std::string_view typeName, std::string_view member, int32_t number,
                           std::string_view description) {
    throw Error(number, FullSourceText(typeName, member), std::string(description));
}

void ReportErrorWithoutMember(std::string_view typeName, bool userMode, int32_t number,
                              std::string_view description, std::string_view currentDescription) {
    std::string source = ShortSourceText(typeName);
    if (userMode) throw Error(number, source, std::string(description));
    // Here the fallback is the caller's current description rather than the standard text, and
    // that fallback may itself be empty.
    std::string text(description.empty() ? currentDescription : description);
    MsgBox(UnexpectedErrorMessage(number, text), plat::host::vbCritical | plat::host::vbOKOnly, source);
}

} // namespace uxkit2
