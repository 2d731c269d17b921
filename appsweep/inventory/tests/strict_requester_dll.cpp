// STRICTBT: a requester library for tests that behaves as a real requester
// does where the platform's is lenient: when the last start is stopped, it
// releases every table the program has open. It forwards every call to the
// platform's WBTRCALL.DLL, loaded from the Windows system directory.
#include <cstdint>
#include <string>

#include "platform/win_program.h"
#include "platform/windows.h"

namespace {

using CallFunction = int16_t (*)(uint16_t, void*, void*, uint16_t*, void*, uint8_t, int8_t);
using StartFunction = int16_t (*)(const char*);
using StopFunction = int16_t (*)();

win::HINSTANCE g_real = 0;
int g_starts = 0;

win::FARPROC Real(uint16_t ordinal) {
  if (!g_real) {
    char dir[144] = {};
    win::GetSystemDirectory(dir, sizeof dir);
    g_real = win::LoadLibrary((std::string(dir) + "\\WBTRCALL.DLL").c_str());
  }
  return g_real >= 32 ? win::GetProcAddress(g_real, win::MAKEINTRESOURCE(ordinal)) : nullptr;
}

extern "C" int16_t StrictCall(uint16_t op, void* block, void* data, uint16_t* length, void* key, uint8_t keyLength,
                              int8_t keyNumber) {
  auto call = reinterpret_cast<CallFunction>(Real(1));
  return call ? call(op, block, data, length, key, keyLength, keyNumber) : 20;
}

extern "C" int16_t StrictStart(const char* options) {
  auto start = reinterpret_cast<StartFunction>(Real(3));
  int16_t result = start ? start(options) : 20;
  if (result == 0) ++g_starts;
  return result;
}

extern "C" int16_t StrictStop() {
  auto stop = reinterpret_cast<StopFunction>(Real(4));
  if (g_starts > 0 && --g_starts == 0) {
    uint16_t zero = 0;
    StrictCall(25, nullptr, nullptr, &zero, nullptr, 0, 0);  // the stop operation: every table closed
  }
  return stop ? stop() : 0;
}

const win::ExportEntry kExports[] = {
    {1, "BTRCALL", reinterpret_cast<win::FARPROC>(&StrictCall)},
    {3, "BTRSTART", reinterpret_cast<win::FARPROC>(&StrictStart)},
    {4, "BTRSTOP", reinterpret_cast<win::FARPROC>(&StrictStop)},
    {5, "BTRSHELLSTART", reinterpret_cast<win::FARPROC>(&StrictStart)},
};

int Wep(int) {
  if (g_real >= 32) win::FreeLibrary(g_real);
  g_real = 0;
  return 1;
}

const win::ModuleDefinition kDefinition = {"STRICTBT", kExports, sizeof kExports / sizeof kExports[0],
                                           nullptr,    Wep,      {}};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() { return &kDefinition; }
