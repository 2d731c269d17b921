// A new session's image: vectors, list of lists, the arena, the DOS state, and
// the notional command interpreter of a session started without one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/process/session.h"
#include "platform/core/process_state.h"
#include "platform/core/session.h"
#include "platform/core/dos_memory.h"
#include "platform/interrupts.h"
#include "platform/platform_init.h"
#include "platform/core/workstation.h"

extern char** environ;

namespace zdos {

void LayOutNewImage(MachineImage& image) {
  // A new image is a freshly sized memory file or a truncated file, so every
  // byte already reads zero. Only the records below are written: clearing the
  // whole megabyte would make the kernel allocate every page of the image,
  // which was most of a program's start-up time.
  // Every vector starts at the platform's own entry, an IRET in the BIOS segment.
  for (int n = 0; n < 256; ++n) {
    FarPtr entry = PlatformVector(uint8_t(n));
    image.WriteFarPtr(0, uint16_t(n * 4), entry);
    image.WriteByte(entry.segment, entry.offset, 0xCF);
  }
  // The list of lists, with the first MCB in the word before it; one free block
  // reaching up to the top of conventional memory.
  image.WriteWord(kDosDataSegment, uint16_t(kListOfListsOffset - 2), kFirstMcbSegment);
  McbView first(kFirstMcbSegment);
  first.SetType('Z');
  first.SetOwner(0);
  first.SetParagraphs(uint16_t(kTopOfConventional - kFirstMcbSegment - 1));

  DosState& state = HostPage::As<DosState>(image.Host().DosArea());
  state.magic = HostPage::kMagic;
  state.layoutVersion = 1;
  if (const Workstation* ws = Workstation::Current()) {
    std::strncpy(state.workstation, ws->Directory().c_str(), sizeof(state.workstation) - 1);
  }
  InitialiseFilesInImage(image);
  InitialiseBiosInImage(image);
}

std::vector<std::string> InitialRootEnvironment() {
  std::vector<std::string> entries;
  if (const Workstation* ws = Workstation::Current()) {
    entries.push_back("COMSPEC=" + ws->Get("session", "comspec", "C:\\COMMAND.COM"));
    if (auto path = ws->Get("session", "path")) entries.push_back("PATH=" + *path);
    entries.push_back("PROMPT=" + ws->Get("session", "prompt", "$P$G"));
    for (const auto& [key, value] : ws->Entries("environment")) {
      entries.push_back(AsciiUpper(key) + "=" + value);
    }
    return entries;
  }
  for (char** e = environ; e && *e; ++e) {
    // The host's PATH is a list of Unix directories, not a DOS search path.
    if (std::strncmp(*e, "ZDOS_", 5) == 0 || std::strncmp(*e, "PATH=", 5) == 0 || std::strchr(*e, '=') == nullptr)
      continue;
    entries.emplace_back(*e);
  }
  return entries;
}

uint16_t RootEnvironmentBytes(const std::vector<std::string>& entries, uint16_t requested) {
  size_t needed = 2;
  for (const std::string& e : entries) needed += e.size() + 1;
  size_t bytes = Workstation::Current() ? std::max<size_t>(requested, needed) : needed + requested;
  // Entries that do not fit even so (a huge host environment) are left out.
  return uint16_t(std::clamp<size_t>(bytes, kMinEnvironmentBytes, kMaxEnvironmentBytes));
}

uint16_t EnsureCommandInterpreter() {
  DosState& state = Dos();
  if (state.interpreterPsp != 0) return state.interpreterPsp;
  std::vector<std::string> entries = InitialRootEnvironment();
  uint16_t psp =
      MakeProgramBlocks(0, entries, "COMMAND", RootEnvironmentBytes(entries, kDefaultRootEnvironmentBytes), false);
  if (psp == 0) return 0;
  state.interpreterPsp = psp;
  if (state.currentPsp == 0) state.currentPsp = psp;
  return psp;
}

std::string ExecutableDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return ".";
  std::string path(buffer, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string CommandInterpreterExecutable() {
  auto isExecutable = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
  };
  if (const char* bin = std::getenv("ZDOS_BIN"); bin && *bin) {
    std::string candidate = std::string(bin) + "/zcmd";
    if (isExecutable(candidate)) return candidate;
  }
  std::string beside = ExecutableDirectory() + "/zcmd";
  if (isExecutable(beside)) return beside;
  return "";
}

}  // namespace zdos
