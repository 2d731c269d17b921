// Program execution: a DOS program name resolved on the session's drives,
// started as a host process (fork and execve, never a shell) that attaches the
// same image and takes the PSP made for it here; the parent waits, then frees
// whatever the child left behind, also after a crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/process_state.h"
#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/program.h"
#include "platform/core/session_hooks.h"
#include "platform/core/ascii_text.h"

extern char** environ;

namespace dos {

namespace {

std::string BaseName(const std::string& path) {
  size_t b = path.find_last_of("\\/:");
  return b == std::string::npos ? path : path.substr(b + 1);
}

std::string WithoutExtension(std::string name) {
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// ZDOS_EXEC_FAIL=NAME:ERR[,NAME:ERR]: exec of NAME fails with DOS error ERR.
int InjectedFailure(const std::string& program) {
  // Case, directory and extension do not count in the match: with FOO.EXE:8, exec of
  // C:\BIN\foo.com returns 8. An item without a colon or with a code of 0 or less is passed over.
  const char* setting = std::getenv("ZDOS_EXEC_FAIL");
  if (setting == nullptr) return 0;
  std::string wanted = WithoutExtension(zdos::AsciiUpper(BaseName(program)));
  std::string list = setting;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t colon = item.rfind(':');
    if (colon != std::string::npos && WithoutExtension(zdos::AsciiUpper(item.substr(0, colon))) == wanted) {
      int code = std::atoi(item.c_str() + colon + 1);
      if (code > 0) return code;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 0;
}

// kOk when `dosPath` names a file (`full` gets its full form); kFileNotFound
// when it names nothing, a directory or a volume label, or is no valid path;
// else the error of a lookup that failed, since the file may well be there.
int FindFile(const std::string& dosPath, std::string& full) {
  uint8_t attributes = 0;
  // A malformed path counts as not found, so FindProgram goes on to its next candidate.
  if (FullPath(dosPath, full) != kOk) return kFileNotFound;
  const int error = GetAttributes(full, attributes);
  if (error == kFileNotFound || error == kPathNotFound || error == kInvalidDrive) return kFileNotFound;
  if (error != kOk) return error;
  return (attributes & (kAttrDirectory | kAttrVolume)) ? kFileNotFound : kOk;
}

// Checks the host file behind a program: 0, or the DOS error exec reports.
int CheckExecutable(const std::string& host) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return kFileNotFound;
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  if ((st.st_mode & 0111) == 0) return kAccessDenied;
  // The first bytes must be readable, so a file with execute but no read permission is refused as
  // well.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kAccessDenied;
  char magic[4] = {};
  ssize_t n = read(fd, magic, sizeof(magic));
  close(fd);
  // The literal is split because a hex escape takes every hex digit after it: the E of ELF would
  // become part of \x7f.
  bool elf = n == 4 && std::memcmp(magic,
                                   "\x7f"
                                   "ELF",
                                   4) == 0;
  bool script = n >= 2 && magic[0] == '#' && magic[1] == '!';
  return elf || script ? 0 : kBadFormat;
}

int ErrorOfErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case ENOEXEC:
    case ELIBBAD: return kBadFormat;
    case ENOMEM:
    case E2BIG: return kNotEnoughMemory;
    default: return kAccessDenied;
  }
}

// Returns a DOS error when the program could not be started; `exitCode` is the program's own
// result and counts only with kOk. A null `environment` means a copy of the current one. Name and
// file are checked before memory is allocated, so those early returns have nothing to undo.
int Run(const std::string& program, const std::string& commandTail, const std::vector<std::string>* environment,
        int& exitCode) {
  exitCode = 0;
  if (int injected = InjectedFailure(program)) return injected;
  std::string dosPath;
  if (int e = FindProgram(program, dosPath)) return e;

  std::string tail = commandTail;
  std::string host;
  std::string envPath = dosPath;
  // The length test also keeps size() - 4 from going below zero.
  bool batch = zdos::AsciiUpper(dosPath).size() > 4 && zdos::AsciiUpper(dosPath).substr(dosPath.size() - 4) == ".BAT";
  if (batch) {
    host = zdos::CommandInterpreterExecutable();
    if (host.empty()) return kFileNotFound;
    // `commandTail` brings its own leading space: C:\A.BAT with tail " X" becomes " /C C:\A.BAT
    // X".
    tail = " /C " + dosPath + commandTail;
    // The interpreter is what really runs, so its path goes into the new environment block and
    // gives the blocks their owner name.
    envPath = GetEnv("COMSPEC").value_or("C:\\COMMAND.COM");
  } else {
    if (int e = HostPath(dosPath, host)) return e;
  }
  if (int e = CheckExecutable(host)) return e;

  zdos::DosState& state = zdos::Dos();
  uint16_t parent = zdos::OwnPsp() != 0 ? zdos::OwnPsp() : state.currentPsp;
  // From here on the new blocks belong to `psp`, and every way out must call FreeProcessTree.
  uint16_t psp = zdos::MakeProgramBlocks(parent, environment ? *environment : Environment(), envPath);
  if (psp == 0) return kNotEnoughMemory;
  zdos::PspView(psp).SetCommandTail(tail);

  // Everything the child needs is built before fork.
  std::vector<std::string> argStrings{host};
  // Split from the tail as the PSP holds it, so that argv agrees with what the child reads there.
  for (std::string& a : zdos::SplitCommandTail(zdos::PspView(psp).CommandTail())) argStrings.push_back(std::move(a));
  std::vector<char*> argv;
  // Pointers are taken only once argStrings is complete; a later push_back could move the strings
  // and leave them dangling. envp is built the same way.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  // An inherited ZDOS_IMAGE is dropped, so the child finds one entry, naming this image.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "ZDOS_IMAGE=", 11) != 0) envStrings.emplace_back(*e);
  envStrings.push_back("ZDOS_IMAGE=" + zdos::ImageReference());
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  int imageFd = zdos::ImageDescriptor();

  zdos::RaiseSessionEvent(zdos::SessionEvent::kBeforeChild);
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(stdout);
  std::fflush(stderr);
  int report[2];
  // Tells a failed execve from a program's exit. Success closes the child's write end with nothing
  // written, so the parent reads 0 bytes; failure sends errno.
  if (pipe2(report, O_CLOEXEC) != 0) {
    zdos::FreeProcessTree(psp);
    zdos::RaiseSessionEvent(zdos::SessionEvent::kAfterChild);
    return kNotEnoughMemory;
  }
  state.launchPsp = psp;
  state.currentPsp = psp;
  // The child stores its own pid before execve, so the value is there when DosProgram compares it
  // with getpid() to claim launchPsp. Volatile keeps the store from being dropped.
  volatile int32_t* launchPid = &state.launchPid;
  // While the child runs, a Ctrl+C or Ctrl+\ from the terminal is the child's
  // to handle; the waiting parent lets it pass, as DOS's parent never sees it.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid = fork();
  if (pid == 0) {
    // Ignored signals stay ignored across execve, so the child puts the old handling back first.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    *launchPid = int32_t(getpid());
    // Lets the image descriptor survive execve. Descriptor flags are per process, so the parent's
    // copy is unaffected.
    if (imageFd >= 0) fcntl(imageFd, F_SETFD, 0);
    execve(argv[0], argv.data(), envp.data());
    int e = errno;
    ssize_t ignored = write(report[1], &e, sizeof(e));
    (void)ignored;
    // Not exit(): the atexit work inherited from the parent must not run in this copy of it.
    _exit(127);
  }
  // While the parent holds a write end, the read below would never see end of file.
  close(report[1]);
  int result = kOk;
  if (pid < 0) {
    result = kNotEnoughMemory;
  } else {
    int childErrno = 0;
    ssize_t n;
    do {
      n = read(report[0], &childErrno, sizeof(childErrno));
    } while (n < 0 && errno == EINTR);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A complete errno means the program never ran, so status 127 is not taken for its exit code.
    if (n == sizeof(childErrno)) {
      result = ErrorOfErrno(childErrno);
    } else if (WIFEXITED(status)) {
      exitCode = WEXITSTATUS(status);
    } else {
      exitCode = zdos::kExitCrashed;
      std::fprintf(stderr, "zdos: %s ended by signal %d\n", dosPath.c_str(),
                   WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
  }
  close(report[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  // Only after waitpid, when the child can no longer be using these blocks.
  zdos::FreeProcessTree(psp);
  // Still set if the child never claimed them, as after a failed execve.
  state.launchPid = 0;
  state.launchPsp = 0;
  state.currentPsp = parent;
  // A failed start leaves the previous program's code for AH=4Dh.
  if (result == kOk) state.lastExitCode = uint16_t(exitCode & 0xFF);
  zdos::RaiseSessionEvent(zdos::SessionEvent::kAfterChild);
  return result;
}

}  // namespace

int FindProgram(const std::string& name, std::string& dosPath) {
  dosPath.clear();
  std::string given = zdos::TrimSpace(name);
  if (given.empty()) return kFileNotFound;
  std::vector<std::string> candidates;
  // A name with a dot is tried only as given. Otherwise .COM, .EXE and .BAT are tried in that
  // order within one directory before the next is searched.
  if (BaseName(given).find('.') != std::string::npos) {
    candidates.push_back(given);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) candidates.push_back(given + ext);
  }
  std::string full;
  for (const std::string& c : candidates) {
    const int error = FindFile(c, full);
    if (error == kOk) dosPath = full;
    // Leaves on success and also when a lookup failed for another reason; searching on could start
    // a different program of the same name.
    if (error != kFileNotFound) return error;
  }
  // Only a bare name is searched along PATH.
  if (given.find_first_of("\\/:") != std::string::npos) return kFileNotFound;
  std::string path = GetEnv("PATH").value_or("");
  size_t start = 0;
  while (start < path.size()) {
    size_t semi = path.find(';', start);
    std::string dir = path.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    // Advanced before the `continue` below, so an empty entry, as in C:\A;;C:\B, cannot stall the
    // loop.
    start = semi == std::string::npos ? path.size() : semi + 1;
    while (!dir.empty() && std::isspace(static_cast<unsigned char>(dir.back()))) dir.pop_back();
    if (dir.empty()) continue;
    // An entry such as C: gets no backslash and gives C:NAME.EXE, a name relative to that drive's
    // current directory.
    if (dir.back() != '\\' && dir.back() != ':' && dir.back() != '/') dir += '\\';
    for (const std::string& c : candidates) {
      const int error = FindFile(dir + c, full);
      if (error == kOk) dosPath = full;
      if (error != kFileNotFound) return error;
    }
  }
  return kFileNotFound;
}

int Exec(const std::string& program, const std::string& commandTail, int& exitCode) {
  return Run(program, commandTail, nullptr, exitCode);
}

int ExecWithEnvironment(const std::string& program, const std::string& commandTail,
                        const std::vector<std::string>& environment, int& exitCode) {
  return Run(program, commandTail, &environment, exitCode);
}

}  // namespace dos
