// NWGATE, the NetWare login launcher.
#include "login/nwgate/launcher.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return login::NwgateMain(program.Args());
}
