// The fixture tree of the in-process tests: drives C: and D:, a share
// \\SRV\VOL and a directory outside every drive, all under one temporary
// host directory made before the first file service is used.
#pragma once

#include <string>

namespace dosfs_test {

// The host directory holding C/, D/, net/SRV/VOL and outside/.
const std::string& Root();
// A new empty directory C:\NAME for one test; returns "C:\\NAME".
std::string FreshDirectory(const std::string& name);
void WriteHost(const std::string& hostPath, const std::string& bytes);
std::string ReadHost(const std::string& hostPath);
bool HostExists(const std::string& hostPath);

}  // namespace dosfs_test
