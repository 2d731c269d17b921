// A task that keeps the network layer started around a library's own pair of
// calls, printing what ZRUN answers at each step; and ZRUN's ordinal table.
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/program.h"
#include "platform/win_program.h"
#include "zrun/win/zrun_library.h"

namespace {

void Say(const std::string& line) { dos::WriteConsole(line + "\n"); }

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  win::RegisterProgramModule("PROBE", {});
  win::HINSTANCE zrun = win::LoadLibrary("ZRUN");
  Say("load " + std::string(zrun >= 32 ? "ok" : "failed " + std::to_string(zrun)));
  if (zrun < 32) return 1;
  // The ordinal table: every ordinal the tools import, by number and by name.
  const struct {
    uint16_t ordinal;
    const char* name;
  } table[] = {{5, "TRIMRIGHT"},
               {7, "TRIM"},
               {12, "NETINITIALIZE"},
               {13, "NETUNINITIALIZE"},
               {14, "NETTYPE"},
               {19, "GETSTATION"},
               {30, "GETDEVICEREDIRECTION"},
               {31, "NETACCESS"},
               {41, "CENTERDIALOG"},
               {42, "DIALOGCTLCOLOR"},
               {43, "DEFAULTDIALOGPROC"},
               {44, "SHOWABOUTBOX"}};
  std::string ordinals = "ordinals";
  for (const auto& e : table) {
    win::FARPROC byNumber = win::GetProcAddress(zrun, win::MAKEINTRESOURCE(e.ordinal));
    win::FARPROC byName = win::GetProcAddress(zrun, e.name);
    ordinals += " " + std::to_string(e.ordinal) + (byNumber && byNumber == byName ? "=ok" : "=missing");
  }
  Say(ordinals);
  Say(std::string("ordinal 6 ") + (win::GetProcAddress(zrun, win::MAKEINTRESOURCE(6)) ? "present" : "absent"));
  win::FreeLibrary(zrun);

  zrun::win_library::ZrunLibrary library;
  if (!library.Loaded()) return 1;
  const auto& z = library.Get();
  char text[] = "  station name \t ";
  Say("trim [" + std::string(z.Trim(text)) + "]");
  Say("before " + std::to_string(z.NETTYPE()));
  z.NETINITIALIZE();
  Say("started " + std::to_string(z.NETTYPE()));
  win::HINSTANCE pair = win::LoadLibrary("ZPAIR.DLL");
  Say("pair " + std::string(pair >= 32 ? "loaded" : "failed") + " " + std::to_string(z.NETTYPE()));
  win::FreeLibrary(pair);
  Say("pair freed " + std::to_string(z.NETTYPE()) + " station " + z.GetStation());
  z.NETUNINITIALIZE();
  Say("stopped " + std::to_string(z.NETTYPE()));
  z.NETUNINITIALIZE();  // one too many changes nothing
  Say("extra stop " + std::to_string(z.NETTYPE()));
  return 0;
}
