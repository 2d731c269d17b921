// Stand-in for ZAVEL_X, started by the session batch file.
#include "platform/standins/echo_program.h"

int main(int argc, char** argv) { return standin::EchoProgram("ZAVEL_X", argc, argv); }
