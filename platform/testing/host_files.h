// Whole host files for tests and their fixtures.
#pragma once

#include <string>

namespace zdos_test {

// The bytes of a host file; empty when it cannot be opened.
std::string ReadHostFile(const std::string& path);
// The same, telling whether it could be opened.
bool ReadHostFile(const std::string& path, std::string& bytes);
// Replaces a host file's bytes, making the missing directories on its path;
// throws std::runtime_error when it cannot be written.
void WriteHostFile(const std::string& path, const std::string& bytes);
// True for any entry, a link whose target is missing too.
bool HostEntryExists(const std::string& path);

}  // namespace zdos_test
