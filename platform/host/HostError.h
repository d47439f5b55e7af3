// Errors the host raises to the application: a number, a source and a description.
//
// What a control or the host "raises" reaches the application as this exception. The library's
// uxkit2::Error is the same type, so an application catches one thing whatever raised it. Numbers are
// the host's standard ones (380 "Invalid property value", 13 "Type mismatch"...), or the library's own
// above the application error base.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace plat::host {

// The first number of application-defined errors (0x80040000).
constexpr int32_t kApplicationErrorBase = static_cast<int32_t>(0x80040000u);

// Standard error numbers the host and the controls use.
constexpr int32_t errInvalidProcedureCall = 5;
constexpr int32_t errOverflow = 6;
constexpr int32_t errOutOfMemory = 7;
constexpr int32_t errSubscriptOutOfRange = 9;
constexpr int32_t errTypeMismatch = 13;
constexpr int32_t errOutOfStackSpace = 28;
constexpr int32_t errInternal = 51;
constexpr int32_t errInvalidUseOfNull = 94;
constexpr int32_t errInvalidFileFormat = 321;
constexpr int32_t errDataValueNotFound = 327;
constexpr int32_t errNotAnArray = 343;
constexpr int32_t errInvalidPropertyValue = 380;
constexpr int32_t errPropertyReadOnly = 383;
constexpr int32_t errPropertyWriteOnly = 394;
constexpr int32_t errObjectRequired = 424;
constexpr int32_t errCannotCreateObject = 429;
constexpr int32_t errNoSuchMember = 438;
constexpr int32_t errArgumentNotOptional = 449;
constexpr int32_t errWrongArgumentCount = 450;
constexpr int32_t errKeyAlreadyUsed = 457;
constexpr int32_t errNamedArgumentNotFound = 448;
constexpr int32_t errObjectNotSet = 91;

// The source of the errors the host's value conversions raise (CInt, CLng, CStr...): they say what
// failed, not whose member asked, so a library can tell them from errors it passes on unchanged.
constexpr const char* kConversionErrorSource = "Variant";

// The host's standard description of an error number; "Application-defined or object-defined error"
// for a number it has no text for.
std::string StandardErrorText(int32_t number);

class Error : public std::runtime_error {
  public:
    // An empty description takes the standard text of the number.
    Error(int32_t number, std::string source, std::string description = {});

    int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

  private:
    int32_t number_;
    std::string source_;
    std::string description_;
};

} // namespace plat::host
