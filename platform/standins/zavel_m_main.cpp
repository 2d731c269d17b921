// Stand-in for ZAVEL_M, started by the session batch file.
#include "platform/standins/echo_program.h"

int main(int argc, char** argv) { return standin::EchoProgram("ZAVEL_M", argc, argv); }
