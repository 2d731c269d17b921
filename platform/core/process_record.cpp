// What the core keeps per host process: the program's PSP and DOS path, and
// the exit work, done once however the program ends.
#include "platform/core/process_state.h"

#include <cstdlib>

#include "platform/core/session.h"
#include "platform/core/session_hooks.h"
#include "platform/dos.h"

namespace zdos {

namespace {

ProcessState g_process;

}  // namespace

ProcessState& Process() { return g_process; }

uint16_t OwnPsp() { return g_process.ownPsp; }

void RunExitWork() {
  if (g_process.exitDone) return;
  g_process.exitDone = true;
  RaiseSessionEvent(SessionEvent::kProgramExit);
  if (g_process.ownPsp != 0 && !g_process.primary) {
    FreeProcessTree(g_process.ownPsp);
    DosState& state = Dos();
    if (state.currentPsp == g_process.ownPsp) state.currentPsp = g_process.parentPsp;
  }
}

}  // namespace zdos

namespace dos {

void Exit(int code) {
  // Before std::exit, while everything the exit work needs is still alive.
  zdos::RunExitWork();
  std::exit(code & 0xFF);
}

}  // namespace dos
