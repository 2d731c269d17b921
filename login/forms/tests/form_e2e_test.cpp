// The form engine in a session: the edit field's keys, scrolling, the echo
// mask, moving between fields, Esc, and a key that wakes a blanked screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testing/workstation_fixture.h"
#include "zrun/screen/tests/screen_cells.h"

namespace login {
namespace {

using zrun::testing::CellsAt;
using zrun::testing::Snap;
using zrun::testing::U32;

class FormSession : public ::testing::Test {
 protected:
  FormSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) {
    ws_.LinkProgram("C:\\LOGINDEM.EXE", "logindemo");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
  }
  zdos_test::RunResult Run(const std::vector<std::string>& args, const std::string& keys) {
    zdos_test::RunOptions options;
    options.keys = keys;
    options.clock = "2001-01-05T10:00:00";
    options.env["ZDOS_SNAPS"] = snaps_;
    options.env["ZDOS_BELLS"] = snaps_ + "/bells";
    std::remove((snaps_ + "/bells").c_str());
    return ws_.Run("C:\\LOGINDEM.EXE", args, options);
  }
  int Bells() const {
    int count = 0;
    if (FILE* f = std::fopen((snaps_ + "/bells").c_str(), "r")) {
      if (std::fscanf(f, "%d", &count) != 1) count = 0;
      std::fclose(f);
    }
    return count;
  }
  static std::string Result(const zdos_test::RunResult& r) {
    for (const std::string& line : r.OutLines())
      if (line.rfind("result=", 0) == 0) return line;
    return "(none) " + r.out + r.err + " exit " + std::to_string(r.exitCode);
  }
  zdos_test::Workstation ws_;
  std::string snaps_;
};

TEST_F(FormSession, EditingKeys) {
  const struct {
    std::string width, max, text, keys;
    std::string result;
    int bells;
  } cases[] = {
      {"20", "48", "abc", "{End}d{Enter}", "result=1 text=[abcd]", 0},
      {"20", "48", "abc", "X{Enter}", "result=1 text=[Xbc]", 0},  // overwrite mode at first
      {"20", "48", "abc", "{Ins}X{Enter}", "result=1 text=[Xabc]", 0},
      {"20", "48", "abc", "{Ins}{Ins}X{Enter}", "result=1 text=[Xbc]", 0},
      {"20", "48", "abc", "{BS}{Enter}", "result=1 text=[abc]", 0},
      {"20", "48", "abc", "{End}{BS}{Enter}", "result=1 text=[ab]", 0},
      {"20", "48", "abc", "{Right}{Del}{Enter}", "result=1 text=[ac]", 0},
      {"20", "48", "abc", "{End}{Del}{Enter}", "result=1 text=[abc]", 0},
      {"20", "48", "abc", "{C-Y}xy{Enter}", "result=1 text=[xy]", 0},
      {"20", "48", "abcdef", "{End}{Home}Z{Enter}", "result=1 text=[Zbcdef]", 0},
      {"20", "48", "abc", "{Right}{Left}{Left}Q{Enter}", "result=1 text=[Qbc]", 0},
      // Right stops at the end of the text, also when the text is scrolled.
      {"20", "48", "ab", "{Right}{Right}{Right}{Left}c{Enter}", "result=1 text=[ac]", 0},
      {"4", "10", "abcdef", "{End}{Right}{Left}{BS}{Enter}", "result=1 text=[abcdf]", 0},
      // A full field beeps and keeps its text, in both modes.
      {"10", "3", "abc", "{End}d{Enter}", "result=1 text=[abc]", 1},
      {"10", "3", "abc", "{Ins}d{Enter}", "result=1 text=[abc]", 1},
      {"10", "3", "abc", "z{Enter}", "result=1 text=[zbc]", 0},
      // Other keys beep; Esc (allowed here) keeps the text the field had.
      {"20", "48", "abc", "{F2}{PgUp}{Enter}", "result=1 text=[abc]", 2},
      {"20", "48", "abc", "xyz{Esc}", "result=-1 text=[abc]", 0},
      // Characters beyond ASCII are stored as typed (code page 437).
      {"20", "48", "x", "é{Enter}", "result=1 text=[\x82]", 0},
  };
  for (const auto& c : cases) {
    const auto r = Run({"field", c.width, c.max, c.text}, c.keys);
    EXPECT_EQ(Result(r), c.result) << c.text << " " << c.keys;
    EXPECT_EQ(Bells(), c.bells) << c.text << " " << c.keys;
  }
}

TEST_F(FormSession, ScrollMarksShowHiddenText) {
  // The field is at row 11, columns 22-41.
  const auto r =
      Run({"field", "20", "48", std::string(30, 'a') + ""}, "{snap home}{End}{snap end}{Home}{snap again}{Enter}");
  EXPECT_EQ(Result(r), "result=1 text=[" + std::string(30, 'a') + "]");
  const zdos_test::Screen home = Snap(snaps_, "home");
  EXPECT_EQ(CellsAt(home, 11, 21, 1), U" ");
  EXPECT_EQ(CellsAt(home, 11, 22, 20), U32(std::string(20, 'a')));
  EXPECT_EQ(CellsAt(home, 11, 42, 1), U">");
  const zdos_test::Screen end = Snap(snaps_, "end");
  EXPECT_EQ(CellsAt(end, 11, 21, 1), U"<");
  EXPECT_EQ(CellsAt(end, 11, 42, 1), U" ");
  EXPECT_EQ(CellsAt(end, 11, 22, 20), U32(std::string(19, 'a') + " "));
  const zdos_test::Screen again = Snap(snaps_, "again");
  EXPECT_EQ(CellsAt(again, 11, 21, 1), U" ");
  EXPECT_EQ(CellsAt(again, 11, 42, 1), U">");
}

TEST_F(FormSession, LoginFormMovesBetweenFieldsAndMasksThePassword) {
  const struct {
    std::string esc, keys, result;
  } cases[] = {
      // Enter in the first field moves on; Enter in the last ends with 1.
      {"1", "ann{Enter}secre{BS}t{Enter}", "result=1 name=[ann] password=[secrt]"},
      // Down on the last field goes to the first, Up on the first to the last.
      {"1", "{Down}{Down}x{Enter}{Enter}", "result=1 name=[x] password=[]"},
      {"1", "{Up}p{Enter}", "result=1 name=[] password=[p]"},
      {"1", "a{Tab}b{S-Tab}c{Enter}{Enter}", "result=1 name=[c] password=[b]"},
      // Esc not allowed: the same field again, its changes thrown away.
      {"0", "ann{Esc}{Enter}pw{Enter}", "result=1 name=[] password=[pw]"},
      {"1", "ann{Enter}pw{Esc}", "result=-1 name=[ann] password=[]"},
  };
  for (const auto& c : cases) {
    const auto r = Run({"login", c.esc}, c.keys);
    EXPECT_EQ(Result(r), c.result) << c.keys;
  }
  const auto r = Run({"login", "1"}, "ann{Enter}secret{BS}{snap masked}{Enter}");
  const zdos_test::Screen s = Snap(snaps_, "masked");
  // The password field: row 12, column 30; five asterisks and blanks after them.
  EXPECT_EQ(CellsAt(s, 12, 30, 7), U"*****  ") << s.Text();
  EXPECT_FALSE(s.Contains("secre"));
  EXPECT_EQ(CellsAt(s, 11, 30, 3), U"ann");
}

TEST_F(FormSession, ArrowKeyThatWakesTheScreenAlsoActs) {
  const auto r = Run({"login", "1", "300"},
                     "abc{idle 2}{advance 301}{idle 2}{snap blank}x{idle 2}{advance 301}{idle 2}{Left}{BS}"
                     "{Enter}{Enter}");
  const zdos_test::Screen blank = Snap(snaps_, "blank");
  EXPECT_EQ(CellsAt(blank, 25, 79, 1), U"♦");
  // x only woke the screen; Left woke it and moved the cursor before Backspace.
  EXPECT_EQ(Result(r), "result=1 name=[ac] password=[]");
}

TEST_F(FormSession, F1InAFieldOpensTheHelpAndTheFieldGoesOn) {
  const auto r = Run({"login", "1"}, "an{F1}{snap help}{Enter}n{Enter}{Enter}");
  EXPECT_TRUE(Snap(snaps_, "help").Contains("Unable to locate NWGATE.HLP."));
  EXPECT_EQ(Result(r), "result=1 name=[ann] password=[]");
}

TEST_F(FormSession, SelectServerPagesThroughTheList) {
  // Ten servers, six rows a page; the list's box: columns 40-67, rows 7-18.
  const auto r = Run({"servers", "10"}, "{snap first}{PgDn}{snap second}{Down}{Enter}");
  EXPECT_EQ(Result(r).substr(0, 6), "(none)");  // the demo prints picked=..., not result=
  EXPECT_TRUE(r.screen.Contains("picked=[FS08]")) << r.screen.Text();
  const zdos_test::Screen first = Snap(snaps_, "first");
  EXPECT_TRUE(first.Contains("Select Server")) << first.Text();
  EXPECT_EQ(CellsAt(first, 10, 41, 4), U"FS01");
  EXPECT_EQ(CellsAt(first, 15, 41, 4), U"FS06");
  EXPECT_EQ(CellsAt(first, 10, 67, 1), U"█");  // nothing above
  EXPECT_EQ(CellsAt(first, 15, 67, 1), U"↓");  // more below
  const zdos_test::Screen second = Snap(snaps_, "second");
  EXPECT_EQ(CellsAt(second, 10, 41, 4), U"FS07");
  EXPECT_EQ(CellsAt(second, 13, 41, 4), U"FS10");
  EXPECT_EQ(CellsAt(second, 14, 41, 4), U"    ");
  EXPECT_EQ(CellsAt(second, 10, 67, 1), U"↑");
  EXPECT_EQ(CellsAt(second, 15, 67, 1), U"█");

  // The highlighted server starts the page; Esc picks none.
  const auto esc = Run({"servers", "10", "fs03"}, "{snap lit}{Esc}");
  EXPECT_TRUE(esc.screen.Contains("picked=[none]"));
  const zdos_test::Screen lit = Snap(snaps_, "lit");
  EXPECT_EQ(CellsAt(lit, 10, 41, 4), U"FS03");
  EXPECT_EQ(CellsAt(lit, 10, 67, 1), U"↑");
}

}  // namespace
}  // namespace login
