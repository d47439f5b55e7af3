// The one way the library reports errors.
//
// Every control class reports through ReportError and ReportUnexpectedError, every collection class
// through ReportCollectionError. In run mode the error is raised to the application with the source
// "UxKit2.<type>:<member>"; in design mode a critical message box shows it instead and nothing is
// raised, so a mistake in the property browser does not stop the designer.
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "uxkit2/framework/Error.h"

namespace uxkit2 {

// The maker's support address shown in design-mode error messages (build setting UXKIT2_SUPPORT_EMAIL).
const std::string& SupportEmail();

// "UxKit2.rkxToolbar:Font (Set)" and "UxKit2.rkxToolbar".
std::string FullSourceText(std::string_view typeName, std::string_view member);
std::string ShortSourceText(std::string_view typeName);
// The design-mode message: the fixed lead line, the description with its number, the support line.
std::string UnexpectedErrorMessage(int32_t number, std::string_view description);

// Raises the error in run mode (an empty description takes the standard text for the number). In
// design mode shows it in a critical message box titled with the short source text, and returns.
void ReportError(std::string_view typeName, bool userMode, std::string_view member, int32_t number,
                 std::string_view description);

// For an error already raised (call it from a catch block): run mode raises it again with the full
// source text; design mode shows it in a critical message box titled with the full source text.
// An exception that is not a library error is reported as 51 "Internal error" with its text (7 for an
// allocation failure). With no current exception nothing happens.
void ReportUnexpectedError(std::string_view typeName, bool userMode, std::string_view member,
                           std::exception_ptr current = std::current_exception());

// The collections' routine: always raises, with the full source text.
[[noreturn]] void ReportCollectionError(std::string_view typeName, std::string_view member, int32_t number,
                                        std::string_view description);

// Runs the body of a collection's member. An error one of the host's value conversions raises inside
// it (6 "Overflow" of a 16-bit result, 13 "Type mismatch") carries only the conversion's source; it
// reaches the caller through the collection's routine instead, named after the member as the
// collection's own errors are. Every other error passes unchanged.
template <class Body>
auto InCollectionMember(std::string_view typeName, std::string_view member, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const Error& e) {
        if (e.Source() != plat::host::kConversionErrorSource) throw;
        ReportCollectionError(typeName, member, e.Number(), e.Description());
    }
}

// The progress bar's earlier form: the source and the design-mode title are the short source text,
// and an empty description falls back to the description of the current error (currentDescription)
// rather than the standard text for the number.
void ReportErrorWithoutMember(std::string_view typeName, bool userMode, int32_t number,
                              std::string_view description, std::string_view currentDescription = {});

} // namespace uxkit2
