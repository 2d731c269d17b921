// APPSWEEP's start-up in one process: a second instance finds the first
// one's window, brings it to the top and ends with 1 without a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "appsweep/app/scanner.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/win_program.h"

namespace {

TEST(ScannerStartUp, SecondInstanceBringsTheFirstToTheTop) {
  auto ws = zdos_test::Workstation::FromTemplate();
  std::ifstream in(zdos_test::Workstation::SourceDir() + "/appsweep/lang/TAV001.RSL", std::ios::binary);
  std::stringstream library;
  library << in.rdbuf();
  ws.WriteFile("C:\\WINDOWS\\TAV001.RSL", library.str());
  setenv("ZDOS_WORKSTATION", ws.Dir().c_str(), 1);
  win::HINSTANCE instance = win::RegisterProgramModule("APPSWEEP", {});
  win::WNDCLASS wc;
  wc.lpfnWndProc = win::DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "FirstScanner";
  ASSERT_TRUE(win::RegisterClass(&wc));
  // The first instance's window (titled by string 13020), under another one.
  win::HWND first = win::CreateWindow("FirstScanner", "Zavel Application Scan", win::WS_POPUP | win::WS_CAPTION |
                                      win::WS_VISIBLE, 0, 0, 200, 100, 0, 0, instance, nullptr);
  win::HWND other = win::CreateWindow("FirstScanner", "Other", win::WS_POPUP | win::WS_CAPTION | win::WS_VISIBLE, 0,
                                      0, 200, 100, 0, 0, instance, nullptr);
  ASSERT_NE(first, 0);
  ASSERT_NE(other, 0);
  EXPECT_EQ(win::GetActiveWindow(), other);
  char commandLine[] = "/D:E";
  EXPECT_EQ(appsweep::ScannerWinMain(instance, 0, commandLine, win::SW_SHOWNORMAL), 1);
  EXPECT_EQ(win::GetActiveWindow(), first);
  // Nothing ran: no dialog of the scanner is left, no menu file written.
  EXPECT_FALSE(ws.FileExists("C:\\WINDOWS\\MAINMENU.DAT"));
}

}  // namespace
