// Small text and path routines shared by the controls and pages.
#pragma once
#include <string>
#include <string_view>

namespace uxkit2 {

// The characters that follow each single "&", in order; "&&" is a literal ampersand.
std::string AccessKeyCharacters(std::string_view caption);
// Appends the suffix when both are non-empty and the text does not already end with it (compared
// case-insensitively).
std::string EnsureTrailing(std::string_view text, std::string_view suffix);
// The text up to its first NUL character.
std::string CutAtNul(std::string_view text);
// The part after the last "\" or "/" (the whole text if none).
std::string LastPathElement(std::string_view path);
// Removes everything from the last "." when no "\" or "/" follows it.
std::string StripExtension(std::string_view fileName);
// The short form of a path; this platform has no short names, so the path itself.
std::string ShortPathName(std::string_view path);
// A folder's file-system path from a display name: absolute paths, "~", file:// addresses and the
// user's standard folders by name (Desktop, Documents, Downloads, Music, Pictures, Videos, Home).
// Anything else gives empty.
std::string FolderFromDisplayName(std::string_view name);
// Text read as a number the way the host reads it (plat::host::ReadAsNumber): leading blanks, an
// optional sign, digits, fraction and exponent; "&H" introduces hexadecimal. Anything else ends the
// number; no digits give 0; a number too large for a Double reads as an infinity.
double ValAsNumber(std::string_view text);

} // namespace uxkit2
