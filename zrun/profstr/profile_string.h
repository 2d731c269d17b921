// Profile strings: reading and writing section/key values of Windows-style INI
// files on DOS, with the same calling contract as the Windows profile-string
// functions.
//
//   [section]          a section line: its name is the text between the
//                      brackets as it stands ("[ a ]" names " a "),
//                      compared ignoring case
//   key=value          an entry of the section above it
//   ;comment           a comment line
//
// The reader takes a value up to the line end or a ';', untrimmed. The writer
// rewrites the whole file (each line trimmed, empty lines dropped, an empty
// line before each section) into a temporary file "$INIxxxx" beside it; the
// old file becomes the backup (the extension .BAK) and the temporary file
// takes its name. Without a backup nothing is changed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zrun {

// Copies the value of `key` in `section` of `fileName` into `buffer` (at most
// buffer.size() - 1 characters and a terminator) and returns its length; the
// default when the file, section or key is missing or the value is empty.
// With a null key, fills the buffer with every key of the section, each ended
// by a zero byte, and a second zero byte after the last; returns the count of
// bytes placed including the zero bytes (never 0 when the buffer has room).
// The file is looked for in the current directory, then along PATH, unless the
// name holds a drive or directory.
int ReadProfileString(const char* section, const char* key, const char* defaultValue, std::span<char> buffer,
                      const char* fileName);
int ReadWinIniString(const char* section, const char* key, const char* defaultValue, std::span<char> buffer);

// Sets `key` of `section` to `value` in an existing file: a null value deletes
// the key, a null key deletes the section's entries and header (its comment
// lines stay). A missing section or key is added. Returns 1 when the new
// contents stand under the file's name and the old ones under the backup
// name; 0 when the file is missing (no new file is made), read-only, cannot
// be read, the new contents cannot be written whole, or the backup cannot be
// made. On failure the file is unchanged.
int WriteProfileString(const char* section, const char* key, const char* value, const char* fileName);
int WriteWinIniString(const char* section, const char* key, const char* value);

// ---- The same rules over text already in memory --------------------------

// `text` is the file's bytes (CR LF or LF line ends; 1Ah ends the text).
int ReadProfileStringFromText(std::string_view text, const char* section, const char* key, const char* defaultValue,
                              std::span<char> buffer);
// The file's new contents (CR LF line ends) after the write described above.
std::string RewriteProfileText(std::string_view text, std::string_view section, const char* key, const char* value);

// The DOS path of a file found as the reader finds it, or nothing.
std::optional<std::string> FindOnSearchPath(const std::string& fileName);

}  // namespace zrun
