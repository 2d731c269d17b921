// In-process test fixture of the profile tests: drives C: and D: over a fresh
// temporary host directory, made before the first DOS service is used, with
// C:\ as the current directory and a fixed session clock.
#pragma once

#include <string>

namespace profile_test {

// The host directory holding C/ and D/.
const std::string& Root();
// A new empty directory (a DOS path such as "C:\\T1"); returns the DOS path.
std::string FreshDirectory(const std::string& dosPath);
// Host file behind a DOS path on C: or D: ("C:\\T1\\ZAVEL.PRO").
std::string HostPath(const std::string& dosPath);
void WriteDosFile(const std::string& dosPath, const std::string& bytes);
std::string ReadDosFile(const std::string& dosPath);
bool DosFileExists(const std::string& dosPath);

}  // namespace profile_test
