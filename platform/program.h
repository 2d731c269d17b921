// Start-up of a DOS program of the system. The first thing main() does:
//
//   int main(int argc, char** argv) {
//     zdos::DosProgram program(argc, argv);
//     ... program.Args() ...
//   }
//
// It attaches the program to its session (the machine image its parent named,
// or a private one), finds or builds its PSP and environment, rebuilds the DOS
// command line from the PSP's command tail, and arranges the platform's exit
// work: the last screen drawn, the screen dump written, the terminal restored,
// and everything the program owned freed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdos {

// How a program takes its place in the session. Only the command interpreter
// stand-in asks for more than the defaults.
struct ProgramOptions {
  // Become the session's primary command interpreter when it has none yet:
  // the PSP is its own parent and its environment block is the root environment.
  bool commandInterpreter = false;
  uint16_t rootEnvironmentBytes = 1024;  // rounded up to paragraphs, 160..32768
};

class DosProgram {
 public:
  DosProgram(int argc, char** argv);
  DosProgram(int argc, char** argv, const ProgramOptions& options);
  ~DosProgram();
  DosProgram(const DosProgram&) = delete;
  DosProgram& operator=(const DosProgram&) = delete;

  // argv as DOS builds it: [0] the program's DOS path, then the command tail
  // split at blanks and tabs (double quotes group, as the C start-up does).
  const std::vector<std::string>& Args() const { return args_; }
  // The command tail as the PSP holds it (after the program name, leading blank kept).
  const std::string& CommandTail() const { return tail_; }
  // This program's PSP, and whether it is the session's primary command interpreter.
  uint16_t Psp() const { return psp_; }
  bool IsPrimaryInterpreter() const { return primary_; }
  // True when the program was started from the host (a shell, the launcher)
  // rather than by exec inside the session: Args() are then the host's argv.
  bool StartedFromHost() const { return fromHost_; }

 private:
  uint16_t psp_ = 0;
  bool primary_ = false;
  bool fromHost_ = false;
  std::vector<std::string> args_;
  std::string tail_;
};

// Splits a command tail the way the DOS C start-up builds argv.
std::vector<std::string> SplitCommandTail(const std::string& tail);

}  // namespace zdos
