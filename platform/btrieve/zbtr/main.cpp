// zbtr: creates a table from a key description and dumps a table, for tests
// and for administrators (docs/btrieve.md).
//
//   zbtr create PATH RECORD-LENGTH [KEY...]   KEY = POSITION:LENGTH[:TYPE[:FLAGS]]
//   zbtr dump PATH
//   zbtr load PATH FILE
//
// POSITION is 1-based; TYPE string (the default), integer, unsigned or
// autoinc; FLAGS letters d (duplicates), m (modifiable), n (no case) and s
// (the key goes on with the next KEY as its next segment). PATH is a DOS path
// of the session, or a host path when it begins with '/'. load inserts the
// records of FILE, a host text file with one record per line in hexadecimal
// (blanks between the digits allowed; '#' lines and blank lines skipped),
// each exactly as long as the table's records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/btrieve/record_manager.h"
#include "platform/btrieve/status.h"
#include "platform/btrieve/table_file.h"

namespace {

using namespace zbtrieve;

// Carries out one command on a table, going through the record manager's Call as any other program
// would. Create turns the key descriptions into a specification buffer by way of ParseKey; Dump
// and Load open the table, ask it for its layout with a stat, and then read or insert record by
// record until the end or the first failure. Each command returns the exit code: 0 when done, 1
// when a file or table operation fails, 2 for a wrong command line, for which main adds the usage
// text.
std::string DosPathOf(const std::string& path) {
  // DOS paths, and an empty one, pass unchanged. A host path gets the drive in front and its
  // slashes turned: /tmp/KB.BTV becomes C:\tmp\KB.BTV.
  if (path.empty() || path[0] != '/') return path;
  std::string dos = "C:";
  for (char c : path) dos += c == '/' ? '\\' : c;
  return dos;
}

void Put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// Fills the segment at `at`, which must already lie inside spec, and writes nothing there unless
// the whole description is good. `continues` tells the caller whether the same key goes on in the
// next segment.
bool ParseKey(const std::string& text, std::vector<uint8_t>& spec, size_t at, bool& continues) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts are kept, so a type can be left out before flags: "1:13::d" gives "1", "13", ""
  // and "d".
  for (;;) {
    size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return false;
  char* end = nullptr;
  long position = std::strtol(parts[0].c_str(), &end, 10);
  // A character left over, as in "12x", is refused through end; an empty part reads as 0 and fails
  // the lower bound.
  if (*end || position < 1 || position > 65535) return false;
  long length = std::strtol(parts[1].c_str(), &end, 10);
  if (*end || length < 1 || length > 255) return false;
  uint8_t type = kTypeString;
  if (parts.size() > 2 && !parts[2].empty()) {
    if (parts[2] == "string") type = kTypeString;
    else if (parts[2] == "integer") type = kTypeInteger;
    else if (parts[2] == "unsigned") type = kTypeUnsigned;
    else if (parts[2] == "autoinc") type = kTypeAutoIncrement;
    else return false;
  }
  // Set on every segment because the type is given in byte 10 below.
  unsigned flags = kKeyExtendedType;
  continues = false;
  if (parts.size() > 3)
    for (char c : parts[3]) {
      if (c == 'd') flags |= kKeyDuplicates;
      else if (c == 'm') flags |= kKeyModifiable;
      else if (c == 'n') flags |= kKeyNoCase;
      else if (c == 's') flags |= kKeySegmented, continues = true;
      else return false;
    }
  Put16(spec, at, unsigned(position));
  Put16(spec, at + 2, unsigned(length));
  Put16(spec, at + 4, flags);
  spec[at + 10] = type;
  return true;
}

int Create(int argc, char** argv) {
  if (argc < 4) return 2;
  char* end = nullptr;
  long recordLength = std::strtol(argv[3], &end, 10);
  if (*end || recordLength < 4 || recordLength > kMaxRecordLength) {
    std::fprintf(stderr, "zbtr: record length must be 4 to %u\n", unsigned(kMaxRecordLength));
    return 2;
  }
  // No descriptions at all is allowed and makes a table without keys.
  int segments = argc - 4;
  std::vector<uint8_t> spec(kSpecHeaderSize + size_t(segments) * kSpecSegmentSize, 0);
  Put16(spec, 0, unsigned(recordLength));
  Put16(spec, 2, 4096);
  unsigned keys = 0;
  bool continues = false;
  for (int i = 0; i < segments; ++i) {
    if (!ParseKey(argv[4 + i], spec, kSpecHeaderSize + size_t(i) * kSpecSegmentSize, continues)) {
      std::fprintf(stderr, "zbtr: bad key description '%s'\n", argv[4 + i]);
      return 2;
    }
    // A key is counted at its last segment: "1:4::s 5:2" is two segments but one key.
    if (!continues) ++keys;
  }
  // The last segment parsed decides; with no segments this stays false.
  if (continues) {
    std::fprintf(stderr, "zbtr: the last key segment says another follows\n");
    return 2;
  }
  Put16(spec, 4, keys);
  std::string path = DosPathOf(argv[2]);
  uint16_t length = uint16_t(spec.size());
  // The length counts the closing zero and is held to 255, as it must fit a byte. Key number 0
  // lets the create replace a table of that name.
  int status =
      Call(kOpCreate, nullptr, spec.data(), &length, path.data(), uint8_t(std::min<size_t>(path.size() + 1, 255)), 0);
  if (status != kOk) {
    std::fprintf(stderr, "zbtr: create of %s failed with status %d\n", argv[2], status);
    return 1;
  }
  return 0;
}

int Dump(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string path = DosPathOf(argv[2]);
  uint8_t block[kPositionBlockSize] = {};
  uint16_t zero = 0;
  int status =
      Call(kOpOpen, block, nullptr, &zero, path.data(), uint8_t(std::min<size_t>(path.size() + 1, 255)), kOpenReadOnly);
  if (status != kOk) {
    std::fprintf(stderr, "zbtr: open of %s failed with status %d\n", argv[2], status);
    return 1;
  }
  std::vector<uint8_t> stat(1024);
  uint16_t statLength = uint16_t(stat.size());
  char key[256];
  Call(kOpStat, block, stat.data(), &statLength, key, 0, 0);
  Layout layout;
  // A stat gives the specification back in the form a create takes, so the same parser reads the
  // layout from it.
  ParseSpecification({stat.data(), statLength}, layout);
  // Bytes 6 to 9 hold the record count, low byte first; the highest byte is made unsigned before
  // its shift to keep out of an int's sign bit.
  unsigned records = unsigned(stat[6] | stat[7] << 8 | stat[8] << 16 | unsigned(stat[9]) << 24);
  std::printf("record length %u, %zu keys, %u records\n", layout.recordLength, layout.keys.size(), records);
  // The layout counts positions from 0, the command line from 1, so one is added to print what
  // create was given.
  for (size_t k = 0; k < layout.keys.size(); ++k)
    for (const Segment& s : layout.keys[k].segments)
      std::printf("key %zu: position %u length %u type %u flags %04X\n", k, s.position + 1u, unsigned(s.length),
                  unsigned(s.type), unsigned(s.flags));
  std::vector<uint8_t> record(layout.recordLength);
  // Without a key there is no order to follow, so the records are read in physical order with the
  // step operations.
  bool byKey = !layout.keys.empty();
  uint16_t op = byKey ? kOpGetFirst : kOpStepFirst;
  for (;;) {
    // Set afresh for every read, since Call gets a pointer to it and may change it.
    uint16_t length = uint16_t(record.size());
    status = Call(op, block, record.data(), &length, key, sizeof key - 1, 0);
    if (status != kOk) break;
    uint8_t pos[4];
    uint16_t posLength = 4;
    Call(kOpGetPosition, block, pos, &posLength, key, 0, 0);
    std::printf("%08X ", unsigned(pos[0] | pos[1] << 8 | pos[2] << 16 | unsigned(pos[3]) << 24));
    for (uint8_t c : record) std::printf("%02X", c);
    std::printf(" |");
    for (uint8_t c : record) std::putchar(c >= 32 && c < 127 ? c : '.');
    std::printf("|\n");
    op = byKey ? kOpGetNext : kOpStepNext;
  }
  Call(kOpClose, block, nullptr, &zero, nullptr, 0, 0);
  // The loop ends on any status but kOk. Running out of records is the normal end; another status
  // means that the listing above is incomplete.
  if (status != kEndOfFile) {
    std::fprintf(stderr, "zbtr: reading %s failed with status %d\n", argv[2], status);
    return 1;
  }
  return 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Stops at the first line that cannot be used. Records inserted before it stay in the table, and
// the message names the line.
int Load(int argc, char** argv) {
  if (argc != 4) return 2;
  FILE* in = std::fopen(argv[3], "r");
  if (!in) {
    std::fprintf(stderr, "zbtr: cannot read %s\n", argv[3]);
    return 1;
  }
  std::string path = DosPathOf(argv[2]);
  uint8_t block[kPositionBlockSize] = {};
  uint16_t zero = 0;
  int status = Call(kOpOpen, block, nullptr, &zero, path.data(), uint8_t(std::min<size_t>(path.size() + 1, 255)), 0);
  if (status != kOk) {
    std::fclose(in);
    std::fprintf(stderr, "zbtr: open of %s failed with status %d\n", argv[2], status);
    return 1;
  }
  std::vector<uint8_t> stat(1024);
  uint16_t statLength = uint16_t(stat.size());
  char key[256] = {};
  Call(kOpStat, block, stat.data(), &statLength, key, 0, 0);
  // The first two bytes of the stat are the record length, which is all a load needs to know.
  size_t recordLength = size_t(stat[0] | stat[1] << 8);
  int result = 0;
  long lineNumber = 0, loaded = 0;
  std::string line;
  // c keeps the last character read, so a final line without a newline is still handled before the
  // loop ends.
  for (int c = 0; c != EOF;) {
    line.clear();
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
    ++lineNumber;
    // A carriage return counts as blank here, so empty lines of a file with DOS line ends are
    // skipped as well.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<uint8_t> record;
    // Holds the first digit of a pair until the second comes, -1 when none is waiting: "41" sets
    // it to 4 and then adds the byte 0x41.
    int high = -1;
    bool bad = false;
    for (char ch : line) {
      if (ch == ' ' || ch == '\t' || ch == '\r') continue;
      int digit = HexDigit(ch);
      if (digit < 0) bad = true;
      else if (high < 0) high = digit;
      else record.push_back(uint8_t(high << 4 | digit)), high = -1;
    }
    // A digit still waiting means an odd number of them, which the record size alone would not
    // show.
    if (bad || high >= 0 || record.size() != recordLength) {
      std::fprintf(stderr, "zbtr: %s line %ld: not one record of %zu bytes in hexadecimal\n", argv[3], lineNumber,
                   recordLength);
      result = 1;
      break;
    }
    uint16_t length = uint16_t(record.size());
    status = Call(kOpInsert, block, record.data(), &length, key, sizeof key - 1, 0);
    if (status != kOk) {
      std::fprintf(stderr, "zbtr: %s line %ld: insert failed with status %d\n", argv[3], lineNumber, status);
      result = 1;
      break;
    }
    ++loaded;
  }
  std::fclose(in);
  Call(kOpClose, block, nullptr, &zero, nullptr, 0, 0);
  if (result == 0) std::printf("%ld records loaded into %s\n", loaded, argv[2]);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Stays 2 for a missing or unknown command, so that case and a command's own complaint about its
  // arguments both print the usage.
  int result = 2;
  if (argc >= 2 && std::strcmp(argv[1], "create") == 0) result = Create(argc, argv);
  else if (argc >= 2 && std::strcmp(argv[1], "dump") == 0) result = Dump(argc, argv);
  else if (argc >= 2 && std::strcmp(argv[1], "load") == 0) result = Load(argc, argv);
  if (result == 2)
    std::fprintf(stderr,
                 "usage: zbtr create PATH RECORD-LENGTH [POSITION:LENGTH[:TYPE[:FLAGS]]...]\n"
                 "       zbtr dump PATH\n"
                 "       zbtr load PATH FILE\n");
  return result;
}
