// NWGATEUI, the user-interface module of the NetWare login.
#include "login/nwgateui/login_screen.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return login::LoginScreenMain(program.Args());
}
