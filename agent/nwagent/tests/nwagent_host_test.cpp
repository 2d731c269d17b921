// NWAGENT loaded by the host reporting program KOV in a Windows session on a
// workstation of a simulated NetWare network, as an administrator runs it:
// every view walked and its rows checked field by field against the
// network's description, a cancel and a quit during the collection, a
// station without the bindery, the About box and the export table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

// Runs the host program with the agent on a simulated workstation and compares its output files
// and screens with the network described here. The fixture builds the workstation and network,
// logs the station in and links the programs; Kov then runs the host with arguments and scripted
// keys. Records and Find pick single rows out of the CSV output, and Snap reads saved screens. The
// expected values in the tests derive from this description, so a change here has to be carried
// into them. The terminal test builds its own workstation and works through a live screen instead.
constexpr const char* kDescription = R"([server FS1]
version = 3.12
net = 0000C0A8
volumes = SYS, DATA
company = Acme Networks
revision = NetWare 3.12
revision_date = 6/1/2005
copyright = (C) Copyright 1983-1993 Acme
sft_level = 2
tts_level = 1
[volume FS1/SYS]
path = fs1/sys
trustee = EVERYONE RF
[volume FS1/DATA]
path = fs1/data
trustee ACCOUNTS = SMITH RWM, ADMIN RWCEMFA
[server FS2]
version = 2.15
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[server FS3]
version = 4.10
volumes = SYS
[volume FS3/SYS]
path = fs3/sys
[user FS1/SUPERVISOR]
[user FS1/SMITH]
groups = STAFF, EVERYONE
full_name = John Smith
account_expires = 2027-06-30
password_expires = 1999-12-31
password_interval = 40
grace_logins = 3
grace_reset = 6
min_password_length = 5
max_connections = 2
max_disk_blocks = 1000
bad_logins = 2
last_bad_login = 0000C0A8:02608C000002
login_addresses = 0000C0A8:02608C000001, 0000C0A8:02608C000002, 0000C0A9:02608C000003
[user FS1/JONES]
groups = ADMIN, EVERYONE
account_disabled = yes
[group FS1/STAFF]
full_name = Staff
supervisors = SMITH
[group FS1/ADMIN]
supervisors = JONES, SUPERVISOR
[group FS1/EVERYONE]
full_name = Everyone
[user FS2/SUPERVISOR]
[user FS2/SMITH]
groups = EVERYONE
[group FS2/EVERYONE]
[station WS1]
client = netware
node = 02608C000001
[station WS2]
client = none
)";

// A fixed session clock makes the dates in the output repeatable: the server clock column must
// show 2026-12-27 whenever the test runs.
constexpr const char* kClock = "2026-12-27T22:30:00";

class AgentHost : public ::testing::Test {
 protected:
  AgentHost() : ws_(Workstation::WithDrives({'C'})) {
    // The network lives inside the workstation's directory, so ws_ has to exist first. The member
    // order ensures this, and it also destroys the network before the workstation.
    net_ = std::make_unique<zdos_test::NetworkFixture>(
        zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription));
    // WS1 logs in to FS1 and FS2 but not to FS3, which is why FS3 is expected as "Not Attached"
    // and has no users in the results.
    net_->LogIn("WS1", "FS1", "SUPERVISOR");
    net_->LogIn("WS1", "FS2", "SUPERVISOR");
    // These settings tie the session to the network directory and choose which described station
    // it is. A test can replace the station afterwards, since they take effect when Kov starts the
    // program.
    ws_.SetIni("network", "directory", net_->Dir());
    ws_.SetIni("network", "station", "WS1");
    // The host, the agent and the libraries go into one directory under their DOS names.
    for (auto [dos, program] : std::map<std::string, std::string>{{"KOV.EXE", "kov"},
                                                                 {"NWAGENT.DLL", "nwagent.dll"},
                                                                 {"KOVMISC.DLL", "kovmisc.dll"},
                                                                 {"VEXRTL.DLL", "vexrtl.dll"},
                                                                 {"ZRUN.DLL", "zrun.dll"},
                                                                 {"NWCALLS.DLL", "nwcalls.dll"}})
      ws_.LinkProgram("C:\\KOV\\" + dos, program);
    ws_.MakeDirectory("C:\\OUT");
    snaps_ = ws_.Dir() + "/snaps";
    std::filesystem::create_directories(snaps_);
  }

  // Runs the host to its end and returns its exit code and output. The keys are played in order,
  // so a script must name its waits before the key that answers them.
  RunResult Kov(const std::vector<std::string>& args, const std::string& keys = "") {
    RunOptions opt;
    // Without a terminal the session's input is the script: after its keys it
    // lets the collections' message polls pass until the host ends.
    opt.keys = keys + "{idle 10000000}";
    opt.clock = kClock;
    opt.env["ZDOS_WINDOWS"] = "1";
    // Named snapshots and the screen at exit land in the same folder, so Snap("exit") can be added
    // to a failure message.
    opt.env["ZDOS_SNAPS"] = snaps_;
    opt.env["ZDOS_WINDUMP"] = snaps_ + "/exit.win";
    return ws_.Run("C:\\KOV\\KOV.EXE", args, opt);
  }

  // A snapshot that was never taken reads as an empty text. A search in it then fails as an
  // ordinary expectation, with no separate error.
  std::string Snap(const std::string& name) const {
    std::ifstream in(snaps_ + "/" + name + ".win", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The CSV's records of one view, each as its fields (the view's name first).
  std::vector<std::vector<std::string>> Records(const std::string& csv, const std::string& view) const {
    // Splits the output line by line, so a record must not contain a line break inside quotes. The
    // heading lines start with "View" and therefore never match a view's name.
    std::vector<std::vector<std::string>> records;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Starting with one empty field means fields[0] exists even for an empty line.
      std::vector<std::string> fields(1);
      bool quoted = false;
      for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote character, and the extra step skips
        // its second half. The line Users,"a ""b"", c" gives two fields: Users and a "b", c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
      }
      if (fields[0] == view) records.push_back(fields);
    }
    return records;
  }

  // Compares the keys with the fields after the view's name, so {"FS1", "SMITH"} must match fields
  // 1 and 2. It returns the first match, or null. The pointer leads into the records passed in,
  // which must therefore be a named variable that outlives it.
  const std::vector<std::string>* Find(const std::vector<std::vector<std::string>>& records,
                                       const std::vector<std::string>& keys) const {
    for (const auto& r : records) {
      bool all = true;
      for (size_t i = 0; i < keys.size(); ++i) all = all && i + 1 < r.size() && r[i + 1] == keys[i];
      if (all) return &r;
    }
    return nullptr;
  }

  Workstation ws_;
  std::unique_ptr<zdos_test::NetworkFixture> net_;
  std::string snaps_;
};

TEST_F(AgentHost, EveryViewWalkedFieldByFieldAgainstTheNetwork) {
  RunResult r = Kov({"/AUTO", "/TEXT:C:\\OUT\\NW.TXT", "/CSV:C:\\OUT\\NW.CSV"});
  // A failed run would leave the files missing or partial, so the test stops here and prints the
  // last screen.
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err << Snap("exit");
  // A missing file becomes an empty text, and the first count below then fails with a clear
  // message.
  const std::string csv = ws_.ReadFile("C:\\OUT\\NW.CSV").value_or("");
  const std::string text = ws_.ReadFile("C:\\OUT\\NW.TXT").value_or("");

  // Servers: the attached ones with their data, the other by name only.
  const auto servers = Records(csv, "Servers");
  ASSERT_EQ(servers.size(), 3u) << csv;
  const auto* fs1 = Find(servers, {"FS1"});
  ASSERT_NE(fs1, nullptr) << csv;
  // Field 0 is the view's name, so field 2 is the second column. The described version 3.12 is
  // shown as its type text.
  EXPECT_EQ((*fs1)[2], "Netware 3.1x");
  EXPECT_EQ((*fs1)[6], "Yes");  // logins enabled
  EXPECT_EQ((*fs1)[7], "Acme Networks");
  EXPECT_EQ((*fs1)[8], "NetWare 3.12");
  EXPECT_EQ((*fs1)[9], "2005-06-01 00:00:00");  // a revision date after 1999
  EXPECT_EQ((*fs1)[10], "(C) Copyright 1983-1993 Acme");
  // The date alone is compared, so the time the run takes after 22:30 does not matter.
  EXPECT_EQ((*fs1)[11].substr(0, 10), "2026-12-27");  // the server clock, from the session
  EXPECT_EQ((*fs1)[16], "2");                          // SFT level, a number
  EXPECT_EQ((*fs1)[17], "1");                          // TTS level
  EXPECT_EQ(Find(servers, {"FS2"})->at(2), "Netware 2.x");
  const auto* fs3 = Find(servers, {"FS3"});
  ASSERT_NE(fs3, nullptr);
  EXPECT_EQ((*fs3)[2], "Not Attached");
  // From the third column on, a server that is not attached must be blank, neither zeros nor
  // values left from another server's row. The index is printed to show which column failed.
  for (size_t i = 3; i < fs3->size(); ++i) EXPECT_EQ((*fs3)[i], "") << i;

  // Users: SMITH field by field; every user of both attached servers.
  const auto users = Records(csv, "Users");
  EXPECT_EQ(users.size(), 5u) << csv;  // FS1: SUPERVISOR SMITH JONES, FS2: SUPERVISOR SMITH
  const auto* smith = Find(users, {"FS1", "SMITH"});
  ASSERT_NE(smith, nullptr) << csv;
  // The whole record is compared, so a shifted or missing column fails too. The disk limit is
  // shown in bytes: 1000 blocks of 4096 bytes are 4096000. The empty field after "Logged Out" is
  // the login time, for which the description gives no value.
  const std::vector<std::string> expected = {"Users", "FS1", "SMITH", "John Smith", "Logged Out", "",
                                             "Yes", "2027-06-30 00:00:00", "Yes", "3", "Yes",
                                             "1999-12-31 00:00:00", "40", "5", "Yes", "2", "Yes", "4096000",
                                             "2", "0000C0A8:02608C000002", "Yes"};
  EXPECT_EQ(*smith, expected);
  const auto* jones = Find(users, {"FS1", "JONES"});
  ASSERT_NE(jones, nullptr);
  EXPECT_EQ((*jones)[6], "No");  // account disabled
  // The description sets no max_disk_blocks for JONES, so the column is blank and not a number.
  EXPECT_EQ((*jones)[17], "");   // no disk limit
  // SUPERVISOR is the name the fixture logged in with, and therefore the one whose state differs
  // from SMITH's.
  EXPECT_EQ(Find(users, {"FS1", "SUPERVISOR"})->at(4), "Logged In");
  EXPECT_NE(Find(users, {"FS2", "SMITH"}), nullptr);

  // Trustees, groups, supervisors and login locations.
  const auto trustees = Records(csv, "Trustees");
  // The path joins the volume name and the directory: the trustee line for ACCOUNTS under FS1/DATA
  // becomes DATA:ACCOUNTS, and its letters RWM become the three names checked below.
  const auto* accounts = Find(trustees, {"FS1", "SMITH", "DATA:ACCOUNTS"});
  ASSERT_NE(accounts, nullptr) << csv;
  EXPECT_EQ((*accounts)[4], "Read,Write,Modify");
  const auto groups = Records(csv, "Groups");
  // The columns run server, user, group, although the row stores the group at byte 64 and the user
  // at byte 192. The output follows the order of the field table and not the byte offsets.
  EXPECT_NE(Find(groups, {"FS1", "SMITH", "STAFF"}), nullptr) << csv;
  EXPECT_NE(Find(groups, {"FS1", "SMITH", "EVERYONE"}), nullptr);
  EXPECT_NE(Find(groups, {"FS1", "JONES", "ADMIN"}), nullptr);
  EXPECT_NE(Find(groups, {"FS2", "SMITH", "EVERYONE"}), nullptr);
  const auto supervisors = Records(csv, "Group Supervisors");
  EXPECT_NE(Find(supervisors, {"FS1", "STAFF", "SMITH"}), nullptr) << csv;
  // A group without a full name is collected with its supervisors.
  EXPECT_NE(Find(supervisors, {"FS1", "ADMIN", "JONES"}), nullptr) << csv;
  // ADMIN has two supervisors, so it must give two rows and not just the first one.
  EXPECT_NE(Find(supervisors, {"FS1", "ADMIN", "SUPERVISOR"}), nullptr);
  const auto locations = Records(csv, "Login Locations");
  // SMITH is the sole user with login_addresses, and his three addresses make the three rows.
  EXPECT_EQ(locations.size(), 3u) << csv;
  // The last of the three is looked up, on a different net from the others, to show that the list
  // is read to its end.
  EXPECT_NE(Find(locations, {"FS1", "SMITH", "0000C0A9:02608C000003"}), nullptr);

  // The captions the host takes from the field descriptors.
  EXPECT_NE(csv.find("View,Server,User,Group\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("View,Server,User,Path,Rights\r\n"), std::string::npos);
  EXPECT_NE(csv.find("View,Server,Group,Supervisor\r\n"), std::string::npos);
  EXPECT_NE(csv.find("View,Server,User,Station\r\n"), std::string::npos);

  // The text report: the agent's views, the grouped reports and the host's record of the calls.
  EXPECT_NE(text.find("Views: Servers, Users, Groups, Group Supervisors, Trustees, Login Locations\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Users by Server ("), std::string::npos) << text;
  // The whole block is matched with its indents and line ends, so it also proves that FS1 has no
  // other users and that FS2's group follows directly.
  EXPECT_NE(text.find("  Server: FS1\r\n    JONES\r\n    SMITH\r\n    SUPERVISOR\r\n  Server: FS2\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Host calls"), std::string::npos);
  EXPECT_NE(text.find("date texts "), std::string::npos);
}

TEST_F(AgentHost, FilterMatchesThroughTheHostMatcher) {
  // The filter text SM must leave out SUPERVISOR and JONES, which reduces the five users to the
  // two named SMITH.
  RunResult r = Kov({"/AUTO", "/VIEW:Users", "/FILTER:Users:1:4:SM", "/CSV:C:\\OUT\\F.CSV"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto users = Records(ws_.ReadFile("C:\\OUT\\F.CSV").value_or(""), "Users");
  ASSERT_EQ(users.size(), 2u);  // SMITH on FS1 and FS2
  EXPECT_EQ(users[0][2], "SMITH");
  EXPECT_EQ(users[1][2], "SMITH");
}

TEST_F(AgentHost, CancelDuringTheCollectionDeliversNoRowAndTheNextWalkRuns) {
  // The view is asked for twice in one run. The script waits for the progress window, lets a few
  // polls pass and presses Esc, so the cancel falls within the first collection and the second is
  // left undisturbed.
  RunResult r = Kov({"/AUTO", "/VIEW:Users,Users", "/TEXT:C:\\OUT\\C.TXT"},
                    "{window Retrieving Bindery Data...}{idle 3}{Esc}");
  // The run reports the cancel in its exit code even though the second walk succeeds.
  EXPECT_EQ(r.exitCode, 4) << r.out << r.err << Snap("exit");
  const std::string text = ws_.ReadFile("C:\\OUT\\C.TXT").value_or("");
  EXPECT_NE(text.find("Users (stopped: the collection was cancelled, no records)"), std::string::npos) << text;
  // The complete count of five shows that the cancelled attempt left neither missing nor doubled
  // users behind.
  EXPECT_NE(text.find("Users (5 records)"), std::string::npos) << text;
}

// The host closing during a collection: the agent passes its quit on, so the
// host ends at once instead of walking on.
TEST_F(AgentHost, QuitDuringTheCollectionReachesTheHost) {
  RunResult r = Kov({"/AUTO", "/QUITAFTER:2", "/TEXT:C:\\OUT\\Q.TXT"});
  // Checked apart from the exit code, because a lost quit would leave the host waiting on the idle
  // script.
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3) << r.out << r.err << Snap("exit");
  // The host must end before it writes its report, so no file may appear.
  EXPECT_FALSE(ws_.FileExists("C:\\OUT\\Q.TXT"));
}

TEST_F(AgentHost, StationWithoutTheBinderyIsRefusedWithTheAgentsMessage) {
  // Replaces the station chosen by the fixture with WS2, which is described with client = none.
  ws_.SetIni("network", "station", "WS2");
  // The snapshot has to come before Enter, which closes the message.
  RunResult r = Kov({"/AUTO"}, "{snap refused}{Enter}");
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_NE(Snap("refused").find("Bindery is not available."), std::string::npos) << Snap("refused");
}

TEST_F(AgentHost, ExportTableAndAboutBox) {
  RunResult r = Kov({"/EXPORTS:C:\\OUT\\EXP.TXT", "/ABOUT", "/TEXT:C:\\OUT\\A.TXT", "/VIEW:Servers", "/AUTO"},
                    "{window About}{snap about}{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err << Snap("exit");
  // The whole table is compared, numbers included, so adding, removing or reordering an export
  // fails here even if the names stay the same.
  EXPECT_EQ(ws_.ReadFile("C:\\OUT\\EXP.TXT").value_or(""),
            "1 _AGNTINIT\n2 _AGNTBROWSEENUMRECORDS\n3 _AGNTCREATEDBAPPS\n4 _AGNTDELETE\n5 _AGNTFIELDMATCH\n"
            "6 _AGNTGETBROWSEFIELDTEXT\n7 _AGNTGETBROWSEINFO\n8 _AGNTGETBROWSERECLEN\n9 _AGNTGETBROWSETYPES\n"
            "10 _AGNTGETFIELDNAME\n11 _AGNTGETREPORTTYPES\n12 _AGNTINITBROWSEFIELDS\n13 _AGNTINITREPORTLABELS\n"
            "14 _AGNTGETREPORTSPEC\n15 _AGNTMOUSEDBLCLK\n16 _AGNTABOUT\n17 _AGNTQFIELDCOUNT\n18 _AGNTQFIELDTYPE\n"
            "19 _AGNTRESET\n20 _AGNTSANITYCHECK\n21 _AGNTVALUECVTTOSTRING\n22 _AGNTDATASETMERGE\n"
            "23 _AGNTUNINITIALIZE\n24 _AGNTFIELDCOMPARE\n25 WEP\n");
  const std::string about = Snap("about");
  EXPECT_NE(about.find("Server Agent"), std::string::npos) << about;
  EXPECT_NE(about.find("Version 5.0b"), std::string::npos) << about;
  const std::string text = ws_.ReadFile("C:\\OUT\\A.TXT").value_or("");
  // Both ends of the help session are looked for, so a start without its matching end is noticed.
  EXPECT_NE(text.find("help begin C:\\KOV\\NWAGENT.HLP"), std::string::npos) << text;
  EXPECT_NE(text.find("help end"), std::string::npos) << text;
}

TEST(AgentHostTerminal, AdministratorRunsTheReportInATerminal) {
  // Without tmux there is no terminal to drive, so the test is skipped and not failed.
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = Workstation::WithDrives({'C'});
  auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net", kDescription);
  // Just FS1 is logged in to here, so three users are expected below and not the five of the tests
  // above.
  net.LogIn("WS1", "FS1", "SUPERVISOR");
  ws.SetIni("network", "directory", net.Dir());
  ws.SetIni("network", "station", "WS1");
  for (auto [dos, program] : std::map<std::string, std::string>{{"KOV.EXE", "kov"},
                                                               {"NWAGENT.DLL", "nwagent.dll"},
                                                               {"KOVMISC.DLL", "kovmisc.dll"},
                                                               {"VEXRTL.DLL", "vexrtl.dll"},
                                                               {"ZRUN.DLL", "zrun.dll"},
                                                               {"NWCALLS.DLL", "nwcalls.dll"}})
    ws.LinkProgram("C:\\KOV\\" + dos, program);
  // The shell prints the exit code as text, since the pane offers just its screen to check. The
  // sleep keeps the pane open long enough for that line to be read.
  const std::string command = "ZDOS_WINDOWS=1 " + Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\KOV\\KOV.EXE' /VIEW:Users /REPORT:UsersbyServer; echo KOV-EXIT-$?; sleep 30";
  zdos_test::TerminalPane pane(command);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Host Reporting")) << pane.Capture();
  // Keys sent before the host is ready could be lost, so the test waits for this text before it
  // presses Enter.
  ASSERT_TRUE(pane.WaitFor("ready")) << pane.Capture();
  pane.Keys("Enter");  // Report
  // The steps that later keys depend on are asserted and so end the test, while the detail that
  // follows is just an expectation.
  ASSERT_TRUE(pane.WaitFor("Users (3 records)")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("User: JONES")) << pane.Capture();
  pane.Keys("M-c");  // Close
  EXPECT_TRUE(pane.WaitFor("KOV-EXIT-0")) << pane.Capture();
}

}  // namespace
