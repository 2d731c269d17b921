/*
 * Attaches to the session through DosProgram before anything else, then writes the arguments after
 * the program path as one bracketed console line.
 */
#include "platform/standins/echo_program.h"

#include <string>

#include "platform/dos.h"
#include "platform/program.h"

namespace standin {

int EchoProgram(const char* name, int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::string line = std::string(name) + ":";
  const std::vector<std::string>& args = program.Args();
  for (size_t i = 1; i < args.size(); ++i) line += " [" + args[i] + "]";
  dos::WriteConsole(line + "\r\n");
  return 0;
}

}  // namespace standin
