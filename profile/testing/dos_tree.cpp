#include "profile/testing/dos_tree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform_init.h"

namespace profile_test {
namespace {

std::string MakeRoot() {
  char pattern[] = "/tmp/profile-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) std::abort();
  std::string root = made;
  for (const char* dir : {"/C", "/D"}) std::filesystem::create_directories(root + dir);
  const std::string drives = "C=" + root + "/C;D=" + root + "/D";
  setenv("ZDOS_DRIVES", drives.c_str(), 1);
  setenv("ZDOS_CLOCK", "2001-01-05T09:30:00", 1);
  unsetenv("ZDOS_WORKSTATION");
  unsetenv("ZDOS_IMAGE");
  unsetenv("Z_CONFIG");
  if (chdir((root + "/C").c_str()) != 0) std::abort();
  return root;
}

const std::string& TheRoot() {
  static const std::string root = MakeRoot();
  return root;
}

struct RemoveAtExit {
  ~RemoveAtExit() {
    if (std::getenv("ZDOS_TEST_KEEP")) return;
    std::error_code ignored;
    std::filesystem::remove_all(TheRoot(), ignored);
  }
};
const std::string& kMadeBeforeMain = TheRoot();
RemoveAtExit remover;

}  // namespace

const std::string& Root() { return TheRoot(); }

std::string HostPath(const std::string& dosPath) {
  std::string host = Root() + "/" + dosPath.substr(0, 1);
  for (size_t i = 2; i < dosPath.size(); ++i) host += dosPath[i] == '\\' ? '/' : dosPath[i];
  return host;
}

std::string FreshDirectory(const std::string& dosPath) {
  const std::string host = HostPath(dosPath);
  std::error_code ignored;
  std::filesystem::remove_all(host, ignored);
  std::filesystem::create_directories(host);
  static bool started = false;
  if (!started) {
    started = true;
    zdos::StartFileServices();
  }
  return dosPath;
}

void WriteDosFile(const std::string& dosPath, const std::string& bytes) {
  const std::string host = HostPath(dosPath);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadDosFile(const std::string& dosPath) {
  std::ifstream in(HostPath(dosPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool DosFileExists(const std::string& dosPath) { return std::filesystem::exists(HostPath(dosPath)); }

}  // namespace profile_test
