// Feeds arbitrary bytes to the profile-string reader and writer. The first
// bytes choose the section, the key and the buffer size; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zrun/profstr/profile_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t bufferSize = data[0];
  size_t sectionLength = data[1] % 8;
  size_t keyLength = data[2] % 8;
  data += 3;
  size -= 3;
  if (sectionLength + keyLength > size) return 0;
  std::string section(reinterpret_cast<const char*>(data), sectionLength);
  std::string key(reinterpret_cast<const char*>(data + sectionLength), keyLength);
  std::string text(reinterpret_cast<const char*>(data + sectionLength + keyLength), size - sectionLength - keyLength);
  std::vector<char> buffer(bufferSize);
  zrun::ReadProfileStringFromText(text, section.c_str(), key.c_str(), "default", buffer);
  zrun::ReadProfileStringFromText(text, section.c_str(), nullptr, "default", buffer);
  zrun::RewriteProfileText(text, section, key.c_str(), "value");
  zrun::RewriteProfileText(text, section, nullptr, nullptr);
  return 0;
}
