// Small stand-ins for the program files an application scan meets: Windows
// executables with a new-style header (module name, description, target
// system), DOS executables, .COM, .BAT and .PIF files. For the example drive,
// the scanner's tests and its benchmark.
#pragma once

#include <cstdint>
#include <string>

namespace appsweep_samples {

// An "MZ" file whose new header ("NE") names `target` (2 Windows) and holds
// the module name as its first resident name and the description as its
// first non-resident name.
std::string WindowsProgram(const std::string& moduleName, const std::string& description, uint8_t target = 2);
// An "MZ" file without a new header.
std::string DosProgram();
// A .COM image, a batch file (CR LF lines) and a program information file.
std::string ComProgram();
std::string BatchFile(const std::string& command);
std::string PifFile(const std::string& title);

// The bytes of a line of a drive list: "PATH|KIND|MODULE|DESCRIPTION" with
// KIND W (Windows program), T (Windows-like header of another target, the
// number after T: T3), D (DOS .EXE), C (.COM), B (.BAT), P (.PIF) or F (a
// plain file, its description as text). False for a line that is none.
bool SampleFileOfLine(const std::string& line, std::string& path, std::string& bytes);

}  // namespace appsweep_samples
