// CLOCKOK begintime endtime
#include "platform/program.h"
#include "utils/clockok/clock_ok.h"

// The returned value becomes the exit code that a batch file tests.
int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  return utils::ClockOkMain(program.Args());
}
