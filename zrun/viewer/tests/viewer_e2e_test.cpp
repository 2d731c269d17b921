// The viewer in a real session: paging, markers, nested help, the error
// texts, and the screen given back as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"
#include "zrun/screen/tests/screen_cells.h"

namespace zrun {
namespace {

using testing::Cells;
using testing::CellsAt;
using testing::Snap;
using testing::U32;

// Box of the demo: rows 3-20, columns 5-70. Text rows 6-17 (12 rows), text
// columns 6-69 (64), markers in column 70, title on row 4, keys on row 19.
constexpr int kFirstTextRow = 6;
constexpr int kLastTextRow = 17;
constexpr int kMarkerColumn = 70;

// Lines "Line 01" .. "Line 30"; line 3 holds a tab, line 5 is 300 characters
// long and makes two display lines: 31 display lines in all.
std::string ThreePages() {
  std::string text;
  for (int i = 1; i <= 30; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "Line %02d", i);
    if (i == 3) text += "A\tB";
    else if (i == 5) text += std::string(231, 'X') + std::string(69, 'Y');
    else text += line;
    text += "\r\n";
  }
  return text;
}

// Each test gets its own workstation with the demo program and two text files on it. View runs a
// whole session from a key script; a {snap name} in the script keeps the screen of that moment,
// and Shot reads it back after the run.
class ViewerSession : public ::testing::Test {
 protected:
  ViewerSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) {
    ws_.LinkProgram("C:\\BIN\\ZRUNDEMO.EXE", "zrundemo");
    ws_.SetIni("machine", "video", "vga");
    ws_.MakeDirectory("C:\\SNAPS");
    // The program writes its snapshots on drive C, while the test reads them through the host path
    // of the same directory.
    snaps_ = ws_.HostPath("C:\\SNAPS");
    ws_.WriteFile("C:\\PAGES.TXT", ThreePages());
    ws_.WriteFile("C:\\HELP.TXT", "Help line one\r\nHelp line two\r\n");
  }
  // The viewer's key loop ends only on Esc, or on Enter when it has a help file, so a script that
  // opens the viewer has to finish with the right one of the two.
  zdos_test::RunResult View(const std::vector<std::string>& extra, const std::string& keys) {
    std::vector<std::string> args = {"view"};
    args.insert(args.end(), extra.begin(), extra.end());
    zdos_test::RunOptions options;
    options.keys = keys;
    options.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Run("C:\\BIN\\ZRUNDEMO.EXE", args, options);
  }
  zdos_test::Screen Shot(const std::string& name) { return Snap(snaps_, name); }
  std::u32string Text(const zdos_test::Screen& s, int row) { return CellsAt(s, row, 6, 64); }
  std::u32string Marker(const zdos_test::Screen& s, int row) { return CellsAt(s, row, kMarkerColumn, 1); }
  // The viewer fills each text row with blanks to the full 64 columns, so comparing whole rows
  // also shows that nothing of an earlier page is left.
  static std::u32string Padded(const std::string& text) {
    std::u32string out = U32(text);
    out.resize(64, U' ');
    return out;
  }

  zdos_test::Workstation ws_;
  std::string snaps_;
};

TEST_F(ViewerSession, PagesLinesAndMarkers) {
  auto r = View({"C:\\PAGES.TXT"},
                "{snap first}{PgUp}{snap pgup}{PgDn}{snap second}{End}{snap end}{PgDn}{snap end2}{Up}{snap up}"
                "{Home}{Down}{snap down}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  zdos_test::Screen first = Shot("first");
  ASSERT_TRUE(first.valid);
  // Column 32 comes from the box and the title length: 5 + (70 - 5) / 2 - 11 / 2 = 5 + 32 - 5.
  EXPECT_EQ(CellsAt(first, 4, 32, 11), U"Demo Viewer");  // centred title
  EXPECT_EQ(CellsAt(first, 5, 5, 1), U"├");
  EXPECT_EQ(CellsAt(first, 18, 70, 1), U"┤");
  EXPECT_EQ(CellsAt(first, 19, 7, 29), U"Esc=Cancel PgUp PgDn Home End");
  EXPECT_EQ(Text(first, 6), Padded("Line 01"));
  EXPECT_EQ(Text(first, 8), Padded("A        B"));
  EXPECT_EQ(Text(first, 10), std::u32string(64, U'X'));  // the long line, cut to the window
  EXPECT_EQ(Text(first, 11), std::u32string(64, U'Y'));  // and its second display line
  EXPECT_EQ(Text(first, kLastTextRow), Padded("Line 11"));
  // A block at an end of the marker column means no more text that way; an arrow means there is
  // more.
  EXPECT_EQ(Marker(first, kFirstTextRow), U"█");
  EXPECT_EQ(Marker(first, 7), U"░");
  EXPECT_EQ(Marker(first, kLastTextRow), U"↓");
  EXPECT_EQ(CellsAt(first, 21, 6, 66), std::u32string(66, U'█'));  // shadow below the box

  // PgUp on the first page stays there.
  EXPECT_EQ(Text(Shot("pgup"), 6), Padded("Line 01"));

  zdos_test::Screen second = Shot("second");
  EXPECT_EQ(Text(second, 6), Padded("Line 12"));
  EXPECT_EQ(Marker(second, kFirstTextRow), U"↑");
  EXPECT_EQ(Marker(second, kLastTextRow), U"↓");

  // The last page ends with the text; a PgDn there changes nothing.
  for (const char* name : {"end", "end2"}) {
    zdos_test::Screen end = Shot(name);
    EXPECT_EQ(Text(end, 6), Padded("Line 19")) << name;
    EXPECT_EQ(Text(end, kLastTextRow), Padded("Line 30")) << name;
    EXPECT_EQ(Marker(end, kLastTextRow), U"█") << name;
    EXPECT_EQ(Marker(end, kFirstTextRow), U"↑") << name;
  }
  zdos_test::Screen up = Shot("up");
  EXPECT_EQ(Text(up, 6), Padded("Line 18"));
  EXPECT_EQ(Text(up, kLastTextRow), Padded("Line 29"));
  EXPECT_EQ(Marker(up, kLastTextRow), U"↓");

  zdos_test::Screen down = Shot("down");
  EXPECT_EQ(Text(down, 6), Padded("Line 02"));
  EXPECT_EQ(Text(down, kLastTextRow), Padded("Line 12"));
  EXPECT_EQ(Marker(down, kFirstTextRow), U"↑");

  // The screen is given back as it was.
  EXPECT_EQ(CellsAt(r.screen, 1, 1, 23), U"Desk before the viewer░");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Cells(r.screen, row), std::u32string(80, U'░')) << row;
}

TEST_F(ViewerSession, HelpFileOpensOnF1AndEnterLeaves) {
  // The outer viewer has a help file, so its Esc is ignored and Enter ends it. The nested one has
  // none, so the keys are the other way round: Enter is ignored and Esc returns to the outer page.
  auto r = View({"C:\\PAGES.TXT", "C:\\HELP.TXT"},
                "{PgDn}{Esc}{snap outer}{F1}{snap help}{Enter}{snap stillhelp}{Esc}{snap back}{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  zdos_test::Screen outer = Shot("outer");
  EXPECT_EQ(Text(outer, 6), Padded("Line 12")) << "Esc does nothing with a help file";
  EXPECT_EQ(CellsAt(outer, 19, 7, 24), U"Enter Pgup PgDn Home End");

  zdos_test::Screen help = Shot("help");
  // Title on row 2, text from row 4 and keys on row 24 follow from a help box that covers rows
  // 1-25 and starts in column 1.
  EXPECT_EQ(CellsAt(help, 2, 36, 9), U"Demo Help");
  EXPECT_EQ(CellsAt(help, 4, 2, 13), U"Help line one");
  EXPECT_EQ(CellsAt(help, 24, 3, 29), U"Esc=Cancel PgUp PgDn Home End");
  EXPECT_TRUE(Shot("stillhelp").Contains("Help line one")) << "Enter does not end the nested viewer";

  zdos_test::Screen back = Shot("back");
  EXPECT_EQ(Text(back, 6), Padded("Line 12")) << "same page after the help";
  EXPECT_FALSE(back.Contains("Help line one"));
  EXPECT_NE(r.out.find("VIEWER DONE"), std::string::npos);
}

TEST_F(ViewerSession, ShortEmptyMissingAndUnterminatedFiles) {
  ws_.WriteFile("C:\\SHORT.TXT", "one\r\ntwo\r\n");
  ws_.WriteFile("C:\\EMPTY.TXT", "");
  ws_.WriteFile("C:\\NOEOL.TXT", "first\r\nabc");
  // Two lines fit on the first page, so none of these keys may move the text.
  auto shortRun = View({"C:\\SHORT.TXT"}, "{PgDn}{End}{Down}{Up}{snap short}{Esc}");
  zdos_test::Screen s = Shot("short");
  EXPECT_EQ(Text(s, 6), Padded("one"));
  EXPECT_EQ(Text(s, 7), Padded("two"));
  // Rows past the end of the text are blank.
  EXPECT_EQ(Text(s, 8), Padded(""));
  EXPECT_EQ(Marker(s, kFirstTextRow), U"█");
  EXPECT_EQ(Marker(s, kLastTextRow), U"█");

  // With no text at all each movement key must leave the viewer at offset 0 and still running.
  auto empty = View({"C:\\EMPTY.TXT"}, "{PgDn}{End}{Down}{Up}{PgUp}{Home}{snap empty}{Esc}");
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  zdos_test::Screen e = Shot("empty");
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) EXPECT_EQ(Text(e, row), Padded("")) << row;
  EXPECT_EQ(Marker(e, kLastTextRow), U"█");

  View({"C:\\NOEOL.TXT"}, "{snap noeol}{Esc}");
  // ReadText adds the absent line feed behind the text here, as the buffer has room; only a full
  // buffer gives up its last character for it.
  EXPECT_EQ(Text(Shot("noeol"), 7), Padded("abc")) << "the last character is kept";

  // PgDn does nothing while a message stands in the window, but Esc still leaves.
  View({"C:\\NOFILE.TXT"}, "{PgDn}{snap missing}{Esc}");
  zdos_test::Screen m = Shot("missing");
  EXPECT_TRUE(m.Contains("Cannot locate C:\\NOFILE.TXT")) << m.Text();
}

TEST_F(ViewerSession, AFileLongerThanTheBufferIsShownUpToItsSize) {
  std::string text;
  for (int i = 0; i < 8000; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "Row %05d\r\n", i);
    text += line;  // 10 bytes a line once read in text mode
  }
  ws_.WriteFile("C:\\BIG.TXT", text);
  View({"C:\\BIG.TXT"}, "{End}{snap big}{Esc}");
  zdos_test::Screen s = Shot("big");
  // 8000 rows make 80000 bytes, more than the largest buffer of 64000. That holds 6400 rows,
  // numbered 0 to 6399, and ends exactly on a line feed.
  EXPECT_EQ(Text(s, kLastTextRow), Padded("Row 06399")) << s.Text();
  EXPECT_EQ(Marker(s, kLastTextRow), U"█");
}

TEST_F(ViewerSession, ShortOfMemory) {
  // Room for the screen but not for a 14000-byte text buffer.
  View({"C:\\PAGES.TXT", "leave=12000"}, "{PgDn}{snap nomem}{Esc}");
  zdos_test::Screen s = Shot("nomem");
  EXPECT_TRUE(s.Contains("Not Enough Memory")) << s.Text();
  // The window is drawn, but with the message in place of the text.
  EXPECT_FALSE(s.Contains("Line 01"));
  // No room even for the screen: the viewer does nothing.
  auto none = View({"C:\\PAGES.TXT", "leave=1000"}, "");
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_FALSE(none.screen.Contains("Demo Viewer"));
  EXPECT_NE(none.out.find("VIEWER DONE"), std::string::npos);
}

TEST_F(ViewerSession, ABoxReachingRow24OrColumn80HasNoShadow) {
  // The viewer draws a shadow only for a box that ends above row 24 and left of column 80. Here
  // the bottom row alone rules it out, in the second run the right column alone.
  View({"C:\\PAGES.TXT", "box=3,5,24,70"}, "{snap row24}{Esc}");
  zdos_test::Screen low = Shot("row24");
  ASSERT_TRUE(low.valid);
  EXPECT_EQ(CellsAt(low, 24, 5, 1), U"└");
  // Column 71 and row 25 are where the shadow would be; the desk pattern must still be there.
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(CellsAt(low, row, 71, 1), U"░") << row;
  EXPECT_EQ(CellsAt(low, 25, 6, 66), std::u32string(66, U'░'));

  View({"C:\\PAGES.TXT", "box=3,5,20,80"}, "{snap col80}{Esc}");
  zdos_test::Screen wide = Shot("col80");
  ASSERT_TRUE(wide.valid);
  EXPECT_EQ(CellsAt(wide, 3, 80, 1), U"┐");
  EXPECT_EQ(CellsAt(wide, 21, 6, 75), std::u32string(75, U'░'));
}

TEST_F(ViewerSession, LoginBuildKeyHelpAndPleaseWaitBox) {
  // The file need not exist: the key line is drawn before the message. This edition puts two
  // blanks between the key names.
  auto r = View({"C:\\NOFILE.TXT", "login"}, "{snap login}{Esc}");
  zdos_test::Screen s = Shot("login");
  EXPECT_EQ(CellsAt(s, 19, 7, 33), U"Esc=Cancel  PgUp  PgDn  Home  End");
  auto h = View({"C:\\NOFILE.TXT", "C:\\HELP.TXT", "login"}, "{snap loginhelp}{Enter}");
  EXPECT_EQ(CellsAt(Shot("loginhelp"), 19, 7, 28), U"Enter  Pgup  PgDn  Home  End");
}

}  // namespace
}  // namespace zrun
