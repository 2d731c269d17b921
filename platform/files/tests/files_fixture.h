// The fixture tree of the in-process tests: drives C: and D:, a share
// \\SRV\VOL and a directory outside every drive, all under one temporary
// host directory made before the first file service is used.
#pragma once

#include <string>

#include "platform/testing/dos_tree.h"

namespace files_test {

const zdos_test::DosTree& Tree();

// The host directory holding C/, D/, net/SRV/VOL and outside/.
inline const std::string& Root() { return Tree().Root(); }
// A new empty directory C:\NAME for one test; returns "C:\\NAME".
inline std::string FreshDirectory(const std::string& name) { return Tree().FreshDirectory("C:\\" + name); }
inline void WriteHost(const std::string& hostPath, const std::string& bytes) {
  zdos_test::WriteHostFile(hostPath, bytes);
}
inline std::string ReadHost(const std::string& hostPath) { return zdos_test::ReadHostFile(hostPath); }
inline bool HostExists(const std::string& hostPath) { return zdos_test::HostEntryExists(hostPath); }

}  // namespace files_test
