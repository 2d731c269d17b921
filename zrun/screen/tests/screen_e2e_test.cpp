// The screen library in a real session: boxes, the desk, colours from
// ZAVEL.CFG and the input field driven by keys and mouse clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/testing/workstation_fixture.h"
#include "screen_cells.h"

namespace zrun {
namespace {

using testing::Cells;
using testing::CellsAt;
using testing::Snap;
using testing::U32;

// ZAVEL.CFG: record 0 (modes 2 and 7) and record 1 (mode 3), file word order.
std::string ColorFile(size_t bytes = 44) {
  // desk fg, desk bg, shadow fg, input fg, input bg, window fg, window bg, header fg, header bg, message fg, message bg
  const int mono[11] = {7, 0, 8, 15, 0, 0, 7, 0, 7, 15, 0};
  // Differs from the mono record in the desk, input background, header and message foreground
  // colours, so the printed scheme shows which record was read.
  const int colour[11] = {3, 1, 8, 15, 4, 0, 7, 14, 2, 7, 0};
  std::string out;
  for (const int* record : {mono, colour})
    for (int i = 0; i < 11; ++i) {
      // Low byte first, as the file holds little-endian words.
      out += char(record[i] & 0xFF);
      out += char((record[i] >> 8) & 0xFF);
    }
  // The default of 44 keeps both records whole; 43 drops the last byte and makes the file too
  // short.
  out.resize(bytes);
  return out;
}

// These three attributes repeat the desk, window and input colours of the mode 3 record in
// ColorFile and must change with it. The shift binds before the or, so they come to 13h, 70h and
// 4Fh.
constexpr uint8_t kDesk = 3 | 1 << 4;
constexpr uint8_t kWindow = 0 | 7 << 4;
constexpr uint8_t kInput = 15 | 4 << 4;

// Gives each test its own workstation with the demo program, a colour file reached through
// Z_CONFIG, a VGA adapter and a mouse. Run plays a key script into the demo; screens saved by
// {snap NAME} and the beep count land in snaps_, where Snap and Bells read them afterwards.
class ScreenSession : public ::testing::Test {
 protected:
  ScreenSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) {
    ws_.LinkProgram("C:\\BIN\\ZRUNDEMO.EXE", "zrundemo");
    ws_.WriteFile("C:\\CFG\\ZAVEL.CFG", ColorFile());
    ws_.SetIni("environment", "Z_CONFIG", "C:\\CFG\\");
    ws_.SetIni("machine", "video", "vga");
    ws_.SetIni("machine", "mouse", "yes");
    snaps_ = ws_.Dir() + "/snaps";
    ws_.MakeDirectory("C:\\SNAPS");
    // Snap and Bells open their files with fopen, so they need the host's path and not the DOS
    // one.
    snaps_ = ws_.HostPath("C:\\SNAPS");
  }
  zdos_test::RunResult Run(const std::vector<std::string>& args, const std::string& keys) {
    zdos_test::RunOptions options;
    options.keys = keys;
    options.env["ZDOS_SNAPS"] = snaps_;
    options.env["ZDOS_BELLS"] = snaps_ + "/bells";
    return ws_.Run("C:\\BIN\\ZRUNDEMO.EXE", args, options);
  }
  // Gives -1 when the file is missing or holds no number, which keeps that apart from a count of
  // zero.
  int Bells() {
    std::string path = snaps_ + "/bells";
    int count = -1;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      if (std::fscanf(f, "%d", &count) != 1) count = -1;
      std::fclose(f);
    }
    return count;
  }
  zdos_test::Workstation ws_;
  std::string snaps_;
};

TEST_F(ScreenSession, BoxesShadowsDeskAndPleaseWait) {
  // The demo draws everything first and then waits for one key, so a single Enter ends it and
  // r.screen holds the finished picture.
  auto r = Run({"boxes"}, "{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const zdos_test::Screen& s = r.screen;
  ASSERT_TRUE(s.valid);
  // A frame with a blank interior in the window colours.
  EXPECT_EQ(CellsAt(s, 2, 2, 19), U"┌─────────────────┐");
  EXPECT_EQ(CellsAt(s, 4, 2, 19), U"│                 │");
  EXPECT_EQ(CellsAt(s, 6, 2, 19), U"└─────────────────┘");
  EXPECT_EQ(s.Attribute(4, 5), kWindow);
  // Its shadow: the row below from left + 1 and the column right + 1.
  EXPECT_EQ(CellsAt(s, 7, 3, 19), std::u32string(19, U'█'));
  EXPECT_EQ(CellsAt(s, 3, 21, 1), U"█");
  // The shadow starts one column to the right of the box, so the cell under its left edge still
  // shows the desk.
  EXPECT_EQ(CellsAt(s, 7, 2, 1), U"░");
  // Separator lines on rows top + 2 and bottom - 2.
  EXPECT_EQ(CellsAt(s, 4, 30, 21), U"├───────────────────┤");
  EXPECT_EQ(CellsAt(s, 7, 30, 21), U"├───────────────────┤");
  // The desk in its colours.
  EXPECT_EQ(CellsAt(s, 24, 1, 3), U"░░░");
  EXPECT_EQ(s.Attribute(24, 1), kDesk);
  // One-row zoom box: drawn, no crash.
  EXPECT_EQ(CellsAt(s, 18, 2, 1), U"┌");
  // A shadow of attributes only, cut at the right edge.
  EXPECT_EQ(CellsAt(s, 24, 41, 1), U"░");
  // The desk character stays and only the attribute changes, here to shadow colour 8 on desk
  // background 1.
  EXPECT_EQ(s.Attribute(24, 41), uint8_t(8 | 1 << 4));
  // Texts are cut at the screen's edges: no wrap, nothing left of column 1.
  EXPECT_EQ(CellsAt(s, 20, 70, 11), U"a text far ");
  // Written from column -5, the text loses the six characters for columns -5 to 0 ("cut at"); the
  // other nine fill columns 1-9 and column 10 is still desk.
  EXPECT_EQ(CellsAt(s, 21, 1, 10), U" the left░");
  // The run asks for 500 cells from column 75, so it must reach column 80 and stop there.
  EXPECT_EQ(s.Attribute(22, 80), kInput);
  EXPECT_EQ(s.Attribute(23, 1), kDesk) << "attribute run must not wrap";
  EXPECT_EQ(Cells(s, 1).substr(0, 99), std::u32string(80, U'=')) << "RepeatChar gives at most 99";
  // "Please Wait": frame at columns 34 and 48 on rows 11 and 15, the text from column 36.
  EXPECT_EQ(CellsAt(s, 11, 34, 15), U"┌─────────────┐");
  EXPECT_EQ(CellsAt(s, 15, 34, 15), U"└─────────────┘");
  EXPECT_EQ(CellsAt(s, 13, 36, 11), U"Please Wait");
  // The text has the header background plus 8, which sets bit 7 of the attribute: 14 | 10 << 4 =
  // AEh.
  EXPECT_EQ(s.Attribute(13, 36), uint8_t(14 | (2 + 8) << 4));
  EXPECT_EQ(CellsAt(s, 16, 35, 14), std::u32string(14, U'█'));
}

TEST_F(ScreenSession, ColourFileRecordsAndShortFiles) {
  auto full = Run({"colors"}, "");
  // The demo prints in memory order, not file order: input colours 15 4 come first although they
  // are words 3 and 4 of the record, and desk colours 3 1 come sixth and seventh.
  EXPECT_NE(full.out.find("COLORS 15 4 8 0 7 3 1 14 2 7 0"), std::string::npos) << full.out;
  ws_.WriteFile("C:\\CFG\\ZAVEL.CFG", ColorFile(43));
  auto shortFile = Run({"colors"}, "");
  EXPECT_NE(shortFile.out.find("COLORS 7 0 8 0 7 7 0 0 7 7 0"), std::string::npos) << shortFile.out;
}

TEST_F(ScreenSession, OtherVideoModesKeepTheScheme) {
  auto r = Run({"colors", "1"}, "");
  // The demo puts 99 into inputFg before loading, so seeing 99 again proves that mode 1 left the
  // scheme untouched.
  EXPECT_NE(r.out.find("COLORS 99 0 8 0 7 7 0 0 7 7 0"), std::string::npos) << r.out;
}

TEST_F(ScreenSession, KeyCodes) {
  // The count must equal the number of keys in the script. Extended keys give 255 plus the scan
  // code, for example F1 with scan code 59 gives 314.
  auto r = Run({"keys", "9"}, "a{F1}{Up}{Down}{PgUp}{PgDn}{Home}{End}{Enter}");
  EXPECT_NE(r.out.find("KEYS 97 314 327 335 328 336 326 334 13"), std::string::npos) << r.out;
}

TEST_F(ScreenSession, MonochromeAdapterTakesTheFirstRecord) {
  // Replaces the fixture's VGA setting, so the scheme comes from record 0.
  ws_.SetIni("machine", "video", "mda");
  auto r = Run({"colors"}, "");
  EXPECT_NE(r.out.find("COLORS 15 0 8 0 7 7 0 0 7 15 0"), std::string::npos) << r.out;
}

TEST_F(ScreenSession, OptionFieldWithKeysAndClicks) {
  // Typed b selects B, the second B and the X are refused, and backspace clears the field. Then a
  // selects A, the first click on row 12 adds C and the second removes it. The last click falls in
  // the demo's Enter zone (row 21, columns 30-38) and ends the input with A.
  auto r = Run({"input", "option", "ABC"},
               "b{snap b}BX{BS}{snap bs}a{click 12 30}{snap clickc}{click 12 30}{snap unclick}{click 21 32}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bells(), 2) << "a second B and an X that is not offered beep";
  zdos_test::Screen b = Snap(snaps_, "b");
  ASSERT_TRUE(b.valid);
  EXPECT_EQ(CellsAt(b, 9, 28, 2), U"B ");
  // B is option 1, so its line is row 10 + 1 = 11. The highlight covers columns 19 to 61; column
  // 62 and the row above keep the window colours.
  EXPECT_EQ(b.Attribute(11, 19), kInput);
  EXPECT_EQ(b.Attribute(11, 61), kInput);
  EXPECT_EQ(b.Attribute(11, 62), kWindow);
  EXPECT_EQ(b.Attribute(10, 19), kWindow);

  zdos_test::Screen bs = Snap(snaps_, "bs");
  EXPECT_EQ(CellsAt(bs, 9, 28, 1), U" ");
  EXPECT_EQ(bs.Attribute(11, 30), kWindow);

  zdos_test::Screen c = Snap(snaps_, "clickc");
  EXPECT_EQ(CellsAt(c, 9, 28, 2), U"AC");
  EXPECT_EQ(c.Attribute(12, 40), kInput);
  EXPECT_EQ(c.Attribute(10, 40), kInput);

  zdos_test::Screen u = Snap(snaps_, "unclick");
  EXPECT_EQ(CellsAt(u, 9, 28, 2), U"A ");
  EXPECT_EQ(u.Attribute(12, 40), kWindow);

  EXPECT_NE(r.out.find("RESULT [A]"), std::string::npos) << r.out;
}

TEST_F(ScreenSession, FreeTextFieldResults) {
  // The demo prints entered text in brackets and a cancel without them, so the typed word ESC
  // cannot be mistaken for the Esc key. The closing bracket also proves that the long entry
  // stopped at the demo's limit of 12 characters.
  struct Case {
    const char* mode;
    const char* keys;
    const char* result;
  };
  const Case cases[] = {
      {"free", "jdoe{Enter}", "RESULT [jdoe]"},
      {"free", "ESC{Enter}", "RESULT [ESC]"},  // typed letters are no cancel
      {"free", "abc{Esc}", "RESULT ESC"},
      {"free", "a!bx~{Left}c{Enter}", "RESULT [abc]"},  // '!' and '~' refused; Left removes
      {"free", "abcdefghijklmnop{Enter}", "RESULT [abcdefghijkl]"},
      {"option", "{rclick 5 5}", "RESULT ESC"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"input", c.mode};
    // Option mode needs its letters; without them the demo would pass an empty list and read free
    // text.
    if (std::string(c.mode) == "option") args.push_back("AB");
    auto r = Run(args, c.keys);
    EXPECT_NE(r.out.find(c.result), std::string::npos) << c.keys << "\n" << r.out << r.err;
  }
}

TEST_F(ScreenSession, HiddenFieldShowsStarsHelpAndClock) {
  // F1 opens the demo's help box, which waits for a key of its own. The x closes it and never
  // reaches the field, so the result stays abc.
  auto r = Run({"input", "hidden"}, "abc{snap stars}{F1}{snap help}x{snap back}{Enter}");
  zdos_test::Screen stars = Snap(snaps_, "stars");
  EXPECT_EQ(CellsAt(stars, 9, 28, 4), U"*** ");
  // The tick digit after the word changes while the field waits, so it is left out of the
  // comparison.
  EXPECT_EQ(CellsAt(stars, 1, 70, 5), U"clock");
  zdos_test::Screen help = Snap(snaps_, "help");
  EXPECT_TRUE(help.Contains("Help: type the letters")) << help.Text();
  zdos_test::Screen back = Snap(snaps_, "back");
  EXPECT_FALSE(back.Contains("Help: type the letters"));
  EXPECT_EQ(CellsAt(back, 9, 28, 4), U"*** ");
  EXPECT_NE(r.out.find("RESULT [abc]"), std::string::npos) << r.out;
}

TEST_F(ScreenSession, ExpandEnvVarsFromTheProgramsEnvironment) {
  ws_.SetIni("environment", "Z_USER", "JDOE");
  struct Case {
    const char* text;
    const char* size;
    const char* expected;
  };
  // The number printed is 1 once a variable was replaced, even an unset one or two in a row, and 0
  // for a doubled or unclosed percent sign. A size of 6 leaves five characters: JDOEJDOE is cut to
  // JDOEJ.
  const Case cases[] = {
      {"%Z_USER%.LOG", "128", "EXPANDED 1 [JDOE.LOG]"},
      {"%z_user%", "128", "EXPANDED 1 [JDOE]"},
      {"100%%", "128", "EXPANDED 0 [100%]"},
      {"%UNSET%x", "128", "EXPANDED 1 [x]"},
      {"a%open", "128", "EXPANDED 0 [a]"},
      {"%Z_USER%%Z_USER%", "6", "EXPANDED 1 [JDOEJ]"},
  };
  for (const Case& c : cases) {
    auto r = Run({"expand", c.text, c.size}, "");
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.text << ": " << r.out << r.err;
  }
}

}  // namespace
}  // namespace zrun
