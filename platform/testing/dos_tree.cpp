/*
 * Builds a temporary host directory that stands in for the DOS drives and points this process at
 * it through environment variables and the current directory. Make has to run before the other
 * members can be used, and it stores the tree in a static owner, whose destruction at normal exit
 * removes the directory. The file helpers all reach the host through HostPath.
 */
#include "platform/testing/dos_tree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/dos.h"
#include "platform/platform_init.h"
#include "platform/testing/host_files.h"

namespace zdos_test {

namespace {

// The owner is a static inside a function, so it is constructed on first use, even when Make is
// called from another file's initializer before main().
std::unique_ptr<DosTree>& TheTree() {
  static std::unique_ptr<DosTree> tree;
  return tree;
}

std::string MakeRoot(const DosTreeSettings& settings) {
  // mkdtemp overwrites the X's in the string's own buffer, so afterwards the pattern is the real
  // path.
  std::string pattern = "/tmp/" + settings.name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const std::string root = pattern;
  for (const char* drive : {"/C", "/D"}) std::filesystem::create_directories(root + drive);
  for (const std::string& dir : settings.directories) std::filesystem::create_directories(root + "/" + dir);
  const std::string drives = "C=" + root + "/C;D=" + root + "/D";
  setenv("ZDOS_DRIVES", drives.c_str(), 1);
  std::string shares;
  for (const std::string& share : settings.shares) {
    std::string host = root + "/net/";
    // "SRV\\VOL" becomes the directory net/SRV/VOL under the root, listed as \\SRV\VOL=<that
    // directory>; several shares are joined with semicolons.
    for (char c : share) host += c == '\\' ? '/' : c;
    std::filesystem::create_directories(host);
    shares += (shares.empty() ? "" : ";") + ("\\\\" + share) + "=" + host;
  }
  if (!shares.empty()) setenv("ZDOS_SHARES", shares.c_str(), 1);
  if (!settings.clock.empty()) setenv("ZDOS_CLOCK", settings.clock.c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  unsetenv("ZDOS_IMAGE");
  for (const std::string& name : settings.unset) unsetenv(name.c_str());
  if (chdir((root + "/C").c_str()) != 0) std::abort();
  return root;
}

}  // namespace

const DosTree& DosTree::Make(const DosTreeSettings& settings) {
  std::unique_ptr<DosTree>& tree = TheTree();
  if (tree) std::abort();
  tree.reset(new DosTree(MakeRoot(settings)));
  return *tree;
}

DosTree::~DosTree() {
  if (std::getenv("ZDOS_TEST_KEEP")) return;
  // With an error code, a removal that fails does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string DosTree::HostPath(const std::string& dosPath) const {
  std::string host = root_ + "/" + dosPath.substr(0, 1);
  // Starting at 2 skips the drive letter and colon: C:\T1\A.TXT gives <root>/C/T1/A.TXT. Letter
  // case is kept.
  for (size_t i = 2; i < dosPath.size(); ++i) host += dosPath[i] == '\\' ? '/' : dosPath[i];
  return host;
}

std::string DosTree::FreshDirectory(const std::string& dosPath) const {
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

void DosTree::WriteDosFile(const std::string& dosPath, const std::string& bytes) const {
  WriteHostFile(HostPath(dosPath), bytes);
}

std::string DosTree::ReadDosFile(const std::string& dosPath) const { return ReadHostFile(HostPath(dosPath)); }

bool DosTree::DosFileExists(const std::string& dosPath) const { return std::filesystem::exists(HostPath(dosPath)); }

void CancelAllRedirections() {
  // Entry 0 is asked for again after each cancellation, so entries that move down the list are not
  // skipped.
  dos::Redirection entry;
  while (dos::GetRedirection(0, entry) == dos::kOk) dos::CancelRedirection(entry.local);
}

}  // namespace zdos_test
