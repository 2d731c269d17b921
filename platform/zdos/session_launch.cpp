// zdos boot and zdos run: a new session image, then the command interpreter.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"
#include "platform/core/workstation.h"
#include "platform/zdos/launcher.h"

namespace zdos_launcher {

namespace {

// A path that already starts with '/' is returned unchanged; any other is joined to the current
// directory, so "keys.txt" in /home/w gives /home/w/keys.txt. If getcwd fails, the path comes back
// still relative.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  return getcwd(cwd, sizeof(cwd)) ? std::string(cwd) + "/" + path : path;
}

// Validates the workstation and names it for this process and its children.
bool Prepare(const std::string& dir, const Options& options, std::optional<zdos::Workstation>& ws) {
  std::string error;
  ws = zdos::Workstation::Load(dir, error);
  if (!ws) {
    std::fprintf(stderr, "zdos: workstation %s: %s\n", dir.c_str(), error.c_str());
    return false;
  }
  // Set before the fork in RunInterpreter, so the interpreter inherits it; the 1 replaces a value
  // already in the environment.
  setenv("ZDOS_WORKSTATION", ws->Directory().c_str(), 1);
  if (!options.keysFile.empty()) {
    if (access(options.keysFile.c_str(), R_OK) != 0) {
      std::fprintf(stderr, "zdos: key script %s: %s\n", options.keysFile.c_str(), std::strerror(errno));
      return false;
    }
    // Stored in absolute form, so the name still leads to the same script for a process with
    // another current directory.
    setenv("ZDOS_KEYS", Absolute(options.keysFile).c_str(), 1);
  }
  if (!options.imageFile.empty()) {
    std::string parent = Absolute(options.imageFile);
    // The directory is tested rather than the image, which need not exist yet. "/tmp/a.img" gives
    // "/tmp"; "/a.img" gives an empty parent, which is tested as "/".
    parent = parent.substr(0, parent.rfind('/'));
    if (access(parent.empty() ? "/" : parent.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "zdos: image file %s: %s\n", options.imageFile.c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

// The interpreter's /E: switch from [session] EnvironmentSize; false, with a
// message, when the size is not a number, rather than boot with another size.
bool EnvironmentSwitch(const zdos::Workstation& ws, std::string& envSwitch) {
  // One to five decimal digits are accepted, so a sign, a blank or a unit letter is refused. With
  // no setting the default gives "/E:1024".
  std::string size = ws.Get("session", "EnvironmentSize", "1024");
  if (size.empty() || size.size() > 5 || size.find_first_not_of("0123456789") != std::string::npos) {
    std::fprintf(stderr, "zdos: [session] EnvironmentSize=%s is not a size in bytes\n", size.c_str());
    return false;
  }
  envSwitch = "/E:" + size;
  return true;
}

// Runs the interpreter with `args` on the new image; returns its exit code.
int RunInterpreter(const std::vector<std::string>& args, bool quietStdout) {
  std::string zcmd = zdos::CommandInterpreterExecutable();
  if (zcmd.empty()) {
    std::fprintf(stderr, "zdos: the command interpreter zcmd was not found (beside zdos or in ZDOS_BIN)\n");
    return 2;
  }
  // The executable is its own argv[0], followed by `args`. The pointers in argv point into these
  // strings, so argStrings must not change or go out of scope before execv; the closing null is
  // the end mark execv needs.
  std::vector<std::string> argStrings{zcmd};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  int imageFd = zdos::ImageDescriptor();
  // Text already printed must leave the buffers before the interpreter writes to the same
  // descriptors, or the output would appear out of order.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // Clearing the descriptor flags removes close-on-exec, so the image stays open in the
    // interpreter across execv. This is done in the child alone; the parent's descriptor keeps its
    // flags.
    if (imageFd >= 0) fcntl(imageFd, F_SETFD, 0);
    if (quietStdout) {
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 1);
    }
    // execv returns only when it fails. The child then leaves by _exit, which skips the exit
    // handlers and stdio buffers it copied from the parent; 2 is also the code for a failed start
    // in the parent.
    execv(argv[0], argv.data());
    std::fprintf(stderr, "zdos: cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(2);
  }
  if (pid < 0) {
    std::fprintf(stderr, "zdos: cannot start the session: %s\n", std::strerror(errno));
    return 2;
  }
  int status = 0;
  // A signal handled by this process can interrupt the wait, so EINTR means wait again rather than
  // leave the child unreaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(stderr, "zdos: the session ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return zdos::kExitCrashed;
}

// Both callers run this after their other checks and before RunInterpreter, which fetches the
// image descriptor to hand on. A failed check therefore leaves no new image behind.
bool MakeImage(const Options& options) {
  std::string error;
  if (!zdos::CreateSessionImage(options.imageFile, error)) {
    std::fprintf(stderr, "zdos: cannot make the session image: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Boot returns 2 when a preparation step fails, otherwise the code from RunInterpreter. When
// stdout is not a terminal, the interpreter's own output is dropped and the screen file is printed
// after it ends.
int Boot(const std::string& dir, const Options& options) {
  std::optional<zdos::Workstation> ws;
  if (!Prepare(dir, options, ws)) return 2;
  // Without a terminal the final screen is the result: it goes to stdout.
  bool terminal = isatty(1);
  std::string screenFile;
  bool ownScreenFile = false;
  if (!terminal) {
    // A non-empty ZDOS_SCREEN set by the user is kept, and so is its file. Otherwise a name with
    // the process number is used, such as /tmp/zdos-screen-4321.scr, which keeps launches running
    // side by side apart. ownScreenFile records that this file must be deleted here.
    const char* screen = std::getenv("ZDOS_SCREEN");
    if (screen && *screen) {
      screenFile = screen;
    } else {
      const char* tmp = std::getenv("TMPDIR");
      screenFile = std::string(tmp ? tmp : "/tmp") + "/zdos-screen-" + std::to_string(getpid()) + ".scr";
      setenv("ZDOS_SCREEN", screenFile.c_str(), 1);
      ownScreenFile = true;
    }
  }
  std::string envSwitch;
  // The order matters: a bad EnvironmentSize stops the boot before an image is made.
  if (!EnvironmentSwitch(*ws, envSwitch) || !MakeImage(options)) return 2;
  std::vector<std::string> args{envSwitch};
  if (dos::Exists("C:\\AUTOEXEC.BAT")) {
    args.push_back("/K");
    args.push_back("C:\\AUTOEXEC.BAT");
  }
  int code = RunInterpreter(args, !terminal);
  if (!terminal) {
    // Read only after RunInterpreter has waited for the child, so the dump is the last one
    // written. A file that cannot be opened prints nothing, and the exit code is unaffected.
    std::ifstream in(screenFile, std::ios::binary);
    std::stringstream dump;
    dump << in.rdbuf();
    std::fputs(dump.str().c_str(), stdout);
    if (ownScreenFile) unlink(screenFile.c_str());
  }
  return code;
}

// Takes the same preparation steps as Boot but leaves stdout to the interpreter, so the program's
// output reaches the caller directly and no screen file is needed.
int Run(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
        const Options& options) {
  std::optional<zdos::Workstation> ws;
  std::string envSwitch;
  if (!Prepare(dir, options, ws) || !EnvironmentSwitch(*ws, envSwitch) || !MakeImage(options)) return 2;
  // PROGRAM may be a whole command line; the arguments after it keep their grouping.
  std::string line = program;
  // Only an argument holding a blank or tab is put in quotes: COPY with the arguments "A B" and C
  // becomes COPY "A B" C.
  for (const std::string& a : args) line += " " + (a.find_first_of(" \t") != std::string::npos ? "\"" + a + "\"" : a);
  return RunInterpreter({envSwitch, "/C", line}, false);
}

}  // namespace zdos_launcher
