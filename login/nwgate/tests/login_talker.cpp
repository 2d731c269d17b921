// A login program for the tests that talks too much: it reads the password
// typed ahead and echoes it (as a login program that asked for the name again
// would), moves the cursor to row 5, then along row 5, then writes 1500
// characters by teletype, and ends with exit code 1 (the login failed).
#include "platform/interrupts.h"
#include "platform/program.h"

namespace {

void Teletype(char c) {
  zdos::Regs r;
  r.set_ah(0x0E);
  r.set_al(uint8_t(c));
  zdos::Int86(0x10, r);
}

void SetCursor(uint8_t row, uint8_t column) {
  zdos::Regs r;
  r.set_ah(0x02);
  r.set_dh(row);
  r.set_dl(column);
  zdos::Int86(0x10, r);
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  for (;;) {
    zdos::Regs r;
    zdos::Int86(0x16, r);  // AH 0: wait for a key
    if (r.al() == '\r') break;
    Teletype(char(r.al()));
  }
  SetCursor(5, 0);
  SetCursor(5, 10);
  for (int i = 0; i < 1500; ++i) Teletype(char('A' + i % 26));
  return 1;
}
