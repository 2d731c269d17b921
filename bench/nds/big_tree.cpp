/*
 * Builds one text describing a directory tree and stores it in the network directory that
 * MakeBigNetwork has made first. A second small file gives the station its directory session,
 * which must name a user the text contains. The first error ends the work and is returned as text,
 * while an empty string means success.
 */
#include "bench/nds/big_tree.h"

#include <cstdio>

#include "bench/network/big_network.h"
#include "platform/store/state_store.h"

namespace bench {

std::string MakeBigTree(const std::string& dir) {
  // The network: FS1 and the station WS1 logged in there.
  if (std::string error = MakeBigNetwork(dir, 1, 1); !error.empty()) return error;

  constexpr int kUnits = 10, kGroups = 100;
  // Users fill what the organisation, units and groups leave of the total: 10000 - 1 - 10 - 100 =
  // 9,889.
  constexpr int kUsers = kTreeObjects - 1 - kUnits - kGroups;
  std::string tree = "[object O=ACME]\nclass = Organization\n";
  char line[256];
  for (int u = 0; u < kUnits; ++u) {
    std::snprintf(line, sizeof line, "[object OU=OU%d.O=ACME]\nclass = Organizational Unit\n", u);
    tree += line;
  }
  for (int g = 1; g <= kGroups; ++g) {
    std::snprintf(line, sizeof line, "[object CN=G%03d.OU=OU0.O=ACME]\nclass = Group\n", g);
    tree += line;
  }
  for (int u = 1; u <= kUsers; ++u) {
    // User 1 is forced into OU0, where the remainder alone would give OU1, because the session
    // written below names it there. Its groups come out as G002, G008 and G014.
    std::snprintf(line, sizeof line,
                  "[object CN=U%05d.OU=OU%d.O=ACME]\nclass = User, Organizational Person, Person, Top\n"
                  "Group Membership = CN=G%03d.OU=OU0.O=ACME\nGroup Membership = CN=G%03d.OU=OU0.O=ACME\n"
                  "Group Membership = CN=G%03d.OU=OU0.O=ACME\nMessage Server = CN=FS1.O=ACME\n",
                  u, u == 1 ? 0 : u % kUnits, 1 + u % kGroups, 1 + (u * 7) % kGroups, 1 + (u * 13) % kGroups);
    tree += line;
  }
  tree += "[station WS1]\ncontext = OU=OU0.O=ACME\nreply capacity = 65536\n";
  // Replaces the whole content of the named file, whatever it held, and yields nonzero on failure.
  auto write = [&](const std::string& name, const std::string& text) {
    return zdos::StateStore(dir + "/" + name).Update([&](std::string& content) {
      content = text;
      return 0;
    });
  };
  if (write("directory.ini", tree) || write("ds_sessions", "WS1 CN=U00001.OU=OU0.O=ACME\n"))
    return "cannot write the directory tree";
  return "";
}

}  // namespace bench
