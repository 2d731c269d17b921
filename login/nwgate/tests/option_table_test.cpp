// NWGATE's command line read into the NGCOMM block, and the parser's errors.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "login/nwgate/nwgate_options.h"

namespace login {
namespace {

// Checks how arguments end up in the NGCOMM block. Parse fills a fresh block through its option
// table and gathers the block's values and the reported error in a Parsed, which two table-driven
// tests compare with expected rows. The other two tests bypass it: one runs the parser on a
// hand-made table, the other compares the block's raw bytes with fixed offsets.
struct Parsed {
  int result = 0;
  int errorKind = 0;
  std::string errorText;
  uint16_t flags = 0;
  int16_t blank = 0;
  std::string name;
};

// Initialise has to come before parsing: it sets the defaults that options left out keep, such as
// 300 seconds. The rows write into `block`, so the results are read from there.
Parsed Parse(const std::vector<std::string>& args) {
  std::array<uint8_t, kNgcommBytes> bytes{};
  NgcommView block(bytes);
  block.Initialise();
  std::vector<OptionRow> table = NwgateOptionTable(block);
  Parsed p;
  p.result = ParseOptionTable(args, table, [&](OptionError kind, std::string_view text) {
    ++p.errorKind;  // counts the reports: exactly one is expected on an error
    p.errorKind = p.errorKind == 1 ? int(kind) : -1;
    p.errorText = std::string(text);
  });
  p.flags = block.Flags();
  p.blank = block.BlankSeconds();
  p.name = block.LoginName();
  return p;
}

// Minutes are kept as seconds in an int16_t: 10 becomes 600, and 546 becomes 32760, the last whole
// minute that fits, since 547 would need 32820 and the type ends at 32767. Reading stops at the
// first non-digit, so 7x9 counts as 7 and gives 420; no digits give 0.
TEST(NwgateOptions, SwitchesAndLoginNames) {
  const struct {
    std::vector<std::string> args;
    uint16_t flags;
    int16_t blank;
    std::string name;
  } cases[] = {
      {{}, 0, 300, ""},
      {{"JOE"}, 0, 300, "JOE"},
      {{"-ID:JOE"}, 0, 300, "JOE"},
      {{"-id:ANN", "JOE"}, 0, 300, "ANN"},  // the first name wins
      {{"JOE", "-ID:ANN"}, 0, 300, "JOE"},
      {{"-b10"}, 0, 600, ""},
      {{"-B10"}, 0, 600, ""},
      {{"-B:10"}, 0, 600, ""},
      {{"-B"}, 0, 0, ""},
      {{"-B:"}, 0, 0, ""},
      {{"-B:7x9"}, 0, 420, ""},
      {{"-B:546"}, 0, 32760, ""},
      // Larger values are the longest delay, never a negative one.
      {{"-B:600"}, 0, 32760, ""},
      {{"-B:99999999999999999999"}, 0, 32760, ""},
      {{"-C", "-I", "-T", "-P", "-S", "-H"},
       kNgNoBackground | kNgIntlDate | kNgNoClock | kNgSelectIfDown | kNgAlwaysSelect | kNgHighlightDefault,
       300,
       ""},
      {{"-$", "-4", "-e", "-D", "-D:anything"}, kNgShowLoginOutput | kNgNetWare4 | kNgBinderyMode, 300, ""},
      {{"-?"}, kNgUsage, 300, ""},
      {{"MARY-ANN"}, 0, 300, "MARY-ANN"},  // a '-' inside a word starts no switch
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    EXPECT_EQ(p.result, 0) << label << p.errorText;
    EXPECT_EQ(p.flags, c.flags) << label;
    EXPECT_EQ(p.blank, c.blank) << label;
    EXPECT_EQ(p.name, c.name) << label;
  }
}

// The text reported depends on the case: -X:abc comes back as -X and -Q5 as -Q, but -BX and the
// refused names come back whole. A valid -C ahead of -BX does not save the run.
TEST(NwgateOptions, ErrorsNameTheArgument) {
  const struct {
    std::vector<std::string> args;
    OptionError kind;
    std::string text;
  } cases[] = {
      {{"-X"}, OptionError::kUnknownSwitch, "-X"},
      {{"-X:abc"}, OptionError::kUnknownSwitch, "-X"},
      {{"-Q5"}, OptionError::kUnknownSwitch, "-Q"},
      {{"-C", "-BX"}, OptionError::kUnknownSwitch, "-BX"},
      // Names that would smuggle arguments, switches or batch syntax.
      {{"-ID:@'JOE /B@'"}, OptionError::kRejectedValue, "-ID:@'JOE /B@'"},
      {{"JOE|DEL"}, OptionError::kRejectedValue, "JOE|DEL"},
      {{"%PATH%"}, OptionError::kRejectedValue, "%PATH%"},
      {{"SRV/JOE"}, OptionError::kRejectedValue, "SRV/JOE"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, -1) << c.text;
    EXPECT_EQ(p.errorKind, int(c.kind)) << c.text;
    EXPECT_EQ(p.errorText, c.text);
  }
}

TEST(OptionTable, EscapesRequiredRowsHelpAndLongWords) {
  std::string seenValue;
  // The row named "!" takes the words that are not switches. It shares seenValue with NAME, so
  // seenValue holds whatever was handled last.
  std::vector<OptionRow> table = {
      {"NAME", true, false,
       [&](std::string_view v) {
         seenValue = std::string(v);
         return 0;
       }},
      {"?", false, false, nullptr},
      {"!", false, false,
       [&](std::string_view v) {
         seenValue = std::string(v);
         return 0;
       }},
  };
  OptionError kind{};
  std::string text;
  const auto report = [&](OptionError k, std::string_view t) {
    kind = k;
    text = std::string(t);
  };
  const std::vector<std::string> quoted = {"-name:@'A B@'"};
  EXPECT_EQ(ParseOptionTable(quoted, table, report), 0);
  EXPECT_EQ(seenValue, "\"A B\"");
  EXPECT_TRUE(table[0].seen);

  // A word without '-' keeps its "@'" as typed.
  const std::vector<std::string> word = {"-NAME:x", "@'w"};
  EXPECT_EQ(ParseOptionTable(word, table, report), 0);
  EXPECT_EQ(seenValue, "@'w");

  // The parser sets `seen` but does not clear it, so without this reset NAME would still count as
  // given by the calls above.
  for (OptionRow& row : table) row.seen = false;
  const std::vector<std::string> none = {"plain"};
  EXPECT_EQ(ParseOptionTable(none, table, report), -1);
  EXPECT_EQ(kind, OptionError::kRequiredMissing);
  EXPECT_EQ(text, "NAME");
  // Help asked: the required row is not checked.
  const std::vector<std::string> help = {"-?"};
  EXPECT_EQ(ParseOptionTable(help, table, report), 0);

  // An argument longer than the work buffer reaches the handler cut to it.
  const std::vector<std::string> longWord = {std::string(400, 'w'), "-NAME"};
  EXPECT_EQ(ParseOptionTable(longWord, table, report), 0);
  EXPECT_EQ(seenValue, "");
  const std::vector<std::string> longWordOnly = {std::string(400, 'w')};
  // With NAME marked as seen, a call without it passes the required check, and the cut word stays
  // in seenValue to be measured.
  for (OptionRow& row : table) row.seen = true;
  EXPECT_EQ(ParseOptionTable(longWordOnly, table, report), 0);
  EXPECT_EQ(seenValue, std::string(kOptionWorkBytes - 1, 'w'));
}

TEST(NgcommBlock, LayoutAndWipedPassword) {
  std::array<uint8_t, kNgcommBytes> bytes;
  // A nonzero fill, so that zeros found later were written by the block's own code.
  bytes.fill(0xEE);
  NgcommView block(bytes);
  block.Initialise();
  EXPECT_TRUE(block.HasSignature());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 7), std::string("NGCOMM\0", 7));
  // Low byte first: 0x2C and 0x01 make 300.
  EXPECT_EQ(bytes[9] | bytes[10] << 8, 300);
  block.SetPassword("secret");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 1292)), "secret");
  // The name field runs from 1036 for 256 bytes, right up to the password at 1292, so an uncut
  // name of 300 would overwrite the password.
  block.SetLoginName(std::string(300, 'n'));  // cut to 255 and its NUL
  EXPECT_EQ(block.LoginName().size(), 255u);
  EXPECT_EQ(bytes[1036 + 255], 0);
  block.SetFailedAttempts(2);
  block.SetMaxAttempts(3);
  EXPECT_EQ(bytes[2060], 2);
  EXPECT_EQ(bytes[2062], 3);
  block.WipePassword();
  // The whole field must be zero, not just the six bytes of "secret"; the name before it must
  // survive.
  for (size_t i = 1292; i < 1292 + 256; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(block.LoginName().size(), 255u);
}

}  // namespace
}  // namespace login
