// SHOWLINE word {word ...}
#include <string>
#include <vector>

#include "platform/program.h"
#include "utils/showline/show_line.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  // Drops args[0], the program, so only the words are shown; an empty list is passed on empty.
  utils::ShowLineMain(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  return 0;
}
