// The benchmarks' network: USERS users in GROUPS groups (each user in three),
// on one server FS1, with station WS1 logged in as U00001 and station NONET
// that runs no client.
#pragma once

#include <string>

namespace bench {

// Makes the network in `dir` and returns "" or an error.
std::string MakeBigNetwork(const std::string& dir, int users, int groups);

}  // namespace bench
