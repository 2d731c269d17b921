// A network provider for the tests: user SMITH in groups STAFF and ADMIN, on
// station 0000C0123456 and server FS1; contexts answer only under Directory
// Services (the kind is given).
#pragma once

#include "zrun/net/network.h"

namespace profile_test {

void InstallTestIdentity(zrun::NetworkType type = zrun::kNetWareBindery, const char* station = "0000C0123456");

}  // namespace profile_test
