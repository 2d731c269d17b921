// APPSWEEP.EXE: the application scanner, a Windows program. Started outside a
// Windows session it says so and ends.
#include "appsweep/app/scanner.h"
#include "platform/program.h"
#include "platform/dos.h"
#include "platform/win_program.h"

const win::ResourceTable& ZavelResources_APPSWEEP();

int main(int argc, char** argv) {
  if (win::WindowsSessionRunning())
    return win::RunWindowsProgram(argc, argv, appsweep::ScannerWinMain, ZavelResources_APPSWEEP());
  zdos::DosProgram program(argc, argv);
  dos::WriteConsole("APPSWEEP runs in Windows: WIN APPSWEEP [/D:drive] [/NM] [inventory path]\r\n");
  return 1;
}
