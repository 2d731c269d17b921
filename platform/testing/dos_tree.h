// The in-process fixture of tests that call the DOS services directly: drives
// over a fresh temporary host directory, made before the first DOS service is
// used, with C:\ as the current directory and a fixed session clock.
//
//   #include "platform/testing/dos_tree.h"
//
//   // Once per test program, at namespace scope, so that it runs before main():
//   const zdos_test::DosTree& Tree() {
//     static const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
//     return tree;
//   }
//   const zdos_test::DosTree& kMadeBeforeMain = Tree();
//
//   std::string dir = Tree().FreshDirectory("C:\\T1");   // empty, file services started
//   Tree().WriteDosFile("C:\\T1\\IN.TXT", "one\r\n");
//   zdos_test::CancelAllRedirections();                 // a test's start: no network drives
//
// The tree is removed when the program ends, unless ZDOS_TEST_KEEP is set.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/host_files.h"

namespace zdos_test {

struct DosTreeSettings {
  std::string clock;                     // ZDOS_CLOCK of the session
  std::vector<std::string> shares;       // "SRV\\VOL": the share \\SRV\VOL over net/SRV/VOL
  std::vector<std::string> directories;  // host directories beside the drives ("outside")
  std::vector<std::string> unset;        // host variables besides ZDOS_WORKSTATION and ZDOS_IMAGE
  std::string name = "dos-tree";         // the temporary directory is /tmp/<name>-XXXXXX
};

class DosTree {
 public:
  // Makes the one tree of this process: drives C: and D: over C/ and D/ of a
  // new temporary directory, set in ZDOS_DRIVES (and ZDOS_SHARES), and changes
  // the host's current directory to C/. A second call is a fault of the test.
  static const DosTree& Make(const DosTreeSettings& settings);

  DosTree(const DosTree&) = delete;
  DosTree& operator=(const DosTree&) = delete;
  ~DosTree();

  // The host directory holding C/, D/ and the rest.
  const std::string& Root() const { return root_; }
  // Host path behind a DOS path on C: or D: ("C:\\T1\\ZAVEL.PRO"), as written.
  std::string HostPath(const std::string& dosPath) const;
  // A new empty directory (removed first if it is there); the first call
  // starts the file services. Returns the DOS path.
  std::string FreshDirectory(const std::string& dosPath) const;

  void WriteDosFile(const std::string& dosPath, const std::string& bytes) const;  // makes its directories
  std::string ReadDosFile(const std::string& dosPath) const;                      // empty if missing
  bool DosFileExists(const std::string& dosPath) const;                           // follows links

 private:
  explicit DosTree(std::string root) : root_(std::move(root)) {}
  std::string root_;
};

// Ends every drive and printer redirection of this process's session.
void CancelAllRedirections();

}  // namespace zdos_test
