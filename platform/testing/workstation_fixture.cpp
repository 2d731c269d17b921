/*
 * Builds throwaway workstations in temporary directories and runs the zdos program on them as
 * child processes. Run, Command and Boot end in Zdos, which sets up the environment, the key
 * script and the screen file, calls RunProcess and parses the screen the session left. The file
 * methods turn a DOS path into a host path through the [drives] section of workstation.ini, read
 * afresh on each call, so an edit by SetIni counts at once. A workstation's directory is ROOT/ws:
 * key and screen files lie beside it in ROOT, and the destructor removes ROOT as a whole.
 */
#include "platform/testing/workstation_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include "platform/core/ascii_text.h"
#include "platform/testing/host_files.h"

extern char** environ;

namespace zdos_test {

namespace {

std::string MakeTempDir() {
  std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = base + "/zdos-test-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer ending in
  // a zero byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return buffer.data();
}

void RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat does not follow links: a linked program or directory loses only its link, and the target
  // stays.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        RemoveTree(path + "/" + name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// Takes an absolute path and makes each level in turn: "/tmp/a/b" tries /tmp, /tmp/a and /tmp/a/b.
// Results of mkdir are ignored, so levels that exist already do no harm, and a real failure shows
// only when the directory is used.
void MakeDirs(const std::string& path) {
  std::string partial;
  std::stringstream parts(path);
  std::string part;
  if (!path.empty() && path[0] == '/') partial = "";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += "/" + part;
    mkdir(partial.c_str(), 0755);
  }
}

// The [drives] section of a workstation.ini: letter -> host directory.
std::map<char, std::string> DrivesOf(const std::string& dir) {
  std::map<char, std::string> drives;
  std::ifstream in(dir + "/workstation.ini");
  std::string line, section;
  while (std::getline(in, line)) {
    std::string t = zdos::TrimSpace(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      // For "[drives]" the bracket is at 7, so six characters from position 1 are taken, giving
      // DRIVES.
      section = zdos::AsciiUpper(zdos::TrimSpace(t.substr(1, t.find(']') - 1)));
      continue;
    }
    size_t eq = t.find('=');
    if (section != "DRIVES" || eq == std::string::npos) continue;
    std::string key = zdos::AsciiUpper(zdos::TrimSpace(t.substr(0, eq)));
    std::string value = zdos::TrimSpace(t.substr(eq + 1));
    if (key.size() < 1) continue;
    // Only the first letter of the key counts, so "C" and "C:" name the same drive, and a later
    // line for a letter replaces an earlier one. A value starting with a slash is a host path; any
    // other is below the workstation, so F=F means DIR/F.
    drives[key[0]] = !value.empty() && value[0] == '/' ? value : dir + "/" + value;
  }
  return drives;
}

}  // namespace

std::vector<std::string> RunResult::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // The CR goes before the test for blank lines, so a line holding only CR LF is dropped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// ---- Screen ---------------------------------------------------------------

Screen Screen::Parse(const std::string& dump) {
  Screen s;
  std::vector<std::string> lines;
  std::stringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // A dump is 25 text rows, the line "#attr" at index 25 and 25 rows of hex at indexes 26 to 50,
  // hence at least 51 lines. Anything else returns a screen with no rows and valid false.
  if (lines.size() < 51 || lines[25] != "#attr") return s;
  for (int r = 0; r < 25; ++r) s.text.push_back(lines[size_t(r)]);
  for (int r = 0; r < 25; ++r) {
    std::vector<uint8_t> row;
    const std::string& hex = lines[size_t(26 + r)];
    for (size_t i = 0; i < hex.size();) {
      // Separators between the byte pairs are optional: "07 1F" and "071F" both give 7 and 31. A
      // single digit left at the end of the row is ignored.
      if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) {
        ++i;
        continue;
      }
      if (i + 1 >= hex.size()) break;
      row.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
      i += 2;
    }
    s.attributes.push_back(std::move(row));
  }
  s.valid = true;
  return s;
}

std::string Screen::Row(int row) const {
  // A screen that did not parse has no rows, so it answers with an empty string here rather than
  // reading out of range.
  if (row < 1 || row > int(text.size())) return "";
  std::string r = text[size_t(row - 1)];
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

uint8_t Screen::Attribute(int row, int column) const {
  if (row < 1 || row > int(attributes.size())) return 0;
  const auto& r = attributes[size_t(row - 1)];
  if (column < 1 || column > int(r.size())) return 0;
  return r[size_t(column - 1)];
}

// Rows are searched one at a time, so text that wraps from one row to the next is not found.
bool Screen::Contains(const std::string& needle) const {
  for (const std::string& row : text)
    if (row.find(needle) != std::string::npos) return true;
  return false;
}

std::string Screen::Text() const {
  std::string all;
  for (int r = 1; r <= int(text.size()); ++r) all += Row(r) + "\n";
  return all;
}

// ---- Running processes --------------------------------------------------------

RunResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& stdinText, int timeoutSeconds) {
  RunResult result;
  std::vector<std::string> envStrings;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // Names given in env are skipped here because they are added below; otherwise the child would
    // get two entries for one name.
    if (name.rfind("ZDOS_", 0) == 0 || env.count(name)) continue;  // a test's session starts clean
    envStrings.push_back(entry);
  }
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  // These arrays point into the strings of envStrings and argCopy, so neither vector may change
  // from here until the child has started.
  std::vector<char*> envp, args;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  int in[2], out[2], err[2];
  // With close-on-exec the child program keeps only the copies made by dup2. If it inherited the
  // write end of its own input, it would never see that input end.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    // The child leads a process group of its own, so kill(-pid) also reaches the processes it
    // starts, without touching the test itself.
    setpgid(0, 0);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // execve does not search PATH, so argv[0] has to be the path of the program.
    execve(args[0], args.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
    // from the test process; the caller sees exit code 127.
    _exit(127);
  }
  // The parent must drop its copies of the child's ends, or reading the output would never reach
  // end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A child may exit without reading its input. The write then fails with an error instead of
  // ending the test process; the setting stays in force for the whole process afterwards.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  // With no text to send, closing the pipe at once gives the child end of file on its first read.
  if (stdinText.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  // The loop ends when both outputs are closed, not when the child exits: a background process
  // that still holds one of them keeps it going until the deadline.
  while (outOpen || errOpen) {
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out[0], POLLIN, 0});
    if (errOpen) fds.push_back({err[0], POLLIN, 0});
    if (in[1] >= 0) fds.push_back({in[1], POLLOUT, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    int n = poll(fds.data(), fds.size(), int(std::min<long>(left.count(), 1000)));
    // After an interrupted poll every revents is still 0, so the loop below does nothing and the
    // next round polls again.
    if (n < 0 && errno != EINTR) break;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in[1]) {
        ssize_t w = write(in[1], stdinText.data() + written, stdinText.size() - written);
        if (w > 0) written += size_t(w);
        // Once all text is sent, or the child has stopped reading, closing the pipe marks the end
        // of input; -1 keeps it out of later polls.
        if (w < 0 || written >= stdinText.size()) {
          close(in[1]);
          in[1] = -1;
        }
        continue;
      }
      char buffer[8192];
      ssize_t r = read(p.fd, buffer, sizeof(buffer));
      if (r <= 0) {
        if (p.fd == out[0]) outOpen = false;
        if (p.fd == err[0]) errOpen = false;
        continue;
      }
      (p.fd == out[0] ? result.out : result.err).append(buffer, size_t(r));
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);  // anything the session left running
  // Death by a signal is reported as a shell does, 128 plus its number: a child killed by SIGKILL,
  // number 9, gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return result;
}

// ---- Workstation --------------------------------------------------------------

std::string Workstation::BinDir() {
  // ZDOS_TEST_BIN replaces the directory compiled into the tests.
  if (const char* bin = std::getenv("ZDOS_TEST_BIN")) return bin;
  return ZDOS_TESTING_BIN_DIR;
}

std::string BinPath(const std::string& program) { return Workstation::BinDir() + "/" + program; }

std::string Workstation::ToolsDir() {
  // The tools directory is taken to be a sibling of the bin directory named by the variable.
  if (const char* bin = std::getenv("ZDOS_TEST_BIN")) return std::string(bin) + "/../tools";
  return ZDOS_TESTING_TOOLS_DIR;
}

std::string Workstation::SourceDir() { return ZDOS_TESTING_SOURCE_DIR; }

Workstation Workstation::FromTemplate(const std::string& templateDir) {
  std::string root = MakeTempDir();
  // The ws directory is not made here; zdos create gets its path as the last argument.
  std::string dir = root + "/ws";
  std::vector<std::string> argv = {BinDir() + "/zdos", "create"};
  if (!templateDir.empty()) argv.insert(argv.end(), {"--template", templateDir});
  argv.push_back(dir);
  RunResult r = RunProcess(argv, {{"ZDOS_BIN", BinDir()}}, "", 30);
  if (r.exitCode != 0) throw std::runtime_error("zdos create failed: " + r.err);
  return Workstation(dir);
}

Workstation Workstation::WithDrives(const std::vector<char>& drives) {
  std::string root = MakeTempDir();
  std::string dir = root + "/ws";
  MakeDirs(dir);
  std::string ini = "[drives]\n";
  for (char d : drives) {
    // Letters are raised to upper case for both the entry and the directory: 'c' writes C=C and
    // makes ws/C.
    char letter = char(std::toupper(static_cast<unsigned char>(d)));
    ini += std::string(1, letter) + "=" + std::string(1, letter) + "\n";
    MakeDirs(dir + "/" + std::string(1, letter));
  }
  ini += "\n[session]\nPath=C:\\\n";
  WriteHostFile(dir + "/workstation.ini", ini);
  return Workstation(dir);
}

// A moved string need not be empty, so it is cleared by hand: the destructor of the old object
// would otherwise delete the directory the new one now owns.
Workstation::Workstation(Workstation&& other) noexcept : dir_(std::move(other.dir_)) { other.dir_.clear(); }

Workstation::~Workstation() {
  // The variable only has to exist: any value, even 0, keeps the directory.
  if (dir_.empty() || std::getenv("ZDOS_TEST_KEEP")) return;
  RemoveTree(dir_.substr(0, dir_.rfind('/')));
}

std::string Workstation::HostPath(const std::string& dosPath) const {
  if (dosPath.size() < 2 || dosPath[1] != ':') throw std::runtime_error("not a DOS path: " + dosPath);
  auto drives = DrivesOf(dir_);
  char letter = char(std::toupper(static_cast<unsigned char>(dosPath[0])));
  if (!drives.count(letter)) throw std::runtime_error("no drive " + std::string(1, letter) + ": in the workstation");
  std::string host = drives[letter];
  std::stringstream parts(dosPath.substr(2));
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (part.empty() || part == ".") continue;
    std::string chosen = part;
    // Each part takes the spelling found on the host, so with a directory DATA, "C:\data\x.txt"
    // gives DATA/x.txt. A part without a match stays as written, which lets callers name files
    // still to be created.
    if (DIR* d = opendir(host.c_str())) {
      while (dirent* e = readdir(d))
        if (zdos::AsciiUpper(e->d_name) == zdos::AsciiUpper(part)) chosen = e->d_name;
      closedir(d);
    }
    host += "/" + chosen;
  }
  return host;
}

void Workstation::WriteFile(const std::string& dosPath, const std::string& bytes) const {
  WriteHostFile(HostPath(dosPath), bytes);
}

std::optional<std::string> Workstation::ReadFile(const std::string& dosPath) const {
  std::string content;
  if (!ReadHostFile(HostPath(dosPath), content)) return std::nullopt;
  return content;
}

bool Workstation::FileExists(const std::string& dosPath) const {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as missing; a directory counts as
  // existing.
  return stat(HostPath(dosPath).c_str(), &st) == 0;
}

void Workstation::MakeDirectory(const std::string& dosPath) const { MakeDirs(HostPath(dosPath)); }

void Workstation::LinkProgram(const std::string& dosPath, const std::string& program) const {
  std::string host = HostPath(dosPath);
  MakeDirs(host.substr(0, host.rfind('/')));
  // symlink fails on a name that exists, so an earlier file or link is removed first.
  unlink(host.c_str());
  // A probe or demo first: an older build may have left a copy in bin.
  std::string target = ToolsDir() + "/" + program;
  if (access(target.c_str(), F_OK) != 0) target = BinDir() + "/" + program;
  if (symlink(target.c_str(), host.c_str()) != 0)
    throw std::runtime_error("cannot link " + host + ": " + std::strerror(errno));
}

void Workstation::JoinNetwork(const std::string& directory, const std::string& station) const {
  // If the section is new, the first call creates it and this one inserts just below its header,
  // leaving station above directory.
  SetIni("network", "directory", directory);
  SetIni("network", "station", station);
}

void Workstation::SetIni(const std::string& section, const std::string& key, const std::string& value) const {
  std::string path = dir_ + "/workstation.ini";
  std::vector<std::string> lines;
  {
    std::stringstream in(ReadHostFile(path));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
  }
  std::string current;
  // Three cases: -1 while the section has not been seen, 0 or more for the line of its header, and
  // -2 once the key has been replaced, so that nothing is added below.
  long sectionLine = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = zdos::TrimSpace(lines[i]);
    if (!t.empty() && t[0] == '[') {
      current = zdos::AsciiUpper(zdos::TrimSpace(t.substr(1, t.find(']') - 1)));
      if (current == zdos::AsciiUpper(section)) sectionLine = long(i);
      continue;
    }
    size_t eq = t.find('=');
    if (current == zdos::AsciiUpper(section) && eq != std::string::npos &&
        zdos::AsciiUpper(zdos::TrimSpace(t.substr(0, eq))) == zdos::AsciiUpper(key)) {
      // The whole line is replaced, with the key spelled as the caller gave it.
      lines[i] = key + "=" + value;
      sectionLine = -2;
      break;
    }
  }
  if (sectionLine >= 0) {
    lines.insert(lines.begin() + sectionLine + 1, key + "=" + value);
  } else if (sectionLine == -1) {
    lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  WriteHostFile(path, text);
}

RunResult Workstation::Zdos(const std::vector<std::string>& args, const RunOptions& options) const {
  std::string root = dir_.substr(0, dir_.rfind('/'));
  static int counter = 0;
  // The process id and a count shared by all workstations give each run its own file names, so a
  // dump from one run is never taken for another's.
  std::string tag = std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::map<std::string, std::string> env = {{"ZDOS_BIN", BinDir()}};
  std::string screenFile = root + "/screen-" + tag + ".scr";
  env["ZDOS_SCREEN"] = screenFile;
  if (!options.keys.empty()) {
    std::string keysFile = root + "/keys-" + tag + ".txt";
    WriteHostFile(keysFile, options.keys);
    env["ZDOS_KEYS"] = keysFile;
  }
  if (!options.clock.empty()) env["ZDOS_CLOCK"] = options.clock;
  // Applied last, so a test can override any value set above.
  for (const auto& [k, v] : options.env) env[k] = v;
  std::vector<std::string> argv{BinDir() + "/zdos"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = RunProcess(argv, env, options.stdinText, options.timeoutSeconds);
  std::string dump;
  // A session that ended without writing its dump leaves r.screen with valid false.
  if (ReadHostFile(screenFile, dump)) r.screen = Screen::Parse(dump);
  unlink(screenFile.c_str());
  return r;
}

RunResult Workstation::Run(const std::string& program, const std::vector<std::string>& args,
                           const RunOptions& options) const {
  std::vector<std::string> argv{"run"};
  if (!options.imageFile.empty()) {
    argv.push_back("--image");
    argv.push_back(options.imageFile);
  }
  // The workstation directory comes after the options and before the program, whose own arguments
  // follow it.
  argv.push_back(dir_);
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return Zdos(argv, options);
}

RunResult Workstation::Command(const std::string& line, const RunOptions& options) const {
  // The line travels as one argument, spaces included, and is not split here.
  return Run(line, {}, options);
}

RunResult Workstation::Boot(const RunOptions& options) const {
  std::vector<std::string> argv{"boot"};
  if (!options.imageFile.empty()) {
    argv.push_back("--image");
    argv.push_back(options.imageFile);
  }
  argv.push_back(dir_);
  return Zdos(argv, options);
}

}  // namespace zdos_test
