/*
 * String helpers for captions, paths and numbers, plus a resolver that maps a folder's display
 * name, file URL, home-relative path or absolute path to an existing local path using HOME and the
 * XDG user-dirs file. Everything works on byte strings, and case folding applies std::tolower one
 * byte at a time.
 */
#include "uxkit2/framework/modStrings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "uxkit2/host/Variant.h"

namespace uxkit2 {

namespace fs = std::filesystem;

std::string AccessKeyCharacters(std::string_view caption) {
    std::string keys;
    // "&&" is a literal ampersand and a trailing "&" adds nothing, e.g. "&File && E&xit" gives
    // "Fx".
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i; // a literal ampersand
            continue;
        }
        if (i + 1 < caption.size()) keys += caption[i + 1];
    }
    return keys;
}

std::string EnsureTrailing(std::string_view text, std::string_view suffix) {
    std::string out(text);
    // Empty text stays empty instead of becoming the bare suffix.
    if (text.empty() || suffix.empty()) return out;
    // The comparison ignores case, so EnsureTrailing("a.TXT", ".txt") is unchanged.
    bool ends =
        text.size() >= suffix.size() &&
        std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    if (!ends) out += suffix;
    return out;
}

std::string CutAtNul(std::string_view text) {
    // Without a NUL, find gives npos and the whole text is kept.
    return std::string(text.substr(0, text.find('\0')));
}

std::string LastPathElement(std::string_view path) {
    size_t p = path.find_last_of("\\/");
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string StripExtension(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::string(fileName);
    // A dot before the last separator belongs to a folder, so "dir.v2/file" is returned unchanged.
    if (fileName.find_first_of("\\/", dot) != std::string_view::npos) return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string ShortPathName(std::string_view path) {
    return std::string(path);
}

namespace {

std::string Home() {
    const char* h = std::getenv("HOME");
    // An unset or empty HOME gives empty text, which callers treat as no home.
    return h && *h ? h : "";
}

// The user's standard folder named in ~/.config/user-dirs.dirs (XDG_<NAME>_DIR), else ~/Name.
std::string StandardFolder(const std::string& xdgName, const std::string& fallback) {
    std::string home = Home();
    if (home.empty()) return {};
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    fs::path dirs = fs::path(cfg && *cfg ? cfg : home + "/.config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line, key = "XDG_" + xdgName + "_DIR=";
    while (std::getline(in, line)) {
        // This is a prefix test, so commented lines starting with '#' never match. The first
        // matching line wins, and a missing file falls through to the fallback.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is expanded, e.g. "$HOME/Docs" becomes home + "/Docs".
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    }
    return home + "/" + fallback;
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is copied as it is.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::string FolderFromDisplayName(std::string_view name) {
    if (name.empty()) return {};
    std::string path;
    std::string lower = Lower(name);
    if (lower.rfind("file://", 0) == 0) {
        std::string_view rest = name.substr(7);
        if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(9);
        path = PercentDecode(rest);
    } else if (name == "~" || name.rfind("~/", 0) == 0) {
        if (Home().empty()) return {};
        // "~" gives home and "~/x" gives home + "/x"; "~user" falls to the else branch and
        // resolves to nothing.
        path = Home() + std::string(name.substr(1));
    } else if (name.front() == '/') {
        path = std::string(name);
    } else {
        static const std::pair<const char*, std::pair<const char*, const char*>> kFolders[] = {
            {"desktop", {"DESKTOP", "Desktop"}},
            {"documents", {"DOCUMENTS", "Documents"}},
            {"my documents", {"DOCUMENTS", "Documents"}},
            {"downloads", {"DOWNLOAD", "Downloads"}},
            {"music", {"MUSIC", "Music"}},
            {"pictures", {"PICTURES", "Pictures"}},
            {"videos", {"VIDEOS", "Videos"}},
        };
        // Home and the standard folders return directly, without the existence check below.
        if (lower == "home") return Home();
        for (auto& [display, xdg] : kFolders)
            if (lower == display) return StandardFolder(xdg.first, xdg.second);
        return {};
    }
    std::error_code ec;
    if (path.empty() || path.front() != '/' || !fs::exists(path, ec)) return {};
    return path;
}

double ValAsNumber(std::string_view text) {
    return plat::host::ReadAsNumber(text);
}

} // namespace uxkit2
