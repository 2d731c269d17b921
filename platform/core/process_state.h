// What the core keeps per host process (the image holds what the session shares).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdos {

struct ProcessState {
  uint16_t ownPsp = 0;     // this program's PSP (0: no DosProgram in this process)
  uint16_t parentPsp = 0;  // the PSP that started it
  bool primary = false;    // the session's primary command interpreter
  bool exitDone = false;
  std::string programPath;  // DOS path of this program
};

ProcessState& Process();

// The exit work of this program (the exit event, freeing its memory), once.
void RunExitWork();

// Registers INT 21h functions 30h, 48h-4Dh, 51h, 52h, 62h in this process.
void RegisterCoreDosFunctions();

// A PSP with an environment (copy of `environment`, then the program's DOS
// path when `withPath`) for a program that `parentPsp` starts (0: the program
// is its own parent, as the command interpreter is); the block holds at least
// `envBytes`. The blocks are owned by the new PSP. 0 when memory ran out.
uint16_t MakeProgramBlocks(uint16_t parentPsp, const std::vector<std::string>& environment,
                           const std::string& dosPath, uint16_t envBytes = 0, bool withPath = true);

}  // namespace zdos
