/*
 * Builds small program files in memory as byte strings. SampleFileOfLine splits a list line at its
 * bars and picks the builder by the first letter of the kind. The executable builders start from a
 * zero-filled header and patch in the fields they need, low byte first, through Put16 and Put32.
 * No state is kept between calls.
 */
#include "examples/appsweep/sample_programs.h"

#include <cstdlib>
#include <vector>

namespace appsweep_samples {

namespace {

void Put16(std::string& b, size_t at, unsigned v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
// A length byte, then the text, cut to 255 characters because the length must fit that byte.
std::string Name(const std::string& text) {
  std::string n = text.substr(0, 255);
  return std::string(1, char(n.size())) + n;
}

}  // namespace

// Layout: 64-byte MZ header, 64-byte NE header, resident names, non-resident names.
std::string WindowsProgram(const std::string& moduleName, const std::string& description, uint8_t target) {
  constexpr size_t kNewHeader = 64, kNewHeaderSize = 64;
  std::string file(kNewHeader + kNewHeaderSize, '\0');
  file[0] = 'M', file[1] = 'Z';
  Put16(file, 0x18, 0x40);  // relocation table offset: a new-style executable
  Put32(file, 60, kNewHeader);
  file[kNewHeader] = 'N', file[kNewHeader + 1] = 'E';
  // The resident-name table right after the header, the non-resident one after it.
  std::string resident = Name(moduleName) + std::string(2, '\0') + '\0';
  // After the name come a two-byte ordinal and a zero length byte that ends the table.
  std::string nonResident = Name(description) + std::string(2, '\0') + '\0';
  // Counted from the NE header, unlike the next offset, which counts from the start of the file:
  // module name WRITE makes a 9-byte resident table, so that offset is 64 + 64 + 9 = 137.
  Put16(file, kNewHeader + 0x26, unsigned(kNewHeaderSize));
  Put32(file, kNewHeader + 0x2C, uint32_t(kNewHeader + kNewHeaderSize + resident.size()));
  file[kNewHeader + 0x36] = char(target);
  return file + resident + nonResident;
}

std::string DosProgram() {
  std::string file(64, '\0');
  file[0] = 'M', file[1] = 'Z';
  Put16(file, 2, 64);                                // bytes on the last page
  Put16(file, 4, 1);                                 // pages
  Put16(file, 8, 4);                                 // header paragraphs
  return file + std::string("\xB4\x4C\xCD\x21", 4);  // MOV AH,4Ch / INT 21h
}

std::string ComProgram() { return std::string("\xB4\x4C\xCD\x21", 4); }

std::string BatchFile(const std::string& command) { return "@ECHO OFF\r\n" + command + "\r\n"; }

// Titles are cut to 30 characters; shorter ones stay zero-padded.
std::string PifFile(const std::string& title) {
  std::string file(545, '\0');
  std::string t = title.substr(0, 30);
  file.replace(2, t.size(), t);
  return file;
}

// `path` is already set when an unknown kind returns false, so use the outputs only after true.
bool SampleFileOfLine(const std::string& line, std::string& path, std::string& bytes) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (text.empty() || text[0] == '#') return false;
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    f.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Exactly three bars are needed, even for kinds that ignore the last two fields.
  if (f.size() != 4 || f[0].empty() || f[1].empty()) return false;
  path = f[0];
  switch (f[1][0]) {
    case 'W': bytes = WindowsProgram(f[2], f[3]); break;
    // T3 gives target 3: the digits after the letter are the number.
    case 'T': bytes = WindowsProgram(f[2], f[3], uint8_t(std::atoi(f[1].c_str() + 1))); break;
    case 'D': bytes = DosProgram(); break;
    case 'C': bytes = ComProgram(); break;
    case 'B': bytes = BatchFile(f[3]); break;
    case 'P': bytes = PifFile(f[3]); break;
    case 'F': bytes = f[3] + "\r\n"; break;
    default: return false;
  }
  return true;
}

}  // namespace appsweep_samples
