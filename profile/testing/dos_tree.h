// In-process test fixture of the profile tests: drives C: and D: over a fresh
// temporary host directory, made before the first DOS service is used, with
// C:\ as the current directory and a fixed session clock.
#pragma once

#include <string>

#include "platform/testing/dos_tree.h"

namespace profile_test {

const zdos_test::DosTree& Tree();

// The host directory holding C/ and D/.
inline const std::string& Root() { return Tree().Root(); }
// A new empty directory (a DOS path such as "C:\\T1"); returns the DOS path.
inline std::string FreshDirectory(const std::string& dosPath) { return Tree().FreshDirectory(dosPath); }
// Host file behind a DOS path on C: or D: ("C:\\T1\\ZAVEL.PRO").
inline std::string HostPath(const std::string& dosPath) { return Tree().HostPath(dosPath); }
inline void WriteDosFile(const std::string& dosPath, const std::string& bytes) { Tree().WriteDosFile(dosPath, bytes); }
inline std::string ReadDosFile(const std::string& dosPath) { return Tree().ReadDosFile(dosPath); }
inline bool DosFileExists(const std::string& dosPath) { return Tree().DosFileExists(dosPath); }

}  // namespace profile_test
