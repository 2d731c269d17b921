// What the core keeps per host process (the image holds what the session shares).
#pragma once

#include <cstdint>
#include <string>

namespace zdos {

struct ProcessState {
  uint16_t ownPsp = 0;     // this program's PSP (0: no DosProgram in this process)
  uint16_t parentPsp = 0;  // the PSP that started it
  bool primary = false;    // the session's primary command interpreter
  bool exitDone = false;
  std::string programPath;  // DOS path of this program
};

ProcessState& Process();

// The exit work of this program (the exit event, freeing its memory), once:
// at dos::Exit, at the end of main and at std::exit.
void RunExitWork();

}  // namespace zdos
