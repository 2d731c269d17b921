// A Windows library that starts the network layer at its load and stops it at
// its free, as the menu data library does.
#include "platform/win_program.h"
#include "zrun/win/zrun_library.h"

namespace {

zrun::win_library::ZrunLibrary* g_zrun = nullptr;

int LibMain(win::HINSTANCE) {
  g_zrun = new zrun::win_library::ZrunLibrary();
  if (!g_zrun->Loaded()) return 0;
  g_zrun->Get().NETINITIALIZE();
  return 1;
}

int Wep(int) {
  if (g_zrun && g_zrun->Loaded()) g_zrun->Get().NETUNINITIALIZE();
  delete g_zrun;
  g_zrun = nullptr;
  return 1;
}

const win::ExportEntry kExports[] = {{1, "WEP", reinterpret_cast<win::FARPROC>(&Wep)}};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  static const win::ModuleDefinition definition{"ZPAIR", kExports, 1, &LibMain, &Wep, {}};
  return &definition;
}
