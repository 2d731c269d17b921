// TCGATE, the login front end for 3Com networks.
#include "login/tcgate/tc_login.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return login::RunTcLogin(program.Args());
}
