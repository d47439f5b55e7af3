/*
 * Replaces a file's content through a sibling file named after the path and the process id.
 * ReplaceFileContents writes and flushes that file, copies the old file's permission bits onto it,
 * runs the optional hook, renames it over the target and finally flushes the folder.
 * RemoveLeftReplacements deletes only siblings named as the file, then kReplacementSuffix, then
 * digits alone, which is the shape ReplacementFileName produces; both therefore depend on the same
 * suffix.
 */
#include "uxkit2/core/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace plat {

namespace {

// Writes all of `bytes`; false with errno set when the file takes less.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried. A return of 0 would otherwise loop forever, so it is
        // reported as ENOSPC.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

constexpr const char* kReplacementSuffix = ".tmp.";

std::string ReplacementFileName(const std::string& path, long processId) {
    return path + kReplacementSuffix + std::to_string(processId);
}

} // namespace

void RemoveLeftReplacements(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kReplacementSuffix;
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The rest of the name must be nonempty and all digits, so "NAME.tmp." or "NAME.tmp.old"
        // is left alone. If the folder cannot be read, ec is set and the loop sees no entries.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            fs::remove(entry.path(), ec);
    }
}

int ReplaceFileContents(const std::string& path, std::string_view bytes, unsigned newFileMode,
                        const std::function<void()>& beforeReplace) {
    const std::string temp = ReplacementFileName(path, static_cast<long>(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, newFileMode);
    if (fd < 0) return errno;
    int error = 0;
    struct stat old;
    // If stat fails there is no old mode to copy, and the mode given to open (less the umask)
    // stays. Only the permission bits 07777 are carried over.
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    if (error == 0 && (!WriteAll(fd, bytes) || ::fsync(fd) != 0)) error = errno;
    // The descriptor is closed even after a failure, and the first error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && beforeReplace) beforeReplace();
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder's entry.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    // The folder flush is best effort: once the rename has succeeded the new content is in place,
    // so its outcome does not change the 0 returned.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

} // namespace plat
