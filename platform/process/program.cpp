// Program start-up: attach the session, take the PSP that exec made for this
// process (or make one), rebuild argv from the command tail, and do the exit
// work once, whichever way the program ends.
#include "platform/program.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/process_state.h"
#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/platform_init.h"
#include "platform/core/session_hooks.h"
#include "platform/core/ascii_text.h"

namespace zdos {

namespace {

// The DOS path of a program started from the host rather than by exec.
std::string DosPathOfHostProgram(const char* argv0) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string host = n > 0 ? std::string(buffer, size_t(n)) : std::string(argv0 ? argv0 : "PROGRAM");
  bool hostDrives = std::getenv("ZDOS_WORKSTATION") == nullptr && std::getenv("ZDOS_DRIVES") == nullptr;
  if (hostDrives && !host.empty() && host[0] == '/') {
    std::string dos = "C:" + host;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return zdos::AsciiUpper(dos);
  }
  size_t slash = host.rfind('/');
  return "C:\\" + zdos::AsciiUpper(slash == std::string::npos ? host : host.substr(slash + 1));
}

// "F:\PUBLIC\ZAVEL_P.EXE" -> "ZAVEL_P", the owner name in the MCBs.
std::string OwnerNameOf(const std::string& dosPath) {
  size_t b = dosPath.find_last_of("\\:/");
  std::string base = b == std::string::npos ? dosPath : dosPath.substr(b + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  return zdos::AsciiUpper(base.substr(0, 8));
}

std::string TailFromHostArgs(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    tail += ' ';
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) {
      tail += '"' + arg + '"';
    } else {
      tail += arg;
    }
  }
  return tail;
}

[[noreturn]] void NoMemory() {
  dos::WriteError("Not enough memory to start the program\r\n");
  std::_Exit(kExitCrashed);
}

}  // namespace

uint16_t MakeProgramBlocks(uint16_t parentPsp, const std::vector<std::string>& environment, const std::string& dosPath,
                           uint16_t envBytes, bool withPath) {
  size_t needed = 2 + (withPath ? dosPath.size() + 3 : 0);
  for (const std::string& e : environment) needed += e.size() + 1;
  size_t bytes = std::clamp<size_t>(std::max<size_t>(envBytes, needed), kMinEnvironmentBytes, kMaxEnvironmentBytes);
  uint16_t envParagraphs = uint16_t((bytes + 15) / 16);
  uint16_t env = arena::Allocate(envParagraphs, 8);
  if (env == 0) return 0;
  uint16_t psp = arena::Allocate(PspView::kParagraphs, 8);
  if (psp == 0) {
    arena::Free(env);
    return 0;
  }
  std::string owner = OwnerNameOf(dosPath);
  McbView(uint16_t(env - 1)).SetOwner(psp);
  McbView(uint16_t(env - 1)).SetOwnerName(owner);
  McbView(uint16_t(psp - 1)).SetOwner(psp);
  McbView(uint16_t(psp - 1)).SetOwnerName(owner);
  std::vector<std::string> entries = environment;
  EnvironmentView view(env, uint16_t(envParagraphs * 16));
  while (!view.Write(entries, withPath ? dosPath : "") && !entries.empty()) entries.pop_back();
  PspView(psp).Initialise(parentPsp == 0 ? psp : parentPsp, env, kTopOfConventional);
  return psp;
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    if (i >= tail.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < tail.size() && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
      if (tail[i] == '"') {
        quoted = !quoted;
      } else {
        arg += tail[i];
      }
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

DosProgram::DosProgram(int argc, char** argv) : DosProgram(argc, argv, ProgramOptions{}) {}

DosProgram::DosProgram(int argc, char** argv, const ProgramOptions& options) {
  if (options.commandInterpreter && std::getenv("ZDOS_IMAGE") == nullptr) {
    // An interpreter started from the host becomes the primary of a new session.
    std::string error;
    if (!CreateSessionImage("", error)) {
      dos::WriteError("zcmd: " + error + "\r\n");
      std::_Exit(kExitNoImage);
    }
  }
  MachineImage::Current();
  DosState& state = Dos();
  ++state.programsStarted;

  if (state.launchPid == getpid() && state.launchPsp != 0) {
    // Started by exec in the parent: the PSP and environment wait for us.
    psp_ = state.launchPsp;
    state.launchPid = 0;
    state.launchPsp = 0;
    Process().parentPsp = PspView(psp_).ParentPsp();
    tail_ = PspView(psp_).CommandTail();
    Process().programPath = EnvironmentView::OfBlock(PspView(psp_).EnvironmentSegment()).ProgramPath();
    args_.push_back(Process().programPath);
    for (std::string& a : SplitCommandTail(tail_)) args_.push_back(std::move(a));
  } else {
    fromHost_ = true;
    std::string dosPath = DosPathOfHostProgram(argc > 0 ? argv[0] : nullptr);
    if (options.commandInterpreter && state.interpreterPsp == 0) {
      // The primary interpreter: its own parent, owner of the root environment.
      primary_ = true;
      dosPath = "C:\\COMMAND.COM";
      std::vector<std::string> root = InitialRootEnvironment();
      for (const std::string& e : root)
        if (e.rfind("COMSPEC=", 0) == 0) dosPath = e.substr(8);
      psp_ = MakeProgramBlocks(0, root, dosPath, RootEnvironmentBytes(root, options.rootEnvironmentBytes), false);
      if (psp_ == 0) NoMemory();
      state.interpreterPsp = psp_;
      Process().parentPsp = psp_;
    } else {
      // Started from the host into a session (or a private image): a child of
      // the current program, with a copy of its environment.
      uint16_t parent = state.currentPsp != 0 ? state.currentPsp : EnsureCommandInterpreter();
      if (parent == 0) NoMemory();
      auto env = EnvironmentView::OfBlock(PspView(parent).EnvironmentSegment()).Entries();
      psp_ = MakeProgramBlocks(parent, env, dosPath, 0, true);
      if (psp_ == 0) NoMemory();
      Process().parentPsp = parent;
    }
    Process().programPath = dosPath;
    tail_ = TailFromHostArgs(argc, argv);
    PspView(psp_).SetCommandTail(tail_);
    // From the host, argv arrives already split and is not cut at 126 characters.
    args_.push_back(dosPath);
    for (int i = 1; i < argc; ++i) args_.push_back(argv[i]);
  }
  state.currentPsp = psp_;
  Process().ownPsp = psp_;
  Process().primary = primary_;

  StartFileServices();
  StartBiosServices();
  StartNetworkServices();
  // Registered after the services started, so that it runs before their
  // start-up objects are destroyed (dos::Exit and the destructor run it earlier still).
  std::atexit(RunExitWork);
  RaiseSessionEvent(SessionEvent::kProgramStart);
}

DosProgram::~DosProgram() { RunExitWork(); }

}  // namespace zdos
