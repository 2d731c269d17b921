// Start-up of a Windows program or library of the system, and the parts of the
// Windows session that are not Windows calls: the session flag, the module
// definitions that carry a module's resources and a library's ordinal table,
// the window dump and the test controls.
//
//   int main(int argc, char** argv) {
//     if (win::WindowsSessionRunning())
//       return win::RunWindowsProgram(argc, argv, MyWinMain, ZavelResources_MYTOOL());
//     ... the DOS program ...
//   }
//
// A library is a shared object that defines
//   extern "C" const win::ModuleDefinition* ZwinModuleDefinition();
// The loader calls its `libMain` when it is loaded and `wep` when it is freed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace win {

// ---- Resources --------------------------------------------------------------------

// One resource of a module: its type (RT_DIALOG, ...) and its name or number.
struct ResourceEntry {
  uint16_t type = 0;
  const char* name = nullptr;  // upper case; null when the resource has a number
  uint16_t id = 0;
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
};
struct ResourceTable {
  const ResourceEntry* entries = nullptr;
  size_t count = 0;
};

// ---- Libraries ----------------------------------------------------------------------

struct ExportEntry {
  uint16_t ordinal = 0;
  const char* name = nullptr;  // as stored, upper case
  FARPROC address = nullptr;
};
struct ModuleDefinition {
  const char* moduleName = nullptr;  // "ZRUN"
  const ExportEntry* exports = nullptr;
  size_t exportCount = 0;
  // Run at load (1 success, 0 refuses the load) and at free.
  int (*libMain)(HINSTANCE instance) = nullptr;
  int (*wep)(int exitType) = nullptr;
  ResourceTable resources;
};
inline constexpr const char* kModuleDefinitionSymbol = "ZwinModuleDefinition";

// ---- The session -----------------------------------------------------------------------

// True when the program was started inside a Windows session (by WIN or with
// ZDOS_WINDOWS=1): it then runs as a Windows program.
bool WindowsSessionRunning();
inline constexpr const char* kWindowsSessionVariable = "ZDOS_WINDOWS";
// Set by the recording launcher (LAUNCHER): the host file that records the
// messages to its windows, and the icon directory it answers WM_USER+101 with.
inline constexpr const char* kLauncherRecordVariable = "ZDOS_WINDOWS_LAUNCHER";
inline constexpr const char* kLauncherIconsVariable = "ZDOS_WINDOWS_LAUNCHER_ICONS";

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
// Attaches the program to its DOS session, registers its module and runs
// WinMain with the command line (the tail without its leading blanks). The
// window dump goes to ZDOS_WINDUMP at exit and beside each {snap} screen dump.
int RunWindowsProgram(int argc, char** argv, WinMainFunction winMain, const ResourceTable& resources);

// The instance of the running program (for parts that need one without a WinMain).
HINSTANCE ProgramInstance();
// Registers the running program's module without a DOS session (unit tests).
HINSTANCE RegisterProgramModule(const std::string& name, const ResourceTable& resources);

// The window tree (class, id, text, state, list contents and selection) and
// the text picture of the screen.
std::string WindowDumpText();
bool WriteWindowDump(const std::string& hostPath);

// ---- Test controls ---------------------------------------------------------------------

// Discards every unlocked discardable global block now.
void DiscardAllDiscardable();
// While on, every global allocation and reallocation first discards every
// unlocked discardable block, as a system short of memory would.
void DiscardOnEveryAllocation(bool on);
// The n-th global allocation from now on fails (1 = the next); 0 switches off.
void FailGlobalAllocation(int nth);
// Draws the windows into the screen (the terminal shows it at the next key poll).
void DrawDesktop();
// The drawing calls the program made since the last clear, one text each
// ("ExtTextOut 10,2 opaque,clipped 1,1,40,13 \"18%\" text=FFFFFF back=0000FF", colours as
// red, green and blue),
// without the repaints the terminal view asks for while it draws the screen.
std::vector<std::string> RecordedDrawingCalls();
void ClearRecordedDrawingCalls();
// The display's number of colours for GetDeviceCaps(NUMCOLORS): 16, or 2.
void SetDisplayColors(int colors);

}  // namespace win
