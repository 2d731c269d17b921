// GNGATE, the generic login front end.
#include "login/gngate/generic_login.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return login::RunGenericLogin(program.Args());
}
