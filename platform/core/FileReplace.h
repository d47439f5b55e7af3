// Writing a user's file so that nothing is lost when the write fails part-way.
//
// The new content goes to a temporary file beside the old one ("NAME.tmp.PID"), is flushed to the
// disk, and only then takes the old file's place by a rename, which either happens whole or not at all.
// A full disk, a file-size limit or a killed process therefore leave the old file as it was.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Replaces the file at `path` with `bytes`. Returns 0, or the errno of the step that failed; then the
// old file is untouched and the temporary file is gone. The file keeps the permissions it had; a new
// one gets `newFileMode` (less the umask). `beforeReplace` runs after the new content is on the disk
// and before it replaces the old file (crash-safety tests stop the process there).
int ReplaceFileContents(const std::string& path, std::string_view bytes, unsigned newFileMode = 0644,
                        const std::function<void()>& beforeReplace = {});

// Removes the temporary files that writers killed part-way left beside `path`. Only for a caller that
// knows no other writer is part-way (one holding the file's lock).
void RemoveLeftReplacements(const std::string& path);

} // namespace plat
