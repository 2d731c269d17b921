// The StreetTalk names of a network and its VINES state, as text.
#include "platform/net/streettalk_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zdos::net {
namespace {

// Checks how StreetTalkDescription::Parse turns a text of three-part names into servers, files,
// users, lists, nicknames and stations, and how FormatVinesState and ParseVinesState keep logins
// and messages. The names below are written in mixed case, and the first test looks them up in
// either case. The second test pairs faulty texts with the problem each must report, and the last
// compares the exact state text, reads it back and tries damaged ones.
constexpr const char* kNames = R"(; a comment
[server FS1@SERVERS@ACME]
serial = 0027A3C1
services = streettalk, logins
[file DATA@SERVERS@ACME]
server = fs1@servers@acme
path = data
[user smith@sales@acme]
full_name = Pat Smith
[list STAFF@SALES@ACME]
members = SMITH@SALES@ACME, smith@sales@acme
[nickname BOSS@SALES@ACME]
target = SMITH@SALES@ACME
[station ws3]
server = FS1@SERVERS@ACME
host = 8003
drive_z = DATA@SERVERS@ACME
)";

TEST(StreetTalkNames, ReadsEveryKindOfName) {
  std::string error;
  auto d = StreetTalkDescription::Parse(kNames, "/net", error);
  ASSERT_TRUE(d) << error;
  // The server, file, user, list and nickname make five; the station is not counted here and is
  // found through FindStation.
  ASSERT_EQ(d->Objects().size(), 5u);
  const StreetTalkObject* server = d->ServerBySerial(0x0027A3C1);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->name, "FS1@SERVERS@ACME");
  // The services are bits in one value, so the two names in the list are combined with OR.
  EXPECT_EQ(server->services, kServiceStreetTalk | kServiceLogins);
  EXPECT_EQ(d->Find("data@servers@acme")->hostPath, "/net/data");
  // Both spellings in the members line fold to one name, which is kept once.
  EXPECT_EQ(d->Find("STAFF@SALES@ACME")->members, (std::vector<std::string>{"SMITH@SALES@ACME"}));
  // Resolve follows the nickname and returns the object it points to, not the nickname itself.
  EXPECT_EQ(d->Resolve("boss@sales@acme")->name, "SMITH@SALES@ACME");
  EXPECT_EQ(d->Find("SMITH@SALES@ACME")->fullName, "Pat Smith");
  const VinesStation* ws = d->FindStation("WS3");
  ASSERT_TRUE(ws);
  // The host number is read as hexadecimal: the text 8003 gives 0x8003, which is 32771 and not
  // 8003.
  EXPECT_EQ(ws->host, 0x8003);
  EXPECT_EQ(ws->driveZ, "DATA@SERVERS@ACME");
}

TEST(StreetTalkNames, ProblemsAreReportedByLine) {
  // Some rows turn on the kind of an object and not just its name: U@G@O exists but is a user, so
  // a file cannot have it as its server, and a nickname cannot be its own target. Others pin the
  // form of a value: serial 12 is refused where 00000001 is taken, and host 0000 is refused.
  const struct {
    const char* text;
    // Matched as a part of the error, so a row gives the line number only where that is being
    // checked.
    const char* problem;
  } cases[] = {
      {"[user SMITH@SALES]\n", "line 1: not a StreetTalk name"},
      {"[user A@B@C@D]\n", "not a StreetTalk name"},
      {"[user A*@B@C]\n", "not a StreetTalk name"},
      {"[group SALES@ACME]\n", "unknown section"},
      {"[user A@B@C]\n[user a@b@c]\n", "line 2: A@B@C is described twice"},
      {"[server S@G@O]\n", "server S@G@O has no serial"},
      {"[server S@G@O]\nserial = 12\n", "line 2: unknown key or value"},
      {"[server S@G@O]\nserial = 00000001\n[server T@G@O]\nserial = 00000001\n", "its serial is another server's"},
      {"[server S@G@O]\nserial = 00000001\nservices = streettalk, mail\n", "unknown key or value"},
      {"[file F@G@O]\nserver = S@G@O\npath = x\n", "no server S@G@O"},
      {"[user U@G@O]\n[file F@G@O]\nserver = U@G@O\npath = x\n", "no server U@G@O"},
      {"[list L@G@O]\nmembers = NOBODY@G@O\n", "no member NOBODY@G@O"},
      {"[nickname N@G@O]\ntarget = N@G@O\n", "no target N@G@O"},
      {"[station WS1]\n", "station WS1: no server (none given)"},
      {"[station WS1]\nhost = 0000\n", "unknown key or value"},
      {"key = value\n", "line 1: unknown key or value"},
      {"[user U@G@O\n", "ends with ']'"},
      {"[user U@G@O]\nno equals sign\n", "line 2: a line is"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(StreetTalkDescription::Parse(c.text, "/net", error)) << c.text;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << "\n" << error;
  }
}

TEST(VinesStateText, RoundTripAndDamage) {
  VinesState state;
  state.logins.push_back({"WS3", "SMITH@SALES@ACME", "20261227T083000"});
  state.messages.push_back({"SMITH@SALES@ACME", "JONES@SALES@ACME", "Lunch at 1% past?\r\n"});
  const std::string text = FormatVinesState(state);
  // Fields are separated by spaces, so the message text must contain none: a space becomes %20,
  // the percent sign %25 and the line end %0D%0A. The question mark stays as it is.
  EXPECT_EQ(text,
            "zdos-vines-state 1\nlogin WS3 SMITH@SALES@ACME 20261227T083000\n"
            "message SMITH@SALES@ACME JONES@SALES@ACME Lunch%20at%201%25%20past?%0D%0A\n");
  std::string error;
  auto back = ParseVinesState(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->messages[0].text, state.messages[0].text);
  EXPECT_TRUE(back->FindStation("ws3"));
  EXPECT_TRUE(ParseVinesState("", error));  // a new network: nothing yet
  // In turn: another file's first line, a login with one field too few, one with a field too many,
  // an escape cut after one digit, and an unknown record.
  for (const char* damaged : {"zdos-network-state 1\n", "zdos-vines-state 1\nlogin WS3 SMITH\n",
                              "zdos-vines-state 1\nlogin WS3 A B C\n", "zdos-vines-state 1\nmessage A B %4\n",
                              "zdos-vines-state 1\nsession X\n"})
    EXPECT_FALSE(ParseVinesState(damaged, error)) << damaged;
}

}  // namespace
}  // namespace zdos::net
