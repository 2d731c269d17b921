#include "link/rootedit/root_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zrun/rootenv/root_environment.h"

namespace linktool {
namespace {

using namespace std::string_literals;

// An environment block of `size` bytes holding `list` (entries and the
// list's NULs); the rest of the block is filled with '#', so that a test
// sees which bytes an edit wrote.
std::vector<uint8_t> Block(const std::string& list, size_t size) {
  std::vector<uint8_t> block(size, '#');
  std::copy(list.begin(), list.end(), block.begin());
  return block;
}

std::string Bytes(const std::vector<uint8_t>& block) { return std::string(block.begin(), block.end()); }

std::string Get(const std::vector<uint8_t>& block, const char* name) {
  char value[300];
  if (zrun::EnvironmentBlockGet(block, name, value, 299) != 0) return "<unset>";
  return value;
}

TEST(RootEdits, DeleteTable) {
  struct Case {
    std::string list, name;
    int result;
    std::string after;  // the block's first bytes afterwards; the bytes after the list keep theirs
  } cases[] = {
      {"A=1\0B=2\0C=3\0\0"s, "a", 0, "B=2\0C=3\0\0=3\0\0##"s},    // first: the rest moves down
      {"A=1\0B=2\0C=3\0\0"s, " B ", 0, "A=1\0C=3\0\0=3\0\0##"s},  // middle
      {"A=1\0B=2\0C=3\0\0"s, "C", 0,
       "A=1\0B=2\0\0\0"
       "3\0\0##"s},                                        // last: two NULs at its start
      {"ONLY=1\0\0"s, "only", 0, "\0\0LY=1\0\0##"s},       // only: the list is empty
      {"A=1\0B=2\0\0"s, "AB", -1, "A=1\0B=2\0\0##"s},      // not found: untouched
      {"\0\0"s, "A", -1, "\0\0##"s},                       // empty block
      {" a =1\0B=2\0\0"s, "A", 0, "B=2\0\0\0B=2\0\0##"s},  // the entry's name is trimmed too
      // Every entry of the name goes, so that none is found in its place.
      {"A=1\0B=2\0a=3\0\0"s, "A", 0,
       "B=2\0\0\0"
       "3\0\0=3\0\0##"s},
      // A list that runs to the block's end without its NULs ends properly.
      {"A=1\0B=2\0C=33"s, "a", 0, "B=2\0C=33##\0\0##"s},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = Block(c.list, c.list.size() + 2);
    EXPECT_EQ(EnvironmentBlockDelete(block, c.name), c.result) << c.name;
    EXPECT_EQ(Bytes(block), c.after) << c.name;
    EXPECT_EQ(Get(block, c.name.c_str()), "<unset>") << c.name;
  }
}

TEST(RootEdits, SetTable) {
  struct Case {
    std::string list;
    size_t size;
    std::string name, value;
    int result;
    std::string after;  // the list afterwards (the block's bytes up to its length)
  } cases[] = {
      // A new entry goes last; an existing one leaves its place and becomes the last.
      {"A=1\0B=2\0\0"s, 16, "c", "x", 0, "A=1\0B=2\0C=x\0\0"s},
      {"A=1\0B=2\0\0"s, 16, " a ", "9", 0, "B=2\0A=9\0\0"s},
      // A name listed twice ends up once, and the fit counts both.
      {"A=1\0B=2\0a=3\0\0"s, 14, "A", "12345", 0, "B=2\0A=12345\0\0"s},
      // Values are stored as given, blanks and case included.
      {"A=1\0\0"s, 24, "Z_LOGIN", " jdoe ", 0, "A=1\0Z_LOGIN= jdoe \0\0"s},
      // An empty list gains an entry that can be read: it starts at the first byte.
      {"\0\0"s, 8, "A", "1", 0, "A=1\0\0"s},
      // Exact fit: the entry, its NUL and the list's NUL end at the block's end.
      {"A=1\0\0"s, 10, "B", "22", 0, "A=1\0B=22\0\0"s},
      // One byte more does not fit: -1 and the block as it was.
      {"A=1\0\0"s, 10, "B", "333", -1, "A=1\0\0#####"s},
      // A replacement that does not fit keeps the old entry.
      {"A=1\0B=2\0\0"s, 12, "a", "12345", -1, "A=1\0B=2\0\0###"s},
      // ... and one that fits in the room the old one leaves is made.
      {"A=1\0B=2\0\0"s, 12, "a", "22", 0, "B=2\0A=22\0\0"s},
      // A full block, and a list that runs to the block's end without its NUL.
      {"A=1\0B=2\0\0"s, 9, "C", "", -1, "A=1\0B=2\0\0"s},
      {"A=1\0B=22"s, 8, "A", "", -1, "A=1\0B=22"s},
      // A name that is empty or holds '=' is refused.
      {"A=1\0\0"s, 16, "  ", "x", -1, "A=1\0\0###########"s},
      {"A=1\0\0"s, 16, "A=B", "x", -1, "A=1\0\0###########"s},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = Block(c.list, c.size);
    EXPECT_EQ(EnvironmentBlockSet(block, c.name, c.value), c.result) << c.name << "=" << c.value;
    EXPECT_EQ(Bytes(block).substr(0, c.after.size()), c.after) << c.name << "=" << c.value;
  }
}

TEST(RootEdits, EntriesStayReadableAfterEdits) {
  std::vector<uint8_t> block = Block("ONLY=1\0\0"s, 32);
  ASSERT_EQ(EnvironmentBlockDelete(block, "ONLY"), 0);
  EXPECT_EQ(Get(block, "ONLY"), "<unset>");
  ASSERT_EQ(EnvironmentBlockSet(block, "path", "G:."), 0);
  ASSERT_EQ(EnvironmentBlockSet(block, "Z_USER", "JOHN"), 0);
  EXPECT_EQ(Get(block, "PATH"), "G:.");
  EXPECT_EQ(Get(block, "z_user"), "JOHN");
  ASSERT_EQ(EnvironmentBlockSet(block, "PATH", "C:\\DOS;G:."), 0);
  EXPECT_EQ(Get(block, "PATH"), "C:\\DOS;G:.");
  EXPECT_EQ(Get(block, "Z_USER"), "JOHN");
}

TEST(RootEdits, SearchPathTable) {
  const std::string longPath = "C:\\" + std::string(246, 'D') + ";C:\\UT";  // 255 characters
  const std::string longerPath = "C:\\" + std::string(290, 'D') + ";G:.;C:\\UTIL";
  struct Case {
    std::string path, entry;
    std::string without;
    std::optional<std::string> with;
  } cases[] = {
      {"c:\\dos;g:.;c:\\util", "G:.", "C:\\DOS;C:\\UTIL", "C:\\DOS;C:\\UTIL;G:."},
      {"", "G:.", "", "G:."},
      {"G:.", "g:.", "", "g:."},
      // Every element that holds the entry goes, and the entry is listed once.
      {"G:.;C:\\DOS;G:.\\BIN;G:.", "G:.", "C:\\DOS", "C:\\DOS;G:."},
      // Empty elements and blanks around elements go; PATH is written in upper case.
      {" ;;c:\\dos ; ;f:\\public;", "G:.", "C:\\DOS;F:\\PUBLIC", "C:\\DOS;F:\\PUBLIC;G:."},
      // Another drive's entry stays.
      {"H:.;C:\\DOS", "G:.", "H:.;C:\\DOS", "H:.;C:\\DOS;G:."},
      // An addition that would pass 255 characters fails; a PATH that already
      // is longer is never cut, and its own entry may stay on it.
      {longPath, "G:.", longPath, std::nullopt},
      {longerPath, "G:.", "C:\\" + std::string(290, 'D') + ";C:\\UTIL",
       "C:\\" + std::string(290, 'D') + ";C:\\UTIL;G:."},
      {"C:\\DOS", "", "C:\\DOS", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchPathWithout(c.path, c.entry), c.without) << c.path;
    EXPECT_EQ(SearchPathWith(c.path, c.entry), c.with) << c.path;
  }
}

}  // namespace
}  // namespace linktool
