// MENUDCMP: turns menu data files back into menu source; the DOS console
// program, and in a Windows session the dialog program.
#include <string>

#include "menutools/console/console_output.h"
#include "menutools/files/decompile_menu_data.h"
#include "menutools/files/menu_paths.h"
#include "menutools/windows/decompiler_dialog.h"
#include "platform/program.h"
#include "platform/win_program.h"

using namespace menutools;

int main(int argc, char** argv) {
  // One file serves both: in a Windows session it is the dialog program.
  if (win::WindowsSessionRunning()) return menutools::windows::decompiler::RunDecompilerWindows(argc, argv);
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();

  Print("Zavel Menu System Decompiler v5.10\n");
  Print("Turns Zavel Menu data files back into menu source files.\n");
  if (args.size() < 2) {
    Print("\nUsage:  menudcmp xxxxxxxx\n\nNotes:  xxxxxxxx is any Zavel Menu data file.\n\n");
    return 1;
  }

  int lastResult = kCannotOpen;
  for (const std::string& pattern : ExpandFileArgument(args[1])) {
    const std::string path = WithDefaultExtension(LowerCase(pattern), ".dat");
    Print("\n" + path + "\n");
    DecompileRun run = DecompileMenuData(path, [](std::string& typed) {
      typed = ReadMaskedPassword();
      return true;
    });
    lastResult = run.result;
    Print(std::string(DecompileMessage(run.result)) + "\n");
  }
  return lastResult == kDecompiled ? 0 : 1;
}
