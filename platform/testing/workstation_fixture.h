// End-to-end test fixture: a temporary workstation and real sessions on it.
//
//   #include "platform/testing/workstation_fixture.h"
//
//   auto ws = zdos_test::Workstation::FromTemplate();        // copy of examples/workstation
//   auto ws = zdos_test::Workstation::WithDrives({'C', 'F'}); // empty C: and F:
//   ws.WriteFile("C:\\DATA\\IN.TXT", "one\r\ntwo\r\n");      // host file behind a DOS path
//   ws.LinkProgram("F:\\PUBLIC\\LINK.EXE", "link");         // drive symlink to build/bin/link
//   ws.SetIni("environment", "Z_USER", "JDOE");              // root environment at boot
//   ws.JoinNetwork("net", "WS1");                             // station WS1 of the network in net/
//
//   zdos_test::RunOptions opt;
//   opt.keys = "jdoe{Enter}{Esc}";                            // key script text
//   opt.clock = "1996-03-01T09:30:00";                        // ZDOS_CLOCK
//   auto r = ws.Run("F:\\PUBLIC\\LINK.EXE", {"G:", "SERVER/VOL:"}, opt);  // zdos run
//   auto r = ws.Command("CALL C:\\TEST.BAT", opt);            // zcmd /C in a fresh session
//   auto r = ws.Boot(opt);                                    // AUTOEXEC.BAT, then the prompt
//   r.exitCode, r.out, r.OutLines(), r.err, r.screen.Row(1), r.screen.Attribute(1, 1), r.screen.Contains("text")
//   ws.ReadFile("C:\\DATA\\OUT.TXT")                          // raw bytes back
//
// Programs are found in the build's bin directory; every run has a timeout and
// is killed after it (r.timedOut), so a test never hangs. Set ZDOS_TEST_KEEP=1
// to keep the temporary workstations for a look after a failure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdos_test {

// A screen dump: 25 rows of 80 characters (UTF-8) and their attributes.
struct Screen {
  std::vector<std::string> text;                 // 25 rows, each 80 characters (UTF-8)
  std::vector<std::vector<uint8_t>> attributes;  // 25 rows of 80 attributes
  bool valid = false;

  // Row 1..25 without its trailing blanks.
  std::string Row(int row) const;
  // Attribute at row 1..25, column 1..80 (0 outside).
  uint8_t Attribute(int row, int column) const;
  bool Contains(const std::string& text) const;
  // Every row, trailing blanks removed, joined with '\n' (handy in failure messages).
  std::string Text() const;

  static Screen Parse(const std::string& dump);
};

struct RunOptions {
  std::string keys;                        // key script text (ZDOS_KEYS); empty: none
  std::string clock;                       // ZDOS_CLOCK; empty: host clock
  std::map<std::string, std::string> env;  // extra host variables (ZDOS_EXEC_FAIL=..., ...)
  std::string stdinText;                   // standard input of the session
  std::string imageFile;                   // keep the image in this file (--image)
  int timeoutSeconds = 30;
};

struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error
  Screen screen;    // the screen dump written at exit (screen.valid false if none)

  // Standard output as lines, without their line ends (LF or CR LF) and
  // without the blank ones.
  std::vector<std::string> OutLines() const;
};

class Workstation {
 public:
  // A copy of the example workstation (zdos create), with its program links;
  // or of another template directory (zdos create --template DIR).
  static Workstation FromTemplate(const std::string& templateDir = "");
  // An empty workstation whose drives are empty directories.
  static Workstation WithDrives(const std::vector<char>& drives = {'C'});

  Workstation(Workstation&& other) noexcept;
  Workstation& operator=(Workstation&&) = delete;
  Workstation(const Workstation&) = delete;
  ~Workstation();

  const std::string& Dir() const { return dir_; }
  // The host path behind a DOS path such as "C:\\DATA\\X.TXT" (components as
  // written; existing directories are matched ignoring case).
  std::string HostPath(const std::string& dosPath) const;
  void WriteFile(const std::string& dosPath, const std::string& bytes) const;
  std::optional<std::string> ReadFile(const std::string& dosPath) const;
  bool FileExists(const std::string& dosPath) const;
  void MakeDirectory(const std::string& dosPath) const;
  // A symlink at dosPath to build/tools/<program> for a probe or demo, else to
  // build/bin/<program>.
  void LinkProgram(const std::string& dosPath, const std::string& program) const;
  // Sets a key of workstation.ini (added to the section, created at the end if missing).
  void SetIni(const std::string& section, const std::string& key, const std::string& value) const;
  // Makes the workstation the station `station` of the network in `directory`
  // (its [network] section; a relative directory is below the workstation's).
  void JoinNetwork(const std::string& directory, const std::string& station) const;

  // zdos run: one DOS program (a DOS path or a name found along PATH) in a fresh session.
  RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {}) const;
  // zcmd /C line in a fresh session.
  RunResult Command(const std::string& line, const RunOptions& options = {}) const;
  // zdos boot: AUTOEXEC.BAT, then the prompt fed by the key script (or stdinText).
  RunResult Boot(const RunOptions& options = {}) const;
  // Any zdos subcommand: zdos ARGS..., with this workstation named where needed by the caller.
  RunResult Zdos(const std::vector<std::string>& args, const RunOptions& options = {}) const;

  // The build's bin directory (the suite's programs), its tools directory (the
  // probes and demos that only tests run) and the source directory.
  static std::string BinDir();
  static std::string ToolsDir();
  static std::string SourceDir();

 private:
  explicit Workstation(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_;
};

// The host path of one of the suite's programs in the build's bin directory.
std::string BinPath(const std::string& program);

// Runs a host program with arguments and extra environment, capturing its
// output; the workhorse under Workstation::Run (also usable on its own).
RunResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& stdinText, int timeoutSeconds);

}  // namespace zdos_test
