// Points in a program's life where other parts of the platform do their work
// (the terminal draws the screen before and after a child runs and at exit, the
// screen dump is written at exit). Handlers run in registration order.
#pragma once

#include <functional>

namespace zdos {

enum class SessionEvent {
  kProgramStart,  // after the image is attached and the PSP is in place
  kBeforeChild,   // just before a child process is started
  kAfterChild,    // just after it ended and its memory was freed
  kProgramExit,   // at exit (normal return, dos::Exit or std::exit)
};

void OnSessionEvent(SessionEvent event, std::function<void()> handler);
void RaiseSessionEvent(SessionEvent event);

}  // namespace zdos
