// The progress dialog and its bar: what the bar paints for a range and a
// position, the menu builders' four messages, F3 and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appsweep/language_library.h"
#include "appsweep/progress/progress_dialog.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/win_program.h"

namespace {

using namespace appsweep;

std::string ReadSource(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  // One workstation for the suite: the file services keep the first one's drives.
  static void SetUpTestSuite() {
    ws_ = new zdos_test::Workstation(zdos_test::Workstation::WithDrives({'C'}));
    setenv("ZDOS_WORKSTATION", ws_->Dir().c_str(), 1);
    ws_->WriteFile("C:\\SCAN\\TAV001.RSL", ReadSource(APPSWEEP_LANGUAGE_SCRIPT));
  }
  static void TearDownTestSuite() {
    delete ws_;
    ws_ = nullptr;
  }
  void SetUp() override {
    const CountryRow& row = CountryTableRow(kOtherCountryRow);
    ASSERT_GE(LoadLanguageLibraryFrom({"C:\\SCAN\\TAV001.RSL"}, row), 32);
    SetScanCancelled(false);
    win::SetDisplayColors(16);
  }
  void TearDown() override {
    CloseProgressDialog();
    FreeLanguageLibrary();
    FreeTextBuffers();
  }
  // The two texts the bar drew at its last paint.
  static std::vector<std::string> LastPaint() {
    std::vector<std::string> texts;
    for (const std::string& call : win::RecordedDrawingCalls())
      if (call.rfind("ExtTextOut", 0) == 0) texts.push_back(call);
    if (texts.size() > 2) texts.erase(texts.begin(), texts.end() - 2);
    return texts;
  }
  static zdos_test::Workstation* ws_;
};

zdos_test::Workstation* ProgressDialogTest::ws_ = nullptr;

TEST_F(ProgressDialogTest, BarPaintsItsPercentageSplitWhereTheBarEnds) {
  ASSERT_EQ(RegisterProgressBar(), 1);
  ASSERT_EQ(RegisterProgressBar(), 1);  // already there: still 1
  win::HWND dialog = OpenProgressDialog();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(ProgressDialogWindow(), dialog);
  char title[64] = {};
  win::GetWindowText(dialog, title, sizeof title);
  EXPECT_STREQ(title, "Application Scan");  // string 14018
  // The bar's client area is 448 x 16 pixels: inner rectangle 1,1,447,15, the
  // text of four cells' width centred at 207,0.
  struct Case {
    int colors, range, position;
    const char* done;
    const char* rest;
  } cases[] = {
      {16, 200, 37, "ExtTextOut 207,0 opaque,clipped 1,1,83,15 \"18%\" text=FFFFFF back=0000FF",
       "ExtTextOut 207,0 opaque,clipped 83,1,447,15 \"18%\" text=0000FF back=FFFFFF"},
      // Range 0 paints as range 1.
      {16, 0, 0, "ExtTextOut 207,0 opaque,clipped 1,1,1,15 \"0%\" text=FFFFFF back=0000FF",
       "ExtTextOut 207,0 opaque,clipped 1,1,447,15 \"0%\" text=0000FF back=FFFFFF"},
      // A position past the range paints 100%.
      {16, 10, 25, "ExtTextOut 207,0 opaque,clipped 1,1,448,15 \"100%\" text=FFFFFF back=0000FF",
       "ExtTextOut 207,0 opaque,clipped 448,1,447,15 \"100%\" text=0000FF back=FFFFFF"},
      // A range beyond 32767 files is a count, not a negative number.
      {16, 40000, 20000, "ExtTextOut 207,0 opaque,clipped 1,1,224,15 \"50%\" text=FFFFFF back=0000FF",
       "ExtTextOut 207,0 opaque,clipped 224,1,447,15 \"50%\" text=0000FF back=FFFFFF"},
      // A two-colour display: a black bar.
      {2, 4, 1, "ExtTextOut 207,0 opaque,clipped 1,1,112,15 \"25%\" text=FFFFFF back=000000",
       "ExtTextOut 207,0 opaque,clipped 112,1,447,15 \"25%\" text=000000 back=FFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range) + "/" + std::to_string(c.position));
    win::SetDisplayColors(c.colors);
    ProgressRange(c.range);
    win::ClearRecordedDrawingCalls();
    ProgressPosition(c.position);  // paints at once
    std::vector<std::string> calls = win::RecordedDrawingCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "FrameRect 0,0,448,16 brush " + std::to_string(win::GetStockObject(win::BLACK_BRUSH)));
    EXPECT_EQ(LastPaint(), (std::vector<std::string>{c.done, c.rest}));
  }
  // A step adds to the position.
  win::SetDisplayColors(16);
  ProgressRange(200);
  ProgressPosition(30);
  ProgressStep(7);
  EXPECT_EQ(LastPaint()[0], cases[0].done);
}

TEST_F(ProgressDialogTest, AnswersTheMenuBuildersMessagesWithZero) {
  ASSERT_EQ(RegisterProgressBar(), 1);
  win::HWND dialog = OpenProgressDialog();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(win::SendMessage(dialog, kGroupCount, 4, 0), 0);
  EXPECT_EQ(win::SendMessage(dialog, kGroupName, 0, reinterpret_cast<win::LPARAM>("Accessories")), 0);
  char text[64] = {};
  win::GetDlgItemText(dialog, kProgressSecondLine, text, sizeof text);
  EXPECT_STREQ(text, "Accessories");
  EXPECT_EQ(win::SendMessage(dialog, kGroupDone, 1, 0), 0);
  EXPECT_EQ(LastPaint()[0], "ExtTextOut 207,0 opaque,clipped 1,1,112,15 \"25%\" text=FFFFFF back=0000FF");
  // The cancel question without a quit message pending: nothing happens.
  EXPECT_EQ(win::SendMessage(dialog, kGroupCancelQuestion, 0, 0), 0);
  EXPECT_EQ(win::GlobalFindAtom(kBreakAtom), 0);
  // With a quit message pending: it is posted again and "pm_break" added.
  win::PostQuitMessage(0);
  EXPECT_EQ(win::SendMessage(dialog, kGroupCancelQuestion, 0, 0), 0);
  win::ATOM atom = win::GlobalFindAtom(kBreakAtom);
  EXPECT_NE(atom, 0);
  win::MSG msg;
  EXPECT_TRUE(win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(msg.message, win::WM_QUIT);
  win::GlobalDeleteAtom(atom);
  // Unknown messages are not handled.
  EXPECT_EQ(win::SendMessage(dialog, win::WM_USER + 504, 0, 0), 0);
  EXPECT_EQ(ProgressDialogWindow(), dialog);
}

TEST_F(ProgressDialogTest, F3AndCancelSetTheCancelFlag) {
  ASSERT_EQ(RegisterProgressBar(), 1);
  win::HWND dialog = OpenProgressDialog();
  ASSERT_NE(dialog, 0);
  ProgressText(kProgressFileLine, "EDIT.EXE");
  // F3 is taken by the pump and not passed on; other keys are.
  win::PostMessage(dialog, win::WM_KEYDOWN, win::VK_F3, 0);
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_TRUE(ScanCancelled());
  SetScanCancelled(false);
  // The Cancel button closes the dialog at once and unregisters the bar's class.
  win::SendMessage(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
  EXPECT_TRUE(ScanCancelled());
  EXPECT_EQ(ProgressDialogWindow(), 0);
  EXPECT_FALSE(win::IsWindow(dialog));
  win::WNDCLASS wc;
  EXPECT_FALSE(win::GetClassInfo(LanguageInstance(), kProgressBarClass, &wc));
  // With no dialog every progress call does nothing.
  ProgressText(kProgressHeadline, "x");
  ProgressStep(1);
  CloseProgressDialog();
  // A quit message met by the pump answers 0.
  win::PostQuitMessage(0);
  EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(ProgressDialogTest, NoDialogWithoutItsTemplateOrClass) {
  EXPECT_EQ(OpenProgressDialog("NoSuchDialog"), 0);
  EXPECT_EQ(ProgressDialogWindow(), 0);
}

}  // namespace
