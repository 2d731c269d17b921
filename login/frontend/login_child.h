// The login programs a front end runs (the network's LOGON and NET, or the
// login command GNGATE is given): their command lines, the screen and video
// around a run, the keys typed ahead for them and the keys they leave behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// A login program's command line is split at blanks into at most this many
// words of at most this many characters each (the program's name first).
inline constexpr size_t kChildWords = 19;
inline constexpr size_t kChildWordLength = 80;

std::vector<std::string> CommandWords(std::string_view line);

// How a run ended: the program ran and gave `exitCode`, or it could not be
// started for the DOS error `startError` (dos::kNotEnoughMemory also when the
// front end's own screen buffer could not be had).
struct ChildResult {
  int startError = 0;
  int exitCode = 0;
  bool Started() const { return startError == 0; }
  bool Succeeded() const { return startError == 0 && exitCode == 0; }
};

// The text of a DOS error for a message box ("Access denied", ...).
std::string DosErrorText(int error);

// Types `keys` into the BIOS keyboard buffer and then an Enter, pausing
// `pauseMs` milliseconds after each key (0: none).
void TypeAhead(std::string_view keys, int pauseMs);

// The screen and video around the runs of one login attempt. Muted, the INT
// 10h mute hook is installed, so that the programs' screen output is lost and
// the screen keeps the desktop and its "Please Wait"; otherwise the screen is
// saved into a 4096-byte block of DOS memory, cleared in white on black, and
// the cursor shown. The cursor starts at row 1, column 1. Ending the attempt
// removes the hook (or frees the block) and hides the cursor.
class LoginChildScreen {
 public:
  explicit LoginChildScreen(bool mute);
  ~LoginChildScreen();
  LoginChildScreen(const LoginChildScreen&) = delete;
  LoginChildScreen& operator=(const LoginChildScreen&) = delete;

  // False when the screen block (or the hook's) could not be allocated.
  bool Ready() const { return segment_ != 0; }
  bool Muted() const { return mute_; }

  // Types `typeAhead` and an Enter first when it is not empty (20 ms after
  // each key), runs the program words[0] (found as given, then along PATH)
  // with the other words, and then empties the keyboard buffer: a password
  // typed ahead that the program never read must not reach the command
  // interpreter.
  ChildResult Run(const std::vector<std::string>& words, std::string_view typeAhead);

  // Not muted: shows the screen as it was before the attempt again.
  void PutScreenBack();

 private:
  bool mute_;
  uint16_t segment_ = 0;
  uint16_t savedVector_[2] = {};  // offset, segment of INT 10h before the hook
};

}  // namespace login
