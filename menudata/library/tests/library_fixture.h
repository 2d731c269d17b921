// The DOS tree the menu data library's file tests run in, the option of
// running them with every unlocked discardable block discarded at every
// global allocation, and small helpers for their bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "menudata/format/menu_file_format.h"
#include "platform/testing/dos_tree.h"
#include "platform/win_program.h"

namespace menudata_test {

inline const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.clock = "1995-06-15T13:45:07";
    settings.name = "menudata";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}

// MENUDATA_DISCARD_EVERY_ALLOCATION=1 runs a test program with the stand-in
// discarding every unlocked discardable block ahead of each allocation.
class DiscardingEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* on = std::getenv("MENUDATA_DISCARD_EVERY_ALLOCATION");
    win::DiscardOnEveryAllocation(on && *on == '1');
  }
};

inline std::string Bin(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

inline std::string Body(const std::string& file) { return file.substr(menudata::format::kHeaderSize); }

// The body of an enciphered file as plain bytes, by a loop of this test over
// the format's key tables (not through the library's streams).
inline std::string Deciphered(const std::string& file, int keySet) {
  std::string body = Body(file);
  auto key2 = menudata::format::SecondKey(keySet);
  for (size_t i = 0; i < body.size(); ++i)
    body[i] =
        char(uint8_t(body[i]) ^ menudata::format::kKey1[i % menudata::format::kKey1Length] ^ key2[i % key2.size()]);
  return body;
}

}  // namespace menudata_test
