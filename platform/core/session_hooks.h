// Points in a program's life where other parts of the platform do their work
// (the terminal draws the screen before and after a child runs and at exit, the
// screen dump is written at exit). Handlers run in registration order.
#pragma once

#include <functional>
#include <string>

namespace zdos {

enum class SessionEvent {
  kProgramStart,  // after the image is attached and the PSP is in place
  kBeforeChild,   // just before a child process is started
  kAfterChild,    // just after it ended and its memory was freed
  kProgramExit,   // at exit (normal return, dos::Exit or std::exit)
};

void OnSessionEvent(SessionEvent event, std::function<void()> handler);
void RaiseSessionEvent(SessionEvent event);

// A {snap NAME} of the key script, after the screen dump NAME.scr was written
// into `directory`: handlers write their own dumps beside it.
void OnSnap(std::function<void(const std::string& directory, const std::string& name)> handler);
void RaiseSnap(const std::string& directory, const std::string& name);

// A {window TEXT} step of the key script waits until the session shows that
// window: the part of the platform that has windows says whether it does.
// Without one the step is passed at once.
void SetWindowShownTest(std::function<bool(const std::string& text)> test);
bool WindowShown(const std::string& text);

}  // namespace zdos
