// DOS path rules the menu compiler and decompiler share.
#pragma once

#include <string>
#include <string_view>

namespace menutools {

// A name without ':' or '\' gets the current directory in front (and a '\'
// unless the current directory is a drive root).
std::string WithCurrentDirectory(const std::string& name);
// The name and extension part (after the last '\' or ':').
std::string_view FileNamePart(std::string_view path);
// `extension` (".src") appended when the name part has no '.'.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);
// The path with the extension of its name part replaced by `extension`.
std::string WithExtension(const std::string& path, std::string_view extension);
// The drive and directory part, up to and including the last '\' or ':'.
std::string DirectoryPart(const std::string& path);

std::string LowerCase(std::string_view text);

}  // namespace menutools
