// The FILE= and DIR= qualifier items: whether a file or a directory exists on
// this workstation. Shared by ZAVEL_P and INIWARD.
#pragma once

#include <string_view>

namespace profile {

// 1 when the item (trimmed, at most 255 characters, DOS wildcards allowed)
// names an existing file, else 0.
int TestFileItem(std::string_view item);

// 1 when the item names an existing directory, or is exactly "X:" for a drive
// that can be selected (the current drive is selected again afterwards), else
// 0. %NAME% references are expanded from the root environment first and one
// trailing '\' is dropped, so "C:\" tests the drive C:.
int TestDirItem(std::string_view item);

}  // namespace profile
