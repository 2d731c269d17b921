// bench_nwagent_walk [USERS...]: the server agent collecting a server of
// USERS users (10,000 unless given) and USERS/10 groups and walking its Users
// view to a CSV report through the host's field texts, against reading the
// same objects (every user with its groups) from the network's description
// once, in the same run. The program makes the network and a workstation for
// each size, and runs itself there as a Windows program under the agent's
// host libraries.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kov/agent_link.h"
#include "platform/kov/host_report.h"
#include "platform/net/description.h"
#include "platform/win_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Builds the network's text description: one server, SUPERVISOR, the numbered users, their groups
// and the station WS1. `groups` must be at least 1 when there are users, because it divides the
// user number.
std::string Description(int users, int groups) {
  std::ostringstream d;
  d << "[server FS1]\nversion = 3.12\nnet = 0000C0A8\nvolumes = SYS\n"
    << "[volume FS1/SYS]\npath = fs1/sys\ntrustee = EVERYONE RF\n"
    << "[user FS1/SUPERVISOR]\ngroups = EVERYONE\n";
  char name[16];
  for (int i = 1; i <= users; ++i) {
    std::snprintf(name, sizeof name, "U%05d", i);
    // Group numbers wrap round from G1: with 250 groups, user 1 joins G2, user 249 joins G250 and
    // user 250 joins G1. The hexadecimal offset keeps the login address at twelve digits,
    // 02608C100001 for user 1, apart from the station's 02608C000001. The stream must return to
    // decimal afterwards, or the next user's numbers would come out in hexadecimal.
    d << "[user FS1/" << name << "]\nfull_name = User " << i << "\ngroups = EVERYONE, G" << (i % groups) + 1
      << "\nmax_connections = 2\nmax_disk_blocks = " << 1000 + i << "\npassword_interval = 40\n"
      << "account_expires = 2027-06-30\nlogin_addresses = 0000C0A8:02608C" << std::hex << (0x100000 + i)
      << std::dec << "\n";
  }
  d << "[group FS1/EVERYONE]\n";
  for (int g = 1; g <= groups; ++g) d << "[group FS1/G" << g << "]\nfull_name = Group " << g << "\n";
  d << "[station WS1]\nclient = netware\nnode = 02608C000001\n";
  return d.str();
}

// ---- The run inside the Windows session ----

struct Csv {
  const kov::AgentExports* agent;
  std::string text;
  size_t rows = 0;
};

// The walk's row callback; `user` is the Csv that InSession hands over with it. Fetching the
// twenty texts and joining them happens while the walk is being timed, so walk_ms includes the
// cost of making the report.
int16_t TakeRow(uint8_t* row, void* user) {
  auto* csv = static_cast<Csv*>(user);
  std::vector<std::string> fields;
  for (int16_t f = 0; f < 20; ++f) {
    // Cleared for each field, so a field that the agent leaves unwritten becomes an empty column
    // and not the text of the field before.
    char out[128] = {};
    int16_t kind = 0;
    csv->agent->GetBrowseFieldText(0, 1, row, f, 1, out, &kind);
    fields.emplace_back(out);
  }
  csv->text += kov::CsvLine(fields) + "\r\n";
  ++csv->rows;
  return 1;
}

// Measures both ways in one process and prints a single result line for Driver to pick out of the
// output. The command line is the path of the description and nothing else.
int InSession(win::HINSTANCE, win::HINSTANCE, win::LPSTR commandLine, int) {
  const std::string description = commandLine ? commandLine : "";
  // The description read once: every user with the names of its groups.
  auto start = Clock::now();
  // The clock is already running, so read_ms covers opening, reading and parsing the file as well
  // as looking up the groups.
  std::ifstream in(description, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = zdos::net::Description::Parse(text.str(), std::filesystem::path(description).parent_path(), error);
  if (!parsed) {
    std::printf("error %s\n", error.c_str());
    return 1;
  }
  size_t users = 0, memberships = 0;
  for (const auto& o : parsed->Objects()) {
    if (o.kind != zdos::net::ObjectKind::kUser) continue;
    ++users;
    // Each group id is resolved to its object on the user's own server, and an id without an
    // object is not counted.
    for (uint32_t id : parsed->GroupsOf(o))
      if (parsed->ObjectById(o.server, id)) ++memberships;
  }
  const double readMs = Ms(start);

  kov::AgentLink link("C:\\NWAGENT.DLL");
  if (!link.Loaded()) {
    std::printf("error %s\n", link.Error().c_str());
    return 1;
  }
  char name[64] = {};
  uint16_t picture = 0, info[2] = {};
  // Loading and starting the agent come before the second clock starts, so neither counts towards
  // walk_ms.
  if (link.Get().Init(0, name, &picture, info) != 1) {
    std::printf("error the agent did not start\n");
    return 1;
  }
  Csv csv{&link.Get(), {}, 0};
  start = Clock::now();
  const int16_t result = link.Get().BrowseEnumRecords(0, 0, 1, &TakeRow, &csv);
  // Taken before Uninitialize, which keeps the agent's shutdown out of the figure.
  const double walkMs = Ms(start);
  link.Get().Uninitialize(0);
  // Driver reads this line back with sscanf, so its words and their order must change together
  // with the format there.
  std::printf("result %d users %zu memberships %zu rows %zu csv %zu read_ms %.1f walk_ms %.1f\n", result, users,
              memberships, csv.rows, csv.text.size(), readMs, walkMs);
  return 0;
}

// ---- The driver ----

int Run(const std::string& command, std::string& out) {
  // The pipe carries standard output alone, which is why the commands add 2>&1 to get their error
  // messages into `out`. Text is appended, so a caller that wants one command's output clears the
  // string first.
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // This is a wait status and not the plain exit code: a command that exits with 1 gives 256 on
  // Linux. Callers compare it with 0 only.
  return pclose(p);
}

// Builds a fresh network and workstation in a temporary directory for each size, runs the
// benchmark there and prints one table row. Without arguments it takes three sizes: 2500, 5000 and
// 10000 users.
int Driver(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {2500, 5000, 10000};
  // The products are expected in a bin directory beside the one holding this program: from
  // build/tools the path becomes build/bin.
  const std::string tools = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const std::string bin = std::filesystem::path(tools).parent_path().string() + "/bin";
  std::printf("%8s %8s %12s %12s %8s %14s\n", "users", "groups", "read ms", "walk ms", "ratio", "walk us/user");
  for (int users : sizes) {
    const int groups = users / 10;
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/zdos-nwagent-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/C");
    std::filesystem::create_directories(dir + "/net/fs1/sys");
    { std::ofstream(dir + "/description.ini") << Description(users, groups); }
    std::string out;
    const std::string net = dir + "/net";
    // The order matters: the password needs the network, and the login uses that password. The
    // first failure stops the chain, and `out` then holds the messages of every step so far.
    if (Run(bin + "/znet create " + net + " " + dir + "/description.ini 2>&1", out) != 0 ||
        Run("printf 'bench-pw\\n' | " + bin + "/znet password " + net + " FS1 SUPERVISOR 2>&1", out) != 0 ||
        Run("printf 'bench-pw\\n' | " + bin + "/znet login " + net + " WS1 FS1/SUPERVISOR 2>&1", out) != 0) {
      std::fprintf(stderr, "network: %s\n", out.c_str());
      return 1;
    }
    // The links have upper-case DOS names and point to lower-case files, as C/NWAGENT.DLL does to
    // nwagent.dll.
    for (const char* dll : {"NWAGENT", "KOVMISC", "VEXRTL", "ZRUN", "NWCALLS"}) {
      std::string file = dll;
      for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
      std::filesystem::create_symlink(bin + "/" + file + ".dll", dir + "/C/" + dll + ".DLL");
    }
    std::filesystem::create_symlink(std::filesystem::canonical("/proc/self/exe"), dir + "/C/BENCH.EXE");
    {
      // The inner block closes the stream, so the settings are on disk before the session starts.
      std::ofstream ini(dir + "/workstation.ini");
      ini << "[drives]\nC=C\n[network]\ndirectory=" << net << "\nstation=WS1\n";
    }
    // The session's input: a script that lets the collection's message polls pass.
    { std::ofstream(dir + "/idle.keys") << "{idle 100000000}"; }
    // Drops the setup commands' messages, so the search below sees only the session's output.
    out.clear();
    Run("ZDOS_WINDOWS=1 " + bin + "/zdos run --keys " + dir + "/idle.keys " + dir + " 'C:\\BENCH.EXE' " + net +
            "/network.ini 2>&1",
        out);
    double readMs = 0, walkMs = 0;
    int result = 0;
    size_t rows = 0;
    const char* at = std::strstr(out.c_str(), "result ");
    // The starred conversions are read but not counted, so a complete line gives 4: result, rows
    // and the two times.
    if (!at || std::sscanf(at, "result %d users %*u memberships %*u rows %zu csv %*u read_ms %lf walk_ms %lf",
                           &result, &rows, &readMs, &walkMs) != 4 || result != 1) {
      std::fprintf(stderr, "run: %s\n", out.c_str());
      return 1;
    }
    // The last column divides by the rows received: 500 ms over 10,000 rows is 50 us. With no rows
    // it divides by 1.
    std::printf("%8d %8d %12.1f %12.1f %8.2f %14.1f\n", users, groups, readMs, walkMs, walkMs / readMs,
                1000.0 * walkMs / double(rows ? rows : 1));
    std::filesystem::remove_all(dir);
  }
  return 0;
}

}  // namespace

// One executable plays both parts: Driver links it as C:\BENCH.EXE, and that second start finds a
// Windows session and goes to InSession.
int main(int argc, char** argv) {
  if (win::WindowsSessionRunning()) return win::RunWindowsProgram(argc, argv, &InSession, {});
  return Driver(argc, argv);
}
