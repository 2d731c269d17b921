// The network layer in real DOS sessions on temporary workstations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunResult;
using zdos_test::Workstation;

// Runs a probe program in a DOS session for each call and compares the lines it prints with the
// expected ones. Each test builds a temporary workstation, writes its settings or files, and
// passes the probe a flat list of commands with their operands. The init command reports its
// result and the network type. Drives and settings stay with the workstation between runs, so the
// order of the probes within a test matters.
constexpr const char* kProbe = "C:\\BIN\\NETPROBE.EXE";
constexpr const char* kEarlierProbe = "C:\\BIN\\NETPROBE1.EXE";

Workstation MakeWorkstation() {
  // Only C: exists at first, which leaves the letters the tests connect free.
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram(kProbe, "zrun_session_probe");
  ws.LinkProgram(kEarlierProbe, "zrun_session_probe_earlier");
  return ws;
}

std::vector<std::string> Probe(const Workstation& ws, const std::vector<std::string>& args,
                               const char* program = kProbe) {
  size_t tail = 0;
  // Each argument costs its length and a separator, plus two quotes if it holds a space: init
  // counts 5, and z_user with a space at each end counts 8 + 1 + 2 = 11.
  for (const std::string& a : args) tail += a.size() + 1 + (a.find(' ') != std::string::npos ? 2 : 0);
  EXPECT_LE(tail, 126u) << "a DOS command tail holds 126 characters: split the probe's commands";
  RunResult r = ws.Run(program, args);
  // The probe exits with zero even when init answers 0, so a refused network is read from the
  // lines and not from the exit code.
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  return r.OutLines();
}

void AddShare(const Workstation& ws, const std::string& unc, const std::string& dir) {
  // The share's directory is created first, then the network name is pointed at it relative to the
  // workstation's own directory.
  std::filesystem::create_directories(ws.Dir() + "/" + dir);
  ws.SetIni("shares", unc, dir);
}

TEST(NetSession, PlainDosDrivesAcrossProcesses) {
  Workstation ws = MakeWorkstation();
  AddShare(ws, "\\\\SERVER\\VOL", "net/server/vol");
  AddShare(ws, "\\\\SERVER\\VOL2", "net/server/vol2");
  // Made in lower case on the host while the probes ask for DIR\SUB, so the lookup has to ignore
  // case.
  std::filesystem::create_directories(ws.Dir() + "/net/server/vol/dir/sub");
  // The value has 15 characters, the count that the later read through H: reports.
  std::ofstream(ws.Dir() + "/net/server/vol/dir/sub/APP.INI") << "[app]\r\nkey=from the server\r\n";

  EXPECT_EQ(
      Probe(ws, {"init", "connect", "G:", "SERVER/VOL:DIR\\SUB", "-", "connect", "H:", "SERVER/VOL:DIR\\SUB", "ROOT",
                 "connect", "K:", "SERVER/VOL2:", "-"}),
      (std::vector<std::string>{"init 1 type 0", "connect 1 cwd=\\DIR\\SUB", "connect 1 cwd=\\", "connect 1 cwd=\\"}));

  // A later program sees the connections.
  EXPECT_EQ(Probe(ws, {"init", "redir", "G:", "redir", "H:", "redir", "X:", "find", "SERVER/VOL:", "find",
                       "SERVER/VOL2", "find", "SERVER/VOL/DIR/SUB", "read", "H:\\APP.INI", "app", "key"}),
            (std::vector<std::string>{"init 1 type 0", "redir 1 SERVER/VOL", "redir 1 SERVER/VOL/DIR/SUB", "redir 0 ",
                                      "find 1 G:", "find 1 K:", "find 1 H:", "read 15 from the server"}));

  // A directory that is not there fails the connection and leaves no drive behind.
  EXPECT_EQ(Probe(ws, {"init", "connect", "L:", "SERVER/VOL:NOSUCH", "-", "redir", "L:"}),
            (std::vector<std::string>{"init 1 type 0", "connect 0 cwd=", "redir 0 "}));

  // M: was never connected and fails. G: succeeds once, and the second try finds nothing left to
  // disconnect.
  EXPECT_EQ(Probe(ws, {"init", "disconnect", "M:", "disconnect", "G:", "disconnect", "G:"}),
            (std::vector<std::string>{"init 1 type 0", "disconnect 0", "disconnect 1", "disconnect 0"}));
  // A new process confirms that G: stays gone while H:, on the same share, is untouched.
  EXPECT_EQ(Probe(ws, {"init", "redir", "G:", "redir", "H:"}),
            (std::vector<std::string>{"init 1 type 0", "redir 0 ", "redir 1 SERVER/VOL/DIR/SUB"}));
}

TEST(NetSession, IdentityWithoutANetwork) {
  Workstation ws = MakeWorkstation();
  // With no network and no variables set, fixed words stand in for user, station and server, and
  // the group list is empty.
  EXPECT_EQ(Probe(ws, {"init", "identity"}),
            (std::vector<std::string>{"init 1 type 0",
                                      "user=userid short=userid station=station server=server network=None "
                                      "groups="}));

  ws.SetIni("environment", "Z_USER", "JDOE");
  ws.SetIni("environment", "Z_GROUPS", "ADMIN,STAFF");
  ws.SetIni("environment", "Z_SERVER", "FS1");
  ws.SetIni("environment", "Z_NETWORK", "LANtastic");
  // Written in upper case but reported in lower case as the station name.
  ws.SetIni("machine", "netbios_address", "00001B2C3D4E");
  // Names compare without case, and the user matches as the second entry of the list.
  EXPECT_EQ(
      Probe(ws, {"init", "identity", "match", "USERS", "SMITH,jdoe", "match", "GROUPS", "staff"}),
      (std::vector<std::string>{
          "init 1 type 0", "user=JDOE short=JDOE station=00001b2c3d4e server=FS1 network=LANtastic groups=ADMIN,STAFF",
          "match USERS 1", "match GROUPS 1"}));
  EXPECT_EQ(Probe(ws, {"init", "match", "GROUPS", "!ADMIN", "match", "STATIONS", "00001b2c3d4e", "match", "NETWORK",
                       "lantastic", "match", "CONTEXT", "X"}),
            (std::vector<std::string>{"init 1 type 0", "match GROUPS 0", "match STATIONS 1", "match NETWORK 1",
                                      "match CONTEXT 0"}));
  // The root lookup trims the name and ignores its case. Expansion does neither: the name with a
  // leading space and the unset variable both stay in the text as written.
  EXPECT_EQ(Probe(ws, {"rootenv", " z_user ", "expand", "%Z_USER%\\%UNSET%\\% Z_USER%"}),
            (std::vector<std::string>{"rootenv 0 JDOE", "expand JDOE\\%UNSET%\\% Z_USER%"}));

  // The earlier build has no NETWORK= names without a network.
  EXPECT_EQ(Probe(ws, {"init", "match", "NETWORK", "lantastic"}, kEarlierProbe),
            (std::vector<std::string>{"init 1 type 0", "match NETWORK 0"}));

  // Root Z_STATION names the station before the adapter does.
  ws.SetIni("environment", "Z_STATION", "PC01");
  // The exclamation mark covers the whole list: PC01 is in A,PC01 and so fails, but is not in A,B
  // and so matches. The first answer also proves that Z_STATION won, since the adapter's address
  // is in neither list.
  EXPECT_EQ(Probe(ws, {"init", "match", "STATIONS", "!A,PC01", "match", "STATIONS", "!A,B"}),
            (std::vector<std::string>{"init 1 type 0", "match STATIONS 0", "match STATIONS 1"}));
}

TEST(NetSession, WindowsForWorkgroups) {
  Workstation ws = MakeWorkstation();
  // Puts C:\WINDOWS, where SYSTEM.INI is written, on the session's path.
  ws.SetIni("session", "Path", "C:\\;C:\\WINDOWS");
  ws.WriteFile("C:\\WINDOWS\\SYSTEM.INI",
               "[boot.description]\r\nnetwork.drv=Microsoft Windows Network (version 3.11)\r\n"
               "[network]\r\nComputerName=PC07\r\nUsername=jdoe\r\nWorkgroup=SALES\r\n");
  // What anyone can SET in the command interpreter does not widen access
  // once the network has answered.
  ws.SetIni("environment", "Z_USER", "ADMIN");
  ws.SetIni("environment", "Z_GROUPS", "ADMINS");
  ws.SetIni("environment", "Z_STATION", "SERVERROOM");
  // User, station, network name and group come from SYSTEM.INI. The server still shows the
  // fallback word, as nothing here sets one.
  EXPECT_EQ(Probe(ws, {"init", "identity", "match", "USERS", "jdoe", "match", "USERS", "ADMIN"}),
            (std::vector<std::string>{"init 1 type 4",
                                      "user=jdoe short=jdoe station=PC07 server=server network=Microsoft "
                                      "Windows Network (version 3.11) groups=SALES",
                                      "match USERS 1", "match USERS 0"}));
  EXPECT_EQ(Probe(ws, {"init", "match", "GROUPS", "sales", "match", "GROUPS", "ADMINS", "match", "STATIONS",
                       "SERVERROOM", "match", "NETWORK", "NETWARE", "disconnect", "G:"}),
            (std::vector<std::string>{"init 1 type 4", "match GROUPS 1", "match GROUPS 0", "match STATIONS 0",
                                      "match NETWORK 0", "disconnect 0"}));

  // A SYSTEM.INI that names no workgroup names no group: root Z_GROUPS answers.
  ws.WriteFile("C:\\WINDOWS\\SYSTEM.INI",
               "[boot.description]\r\nnetwork.drv=Microsoft Windows Network (version 3.11)\r\n"
               "[network]\r\nComputerName=PC07\r\nUsername=jdoe\r\n");
  // The environment is unchanged since the runs above, yet ADMINS now matches and SALES does not:
  // the group falls back to the variable by itself.
  EXPECT_EQ(Probe(ws, {"init", "match", "GROUPS", "ADMINS", "match", "GROUPS", "SALES"}),
            (std::vector<std::string>{"init 1 type 4", "match GROUPS 1", "match GROUPS 0"}));
}

TEST(NetSession, DetectionOnTheMachine) {
  // Each row changes one setting and gives the expected init result and type. PathWORKS selects
  // type 3 but DEC PathWORKS does not, so containing the word is not enough.
  const struct {
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
  } cases[] = {
      // NetWare's client kit does not start here: the layer goes on without a network.
      {"machine", "ipx", "yes", "init 0 type 0"},
      {"environment", "Z_NETWORK", "Novell NetWare 3.12", "init 0 type 0"},
      {"environment", "Z_NETWORK", "DEC PathWORKS", "init 1 type 0"},
      // The LAN Manager provider always starts once the kind is chosen.
      {"environment", "Z_NETWORK", "PathWORKS", "init 1 type 3"},
      // The VINES provider needs nothing started: its calls ask the resident
      // software when they are made (and fall back when it does not answer).
      {"machine", "vines_interrupt", "61", "init 1 type 2"},
  };
  for (const auto& c : cases) {
    // A new workstation for each row keeps one row's setting from deciding the next.
    Workstation ws = MakeWorkstation();
    ws.SetIni(c.section, c.key, c.value);
    EXPECT_EQ(Probe(ws, {"init"}), std::vector<std::string>{c.expected}) << c.key << "=" << c.value;
  }
}

}  // namespace
