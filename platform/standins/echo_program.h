// The programs outside the system that a session batch file starts (the
// menu runtime ZAVEL_M, ZAVEL_X and the file manager QD) are stood in for by
// small programs that only say who they are and what they were given:
//
//   ZAVEL_M: [-a] [B]
//
// so that tests and the example workstation can see the session run to its end.
#pragma once

namespace standin {

// Prints "<name>:" and the program's arguments, one blank before each, and
// ends with exit code 0.
int EchoProgram(const char* name, int argc, char** argv);

}  // namespace standin
