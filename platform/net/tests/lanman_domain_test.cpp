// The LAN Manager description and state as text.
#include <gtest/gtest.h>

#include "platform/net/lanman_domain.h"

namespace zdos::net {
namespace {

// Checks LanDescription::Parse, which turns the domain description into linked domains, shares,
// users, groups and stations, and the pair FormatLanState and ParseLanState, which keep logons and
// messages as text. The first test expects names in capitals, duplicates dropped and membership
// filled in from either side. The second gives descriptions that must be refused with a line
// number, and the last writes a state, reads it back and then tries damaged ones.
TEST(LanDescription, MembershipShowsOnBothSidesOnce) {
  std::string error;
  auto d = LanDescription::Parse(R"([domain sales]
servers = fs1, FS1, fs2
[share FS1/DATA]
path = fs1/data
[user SALES/ANNE]
groups = STAFF, staff
[user SALES/BOB]
messenger = off
[group SALES/STAFF]
members = BOB, ANNE
[station ws1]
domain = sales
)",
                                 "/net", error);
  ASSERT_TRUE(d) << error;
  // Names are folded to capitals before they are compared, so fs1, FS1 and fs2 leave two servers.
  EXPECT_EQ(d->FindDomain("SALES")->servers, (std::vector<std::string>{"FS1", "FS2"}));
  // The order is that of the group's own members line, although ANNE's section names STAFF earlier
  // and twice.
  EXPECT_EQ(d->FindGroup("sales", "staff")->members, (std::vector<std::string>{"BOB", "ANNE"}));
  // BOB's section has no groups key; his STAFF comes from the group's members line.
  EXPECT_EQ(d->FindUser("SALES", "BOB")->groups, (std::vector<std::string>{"STAFF"}));
  EXPECT_FALSE(d->FindUser("SALES", "BOB")->messenger);
  // The share's relative path is put under the root given to Parse: /net and fs1/data make
  // /net/fs1/data.
  EXPECT_EQ(d->Shares().front().hostPath, "/net/fs1/data");
  // Without a computer key the station's own name is used, in capitals.
  EXPECT_EQ(d->FindStation("WS1")->computer, "WS1");
  EXPECT_EQ(d->DomainOfServer("fs2"), d->FindDomain("SALES"));
}

TEST(LanDescription, RefusesWhatItCannotServe) {
  const char* cases[] = {
      "[domain D]\nservers = S\n[share S/DATA]\ntype = disk\n",          // a disk share without a path
      "[share NOWHERE/DATA]\ntype = ipc\n",                              // a server in no domain
      "[domain D]\nservers = S\n[share S/ABCDEFGHIJKLM]\ntype = ipc\n",  // 13 characters
      "[domain D]\n[user D/ANNE]\ngroups = NONE\n",                      // an unknown group
      "[domain D]\n[group D/G]\nmembers = NOBODY\n",                     // an unknown member
      "[station WS1]\ndomain = NONE\n",                                  // an unknown domain
      "[domain D]\n[user D/ANNE]\nmessenger = maybe\n",                  // a bad value
      "[printer D/P]\n",                                                 // an unknown section
      "[domain D]\nservers\n",                                           // not key = value
      "[domain D]\n[user D/ABCDEFGHIJKLMNOPQRSTU]\n",                    // 21 characters
      "[domain D]\n[user D/ANNE]\n[user d/anne]\n",                      // described twice
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(LanDescription::Parse(text, "/net", error)) << text;
    EXPECT_NE(error.find("line "), std::string::npos) << text << error;
  }
}

TEST(LanState, RoundTripsLogonsAndMessages) {
  LanState state;
  state.logons.push_back({"WS1", "ANNE", "SALES", "20261227T083000"});
  // The text holds spaces, a percent sign, a line end and a byte above 127, which must all survive
  // a format of one record to a line.
  state.messages.push_back({"BOB", "Message from WS1: 50% off\r\n\x80"});
  std::string error;
  auto back = ParseLanState(FormatLanState(state), error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->logons.size(), 1u);
  EXPECT_EQ(back->Find("ws1")->user, "ANNE");
  ASSERT_EQ(back->messages.size(), 1u);
  EXPECT_EQ(back->messages[0].text, state.messages[0].text);
  // In turn: a wrong first line, a logon with two of its four fields, an escape cut after one
  // digit, and an unknown record.
  for (const char* bad : {"something else\n", "zdos-lanman-state 1\nlogon WS1 ANNE\n",
                          "zdos-lanman-state 1\nmessage BOB a%4\n", "zdos-lanman-state 1\nfrob\n"})
    EXPECT_FALSE(ParseLanState(bad, error)) << bad;
  EXPECT_TRUE(ParseLanState("", error));  // no state yet
}

}  // namespace
}  // namespace zdos::net
