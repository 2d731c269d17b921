// Stand-in for QD, started by the session batch file.
#include "platform/standins/echo_program.h"

int main(int argc, char** argv) { return standin::EchoProgram("QD", argc, argv); }
