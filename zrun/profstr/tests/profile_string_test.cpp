/*
 * Runs the profile-string rules over text in memory, with no file involved. Reader cases pass
 * through a helper that checks the returned length against the buffer before handing back the
 * value; key lists are checked directly, because their count includes zero bytes. Writer cases
 * compare the complete new text, so a change in blank lines or trimming shows up as well as a
 * wrong value.
 */
#include "zrun/profstr/profile_string.h"

#include <gtest/gtest.h>

#include <string>

namespace zrun {
namespace {

struct ReadCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;
};

// Reads one value through a buffer of `size` bytes. The buffer is filled with 'x' first, so a
// terminator that was not written would make the string longer than the returned count. It suits
// single values only: with a null key the count includes zero bytes and the check would fail.
std::string Read(const char* text, const char* section, const char* key, int size = 128, const char* def = "DEF") {
  std::string buffer(size, 'x');
  int n = ReadProfileStringFromText(text, section, key, def, std::span<char>(buffer.data(), buffer.size()));
  EXPECT_EQ(std::string(buffer.c_str()).size(), size_t(n));
  return std::string(buffer.data(), n);
}

TEST(ReadProfileString, Values) {
  // Two cases turn on small steps. In "key = value" the key is trimmed but the value is not, so
  // its blank stays. In "Key=;" the value is cut at the ';' to nothing, and an empty value counts
  // as missing, so the default is returned.
  const ReadCase cases[] = {
      {"blanks around = keep the value's blank", "[boot]\r\nkey = value\r\n", "boot", "key", " value"},
      {"comment before the key", "[network]\r\n;Username=x\r\nUsername=jdoe\r\n", "network", "Username", "jdoe"},
      {"empty value gives the default", "[a]\r\nKey=;\r\n", "a", "Key", "DEF"},
      {"value ends at ;", "[a]\r\nk=one;two\r\n", "a", "k", "one"},
      {"names ignore case", "[Boot.Description]\r\nNETWORK.DRV=Microsoft Windows Network\r\n", "boot.description",
       "network.drv", "Microsoft Windows Network"},
      {"missing key gives the default", "[a]\r\nb=1\r\n", "a", "c", "DEF"},
      {"missing section gives the default", "[a]\r\nb=1\r\n", "z", "b", "DEF"},
      {"the next section ends the search", "[a]\r\nb=1\r\n[c]\r\nk=2\r\n", "a", "k", "DEF"},
      {"only the first wanted section is read", "[a]\r\nb=1\r\n[a]\r\nk=2\r\n", "a", "k", "DEF"},
      {"the first matching entry wins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
      {"a line without = is no entry", "[a]\r\nk\r\nk=3\r\n", "a", "k", "3"},
      {"LF line ends and leading blanks", "  [a]\n\t  k=4\n", "a", "k", "4"},
      {"1Ah ends the text", "[a]\r\n\x1Ak=5\r\n", "a", "k", "DEF"},
      {"blanks inside the brackets belong to the name", "[ a ]\r\nk=6\r\n", " a ", "k", "6"},
      {"a name with blanks is another section", "[ a ]\r\nk=6\r\n", "a", "k", "DEF"},
      {"a [ inside another section's value starts nothing", "[x]\r\nv=[a]\r\nk=7\r\n[a]\r\nk=8\r\n", "a", "k", "8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text, c.section, c.key), c.expected) << c.name;
  }
}

TEST(ReadProfileString, ValueIsCutToTheBuffer) {
  // A buffer of 4 holds three characters and the terminator. The default is cut in the same way,
  // and a null default counts as an empty one.
  EXPECT_EQ(Read("[a]\r\nk=abcdefgh\r\n", "a", "k", 4), "abc");
  EXPECT_EQ(Read("[a]\r\n", "a", "k", 4, "longdefault"), "lon");
  EXPECT_EQ(Read("[a]\r\n", "a", "k", 4, nullptr), "");
}

TEST(ReadProfileString, KeyList) {
  char buffer[32];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  int n = ReadProfileStringFromText("[s]\r\nA=1\r\n;C=3\r\nB=2\r\n[t]\r\nD=4\r\n", "s", nullptr, "DEF", buffer);
  // "A" and "B" take two bytes each with their zero bytes, and the closing zero makes 5. The
  // comment line is skipped and "D" belongs to the next section.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));

  // A missing section gives an empty list (one zero byte), not the default.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  n = ReadProfileStringFromText("[s]\r\nA=1\r\n", "none", nullptr, "DEF", buffer);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(buffer[0], '\0');

  // Keys that do not fit whole are left out; the list still ends in two zeros.
  char small[6];
  n = ReadProfileStringFromText("[s]\r\nAB=1\r\nCD=2\r\n", "s", nullptr, "", small);
  // "AB" and its zero byte use 3 of the 6 bytes. "CD" would need 3 + 2 + 2 = 7 with its own zero
  // byte and the closing one, so the list ends at 4.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(small, 4), std::string("AB\0\0", 4));

  // The list is cut at the first key that does not fit: a shorter key after
  // it is not listed in its place.
  n = ReadProfileStringFromText("[s]\r\nAB=1\r\nLONGKEY=2\r\nC=3\r\n", "s", nullptr, "", small);
  // LONGKEY would need 3 + 7 + 2 = 12 bytes. "C" would fit exactly, 3 + 1 + 2 = 6, so it is kept
  // out only because the reader remembers that the list was cut.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(small, 4), std::string("AB\0\0", 4));
}

// The writer's output, byte for byte.
struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  // A null key deletes the section.
  const char* key;
  // A null value deletes the key.
  const char* value;
  const char* after;
};

TEST(WriteProfileString, Rewrites) {
  const char* file =
      "[one]\r\n"
      "a=1\r\n"
      ";note\r\n"
      "b = 2\r\n"
      "\r\n"
      "[two]\r\n"
      "  c=3  \r\n";
  // An entry added to an existing section is followed by an empty line, and the next section
  // brings its own, hence the two in a row after z=5. A new section at the end gets one before it
  // and none after. Comments are copied before the section is looked at, so ";note" outlives its
  // section. Untouched entries keep the blanks around '=', as in "b = 2", while a replaced one is
  // written without them.
  const WriteCase cases[] = {
      {"replace a key", file, "one", "b", "9", "\r\n[one]\r\na=1\r\n;note\r\nb=9\r\n\r\n[two]\r\nc=3\r\n"},
      {"add a key to a middle section", file, "ONE", "z", "5",
       "\r\n[one]\r\na=1\r\n;note\r\nb = 2\r\nz=5\r\n\r\n\r\n[two]\r\nc=3\r\n"},
      {"add a key to the last section", file, "two", "d", "4",
       "\r\n[one]\r\na=1\r\n;note\r\nb = 2\r\n\r\n[two]\r\nc=3\r\nd=4\r\n\r\n"},
      {"add a section at the end", file, "three", "e", "x y",
       "\r\n[one]\r\na=1\r\n;note\r\nb = 2\r\n\r\n[two]\r\nc=3\r\n\r\n[three]\r\ne=x y\r\n"},
      {"delete a key", file, "one", "a", nullptr, "\r\n[one]\r\n;note\r\nb = 2\r\n\r\n[two]\r\nc=3\r\n"},
      {"delete a section keeps its comments", file, "one", nullptr, nullptr, ";note\r\n\r\n[two]\r\nc=3\r\n"},
      {"deleting a missing key only reformats", file, "nine", "a", nullptr,
       "\r\n[one]\r\na=1\r\n;note\r\nb = 2\r\n\r\n[two]\r\nc=3\r\n"},
      {"lines before the first section stay", "x=1\n[s]\nk=2\n", "s", "k", "3", "x=1\r\n\r\n[s]\r\nk=3\r\n"},
      {"a section name with blanks is not the name without them", "[ s ]\r\nk=2\r\n", "s", "k", "3",
       "\r\n[ s ]\r\nk=2\r\n\r\n[s]\r\nk=3\r\n"},
      {"a section name with blanks is written as it stands", "[ s ]\r\nk=2\r\n", " s ", "k", "3",
       "\r\n[ s ]\r\nk=3\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RewriteProfileText(c.before, c.section, c.key, c.value), c.after) << c.name;
  }
}

TEST(WriteProfileString, LongLinesAreKeptWhole) {
  std::string longValue(2000, 'v');
  std::string before = "[s]\r\nother=" + longValue + "\r\n";
  std::string after = RewriteProfileText(before, "s", "k", longValue.c_str());
  // Both the copied line and the new entry, each over 2000 characters, must come out uncut. The
  // key was not there before, so it goes after the last entry, followed by an empty line.
  EXPECT_EQ(after, "\r\n[s]\r\nother=" + longValue + "\r\nk=" + longValue + "\r\n\r\n");
}

}  // namespace
}  // namespace zrun
