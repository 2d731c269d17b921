// The benchmarks' directory tree: 10,000 objects (the organisation ACME, ten
// organisational units, 100 groups in OU0 and users spread over the units,
// each user in three groups) on a network with one server FS1 and the
// station WS1 (client directory, name context OU=OU0.O=ACME) holding a
// directory session as CN=U00001.OU=OU0.O=ACME.
#pragma once

#include <string>

namespace bench {

inline constexpr int kTreeObjects = 10000;

// Makes the network in `dir` and returns "" or an error.
std::string MakeBigTree(const std::string& dir);

}  // namespace bench
