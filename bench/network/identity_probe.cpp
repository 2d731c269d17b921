// bench_net_identity: what every program of a session asks of the network
// first: NETINITIALIZE, then the user, the groups and the station. Exits
// with the network kind it found.
#include "platform/program.h"
#include "zrun/net/network.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zrun::NETINITIALIZE();
  const char* user = zrun::GetUserId();
  const char* groups = zrun::GetGroupList();
  const char* station = zrun::GetStation();
  return (user && groups && station) ? zrun::NETTYPE() : 255;
}
