// A small DOS program that exercises the screen library, the viewer, the
// catalogue and the fatal reporter, so that tests (and a person at a
// terminal) can drive them with keys:
//
//   zrundemo boxes                      desk, boxes, shadows, zooms, "Please Wait"
//   zrundemo input free|hidden|option [LETTERS]   an input field (F1 shows help)
//   zrundemo view FILE [HELPFILE] [login|tcgate|full|leave=BYTES|box=T,L,B,R]  the viewer over the desk
//   zrundemo fatal printf|catalogue|profile NUMBER FORMAT [ARG...]
//   zrundemo nls SET [1|2]              opens the catalogue, prints some texts
//   zrundemo colors [MODE]              prints the scheme LoadColorScheme gives (in MODE)
//   zrundemo keys N                     prints the codes of N keys from WaitKey
//   zrundemo expand TEXT                ExpandEnvVars on TEXT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"
#include "zrun/fatal/fatal.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/screen/env_expand.h"
#include "zrun/screen/screen.h"
#include "zrun/viewer/viewer.h"

using namespace zrun;

namespace {

void Print(const std::string& text) { dos::WriteConsole(ConsoleLineEnds(text)); }

// Prints at the bottom row so the rest of the screen stays as the test left it.
void PrintResult(const std::string& text) {
  SetCursorPosition(25, 1);
  Print(text);
}

void Desk() {
  const ColorScheme& c = ProgramHooks().colors;
  ClearScreen(7, 0);
  FillDesk(1, 1, 25, 80, c.deskFg, c.deskBg);
}

int Boxes() {
  const ColorScheme& c = ProgramHooks().colors;
  Desk();
  DrawBox(2, 2, 6, 20, c.windowFg, c.windowBg);
  DrawShadow(2, 2, 6, 20, c.shadowFg, c.deskBg);
  DrawBoxWithSeparators(2, 30, 9, 50, c.headerFg, c.headerBg);
  WriteColoredText(3, 32, c.headerFg, c.headerBg, "Separators");
  ZoomBox(18, 2, 18, 30, 5, c.windowFg, c.windowBg);  // one row high: no division by zero
  ZoomBoxWithSeparators(17, 40, 23, 79, 1, c.windowFg, c.windowBg);
  DrawShadowAttr(17, 40, 23, 79, c.shadowFg, c.deskBg);  // right + 1 = 80, bottom + 1 = 24
  WriteColoredText(20, 70, c.inputFg, c.inputBg, "a text far too long for the screen");
  WriteColoredText(21, -5, c.inputFg, c.inputBg, "cut at the left");
  SetTextAttributes(22, 75, c.inputFg, c.inputBg, 500);
  WriteText(1, 1, RepeatChar('=', 200));
  ShowPleaseWait(c.headerFg, c.headerBg, c.shadowFg, c.deskBg);
  WaitKey();
  return 0;
}

int Input(const std::vector<std::string>& args) {
  ScreenHooks& hooks = ProgramHooks();
  const std::string mode = args.size() > 2 ? args[2] : "free";
  const std::string letters = mode == "option" && args.size() > 3 ? args[3] : "";
  Desk();
  DrawBox(8, 17, 21, 63, hooks.colors.windowFg, hooks.colors.windowBg);
  const char* names[] = {"Word processor", "Spreadsheet", "Communications", "Electronic mail"};
  for (size_t i = 0; i < letters.size(); ++i) {
    std::string line = std::string(1, letters[i]) + "  " + (i < 4 ? names[i] : "Option");
    WriteText(10 + int(i), 20, line);
  }
  WriteText(9, 20, "Choice:");
  WriteColoredText(21, 30, hooks.colors.windowFg, hooks.colors.windowBg, "[ Enter ]");
  hooks.enterZone = ClickZone{21, 30, 38};
  int ticks = 0;
  hooks.clockOn = true;
  hooks.updateClock = [&] {
    ++ticks;
    WriteText(1, 70, "clock " + std::to_string(ticks % 10));
  };
  hooks.showHelp = [&] {
    std::vector<uint8_t> saved = SaveScreenRect(3, 10, 6, 70);
    DrawBox(3, 10, 6, 70, hooks.colors.headerFg, hooks.colors.headerBg);
    WriteText(4, 12, "Help: type the letters of the options you want.");
    WaitKey();
    RestoreScreenRect(3, 10, 6, 70, saved);
  };
  const bool mouse = ResetMouse() != 0;
  const int maxLength = mode == "option" ? int(letters.size()) : 12;
  std::optional<std::string> result = ReadInputField(9, 28, maxLength, mode != "hidden", letters, mouse);
  PrintResult(result ? "RESULT [" + *result + "]" : "RESULT ESC");
  return 0;
}

// Takes DOS memory until only about `bytes` stay free, to show the viewer short of memory.
void LeaveFreeMemory(int bytes) {
  uint16_t segment = 0, largest = 0;
  dos::AllocateMemory(0xFFFF, segment, &largest);
  const int keep = (bytes + 15) / 16;
  if (largest > keep) dos::AllocateMemory(uint16_t(largest - keep), segment);
}

int View(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  Desk();
  WriteText(1, 1, "Desk before the viewer");
  ViewerLayout layout;
  layout.title = "Demo Viewer";
  layout.top = 3;
  layout.left = 5;
  layout.bottom = 20;
  layout.right = 70;
  layout.zoomDelay = 1;
  layout.boxFg = 0;
  layout.boxBg = 7;
  layout.shadowFg = 8;
  layout.shadowBg = 0;
  ViewerEdition edition = ViewerEdition::kCurrent;
  std::string helpFile;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "login") edition = ViewerEdition::kLogin;
    else if (args[i] == "tcgate") edition = ViewerEdition::kLoginLibraryPleaseWait;
    else if (args[i] == "full") {
      layout.top = 1;
      layout.left = 1;
      layout.bottom = 25;
      layout.right = 80;
    } else if (args[i].rfind("leave=", 0) == 0) LeaveFreeMemory(std::atoi(args[i].c_str() + 6));
    else if (args[i].rfind("box=", 0) == 0)
      std::sscanf(args[i].c_str() + 4, "%d,%d,%d,%d", &layout.top, &layout.left, &layout.bottom, &layout.right);
    else helpFile = args[i];
  }
  ViewerHelp help;
  help.file = helpFile;
  help.layout = layout;
  help.layout.title = "Demo Help";
  help.layout.top = 1;
  help.layout.left = 1;
  help.layout.bottom = 25;
  help.layout.right = 80;
  ViewTextFile(args[2], layout, helpFile.empty() ? nullptr : &help, edition);
  PrintResult("VIEWER DONE");
  return 0;
}

int Fatal(const std::vector<std::string>& args) {
  if (args.size() < 5) return 2;
  FatalReportStyle style;
  if (args[2] == "catalogue") style.format = FatalMessageFormat::kCatalogue;
  if (args[2] == "profile") style.clearScreen = true;
  if (args[2] == "plain") style.translateLabel = false;
  SetFatalReportStyle(style);
  SetProgramName(args[2] == "profile" ? "zavel_p" : "zrundemo");
  std::vector<NlsArg> rest;
  for (size_t i = 5; i < args.size(); ++i) rest.emplace_back(args[i]);
  NlsOpen(args[0], "TAVD", 3, 3, 2);  // translated when a catalogue is there
  std::string format = args[4];
  if (!format.empty() && format[0] == '@') {  // the format from a file, for texts with blanks
    dos::ReadFile(format.substr(1), format);
    while (!format.empty() && (format.back() == '\n' || format.back() == '\r')) format.pop_back();
  }
  FatalErrorArgs(std::atoi(args[3].c_str()), 1, format, rest);
  return 99;  // not reached
}

int Nls(const std::vector<std::string>& args) {
  const int set = args.size() > 2 ? std::atoi(args[2].c_str()) : 3;
  const int mode = args.size() > 3 ? std::atoi(args[3].c_str()) : 2;
  if (!NlsOpen(args[0], "TAVD", set, 3, mode)) {
    NlsReportError(255);
    Print("GOING ON IN ENGLISH\n");
  } else {
    Print("CATALOGUE " + NlsCataloguePath() + "\n");
    NlsInfo info;
    NlsGetInfo(info);
    char line[96];
    std::snprintf(line, sizeof line, "INFO %s %04X %04X %04X %02X %02X %u texts\n", info.name, info.word81,
                  info.word113, info.word115, info.bytes117[0], info.bytes121[3], unsigned(NlsEntryCount()));
    Print(line);
  }
  Print("[" + NlsText("Please Wait") + "]\n");
  Print("[" + NlsText("Zavel Profile Help") + "]\n");
  Print("[" + NlsSprintf("$0%s has $1%d files", std::string("JDOE"), 12) + "]\n");
  Print("[" + NlsSprintf("$0%s, $1%s, $2%s", std::string("one"), std::string("two"), std::string("three")) + "]\n");
  Print("[" + NlsSprintf("Drive $0%s of $1%ld bytes", std::string("G:"), 70000L) + "]\n");
  NlsPrintf("printf $0%s\n", std::string("works"));
  return 0;
}

int Colors(const std::vector<std::string>& args) {
  if (args.size() > 2) {  // set a video mode first (INT 10h AH=00h)
    zdos::Regs r;
    r.ax = uint16_t(std::atoi(args[2].c_str()) & 0xFF);
    zdos::Int86(0x10, r);
  }
  ColorScheme scheme;
  scheme.inputFg = 99;  // shows whether the scheme was left as it was
  LoadColorScheme(scheme);
  std::string line = "COLORS";
  for (int i = 0; i < ColorScheme::kWords; ++i) line += " " + std::to_string(scheme.Word(i));
  Print(line + "\n");
  return 0;
}

int Keys(const std::vector<std::string>& args) {
  const int count = args.size() > 2 ? std::atoi(args[2].c_str()) : 1;
  std::string line = "KEYS";
  for (int i = 0; i < count; ++i) line += " " + std::to_string(WaitKey());
  Print(line + "\n");
  return 0;
}

int Expand(const std::vector<std::string>& args) {
  std::string text = args.size() > 2 ? args[2] : "";
  const int seen = ExpandEnvVars(text, args.size() > 3 ? size_t(std::atoi(args[3].c_str())) : 128);
  Print("EXPANDED " + std::to_string(seen) + " [" + text + "]\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  if (args.size() < 2) {
    Print("usage: zrundemo boxes|input|view|fatal|nls|colors|expand ...\n");
    return 2;
  }
  LoadColorScheme(ProgramHooks().colors);
  const std::string& command = args[1];
  if (command == "boxes") return Boxes();
  if (command == "input") return Input(args);
  if (command == "view") return View(args);
  if (command == "fatal") return Fatal(args);
  if (command == "nls") return Nls(args);
  if (command == "colors") return Colors(args);
  if (command == "keys") return Keys(args);
  if (command == "expand") return Expand(args);
  return 2;
}
