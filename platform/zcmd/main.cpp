// zcmd: the command interpreter stand-in.
//   zcmd [/E:n] [/C command | /K command]
// /C runs the command (or batch file) and exits with the exit code of the last
// program it ran (or, when the command itself could not be started, with its
// DOS error); /K runs it and stays at the prompt; /E:n sets the size of the
// root environment in bytes when this interpreter is the session's primary one.
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/program.h"
#include "platform/zcmd/command_text.h"
#include "platform/zcmd/interpreter.h"

namespace {

// Size from a "/E:n" switch among the words before /C or /K.
uint16_t EnvironmentSwitch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = zcmd::Upper(argv[i]);
    if (a == "/C" || a == "/K") break;
    if (a.rfind("/E:", 0) == 0) {
      long n = std::strtol(a.c_str() + 3, nullptr, 10);
      if (n < 160) n = 160;
      if (n > 32768) n = 32768;
      return uint16_t(n);
    }
  }
  return 1024;
}

struct Switches {
  char mode = 0;  // 'C', 'K' or 0
  std::string command;
};

// The switches from the command tail: /C and /K take the rest of the line.
Switches ParseTail(const std::string& tail) {
  Switches s;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    if (i + 1 < tail.size() && tail[i] == '/') {
      char c = char(std::toupper(static_cast<unsigned char>(tail[i + 1])));
      bool alone = i + 2 >= tail.size() || tail[i + 2] == ' ' || tail[i + 2] == '\t';
      if ((c == 'C' || c == 'K') && alone) {
        s.mode = c;
        s.command = zcmd::TrimBlanks(tail.substr(i + 2));
        return s;
      }
    }
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;  // /E:n, /P and the like
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::ProgramOptions options;
  options.commandInterpreter = true;
  options.rootEnvironmentBytes = EnvironmentSwitch(argc, argv);
  zdos::DosProgram program(argc, argv, options);

  zcmd::Interpreter interpreter(program.IsPrimaryInterpreter());
  Switches switches;
  if (program.StartedFromHost()) {
    // From the host the words arrive split: /C or /K takes all the words after it.
    const auto& args = program.Args();
    for (size_t i = 1; i < args.size(); ++i) {
      std::string a = zcmd::Upper(args[i]);
      if (a != "/C" && a != "/K") continue;
      switches.mode = a[1];
      for (size_t j = i + 1; j < args.size(); ++j) switches.command += (j > i + 1 ? " " : "") + args[j];
      break;
    }
  } else {
    switches = ParseTail(program.CommandTail());
  }
  if (switches.mode == 'C') {
    interpreter.RunLine(switches.command);
    int code = interpreter.LastStartError() != 0 ? interpreter.LastStartError() : interpreter.Errorlevel();
    dos::Exit(code);
  }
  if (switches.mode == 'K' && !switches.command.empty()) interpreter.RunLine(switches.command);
  interpreter.PromptLoop();
  dos::Exit(interpreter.Errorlevel());
}
