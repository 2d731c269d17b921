// Two stations change the network's state at once, hundreds of times each:
// no update is lost, and the state is whole at every moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/net/live_state.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

TEST(NetworkState, TwoStationsUpdatingAtOnceLoseNothing) {
  char pattern[] = "/tmp/zdos-net-stress-XXXXXX";
  std::string dir = mkdtemp(pattern);
  auto net = zdos_test::NetworkFixture::Create(dir + "/net", R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1
[server FS2]
volumes = SYS
[volume FS2/SYS]
path = fs2
[user FS1/JOHN]
[user FS1/ANNE]
[station WS1]
client = netware
[station WS2]
client = netware
)");
  net.LogIn("WS1", "FS1", "JOHN");  // connection 1
  net.LogIn("WS2", "FS1", "ANNE");  // connection 2
  const std::string stress = NET_STRESS;
  zdos_test::RunResult results[2];
  std::thread stations[2];
  for (int s = 0; s < 2; ++s) {
    stations[s] = std::thread([&, s] {
      std::map<std::string, std::string> env = net.Env(s == 0 ? "WS1" : "WS2");
      results[s] = zdos_test::RunProcess({stress, "200", s == 0 ? "2" : "1", "FS2"}, env, "", 120);
    });
  }
  // Read along: every version seen is a whole state.
  int reads = 0;
  bool running = true;
  std::thread reader([&] {
    while (running) {
      std::string error;
      EXPECT_TRUE(zdos::net::ParseState(net.State(), error)) << error;
      ++reads;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  for (auto& t : stations) t.join();
  running = false;
  reader.join();
  for (int s = 0; s < 2; ++s) EXPECT_EQ(results[s].exitCode, 0) << "station " << s << ": " << results[s].err;
  EXPECT_GT(reads, 0);
  std::string error;
  auto state = zdos::net::ParseState(net.State(), error);
  ASSERT_TRUE(state) << error;
  ASSERT_EQ(state->connections.size(), 2u);  // every second-server connection was ended again
  for (const auto& c : state->connections) EXPECT_TRUE(c.messages.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
