// A login program for bench_nwgate_loop: it takes its argument and reads the
// password NWGATE typed ahead from the keyboard, as LOGIN does, and accepts
// it without checking it, so that the benchmark times NWGATE's loop without
// the password hash's deliberate work factor.
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  dos::WriteConsole("Enter your password: ");
  for (;;) {
    zdos::Regs r;
    zdos::Int86(0x16, r);  // AH 0: wait for a key
    if (r.al() == '\r') break;
  }
  dos::WriteConsole("\r\nYou are logged in.\r\n");
  return program.Args().size() == 2 ? 0 : 1;
}
