/*
 * Generates a network description as text, creates the network from it, then opens it and puts one
 * logged-in connection into its live state. The steps depend on each other in that order, and the
 * first failure is returned as its error text. Callers need at least one user, because the
 * connection belongs to U00001, and at least one group, because group numbers are taken modulo
 * that count.
 */
#include "bench/network/big_network.h"

#include <cstdio>

#include "platform/net/network.h"

namespace bench {

std::string MakeBigNetwork(const std::string& dir, int users, int groups) {
  std::string text =
      "[server FS1]\nversion = 3.12\nconnections = 250\nvolumes = SYS\n[volume FS1/SYS]\npath = fs1/sys\n";
  char name[128];
  for (int g = 1; g <= groups; ++g) {
    std::snprintf(name, sizeof name, "[group FS1/G%05d]\n", g);
    text += name;
  }
  for (int u = 1; u <= users; ++u) {
    // With 1,000 groups user 1 gets G00002, G00008 and G00014; with a single group all three names
    // are G00001.
    std::snprintf(name, sizeof name, "[user FS1/U%05d]\ngroups = G%05d, G%05d, G%05d\n", u, 1 + u % groups,
                  1 + (u * 7) % groups, 1 + (u * 13) % groups);
    text += name;
  }
  text += "[station WS1]\nclient = netware\nnode = 02608C000001\n[station NONET]\nclient = none\n";
  std::string error;
  if (zdos::net::Network::Create(dir, text, error)) return error;
  auto network = zdos::net::Network::Open(dir, error);
  if (!network) return error;
  if (network->Change(
          [](zdos::net::LiveState& state) {
            zdos::net::Connection c;
            c.server = "FS1", c.number = 1, c.station = "WS1", c.handle = 1, c.user = "U00001";
            c.loginTime = "19960301T093000";
            state.connections = {c};
            state.defaults["WS1"] = 1;
            return 0;
          },
          error))
    return error;
  return "";
}

}  // namespace bench
