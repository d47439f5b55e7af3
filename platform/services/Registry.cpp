/*
 * Emulates the registry API over one JSON file per predefined root, kept in a directory chosen at
 * run time. Key calls first turn a handle, either a predefined root or an OpenKey held in the
 * system's handle table, into a root and a normalised path. Readers load the root's whole file
 * into a Store on every call. Writers go through Modify, which takes an exclusive flock on a
 * sidecar ".lock" file, loads the store, applies a change to the in-memory map and replaces the
 * file whole. Key paths and value names match without regard to case but keep the spelling first
 * written; damaged and unreadable files are reported once per system through RegistryState.
 */
#include "uxkit2/services/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "uxkit2/core/Codepage.h"
#include "uxkit2/core/FileReplace.h"
#include "uxkit2/core/System.h"

namespace plat {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// For REG_DWORD, data holds the four bytes of the number in host byte order, as memcpy copies them
// to and from JSON.
struct Value {
    std::string name; // UTF-8, as first written
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Values keep insertion order and are found by a linear, case-folded scan of their names.
struct Key {
    std::string path; // as first written
    std::vector<Value> values;
};

// Keys by lower-cased path.
using Store = std::map<std::string, Key>;

// A per-System service, so each System has its own directory, reporter, hook and set of reported
// problems.
struct RegistryState {
    explicit RegistryState(System&) {}
    std::string directory;
    std::function<void(const std::string&)> reporter;
    std::function<void()> beforeReplace;
    // Holds the file path for a damaged store, or the path plus "\n" plus the status for an
    // unreadable one, so each distinct problem is reported once.
    std::set<std::string> reported;
};

RegistryState& registry() {
    return System::current().service<RegistryState>();
}

// An opened key handle; it holds only the root and path, so every call made through it rereads the
// store file.
struct OpenKey : Object {
    OpenKey() : Object(ObjKind::Other) {}
    HKEY root = 0;
    std::string path;
};

// Folds each byte on its own with std::tolower; used for every key and value-name comparison.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Collapses repeated and outer separators: "\A\\B\" is "A\B".
std::string NormalisePath(std::string_view p) {
    std::string out;
    // Takes each run between separators and skips empty runs. With "\A\\B\" the runs are "", "A",
    // "", "B", giving "A\B".
    for (size_t i = 0; i < p.size();) {
        size_t j = p.find('\\', i);
        if (j == std::string_view::npos) j = p.size();
        if (j > i) {
            if (!out.empty()) out += '\\';
            out.append(p.substr(i, j - i));
        }
        // Steps past the separator. When j reached the end, i becomes size + 1 and the loop ends.
        i = j + 1;
    }
    return out;
}

// Returns nullptr for anything that is not a predefined root; Resolve and RegCloseKey use this to
// tell roots from opened handles.
const char* RootName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
        return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA:
        return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG:
        return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA:
        return "HKEY_DYN_DATA";
    default:
        return nullptr;
    }
}

// The root must be predefined. For example, HKEY_CURRENT_USER maps to "HKEY_CURRENT_USER.json" in
// RegistryDirectory(), which is read again on each call.
fs::path StoreFile(HKEY root) {
    return fs::path(services::RegistryDirectory()) / (std::string(RootName(root)) + ".json");
}

// Without a reporter, messages go to stderr.
void Report(const std::string& message) {
    auto& r = registry().reporter;
    if (r)
        r(message);
    else
        std::fprintf(stderr, "uxkit2: %s\n", message.c_str());
}

// Any type not listed is written as REG_NONE, so after a save and a load such a value comes back
// as REG_NONE.
std::string TypeName(DWORD t) {
    switch (t) {
    case REG_SZ:
        return "REG_SZ";
    case REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case REG_DWORD:
        return "REG_DWORD";
    case REG_BINARY:
        return "REG_BINARY";
    default:
        return "REG_NONE";
    }
}

DWORD TypeFromName(const std::string& s) {
    if (s == "REG_SZ") return REG_SZ;
    if (s == "REG_EXPAND_SZ") return REG_EXPAND_SZ;
    if (s == "REG_DWORD") return REG_DWORD;
    if (s == "REG_BINARY") return REG_BINARY;
    if (s == "REG_NONE") return REG_NONE;
    // Load treats this throw as a damaged store.
    throw std::runtime_error("unknown value type \"" + s + "\"");
}

// Two lower-case digits per byte: {0x0A, 0xFF} gives "0aff".
std::string Hex(const std::vector<BYTE>& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (BYTE b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Accepts either case. An odd length or a non-hex digit throws, which makes the store count as
// damaged.
std::vector<BYTE> Unhex(const std::string& s) {
    if (s.size() % 2) throw std::runtime_error("odd hex length");
    std::vector<BYTE> d;
    for (size_t i = 0; i < s.size(); i += 2) {
        auto nib = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw std::runtime_error("bad hex digit");
        };
        d.push_back(static_cast<BYTE>(nib(s[i]) * 16 + nib(s[i + 1])));
    }
    return d;
}

// Text values are kept readable: their bytes (single-byte text with a NUL) as UTF-8 without the NUL.
json ValueToJson(const Value& v) {
    json j{{"name", v.name}, {"type", TypeName(v.type)}};
    // Text form is used only when there is exactly one NUL and it is the last byte. "ab\0" becomes
    // text "ab"; "a\0b\0" and empty data go to hex.
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty() && v.data.back() == 0 &&
        std::find(v.data.begin(), v.data.end() - 1, BYTE{0}) == v.data.end() - 1) {
        j["text"] = AnsiToUtf8(std::string(v.data.begin(), v.data.end() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t n;
        std::memcpy(&n, v.data.data(), 4);
        j["number"] = n;
    } else {
        j["hex"] = Hex(v.data);
    }
    return j;
}

// Reads "text", then "number", then "hex", whichever comes first. A missing field or a wrong JSON
// type throws from at() or get().
Value ValueFromJson(const json& j) {
    Value v;
    v.name = j.at("name").get<std::string>();
    v.type = TypeFromName(j.at("type").get<std::string>());
    if (j.contains("text")) {
        std::string bytes = Utf8ToAnsi(j.at("text").get<std::string>());
        v.data.assign(bytes.begin(), bytes.end());
        // Puts back the NUL that ValueToJson removed.
        v.data.push_back(0);
    } else if (j.contains("number")) {
        uint32_t n = j.at("number").get<uint32_t>();
        v.data.resize(4);
        std::memcpy(v.data.data(), &n, 4);
    } else {
        v.data = Unhex(j.at("hex").get<std::string>());
    }
    return v;
}

// A file needs the format marker and version 1. If two paths differ only by case, the later one
// replaces the earlier.
Store Parse(const std::string& text) {
    json doc = json::parse(text);
    if (doc.at("format").get<std::string>() != "uxkit2-registry")
        throw std::runtime_error("not a registry store");
    if (doc.at("version").get<int>() != 1) throw std::runtime_error("unsupported version");
    Store store;
    for (const json& k : doc.at("keys")) {
        Key key;
        key.path = NormalisePath(k.at("path").get<std::string>());
        for (const json& v : k.at("values"))
            key.values.push_back(ValueFromJson(v));
        store[Lower(key.path)] = std::move(key);
    }
    return store;
}

std::string Serialise(const Store& store) {
    json keys = json::array();
    // Map order, so keys are written sorted by their lower-cased path.
    for (const auto& [lower, key] : store) {
        json values = json::array();
        for (const Value& v : key.values)
            values.push_back(ValueToJson(v));
        keys.push_back(json{{"path", key.path}, {"values", values}});
    }
    return json{{"format", "uxkit2-registry"}, {"version", 1}, {"keys", keys}}.dump(2) + "\n";
}

// The status a failed file operation gives, from its errno.
LONG StatusFromErrno(int error, LONG otherwise) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return otherwise;
    }
}

// The whole file into text. A missing file is an empty store; a file that exists but cannot be read
// (permission, no descriptor left, not a file) is an error, so that nothing mistakes it for an empty
// store and replaces it.
LONG ReadStoreFile(const fs::path& file, std::string& text, bool& missing, int& error) {
    text.clear();
    missing = false;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        // Only ENOENT counts as missing. ENOTDIR or a permission failure still returns an error,
        // so the file is never treated as an empty store.
        missing = error == ENOENT;
        return missing ? ERROR_SUCCESS : StatusFromErrno(error, ERROR_CANTREAD);
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried rather than failing.
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return StatusFromErrno(error, ERROR_CANTREAD);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ERROR_SUCCESS;
}

// Reads a root's store into `store`. A missing file reads as empty; a damaged one is set aside (once
// reported) and reads as empty; one that cannot be read is reported once and gives its error.
LONG Load(HKEY root, bool setAsideDamage, Store& store) {
    store.clear();
    fs::path file = StoreFile(root);
    std::string text;
    bool missing = false;
    int error = 0;
    if (LONG status = ReadStoreFile(file, text, missing, error); status != ERROR_SUCCESS) {
        // Reports once per file and status, but returns the error on every call.
        if (registry().reported.insert(file.string() + "\n" + std::to_string(status)).second)
            Report("registry store " + file.string() + " cannot be read (" + std::strerror(error) +
                   "); it is left as it is");
        return status;
    }
    // A missing file is an empty store and a success.
    if (missing) return ERROR_SUCCESS;
    try {
        store = Parse(text);
        return ERROR_SUCCESS;
    } catch (const std::exception& e) {
        std::string key = file.string();
        // Only Modify passes true, so only writers rename a damaged file. The first free name is
        // used: "x.json.damaged", then "x.json.damaged-1", and so on.
        if (setAsideDamage) {
            fs::path aside = file;
            aside += ".damaged";
            for (int n = 1; fs::exists(aside); ++n) {
                aside = file;
                aside += ".damaged-" + std::to_string(n);
            }
            std::error_code ec;
            fs::rename(file, aside, ec);
            Report("registry store " + key + " is damaged (" + e.what() + "); kept as " + aside.string() +
                   ", starting empty");
            // Marks the path so a reader that still finds damage there does not report again.
            registry().reported.insert(key);
        } else if (registry().reported.insert(key).second) {
            Report("registry store " + key + " is damaged (" + e.what() + "); reading it as empty");
        }
        // A parse failure never fails the call; the store is simply empty.
        return ERROR_SUCCESS;
    }
}

LONG WriteAtomically(const fs::path& file, const std::string& text) {
    // Settings are the user's own: a new store is readable by its owner alone.
    const int error = ReplaceFileContents(file.string(), text, 0600, registry().beforeReplace);
    // ReplaceFileContents gives 0 on success and otherwise an errno value, mapped here to a
    // status.
    return error == 0 ? ERROR_SUCCESS : StatusFromErrno(error, ERROR_CANTWRITE);
}

// Runs a change of one root's store under its lock: read, change, replace. A store that cannot be read
// is not replaced.
LONG Modify(HKEY root, const std::function<LONG(Store&)>& change) {
    std::error_code ec;
    fs::path file = StoreFile(root);
    // Errors are ignored here; a missing directory shows up as the failure to open the lock file.
    fs::create_directories(file.parent_path(), ec);
    fs::path lockPath = file;
    lockPath += ".lock";
    // The lock lives in its own file so that the store file can be replaced while the lock is
    // held.
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return StatusFromErrno(errno, ERROR_CANTWRITE);
    // Blocks until any other holder of the lock, in this or another process, releases it.
    if (::flock(lock, LOCK_EX) != 0) {
        ::close(lock);
        return ERROR_CANTWRITE;
    }
    RemoveLeftReplacements(file.string()); // no other writer can be part-way: the lock is ours
    Store store;
    // The file is written only if loading and the change both succeed. A change that returns an
    // error leaves the file untouched.
    LONG status = Load(root, true, store);
    if (status == ERROR_SUCCESS) status = change(store);
    if (status == ERROR_SUCCESS) status = WriteAtomically(file, Serialise(store));
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return status;
}

// Returns null for a handle not in the table or not of this kind.
OpenKey* KeyFrom(HKEY h) {
    return System::current().handles().find<OpenKey>(h, ObjKind::Other);
}

// The root and path a key handle (predefined or opened) stands for.
bool Resolve(HKEY h, const char* subKey, HKEY& root, std::string& path) {
    if (RootName(h)) {
        root = h;
        path.clear();
    } else if (OpenKey* k = KeyFrom(h)) {
        root = k->root;
        path = k->path;
    } else {
        return false;
    }
    if (subKey && *subKey) path = NormalisePath(path + "\\" + subKey);
    return true;
}

// The handle table owns the OpenKey until RegCloseKey destroys it.
HKEY NewHandle(HKEY root, const std::string& path) {
    auto k = std::make_unique<OpenKey>();
    k->root = root;
    k->path = path;
    return System::current().handles().add(std::move(k));
}

// A null name and "" both mean the default, unnamed value; the first case-folded match wins.
Value* FindValue(Key& key, const char* name) {
    std::string n = Lower(name ? name : "");
    for (Value& v : key.values)
        if (Lower(v.name) == n) return &v;
    return nullptr;
}

} // namespace

namespace services {

void SetRegistryDirectory(const std::string& dir) {
    registry().directory = dir;
}

// Order of choice: the set directory, then UXKIT2_REGISTRY_DIR, then XDG_CONFIG_HOME/uxkit2, then
// HOME/.config/uxkit2, then /tmp/.config/uxkit2.
std::string RegistryDirectory() {
    if (!registry().directory.empty()) return registry().directory;
    if (const char* d = std::getenv("UXKIT2_REGISTRY_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return (fs::path(x) / "uxkit2").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".config" / "uxkit2").string();
}

void SetRegistryReporter(std::function<void(const std::string&)> reporter) {
    registry().reporter = std::move(reporter);
}

void SetRegistryBeforeReplaceHook(std::function<void()> hook) {
    registry().beforeReplace = std::move(hook);
}

} // namespace services

// Options and access rights are ignored. Opening a root itself needs no file read and always
// succeeds; any other path must already exist as a key.
LONG RegOpenKeyEx(HKEY h, const char* subKey, DWORD, DWORD, HKEY* out) {
    HKEY root;
    std::string path;
    if (!out) return ERROR_INVALID_PARAMETER;
    *out = 0;
    if (!Resolve(h, subKey, root, path)) return ERROR_INVALID_HANDLE;
    if (!path.empty()) {
        Store store;
        if (LONG status = Load(root, false, store); status != ERROR_SUCCESS) return status;
        auto it = store.find(Lower(path));
        if (it == store.end()) return ERROR_FILE_NOT_FOUND;
        // The handle takes the spelling stored in the file, not the caller's.
        path = it->second.path;
    }
    *out = NewHandle(root, path);
    return ERROR_SUCCESS;
}

// For "A\B\C" this inserts "A", "A\B" and "A\B\C" as needed. The disposition reflects only the
// last one, and the handle keeps the caller's spelling.
LONG RegCreateKeyEx(HKEY h, const char* subKey, DWORD, const char*, DWORD, DWORD, const void*, HKEY* out,
                    DWORD* disposition) {
    HKEY root;
    std::string path;
    if (!out) return ERROR_INVALID_PARAMETER;
    *out = 0;
    if (!Resolve(h, subKey, root, path)) return ERROR_INVALID_HANDLE;
    bool created = false;
    // The file is rewritten even when every key already existed.
    LONG status = Modify(root, [&](Store& store) {
        // Every key on the way exists too.
        std::string partial;
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '\\') {
                partial = path.substr(0, i);
                if (partial.empty()) continue;
                auto [it, inserted] = store.try_emplace(Lower(partial), Key{partial, {}});
                if (i == path.size()) created = inserted;
            }
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *out = NewHandle(root, path);
    return ERROR_SUCCESS;
}

// Closing a predefined root does nothing and succeeds.
LONG RegCloseKey(HKEY h) {
    if (RootName(h)) return ERROR_SUCCESS;
    if (!KeyFrom(h)) return ERROR_INVALID_HANDLE;
    System::current().handles().destroy(h);
    return ERROR_SUCCESS;
}

// With data null, only *size is set to the length needed. When *size is too small, for example 4
// for the five bytes "abcd\0", *size becomes 5 and ERROR_MORE_DATA is returned with nothing
// copied.
LONG RegQueryValueEx(HKEY h, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    HKEY root;
    std::string path;
    if (!Resolve(h, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    Store store;
    if (LONG status = Load(root, false, store); status != ERROR_SUCCESS) return status;
    auto it = store.find(Lower(path));
    if (it == store.end()) return ERROR_FILE_NOT_FOUND;
    Value* v = FindValue(it->second, name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    DWORD needed = static_cast<DWORD>(v->data.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, v->data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

// Recreates the key if it is missing, even one deleted after its handle was opened. A value's name
// keeps its first spelling, while its type and bytes are replaced.
LONG RegSetValueEx(HKEY h, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    HKEY root;
    std::string path;
    if (!Resolve(h, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    if (size && !data) return ERROR_INVALID_PARAMETER;
    // A REG_DWORD must be exactly four bytes, matching what ValueToJson writes as a number.
    if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
    return Modify(root, [&](Store& store) {
        auto [it, inserted] = store.try_emplace(Lower(path), Key{path, {}});
        Value* v = FindValue(it->second, name);
        if (!v) {
            it->second.values.push_back(Value{name ? name : "", type, {}});
            v = &it->second.values.back();
        }
        v->type = type;
        v->data.assign(data, data + size);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY h, const char* name) {
    HKEY root;
    std::string path;
    if (!Resolve(h, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    // A missing key or value returns ERROR_FILE_NOT_FOUND, so Modify does not rewrite the file.
    return Modify(root, [&](Store& store) {
        auto it = store.find(Lower(path));
        if (it == store.end()) return ERROR_FILE_NOT_FOUND;
        auto& vals = it->second.values;
        std::string n = Lower(name ? name : "");
        auto v = std::find_if(vals.begin(), vals.end(), [&](const Value& x) { return Lower(x.name) == n; });
        if (v == vals.end()) return ERROR_FILE_NOT_FOUND;
        vals.erase(v);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKey(HKEY h, const char* subKey) {
    HKEY root;
    std::string path;
    // A subKey is required, so a handle cannot delete its own key through an empty name.
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    if (!Resolve(h, subKey, root, path)) return ERROR_INVALID_HANDLE;
    return Modify(root, [&](Store& store) {
        std::string lower = Lower(path);
        auto it = store.find(lower);
        if (it == store.end()) return ERROR_FILE_NOT_FOUND;
        auto next = std::next(it);
        // Refuses with ERROR_ACCESS_DENIED when the next entry in sorted order begins with this
        // path plus a separator. Handles already open on a deleted key stay valid; their queries
        // then give ERROR_FILE_NOT_FOUND.
        if (next != store.end() && next->first.rfind(lower + "\\", 0) == 0) return ERROR_ACCESS_DENIED;
        store.erase(it);
        return ERROR_SUCCESS;
    });
}

} // namespace plat
