// Builds catalogue files for the tests: a header with a descrambling key and
// records of (message set, English text, translation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrun::testing {

struct CatalogueText {
  uint16_t set = 0;
  std::string english;
  std::string translation;
};

struct CatalogueContents {
  std::string key = "ZKEY";
  std::string name = "Test catalogue";
  uint8_t marker = 0x1A;
  uint16_t word81 = 0x0102;
  uint16_t word113 = 0x0304;
  uint16_t word115 = 0x0506;
  bool endRecord = true;
  std::vector<CatalogueText> texts;
};

std::vector<uint8_t> BuildCatalogue(const CatalogueContents& contents);
std::string CatalogueBytes(const CatalogueContents& contents);  // the same as a string

}  // namespace zrun::testing
