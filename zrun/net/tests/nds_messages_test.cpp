// The Directory Services kind's messages: each recipient is reached through
// its own message server, attached for the send when the station had no
// connection there and detached afterwards; on the server the user is known
// by the short name only inside the server's bindery context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nds.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

constexpr int kCrowd = 25;  // stations logged in as MANY: more than one message reaches

std::string Network() {
  std::string text = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[server FS2]
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[user FS1/JOHN]
)";
  for (int i = 1; i <= 5 + kCrowd; ++i)
    text += "[station WS" + std::to_string(i) + "]\nclient = directory\nserver = FS1\n";
  return text;
}

constexpr const char* kDirectory = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object OU=MKT.O=ACME]
class = Organizational Unit
[object CN=FS1.O=ACME]
class = NCP Server
[object CN=FS2.O=ACME]
class = NCP Server
[object CN=JOHN.OU=SALES.O=ACME]
class = User
Message Server = CN=FS1.O=ACME
[object CN=ANNE.OU=SALES.O=ACME]
class = User
Message Server = CN=FS1.O=ACME
[object CN=BOB.OU=MKT.O=ACME]
class = User
Message Server = CN=FS2.O=ACME
[object CN=NOSERVER.OU=SALES.O=ACME]
class = User
[object CN=MANY.OU=SALES.O=ACME]
class = User
Message Server = CN=FS1.O=ACME
[object CN=STAFF.O=ACME]
class = Group
Member = CN=ANNE.OU=SALES.O=ACME
Member = CN=BOB.OU=MKT.O=ACME
[object CN=SALES_MAP.OU=SALES.O=ACME]
class = Directory Map
[server FS1]
bindery context = OU=SALES.O=ACME
[server FS2]
bindery context = OU=SALES.O=ACME
[station WS1]
context = OU=SALES.O=ACME
)";

const zdos_test::NetworkFixture& Net() {
  static const zdos_test::NetworkFixture net = [] {
    zdos_test::DosTreeSettings settings;
    settings.name = "nds-messages-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    auto made = zdos_test::NetworkFixture::Create(tree.Root() + "/net", Network());
    zdos_test::WriteHostFile(made.Dir() + "/directory.ini", kDirectory);
    made.EnterAs("WS1");
    zdos::StartNetworkServices();
    return made;
  }();
  return net;
}

// The state file's lines: "connection SERVER NUMBER STATION HANDLE USER TIME
// BROADCASTS" and "message SERVER NUMBER TEXT" (the text's blanks as %20).
struct StateLines {
  std::vector<std::vector<std::string>> lines;
  StateLines() {
    std::istringstream in(Net().State());
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string w; words >> w;) fields.push_back(w);
      lines.push_back(fields);
    }
  }
  // The connection number of a station's connection to a server, "" when none.
  std::string Number(const std::string& station, const std::string& server) const {
    for (const auto& f : lines)
      if (f.size() >= 4 && f[0] == "connection" && f[1] == server && f[3] == station) return f[2];
    return "";
  }
};

// The waiting messages of a station's connection to a server.
std::vector<std::string> MessagesOf(const std::string& station, const std::string& server) {
  const StateLines state;
  const std::string number = state.Number(station, server);
  std::vector<std::string> messages;
  for (const auto& f : state.lines)
    if (!number.empty() && f.size() == 4 && f[0] == "message" && f[1] == server && f[2] == number) {
      std::string text = f[3];
      for (size_t at; (at = text.find("%20")) != std::string::npos;) text.replace(at, 3, " ");
      messages.push_back(text);
    }
  return messages;
}

bool HasConnection(const std::string& station, const std::string& server) {
  return !StateLines().Number(station, server).empty();
}

// The provider table of a station with a directory session.
void InstallKindFive() {
  NetProviderTable table;
  InstallNetWareSharedSlots(table);
  InstallBinderySlots(table);
  InstallDirectorySlots(table);
  InstallProviderTable(table);
}

class NdsMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& net = Net();
    for (int i = 1; i <= 5 + kCrowd; ++i) net.LogOutAll("WS" + std::to_string(i));
    // ANNE is known on FS1 by her short name (she lies in its bindery context),
    // BOB on FS2 by his full name; WS5's bindery user BOB of FS2 is another user.
    net.LogIn("WS2", "FS1", "ANNE");
    net.LogIn("WS3", "FS2", "CN=BOB.OU=MKT.O=ACME");
    net.LogIn("WS5", "FS2", "BOB");
    for (int i = 0; i < kCrowd; ++i) net.LogIn("WS" + std::to_string(6 + i), "FS1", "MANY");
    // The sender: JOHN on WS1, attached to FS1 only.
    zdos_test::SwitchStation("WS1");
    net.LogIn("WS1", "FS1", "JOHN");
    nds::ContextHandle c = 0;
    nds::CreateContext(c);
    ASSERT_EQ(nds::Login(c, "JOHN", ""), nds::kSuccess);
    nds::FreeContext(c);
    InstallKindFive();
  }
  void TearDown() override { EXPECT_EQ(NdsContextReferences(), 0); }
};

TEST_F(NdsMessagesTest, GroupMembersThroughTheirMessageServers) {
  EXPECT_EQ(SendNetMessage("STAFF.ACME", "Lunch?", nullptr), 1);
  EXPECT_EQ(MessagesOf("WS2", "FS1"), std::vector<std::string>{"JOHN: Lunch?"});
  EXPECT_EQ(MessagesOf("WS3", "FS2"), std::vector<std::string>{"JOHN: Lunch?"});
  EXPECT_TRUE(MessagesOf("WS5", "FS2").empty()) << "the bindery's BOB is not the directory's";
  // FS2 was attached for the send and is detached again.
  EXPECT_FALSE(HasConnection("WS1", "FS2"));
  EXPECT_TRUE(HasConnection("WS1", "FS1"));
}

TEST_F(NdsMessagesTest, RecipientForms) {
  struct Case {
    const char* recipients;
    int result;
    bool anneGetsIt;
  } cases[] = {
      {"ANNE.SALES.ACME", 1, true},
      {".ANNE.SALES.ACME", 1, true},               // a leading '.' is not doubled
      {"CN=ANNE.OU=SALES.O=ACME", 1, true},        // typed
      {"ANNE", 1, false},                          // looked up from the root: no such object, skipped
      {"NOBODY.SALES.ACME,ANNE.SALES.ACME", 1, true},
      {"SALES_MAP.SALES.ACME", 1, false},          // neither user nor group: skipped
      {"NOSERVER.SALES.ACME, ANNE.SALES.ACME", 0, true},  // one that cannot be sent to stops no other
  };
  for (const Case& c : cases) {
    Net().LogIn("WS2", "FS1", "ANNE");  // keeps the connection, not its messages
    const size_t before = MessagesOf("WS2", "FS1").size();
    EXPECT_EQ(SendNetMessage(c.recipients, "Hi", nullptr), c.result) << c.recipients;
    EXPECT_EQ(MessagesOf("WS2", "FS1").size(), before + (c.anneGetsIt ? 1 : 0)) << c.recipients;
    EXPECT_EQ(NdsContextReferences(), 0) << c.recipients;
  }
}

TEST_F(NdsMessagesTest, AtMostTwentyOneConnectionsOfOneUser) {
  EXPECT_EQ(SendNetMessage("MANY.SALES.ACME", "All hands", nullptr), 1);
  int reached = 0;
  for (int i = 0; i < kCrowd; ++i) reached += int(MessagesOf("WS" + std::to_string(6 + i), "FS1").size());
  EXPECT_EQ(reached, int(kNdsMessageConnections));
}

TEST(NdsMessageTextTest, SenderUpperCasedAndCutAt512) {
  EXPECT_EQ(NdsMessageText("john", "Hi"), "JOHN: Hi");
  const std::string text = NdsMessageText("JOHN", std::string(600, 'x'));
  EXPECT_EQ(text.size(), kNdsMessageChars);
  EXPECT_EQ(text.substr(0, 7), "JOHN: x");
}

TEST(NdsMessagesWithoutSessionTest, FailsWithTheReasonRecorded) {
  Net();
  zdos_test::SwitchStation("WS4");  // no directory session
  InstallKindFive();
  EXPECT_EQ(SendNetMessage("ANNE.SALES.ACME", "Hi", nullptr), 0);
  EXPECT_STREQ(GetLastNetErrorName(), "DOSWIN_NWIsDSAuthenticated");
  zdos_test::SwitchStation("WS1");
}

}  // namespace
}  // namespace zrun
