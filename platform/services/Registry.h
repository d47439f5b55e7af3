// The registry stand-in: a persistent per-user store of keys and values, one file per root.
//
// Files live in $UXKIT2_REGISTRY_DIR, else $XDG_CONFIG_HOME/uxkit2, else ~/.config/uxkit2 (or where
// SetRegistryDirectory says). Key paths and value names are compared case-insensitively. Every change
// re-reads the file under an exclusive lock, applies itself and replaces the file atomically, so two
// processes writing at once lose nothing and a writer killed mid-way leaves the old file intact (its
// temporary file is removed by the next writer). A damaged file is reported once, kept aside under
// another name and replaced by an empty store. A file that exists but cannot be read is an error for
// every call that needs it and is never replaced.
#pragma once
#include <functional>
#include <string>

#include "uxkit2/core/Types.h"

namespace plat {

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_BADDB = 1009;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x1;
constexpr DWORD KEY_SET_VALUE = 0x2;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x4;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x8;
constexpr DWORD KEY_NOTIFY = 0x10;
constexpr DWORD KEY_CREATE_LINK = 0x20;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Key paths and value names are UTF-8 and use "\" between key names. Value data are bytes: REG_SZ
// holds single-byte (Windows-1252) text with its terminating NUL, REG_DWORD a little-endian 32-bit
// number.
LONG RegOpenKeyEx(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* out);
LONG RegCreateKeyEx(HKEY root, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                    DWORD access, const void* security, HKEY* out, DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);
LONG RegDeleteKey(HKEY root, const char* subKey); // a key with sub-keys is not deleted

namespace services {

// Where the store files live; empty restores the default from the environment.
void SetRegistryDirectory(const std::string& dir);
std::string RegistryDirectory();
// Where damage reports go (standard error by default).
void SetRegistryReporter(std::function<void(const std::string&)> reporter);
// For crash-safety tests: called after the new file is written and before it replaces the old one.
void SetRegistryBeforeReplaceHook(std::function<void()> hook);

} // namespace services
} // namespace plat
