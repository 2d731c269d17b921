// The benchmarks' directory tree: 10,000 objects (the organisation ACME, ten
// organisational units, 100 groups in OU0 and users spread over the units,
// each user in three groups) on the benchmarks' network (big_network.h) of
// one user, whose station WS1 (name context OU=OU0.O=ACME) also holds a
// directory session as CN=U00001.OU=OU0.O=ACME.
#pragma once

#include <string>

namespace bench {

inline constexpr int kTreeObjects = 10000;

// Makes the network in `dir` and returns "" or an error.
std::string MakeBigTree(const std::string& dir);

}  // namespace bench
