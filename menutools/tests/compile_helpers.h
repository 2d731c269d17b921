// Helpers shared by the engine tests: compile a source text with a fixed
// clock and look at the records of the result.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "menudata/format/menu_file_format.h"
#include "menutools/compiler/menu_compiler.h"

namespace menutools::testing {

inline const menudata::format::HeaderStamp kStamp{6, 15, 1995, 13, 45, 7};

inline CompileOutput Compile(const std::string& source, CompileOptions options = {}) {
  return CompileMenuText(source, "test.src", options, kStamp);
}

inline std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The records of a plain file body, each as its raw bytes (type, L, payload);
// the end byte is not included.
inline std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  auto body = Bytes(file).subspan(menudata::format::kHeaderSize);
  size_t pos = 0;
  menudata::format::RecordView r;
  while (menudata::format::ReadRecord(body, pos, r) == menudata::format::RecordRead::kRecord) {
    records.push_back(file.substr(menudata::format::kHeaderSize + pos, r.size()));
    pos += r.size();
  }
  return records;
}

// The first record of a type, or "" when there is none.
inline std::string RecordOfType(const std::string& file, uint8_t type, int nth = 0) {
  for (const std::string& r : Records(file))
    if (uint8_t(r[0]) == type && nth-- == 0) return r;
  return {};
}

// The error numbers of the message lines, in order ("test.src(012): 031-..."
// gives 31); warnings (101, 102) are left out.
inline std::vector<int> ErrorNumbers(const CompileOutput& out) {
  std::vector<int> numbers;
  for (const std::string& line : out.messages) {
    size_t at = line.find("): ");
    if (at == std::string::npos) continue;
    std::string number = line.substr(at + 3, 3);
    int n = number == "???" ? 40 : std::stoi(number);
    if (n < 100) numbers.push_back(n);
  }
  return numbers;
}

inline std::string Bin(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}

}  // namespace menutools::testing
