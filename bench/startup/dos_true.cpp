// The smallest DOS program: attach the session, take its PSP, exit.
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return 0;
}
