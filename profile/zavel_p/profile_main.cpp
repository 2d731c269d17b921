/*
 * Runs one session from the switches to the written batch file. ProfileMain prepares the screen,
 * loads the texts and option lists into the single ProfileRun that Run() hands out, and asks for
 * the log-in. ScreenFlow then walks the windows and records the chosen letters there, and
 * WriteBatchAndFinish turns them into batch lines. The order matters: the desk has to be allocated
 * and saved before a window restores it, and the colours loaded before anything is drawn.
 */
#include "profile/zavel_p/profile_main.h"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/dos.h"
#include "platform/machine_image.h"
#include "profile/batch/session_batch.h"
#include "profile/datafiles/block_selection.h"
#include "profile/datafiles/broadcasts.h"
#include "profile/datafiles/header_files.h"
#include "profile/datafiles/login_entries.h"
#include "profile/datafiles/option_list.h"
#include "profile/datafiles/profile_file.h"
#include "profile/qualset/qualifier_settings.h"
#include "profile/zavel_p/header.h"
#include "profile/zavel_p/login_dialog.h"
#include "profile/zavel_p/switches.h"
#include "zrun/fatal/fatal.h"
#include "zrun/net/network.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/qualify/qualifier_expression.h"
#include "zrun/screen/screen.h"
#include "zrun/viewer/viewer.h"

namespace profile {
namespace {

// The single %s takes the build date that ProfileMain passes, so an added conversion needs an
// added argument there.
constexpr const char* kUsage =
    "\nZavel Profile v5.0b ($0%s)\n"
    "Session start-up for DOS workstations on the network.\n"
    "\nUsage: ZAVEL_P -switches\n\nNotes: -a : Turn off All Information\n"
    "       -c : Turn desk off for remote communications\n"
    "       -d : Turn off disk space display\n"
    "       -i : Use International date format\n"
    "       -t : Turn off time display\n"
    "       -m : Turn off mouse support\n"
    "       -w : Use world (military) time\n"
    "       -y : Use YY-MM-DD display format\n"
    "       -z : Turn off zooming windows\n"
    "\nFiles: ZAVEL.LOG : user logins\n"
    "       ZAVEL.BRC : broadcast messages\n"
    "       ZAVEL.PRO : program load options\n"
    "       ZAVEL.PRG : environment options\n"
    "       ZAVEL.WKS : network workstation options\n"
    "       ZAVEL.USR : network user options\n"
    "       ZAVEL.HDR : company identification record\n";

constexpr const char* kStatusNotice = "Choose your options and press Enter";

// Rows 5-24 of the prepared screen (desk and message line), restored before
// every window. The 4000-byte buffer is taken from DOS memory at start-up,
// like every buffer a DOS program allocates; without it the program stops.
class Desk {
 public:
  static constexpr uint16_t kBufferBytes = 4000;
  // DOS memory comes in 16-byte paragraphs, so the size is rounded up: (4000 + 15) / 16 = 250
  // paragraphs. A failure leaves the segment at 0, which Free takes as nothing to release.
  bool Allocate() {
    if (dos::AllocateMemory(uint16_t((kBufferBytes + 15) / 16), segment_) == dos::kOk) return true;
    segment_ = 0;
    return false;
  }
  void Free() {
    if (segment_) dos::FreeMemory(segment_);
    segment_ = 0;
  }
  // Needs a successful Allocate first, since Buffer() would otherwise address segment 0. The copy
  // stops at 4000 bytes, however many cells come back, so the buffer cannot be overrun.
  void Save() {
    const std::vector<uint8_t> cells = zrun::SaveScreenRect(5, 1, 24, 80);
    std::copy_n(cells.begin(), std::min(cells.size(), size_t(kBufferBytes)), Buffer().begin());
  }
  void Restore() const { zrun::RestoreScreenRect(5, 1, 24, 80, Buffer().first(kSavedBytes)); }

 private:
  // 3200 bytes, less than the 4000 allocated; Restore passes on just this part.
  static constexpr size_t kSavedBytes = 20 * 80 * 2;  // rows 5-24, a character and an attribute each
  std::span<uint8_t> Buffer() const { return {zdos::MachineImage::Current().At(segment_, 0), size_t(kBufferBytes)}; }
  uint16_t segment_ = 0;
};

// Filled by ProfileMain and ScreenFlow, read by WriteBatchAndFinish. An empty loggedInEntry means
// that no log-in was asked for; an empty chosenProgramLoad or chosenEnvironment means that nothing
// was chosen there.
struct ProfileRun {
  ProfileSwitches switches;
  QualifierSettings settings;
  std::string batchName;
  Desk desk;
  std::string broadcastText;
  // The raw lines are kept beside the lists built from them, because the batch lines are made from
  // both.
  std::vector<std::string> programLoadFile, environmentFile;
  OptionList programLoad, environment;
  std::optional<std::string> loggedInEntry;
  std::string chosenProgramLoad;
  std::optional<char> chosenEnvironment;
  int zoomDelay() const { return switches.zoom ? 1 : 0; }
};

// Built on the first call. The help hook takes no arguments, so this is how HelpLayout reaches the
// switches.
ProfileRun& Run() {
  static ProfileRun run;
  return run;
}

// When the search fails, the bare name is the answer, so the viewer still gets a name to open.
std::string HelpFilePath() {
  std::string found;
  if (dos::FindProgram("ZAVEL_P.HLP", found) == dos::kOk) return found;
  return "ZAVEL_P.HLP";
}

// The box takes rows 5 to 24, the area that Desk saves, and leaves the header rows and status row
// 25 outside it.
zrun::ViewerLayout HelpLayout() {
  const zrun::ColorScheme& c = zrun::ProgramHooks().colors;
  zrun::ViewerLayout layout;
  layout.title = zrun::NlsText("Zavel Profile Help");
  layout.top = 5;
  layout.left = 1;
  layout.bottom = 24;
  layout.right = 80;
  layout.zoomDelay = Run().zoomDelay();
  layout.boxFg = c.messageFg;
  layout.boxBg = c.messageBg;
  layout.shadowFg = c.shadowFg;
  layout.shadowBg = c.deskBg;
  layout.clock = Run().switches.timeDisplay;
  return layout;
}

void ShowProfileHelp() { zrun::ViewTextFile(HelpFilePath(), HelpLayout()); }

int UpdateClock() {
  ProfileClock().Update();
  return 0;
}

// The broadcast text is shown from a scratch file of its own, written for the
// viewer and deleted as soon as it closes: never from the session batch
// file's path, which the calling batch would run if this program stopped.
// When the scratch file cannot be written, the text is shown from memory.
void ShowBroadcasts() {
  ProfileRun& run = Run();
  const std::string scratch = MakeBroadcastScratchName(run.batchName);
  const bool scratchWritten = dos::ReplaceFile(scratch, run.broadcastText, dos::Translation::kText) == dos::kOk;
  const zrun::ColorScheme& c = zrun::ProgramHooks().colors;
  zrun::ViewerLayout layout;
  layout.title = zrun::NlsText("Broadcast Message");
  layout.top = 6;
  layout.left = 3;
  layout.bottom = 21;
  layout.right = 78;
  layout.zoomDelay = run.zoomDelay();
  layout.boxFg = c.windowFg;
  layout.boxBg = c.windowBg;
  layout.shadowFg = c.shadowFg;
  layout.shadowBg = c.deskBg;
  layout.clock = run.switches.timeDisplay;
  zrun::ViewerHelp help{HelpFilePath(), HelpLayout()};
  if (scratchWritten) {
    zrun::ViewTextFile(scratch, layout, &help);
    dos::Delete(scratch);
  } else {
    dos::Delete(scratch);  // whatever an earlier run left there
    zrun::ViewText(run.broadcastText, layout, &help);
  }
}

// Draws an option window and reads the chosen letters; nothing on Esc.
std::optional<std::string> OptionWindow(const OptionList& list, const char* title, const char* prompt, int fieldCells,
                                        int enterOffset, int maxLetters) {
  ProfileRun& run = Run();
  const zrun::ColorScheme& c = zrun::ProgramHooks().colors;
  // Removes the window shown before, as this one covers only rows 7 to 20 and columns 18 to 62.
  run.desk.Restore();
  zrun::ZoomBoxWithSeparators(7, 18, 20, 62, run.zoomDelay(), c.windowFg, c.windowBg);
  zrun::DrawShadow(7, 18, 20, 62, c.shadowFg, c.deskBg);
  const std::string heading = zrun::NlsText(title);
  // Half the length is taken off to centre the heading: 20 characters start at 41 - 10 = 31 and
  // end at 50.
  zrun::WriteColoredText(8, 41 - int(heading.size()) / 2, c.windowFg, c.windowBg, heading);
  // Each display line (up to 79 characters) is written whole from column 20:
  // a text longer than the window's 40 columns runs over its right edge, and
  // the screen's edge ends it.
  for (int i = 0; i < list.count(); ++i) {
    // Relies on a short list: the entry with index 9 would land on row 19, the prompt's row.
    zrun::WriteColoredText(10 + i, 20, c.windowFg, c.windowBg, list.lines[size_t(i)]);
  }
  const std::string select = zrun::NlsText(prompt);
  const int n = int(select.size());
  zrun::WriteColoredText(19, 20, c.windowFg, c.windowBg, select);
  const std::string enter = zrun::NlsText("Enter");
  // The offset is 21 plus the field's cells plus a gap of 2: 31 for 8 cells, 24 for 1. With the
  // 14-character "Select Options" the field takes columns 35 to 42 and "Enter" starts at 45. A
  // change to fieldCells needs the matching enterOffset.
  const int enterColumn = n + enterOffset;
  zrun::WriteColoredText(19, enterColumn, c.windowFg, c.windowBg, enter);
  // Holds the row and the first and last column of the word, 45 to 49 in the example above. It is
  // cleared once the field has been read, so it does not outlast this window.
  zrun::ProgramHooks().enterZone = {19, enterColumn, enterColumn + int(enter.size()) - 1};
  // 43 cells from column 19 end at 61, just inside the borders at 18 and 62.
  for (int i = 0; i < list.count(); ++i) zrun::SetTextAttributes(10 + i, 19, c.windowFg, c.windowBg, 43);
  zrun::WriteColoredText(19, n + 21, c.inputFg, c.inputBg, std::string(size_t(fieldCells), ' '));
  std::optional<std::string> entered =
      zrun::ReadInputField(19, n + 21, maxLetters, true, list.letters, run.switches.mouse);
  zrun::ProgramHooks().enterZone = {};
  return entered;
}

// Broadcasts, Program Load and Environment, stepping back with Esc.
void ScreenFlow() {
  ProfileRun& run = Run();
  enum class Step { kBroadcasts, kProgramLoad, kEnvironment, kDone };
  const bool haveBroadcasts = !run.broadcastText.empty();
  const bool haveProgramLoad = run.programLoad.count() > 0;
  const bool haveEnvironment = run.environment.count() > 0;
  // Finds the next step that has something to show. From kProgramLoad only the environment can
  // follow; from kEnvironment both tests fail and the flow ends.
  auto after = [&](Step step) {
    if (step == Step::kBroadcasts && haveProgramLoad) return Step::kProgramLoad;
    if (step != Step::kEnvironment && haveEnvironment) return Step::kEnvironment;
    return Step::kDone;
  };
  // Without broadcasts the flow starts at whatever would follow them. If there are no options
  // either, that is kDone and the loop is never entered.
  Step step = haveBroadcasts ? Step::kBroadcasts : after(Step::kBroadcasts);
  while (step != Step::kDone) {
    switch (step) {
      case Step::kBroadcasts:
        ShowBroadcasts();
        // ShowBroadcasts returns nothing, so the flow moves forward however the viewer was closed.
        step = after(Step::kBroadcasts);
        break;
      case Step::kProgramLoad: {
        // Three options allow four letters; seven or more allow eight, the width of the field.
        const int maxLetters = std::min(run.programLoad.count() + 1, 8);
        const auto entered = OptionWindow(run.programLoad, "Program Load Options", "Select Options", 8, 31, maxLetters);
        if (!entered) {
          // With no broadcasts to go back to, the step stays as it is and the loop shows this
          // window again.
          if (haveBroadcasts) step = Step::kBroadcasts;
          break;
        }
        // Coming back here with Esc and choosing again replaces the earlier letters. Enter alone
        // stores an empty string, which counts as no choice.
        run.chosenProgramLoad = *entered;
        step = after(Step::kProgramLoad);
        break;
      }
      case Step::kEnvironment: {
        const auto entered = OptionWindow(run.environment, "Environment Options", "Select Option", 1, 24, 1);
        if (!entered) {
          // Goes back to the nearest earlier step that exists; with none, this window is shown
          // again.
          if (haveProgramLoad) {
            step = Step::kProgramLoad;
          } else if (haveBroadcasts) {
            step = Step::kBroadcasts;
          }
          break;
        }
        // An environment letter is required, so Enter alone shows the window again. Without this
        // test the line below would store a null character as the choice.
        if (entered->empty()) break;
        run.chosenEnvironment = (*entered)[0];
        step = Step::kDone;
        break;
      }
      case Step::kDone: break;
    }
  }
}

// ZAVEL.LOG guards the session: without the file nobody is asked to log in,
// but one that is there and cannot be read must not let anybody in without a
// password, nor leave out the lines of the user who logged in.
std::vector<std::string> ReadLoginFile() {
  ProfileFileStatus status = ProfileFileStatus::kMissing;
  std::vector<std::string> lines = ReadProfileLines("ZAVEL.LOG", kLongLine, &status);
  if (status == ProfileFileStatus::kUnreadable) zrun::FatalError(3, 1, "Cannot read the login file ZAVEL.LOG");
  return lines;
}

// Workstation and user lines are collected on every run, while the log-in, program load and
// environment parts stay empty unless the run has recorded something for them.
void WriteBatchAndFinish() {
  ProfileRun& run = Run();
  SessionBatchParts parts;
  // ZAVEL.LOG is read a second time here, so a file that has become unreadable since the dialog
  // still ends the run before a batch file is written.
  if (run.loggedInEntry) parts.loginLines = LoginLines(ReadLoginFile(), *run.loggedInEntry);
  parts.workstationLines = WorkstationLines(ReadProfileLines("ZAVEL.WKS", kLongLine));
  parts.userLines = UserLines(ReadProfileLines("ZAVEL.USR", kLongLine));
  if (!run.chosenProgramLoad.empty()) {
    parts.programLoadLines = ProgramLoadLines(run.programLoadFile, run.programLoad, run.chosenProgramLoad);
  }
  if (run.chosenEnvironment) {
    parts.environmentLines = EnvironmentLines(run.environmentFile, run.environment, *run.chosenEnvironment);
  }
  if (WriteSessionBatch(run.batchName, ComposeSessionBatch(parts)) != dos::kOk) {
    zrun::FatalError(2, 1, "Cannot create options file");
  }
}

// A trial evaluation with all eight arguments set to 1; a result other than 1 ends the program.
// Result 30, if it has a message, gives exit code 100 + 30 / 10 = 103. A result with no message,
// above 70 or not a multiple of ten gives 110 and is itself put into the report.
void CheckQualifierExpression(const QualifierSettings& settings) {
  const int result = zrun::EvaluateQualifierExpression(settings.expression.c_str(), 1, 1, 1, 1, 1, 1, 1, 1);
  if (result == 1) return;
  if (const char* message = zrun::QualifierErrorMessage(result); message && result % 10 == 0 && result <= 70) {
    zrun::FatalError(100 + result / 10, 1, message);
  }
  zrun::FatalError(110, 1, zrun::kQualifierUnknownErrorMessage, result);
}

void DrawStatusRow() {
  const zrun::ColorScheme& c = zrun::ProgramHooks().colors;
  const std::string text = " F1=Help" + std::string(10, ' ') + zrun::NlsText(kStatusNotice);
  // A translated notice may be too long for the row, so the text is cut at 80 characters. The
  // attributes below cover all 80 cells, whatever its length.
  zrun::WriteText(25, 1, text.substr(0, 80));
  zrun::SetTextAttributes(25, 1, c.headerFg, c.headerBg, 80);
}

}  // namespace

int ProfileMain(const std::vector<std::string>& args) {
  ProfileRun& run = Run();
  // Name and report style are set first, so that the failures below are already reported under
  // them.
  zrun::SetProgramName("zavel_p");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, true});
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 3, 3, 2)) zrun::NlsReportError(255);
  if (zrun::NETINITIALIZE() != 1) zrun::FatalError(10, 1, "Unable to initialize network functions.");

  // Skips the program's path in args[0]; an empty list has nothing to skip and must not be stepped
  // past its end.
  run.switches = ParseSwitches(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  // Nothing has been drawn or allocated yet, so this return has nothing to undo.
  if (run.switches.usage) {
    zrun::NlsPrintf(kUsage, zrun::GetBuildDate());
    return 0;
  }
  // The last session's batch file goes before anything can stop this run, so
  // that a calling batch file that does not test ERRORLEVEL never runs it again.
  run.batchName = MakeSessionBatchName();
  dos::Delete(run.batchName);
  // Both option lists are built with these settings later, so a bad expression has to stop the run
  // here.
  ReadQualifierSettings(run.settings);
  CheckQualifierExpression(run.settings);
  if (!run.desk.Allocate()) zrun::FatalError(1, 1, "Insufficient memory");

  zrun::ScreenHooks& hooks = zrun::ProgramHooks();
  zrun::LoadColorScheme(hooks.colors);
  // The switch only permits the mouse. If the reset answers 0, the flag is cleared and the option
  // fields are read without it.
  if (run.switches.mouse) run.switches.mouse = zrun::ResetMouse() != 0;
  // The clock needs both flags: -t clears one, -a clears both.
  hooks.clockOn = run.switches.timeDisplay && run.switches.headerInfo;
  hooks.updateClock = [] { UpdateClock(); };
  hooks.showHelp = [] { ShowProfileHelp(); };
  zrun::HideCursor();
  zrun::ClearScreen(7, 0);

  const zrun::ColorScheme& c = hooks.colors;
  if (run.switches.headerInfo) {
    DrawFullHeader(run.switches);
  } else {
    DrawTitleHeader();
  }
  if (run.switches.desk) zrun::FillDesk(5, 1, 24, 80, c.deskFg, c.deskBg);
  DrawStatusRow();
  // Saved before the please-wait box is drawn, so that restoring the desk also removes the box.
  run.desk.Save();
  zrun::ShowPleaseWait(c.headerFg, c.headerBg, c.shadowFg, c.deskBg);
  zrun::SetCursorPosition(24, 1);

  dos::Date today;
  dos::GetDate(today);
  // The year is passed with two digits: 2001 % 100 = 1.
  run.broadcastText = CollectBroadcasts({today.year % 100, today.month, today.day}, run.switches.dateOrder());
  std::string message;
  const bool haveMessage = ReadMessageLine(message) == 1;
  run.programLoadFile = ReadProfileLines("ZAVEL.PRO", kLongLine);
  run.programLoad = BuildOptionList(run.programLoadFile, run.settings);
  run.environmentFile = ReadProfileLines("ZAVEL.PRG", kLongLine);
  run.environment = BuildOptionList(run.environmentFile, run.settings);

  run.desk.Restore();
  if (haveMessage) {
    zrun::WriteColoredText(24, 1, c.messageFg, c.messageBg, std::string(80, ' '));
    // A message of 25 characters starts at column 40 - 12 = 28; the line above has already
    // coloured the rest of the row.
    zrun::WriteColoredText(24, 40 - int(message.size()) / 2, c.messageFg, c.messageBg, message);
    // Saved again, so that each later restore brings the message line back too.
    run.desk.Save();
  }

  const std::vector<std::string> loginEntries = LoginEntryLines(ReadLoginFile());
  // Comes before ScreenFlow, so broadcasts and options appear only after the log-in. When no
  // dialog is wanted, loggedInEntry stays empty and no log-in lines are written.
  if (WantsLoginDialog(loginEntries)) {
    run.loggedInEntry = ProfileLoginDialog(loginEntries, run.zoomDelay());
    run.desk.Restore();
  }

  ScreenFlow();

  run.desk.Restore();
  zrun::ShowPleaseWait(c.headerFg, c.headerBg, c.shadowFg, c.deskBg);
  zrun::SetCursorPosition(24, 1);
  WriteBatchAndFinish();

  zrun::ShowCursor();
  zrun::WriteColoredText(24, 1, c.messageFg, c.messageBg, std::string(80, ' '));
  // Reached only when the new batch file has been written, as a failure there ends the program
  // first.
  dos::Delete(MakePairedDataName(run.batchName));
  run.desk.Free();
  return 0;
}

}  // namespace profile
