// ZAVEL_P, the profile program.
#include "platform/program.h"
#include "profile/zavel_p/profile_main.h"

int main(int argc, char** argv) {
  // The value ProfileMain returns becomes the exit code that batch files test.
  zdos::DosProgram program(argc, argv);
  return profile::ProfileMain(program.Args());
}
