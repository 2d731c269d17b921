/*
 * Reads and writes whole host files as raw bytes, and tests for directory entries without
 * following links.
 */
#include "platform/testing/host_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zdos_test {

std::string ReadHostFile(const std::string& path) {
  std::string bytes;
  ReadHostFile(path, bytes);
  return bytes;
}

bool ReadHostFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    bytes.clear();
    return false;
  }
  // An empty file inserts nothing and sets this stream's failbit, but str() is still "", so the
  // result is true.
  std::stringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A directory that cannot be made shows up below as a failed open, which throws.
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool HostEntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace zdos_test
