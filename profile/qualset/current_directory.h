// The current drive and directory as one DOS path ("C:\" or "C:\PUBLIC").
#pragma once

#include <string>

namespace profile {

std::string CurrentDirectoryPath();
// `directory` with a '\' appended unless it already ends with one (or is empty).
std::string WithBackslash(std::string directory);

}  // namespace profile
