// bench_nds_identity: what a program of a Directory Services station asks
// first: NETINITIALIZE, the user, the groups, and the CONTEXT= and GROUPS=
// tests of a qualifier. Exits with the network kind it found.
#include "platform/program.h"
#include "zrun/net/network.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zrun::NETINITIALIZE();
  const char* user = zrun::GetUserId();
  const char* groups = zrun::GetGroupList();
  const int context = zrun::MatchContext("OU0.ACME");
  const int group = zrun::MatchGroups("G002");
  return (user && groups && context >= 0 && group >= 0) ? zrun::NETTYPE() : 255;
}
