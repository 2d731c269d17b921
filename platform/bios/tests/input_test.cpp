// Key script tokens and the terminal's key sequences, as key words.
#include <gtest/gtest.h>

#include "platform/bios/key_decoder.h"
#include "platform/bios/key_script.h"

namespace {

using zdos::bios::KeyDecoder;
using zdos::bios::ParseKeyScript;
using zdos::bios::ScriptStep;

// Parses a script and keeps only its key steps, so pauses, clicks and snapshots vanish from the
// result. A parse failure is reported with its message, but the test goes on.
std::vector<uint16_t> ScriptKeys(const std::string& text) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(text, steps, error)) << error;
  std::vector<uint16_t> keys;
  for (const ScriptStep& s : steps)
    if (s.kind == ScriptStep::kKey) keys.push_back(s.key);
  return keys;
}

// A key word holds the scan code in the high byte and the character in the low one: "D" is 2044h.
// Keys without a character, such as F1 (3B00h), have a low byte of 0.
TEST(KeyScript, TokensGiveTheirKeyWords) {
  struct Case {
    const char* text;
    std::vector<uint16_t> keys;
  };
  // Some rows pin down less obvious rules. "{{}" is a literal opening brace, while a closing brace
  // outside a token stands for itself. Line breaks in the script give no key, so only "{enter}"
  // adds 1C0Dh. Characters found through code page 437 get scan code 0.
  const Case cases[] = {
      {"jD{Enter}", {0x246A, 0x2044, 0x1C0D}},
      {"{Esc}{Tab}{S-Tab}{BS}{Del}{Ins}", {0x011B, 0x0F09, 0x0F00, 0x0E08, 0x5300, 0x5200}},
      {"{F1}{F10}{F11}{F12}", {0x3B00, 0x4400, 0x8500, 0x8600}},
      {"{Up}{Down}{Left}{Right}", {0x4800, 0x5000, 0x4B00, 0x4D00}},
      {"{Home}{End}{PgUp}{PgDn}{C-Home}{C-End}", {0x4700, 0x4F00, 0x4900, 0x5100, 0x7700, 0x7500}},
      {"{C-C}{c-z}", {0x2E03, 0x2C1A}},
      {"{A-B}{a-r}{A-1}{A-0}{A-Space}{A-F4}", {0x3000, 0x1300, 0x7800, 0x8100, 0x3900, 0x6B00}},
      {"{{}a b", {0x1A7B, 0x1B7D, 0x1E61, 0x3920, 0x3062}},
      {"line one\r\n{enter}", {0x266C, 0x1769, 0x316E, 0x1265, 0x3920, 0x186F, 0x316E, 0x1265, 0x1C0D}},
      {"\xC3\xA9\xE2\x96\x91", {0x0082, 0x00B0}},  // é and ░ by their code page 437 codes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScriptKeys(c.text), c.keys);
  }
}

// The same vector is passed to each parse, so the size checks also show that old steps are
// replaced: appending would give 10 after the second script. Clicks keep the script's numbers, row
// first, and a window name may contain spaces but may not be blank.
TEST(KeyScript, PausesClicksAndSnapshots) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("{idle 5}{advance 3600}{click 10 20}{rclick 1 80}{snap after-login}", steps, error));
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, ScriptStep::kIdle);
  EXPECT_EQ(steps[0].number, 5);
  EXPECT_EQ(steps[1].kind, ScriptStep::kAdvance);
  EXPECT_EQ(steps[1].number, 3600);
  EXPECT_EQ(steps[2].kind, ScriptStep::kClick);
  EXPECT_EQ(steps[2].number, 10);
  EXPECT_EQ(steps[2].column, 20);
  EXPECT_EQ(steps[3].kind, ScriptStep::kRightClick);
  EXPECT_EQ(steps[4].kind, ScriptStep::kSnap);
  EXPECT_EQ(steps[4].name, "after-login");
  // Token names ignore case, as key names do.
  ASSERT_TRUE(ParseKeyScript("{Idle 2}{ADVANCE 60}{Click 1 1}{RClick 2 2}{Snap X}", steps, error)) << error;
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, ScriptStep::kIdle);
  EXPECT_EQ(steps[1].kind, ScriptStep::kAdvance);
  EXPECT_EQ(steps[3].kind, ScriptStep::kRightClick);
  EXPECT_EQ(steps[4].name, "X");
  ASSERT_TRUE(ParseKeyScript("{window Password for Menu File}a", steps, error)) << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, ScriptStep::kWindow);
  EXPECT_EQ(steps[0].name, "Password for Menu File");
  EXPECT_FALSE(ParseKeyScript("{window }", steps, error));
}

// Covers unknown names, missing or malformed numbers, a row past 25, a snapshot name with a path
// in it and an unclosed token. Only the word "offset" is looked for in the message, not its value.
TEST(KeyScript, BadTokensAreRejectedWithTheirOffset) {
  for (const char* bad : {"ab{Enterr}", "{F13}", "{idle x}", "{click 26 1}", "{click 3}", "{snap ../x}", "{snap}",
                          "abc{Enter", "{advance -1}"}) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(bad, steps, error)) << bad;
    EXPECT_NE(error.find("offset"), std::string::npos) << error;
  }
}

// Drains the decoder in two passes: first as if more bytes might follow, then as if the wait had
// run out. The second pass releases an Esc that was held back; without it, a lone "\x1b" would
// give no key.
std::vector<uint16_t> Decode(const std::string& bytes, bool finalTimeout = true) {
  KeyDecoder d;
  d.Feed(bytes);
  std::vector<uint16_t> keys;
  while (auto in = d.Next(false)) keys.push_back(in->key);
  if (finalTimeout)
    while (auto in = d.Next(true)) keys.push_back(in->key);
  return keys;
}

TEST(KeyDecoder, TerminalSequencesBecomeKeyWords) {
  struct Case {
    const char* bytes;
    std::vector<uint16_t> keys;
  };
  // Different terminals send different bytes for one key, so several rows repeat a result: Home
  // comes from both "[H" and "[1~", and F1 from "OP" and "[[A". Esc followed by "x" stays two keys
  // and is not joined into an Alt key.
  const Case cases[] = {
      {"a\r\x7f\t", {0x1E61, 0x1C0D, 0x0E08, 0x0F09}},
      {"\x03\x1a", {0x2E03, 0x2C1A}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~", {0x3B00, 0x3E00, 0x3F00, 0x4400, 0x8500, 0x8600}},
      {"\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA", {0x4800, 0x5000, 0x4D00, 0x4B00, 0x4800}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[5~\x1b[6~", {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4900, 0x5100}},
      {"\x1b[2~\x1b[3~\x1b[Z", {0x5200, 0x5300, 0x0F00}},
      {"\x1b[1;5H\x1b[1;5F", {0x7700, 0x7500}},
      {"\x1b", {0x011B}},
      {"\x1bx", {0x011B, 0x2D78}},
      {"\xC3\xA9\xE2\x96\x91\xE2\x82\xAC", {0x0082, 0x00B0}},  // é and ░; the euro sign has no code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

// Feeds one sequence in two pieces: the first Next must give nothing and keep the Esc, so that
// "[B" can complete it to Down. Only Next(true) gives up on an unfinished sequence.
TEST(KeyDecoder, LoneEscWaitsForTheRestOfASequence) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(false).has_value()) << "an Esc may begin a sequence";
  d.Feed("[B");
  auto down = d.Next(false);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->key, 0x5000);
  d.Feed("\x1b[1");
  EXPECT_FALSE(d.Next(false).has_value());
  auto esc = d.Next(true);
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->key, 0x011B) << "an unfinished sequence gives Esc after the wait";
}

TEST(KeyDecoder, SgrMouseReports) {
  KeyDecoder d;
  // A report carries button, column and row, counted from 1, so 20;10 becomes column 19 and row 9.
  // The final "M" is a press and "m" a release. Button 0 becomes mask 1 and button 2 becomes mask
  // 2.
  d.Feed("\x1b[<0;20;10M\x1b[<0;20;10m\x1b[<2;1;1M");
  auto press = d.Next(false);
  ASSERT_TRUE(press && press->kind == zdos::bios::TerminalInput::kMouse);
  EXPECT_EQ(press->row, 9);
  EXPECT_EQ(press->column, 19);
  EXPECT_EQ(press->buttons, 1);
  auto release = d.Next(false);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->buttons, 0);
  auto right = d.Next(false);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->buttons, 2);
}

}  // namespace
