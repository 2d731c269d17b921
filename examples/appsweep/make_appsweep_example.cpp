// make_appsweep_example: the build step that makes the application scan's
// example from its two lists (docs/appsweep.md, Example).
//
//   make_appsweep_example knowledge ZAPPS.LST RECORDS.HEX   the knowledge-base records
//                                                           for `zbtr load`
//   make_appsweep_example drive DRIVE.LST HOST-DIRECTORY     the example drive's files
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "appsweep/inventory/knowledge_file.h"
#include "examples/appsweep/sample_programs.h"

namespace {

// Turns each entry of `list` into one line of hex digits in `out`. It stops with 1 at the first
// bad line, so `out` then holds just the records before it.
int Knowledge(const char* list, const char* out) {
  std::ifstream in(list);
  std::ofstream hex(out, std::ios::binary);
  if (!in || !hex) {
    std::fprintf(stderr, "make_appsweep_example: cannot read %s or write %s\n", list, out);
    return 1;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    appsweep::KnowledgeEntry entry;
    if (!appsweep::ParseKnowledgeLine(line, entry)) {
      // The parser's refusal alone is no error: blank lines and # lines are skipped, other refused
      // lines end the run.
      if (!line.empty() && line[0] != '#') {
        std::fprintf(stderr, "make_appsweep_example: %s line %d is not an entry\n", list, number);
        return 1;
      }
      continue;
    }
    for (uint8_t b : appsweep::KnowledgeRecordBytes(entry)) {
      char digits[3];
      // Two digits even for small values, so byte 10 gives 0A and the digits stay aligned; the
      // third char holds the terminating zero.
      std::snprintf(digits, sizeof digits, "%02X", b);
      hex << digits;
    }
    hex << "\n";
  }
  return hex ? 0 : 1;
}

// Rebuilds the drive tree under `root`, letting SampleFileOfLine make the path and bytes of each
// file.
int Drive(const char* list, const char* root) {
  namespace fs = std::filesystem;
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "make_appsweep_example: cannot read %s\n", list);
    return 1;
  }
  // Deletes everything under `root`, so files dropped from the list do not linger. This comes
  // after the list has opened: an unreadable list leaves the old tree alone.
  fs::remove_all(root);
  fs::create_directories(root);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string path, bytes;
    if (!appsweep_samples::SampleFileOfLine(line, path, bytes)) {
      if (!line.empty() && line[0] != '#') {
        std::fprintf(stderr, "make_appsweep_example: %s line %d is not a file\n", list, number);
        return 1;
      }
      continue;
    }
    // List paths use DOS separators; WINDOWS\WRITE.EXE becomes WINDOWS/WRITE.EXE below `root`, and
    // its parent directory is made first.
    for (char& c : path)
      if (c == '\\') c = '/';
    fs::path host = fs::path(root) / path;
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary);
    out << bytes;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace

// Both modes need exactly two paths; anything else prints the usage and returns 2, while a failed
// run returns 1.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "knowledge") return Knowledge(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "drive") return Drive(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: make_appsweep_example knowledge ZAPPS.LST RECORDS.HEX\n"
               "       make_appsweep_example drive DRIVE.LST HOST-DIRECTORY\n");
  return 2;
}
