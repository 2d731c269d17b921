// WBTRCALL, the record manager's Windows library. Ordinal 1 BTRCALL is the
// record manager's call; 3 and 5 start the requester with an option string,
// 4 releases it. The record manager needs no start: the starts check their
// options and count, the release counts down, and open tables stay open
// across them (the stop operation, 25, closes them).
#include <cctype>
#include <cstring>

#include "platform/btrieve/record_manager.h"
#include "platform/btrieve/status.h"
#include "platform/win_program.h"

namespace {

int g_starts = 0;

extern "C" int16_t BtrCallEntry(uint16_t operation, void* positionBlock, void* data, uint16_t* dataLength,
                                void* keyBuffer, uint8_t keyLength, int8_t keyNumber) {
  return int16_t(zbtrieve::Call(operation, positionBlock, data, dataLength, keyBuffer, keyLength, keyNumber));
}

// Options are "/X:number" words apart by blanks (the sizes the requester
// would reserve); anything else is refused.
bool ValidOptions(const char* options) {
  if (!options) return true;
  const char* p = options;
  while (*p) {
    if (*p == ' ' || *p == '\t') {
      ++p;
      continue;
    }
    if (p[0] != '/' || !std::isalpha(static_cast<unsigned char>(p[1])) || p[2] != ':' ||
        !std::isdigit(static_cast<unsigned char>(p[3])))
      return false;
    p += 3;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p && *p != ' ' && *p != '\t') return false;
  }
  return true;
}

extern "C" int16_t BtrStartEntry(const char* options) {
  if (!ValidOptions(options)) return int16_t(zbtrieve::kInvalidOperation);
  ++g_starts;
  return 0;
}

extern "C" int16_t BtrStopEntry() {
  if (g_starts > 0) --g_starts;
  return 0;
}

const win::ExportEntry kExports[] = {
    {1, "BTRCALL", reinterpret_cast<win::FARPROC>(&BtrCallEntry)},
    {3, "BTRSTART", reinterpret_cast<win::FARPROC>(&BtrStartEntry)},
    {4, "BTRSTOP", reinterpret_cast<win::FARPROC>(&BtrStopEntry)},
    {5, "BTRSHELLSTART", reinterpret_cast<win::FARPROC>(&BtrStartEntry)},
};

int Wep(int) {
  zbtrieve::CloseAll();
  return 1;
}

const win::ModuleDefinition kDefinition = {"WBTRCALL", kExports, sizeof kExports / sizeof kExports[0],
                                           nullptr,    Wep,      {}};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() { return &kDefinition; }
