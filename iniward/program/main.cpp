// INIWARD, the INI file manager.
#include "iniward/program/iniward_main.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return iniward::IniwardMain(program.Args());
}
