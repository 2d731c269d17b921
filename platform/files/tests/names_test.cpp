// DOS names, wildcards and the text-mode codec.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/files/session_clock.h"
#include "platform/files/text_mode.h"

namespace zdos::files {
namespace {

TEST(DosWildcards, MatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "ZAVEL.CFG", true},
      {"*.*", "README", true},  // "*.*" also takes names without extension
      {"*", "README", true},
      {"*", "ZAVEL.CFG", false},  // "*" stops at the dot
      {"*.", "README", true},
      {"*.", "ZAVEL.CFG", false},
      {"Z*", "ZAVEL", true},
      {"Z*", "ZAVEL.CFG", false},
      {"Z*.C*", "ZAVEL.CFG", true},
      {"*A.CFG", "XYZ.CFG", true},        // what follows '*' in a field is ignored
      {"ZAVEL?.CFG", "ZAVEL.CFG", true},  // '?' also matches the padding
      {"ZAVEL?.CFG", "ZAVEL1.CFG", true},
      {"ZAVEL?.CFG", "ZAVEL12.CFG", false},
      {"?.TXT", "AB.TXT", false},
      {"*.TX?", "A.TX", true},
      {"zavel.cfg", "ZAVEL.CFG", true},  // case does not matter
      {"ZAVEL.CFG", "zavel.cfg", true},
      {"ZAVELOOOXX.CFG", "ZAVELOOO.CFG", true},  // a pattern is cut to 8.3
      {"*.BAT", "ZAVEL_O.BAT", true},
      {"*.*", "LONGFILENAME.TXT", false},  // not an 8.3 name
      {"*.*", "A.B.C", false},
      {"*.*", ".profile", false},
      {"*.*", "..", true},
      {"*.*", "A B.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(DosPathText, DotDotStopsAtTheRoot) {
  struct Case {
    std::vector<std::string> base;
    const char* path;
    std::vector<std::string> folded;
  } cases[] = {
      {{}, "..\\..\\ETC\\PASSWD", {"ETC", "PASSWD"}},
      {{"A", "B"}, "..\\..\\..\\..\\X", {"X"}},
      {{"A"}, ".\\B\\.\\..\\C", {"A", "C"}},
      {{"A"}, "../B/C", {"B", "C"}},
  };
  for (const Case& c : cases) {
    DosPath parsed;
    ASSERT_TRUE(ParseDosPath(c.path, parsed));
    std::vector<std::string> components = c.base;
    ASSERT_TRUE(FoldComponents(components, parsed.components));
    EXPECT_EQ(components, c.folded) << c.path;
  }
  // Names a program may not use never reach the host.
  for (const char* bad : {"A\\...\\B", "A\\B?C\\D", "A\\B*\\C", "A\\<B>"}) {
    DosPath parsed;
    ASSERT_TRUE(ParseDosPath(bad, parsed));
    std::vector<std::string> components;
    EXPECT_FALSE(FoldComponents(components, parsed.components)) << bad;
  }
  DosPath parsed;
  EXPECT_FALSE(ParseDosPath("", parsed));
  EXPECT_FALSE(ParseDosPath("1:\\X", parsed));
  EXPECT_FALSE(ParseDosPath(std::string("A\0B", 3), parsed));
  ASSERT_TRUE(ParseDosPath("f:data\\x", parsed));
  EXPECT_EQ(parsed.drive, 'F');
  EXPECT_FALSE(parsed.absolute);
}

TEST(DosTextMode, LineEndsAndEndOfFile) {
  std::string encoded;
  EncodeText("one\ntwo\n\nend", encoded);
  EXPECT_EQ(encoded, "one\r\ntwo\r\n\r\nend");
  EncodeText("\nx", encoded);  // appended; a leading LF too
  EXPECT_EQ(encoded, "one\r\ntwo\r\n\r\nend\r\nx");

  struct Case {
    std::string raw, text;
    bool stopped;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n", false},
      {"a\rb\n", "a\rb\n", false},  // a lone CR stays
      {"a\r\nb\x1A"
       "after",
       "a\nb", true},  // 1Ah ends the file
      {"\x1A", "", true},
      {"", "", false},
      {"a\r\x1A\n", "a\r", true},         // a CR before the end mark stays
      {"\r\r\n\r\n", "\r\n\n", false},  // only the CR before an LF goes
      {"a\r", "a\r", false},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(DecodeText(c.raw, out), c.stopped);
    EXPECT_EQ(out, c.text);
  }
}

TEST(DosClockSetting, ParsesAndRefuses) {
  EXPECT_EQ(ParseClockSetting("1980-01-01T00:00:00"), 315532800);
  EXPECT_EQ(ParseClockSetting("2024-02-29T23:59:59"), 1709251199);
  for (const char* bad : {"", "2024-02-30T00:00:00", "2023-02-29T00:00:00", "2024-13-01T00:00:00",
                          "2024-01-01T24:00:00", "1979-12-31T23:59:59", "2024-01-01", "2024-01-01T00:00:0x"})
    EXPECT_FALSE(ParseClockSetting(bad)) << bad;
}

}  // namespace
}  // namespace zdos::files
