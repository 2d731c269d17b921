// LINK, the drive-link tool.
#include "link/tool/link_command.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return linktool::LinkMain(program.Args());
}
