/*
 * Builds one temporary host tree for the whole test process, points the ZDOS_ environment settings
 * at it and deletes it at exit. A namespace-scope reference forces the tree into being during
 * static initialisation; later calls get the same root. Tests take an empty directory by its DOS
 * name, which also starts the file services on first use, and then write or inspect files directly
 * on the host.
 */
#include "platform/dosfs/tests/files_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/interrupts.h"
#include "platform/platform_init.h"

namespace dosfs_test {

namespace {

std::string MakeRoot() {
  char pattern[] = "/tmp/dosfs-test-XXXXXX";
  // mkdtemp fills in the X characters in place, so the pattern must be a writable array.
  const char* made = mkdtemp(pattern);
  if (!made) std::abort();
  std::string root = made;
  for (const char* dir : {"/C", "/D", "/net/SRV/VOL", "/outside"}) std::filesystem::create_directories(root + dir);
  std::string drives = "C=" + root + "/C;D=" + root + "/D";
  setenv("ZDOS_DRIVES", drives.c_str(), 1);
  std::string shares = "\\\\SRV\\VOL=" + root + "/net/SRV/VOL";
  setenv("ZDOS_SHARES", shares.c_str(), 1);
  setenv("ZDOS_CLOCK", "2026-03-04T05:06:07", 1);
  // Settings inherited from the developer's shell would otherwise change what the tests see.
  unsetenv("ZDOS_WORKSTATION");
  unsetenv("ZDOS_IMAGE");
  if (chdir((root + "/C").c_str()) != 0) std::abort();
  return root;
}

// Made before main(), so the image's first use sees these settings.
const std::string& TheRoot() {
  static const std::string root = MakeRoot();
  return root;
}

// Relies on the order of statics: the root string is complete before this object is constructed,
// so it is destroyed afterwards and is still valid in the destructor.
struct RemoveAtExit {
  ~RemoveAtExit() {
    std::error_code ignored;
    // The error_code overload is used because an exception leaving a destructor would end the
    // process.
    std::filesystem::remove_all(TheRoot(), ignored);
  }
};
const std::string& kForceEarly = TheRoot();
RemoveAtExit remover;

}  // namespace

const std::string& Root() { return TheRoot(); }

std::string FreshDirectory(const std::string& name) {
  std::string host = Root() + "/C/" + name;
  std::error_code ignored;
  std::filesystem::remove_all(host, ignored);
  std::filesystem::create_directories(host);
  static bool started = false;
  if (!started) {
    started = true;
    zdos::StartFileServices();
  }
  return "C:\\" + name;
}

void WriteHost(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadHost(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HostExists(const std::string& hostPath) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace dosfs_test
