/*
 * Wraps the platform registry calls for single string and DWORD values, converting between the
 * library's UTF-8 strings and single-byte registry text. Each routine opens its key and closes it
 * before returning, so no handle outlives a call. WriteRegistryValue first creates the key through
 * EnsureRegistryKey, then opens it again to write.
 */
#include "uxkit2/framework/modRegistry.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "uxkit2/core/Codepage.h"
#include "uxkit2/framework/modStrings.h"
#include "uxkit2/services/Registry.h"

namespace uxkit2 {

namespace {
// Query, set, create sub-key, enumerate, notify and create link.
constexpr plat::DWORD kAccess = 0x3F;
} // namespace

std::string ReadRegistryValue(const std::string& keyPath, const std::string& valueName,
                              CCRegRootConstants root) {
    plat::HKEY key = 0;
    if (plat::RegOpenKeyEx(root, keyPath.c_str(), 0, kAccess, &key) != plat::ERROR_SUCCESS) return {};
    std::string result;
    plat::DWORD type = 0, size = 0;
    // The first query passes no buffer and asks only for the size, so the buffer can be made to
    // fit.
    if (plat::RegQueryValueEx(key, valueName.c_str(), nullptr, &type, nullptr, &size) ==
        plat::ERROR_SUCCESS) {
        std::vector<plat::BYTE> data(size);
        bool read = plat::RegQueryValueEx(key, valueName.c_str(), nullptr, &type, data.data(), &size) ==
                    plat::ERROR_SUCCESS;
        // Only the bytes the second query reports are used, and CutAtNul drops the terminator and
        // anything after it. A failed read gives empty text.
        if (type == kRegSz && read) {
            result = plat::AnsiToUtf8(CutAtNul(std::string(data.begin(), data.begin() + size)));
        } else if (type == kRegDword && read && size == 4) {
            uint32_t n;
            std::memcpy(&n, data.data(), 4);
            result = std::to_string(n);
        }
    }
    plat::RegCloseKey(key);
    return result;
}

long EnsureRegistryKey(const std::string& keyPath, CCRegRootConstants root) {
    plat::HKEY key = 0;
    const long status = plat::RegCreateKeyEx(root, keyPath.c_str(), 0, nullptr, plat::REG_OPTION_NON_VOLATILE,
                                             kAccess, nullptr, &key, nullptr);
    // The key is closed only when it was opened. The status is returned whether the key was
    // created or already existed.
    if (status == plat::ERROR_SUCCESS) plat::RegCloseKey(key);
    return status;
}

long WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& value,
                        uint32_t type, CCRegRootConstants root) {
    // The key's own failure is the one to report: opening a key that could not be made would only
    // say that it is not there.
    if (long status = EnsureRegistryKey(keyPath, root); status != plat::ERROR_SUCCESS) return status;
    plat::HKEY key = 0;
    long status = plat::RegOpenKeyEx(root, keyPath.c_str(), 0, kAccess, &key);
    if (status != plat::ERROR_SUCCESS) return status;
    // Reset to 0, so a type other than kRegSz or kRegDword returns 0 without writing.
    status = 0;
    if (type == kRegSz) {
        std::string bytes = plat::Utf8ToAnsi(value);
        // The NUL is appended and counted in the size written.
        bytes.push_back('\0');
        status = plat::RegSetValueEx(key, valueName.c_str(), 0, kRegSz,
                                     reinterpret_cast<const plat::BYTE*>(bytes.data()),
                                     static_cast<plat::DWORD>(bytes.size()));
    } else if (type == kRegDword) {
        // Whole numbers keep their low 32 bits; a value no 64-bit integer holds stores 0 rather than
        // converting out of range.
        double number = ValAsNumber(value);
        // Fractions truncate toward zero and only the low 32 bits are kept: "2.9" stores 2, "-1"
        // stores 4294967295, "4294967297" stores 1, and 1e19 stores 0.
        auto n = std::fabs(number) < 9.2e18 ? static_cast<uint32_t>(static_cast<int64_t>(number)) : 0u;
        status = plat::RegSetValueEx(key, valueName.c_str(), 0, kRegDword,
                                     reinterpret_cast<const plat::BYTE*>(&n), 4);
    }
    // The key is closed whether or not the write succeeded.
    plat::RegCloseKey(key);
    return status;
}

} // namespace uxkit2
