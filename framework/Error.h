// The error the library raises to applications: number, source and description. It is the host's
// error type, so an application catches the library's errors and the host's conversion errors alike.
#pragma once
#include <cstdint>

#include "uxkit2/host/HostError.h"

namespace uxkit2 {

using Error = plat::host::Error;

constexpr int32_t vbObjectError = plat::host::kApplicationErrorBase;

// Errors shared by the controls and collections.
constexpr int32_t errInvalidPropertyValue = 380;
constexpr int32_t errSubscriptOutOfRange = 9;
constexpr int32_t errOutOfMemory = 7;
constexpr int32_t errIndexOutOfBounds = 35600;
constexpr int32_t errKeyNotUnique = 35602;
constexpr int32_t errPictureNoIcons = 485;
constexpr int32_t errKeyAlreadyUsed = 457;
constexpr int32_t errNoRegistryKeyName = vbObjectError + 1;
constexpr int32_t errNoRegistryKeyPath = vbObjectError + 2;
constexpr int32_t errRegistrySave = vbObjectError + 3;
constexpr int32_t errLayoutNotSavable = vbObjectError + 4;
constexpr int32_t errCannotCreateListBox = vbObjectError + 0;
constexpr int32_t errFlatControlType = vbObjectError + 1049;

} // namespace uxkit2
