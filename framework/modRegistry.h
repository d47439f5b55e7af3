// Reading and writing registry values: what the toolbar's saved layouts and the colour dialog's
// custom colours use. None of these raise; failures read as empty or return the failing status.
#pragma once
#include <cstdint>
#include <string>

namespace uxkit2 {

enum CCRegRootConstants : uint32_t {
    rrcHKEY_CLASSES_ROOT = 0x80000000,
    rrcHKEY_CURRENT_USER = 0x80000001,
    rrcHKEY_LOCAL_MACHINE = 0x80000002,
    rrcHKEY_USERS = 0x80000003,
    rrcHKEY_PERFORMANCE_DATA = 0x80000004,
    rrcHKEY_CURRENT_CONFIG = 0x80000005,
    rrcHKEY_DYN_DATA = 0x80000006,
};

// Value types the routines write and read.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;

// Text for REG_SZ (without its NUL), the number in decimal for REG_DWORD, empty otherwise or when the
// key or value does not exist.
std::string ReadRegistryValue(const std::string& keyPath, const std::string& valueName,
                              CCRegRootConstants root = rrcHKEY_CURRENT_USER);
// Creates the key if needed; the status of doing so (0 on success).
long EnsureRegistryKey(const std::string& keyPath, CCRegRootConstants root = rrcHKEY_CURRENT_USER);
// REG_SZ stores the text as single-byte text with a NUL; REG_DWORD stores the value read as a number.
// Returns the first failure's status (making the key, opening it, writing): 0 on success, and 0 when no
// write was attempted (another type).
long WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& value,
                        uint32_t type, CCRegRootConstants root = rrcHKEY_CURRENT_USER);

} // namespace uxkit2
