/*
 * Scans drives for applications, lets the user choose which of them go into the main menu file,
 * and reports the outcome to the window that launched it. ScannerWinMain loads the libraries,
 * looks for a launcher and hands over to RunScan, which loops over the drives. A drive goes
 * through a counting pass, then a pass that fills an AppList, then the install dialog, which turns
 * the user's picks into a call of InstallApplications. Dialog procedures receive no context of
 * their own, so settings, the current list and the choices travel through g_run and other
 * file-level variables, which must be set before the dialog that reads them opens.
 */
#include "appsweep/app/scanner.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

#include "appsweep/app/scan_progress_dialog.h"
#include "appsweep/inventory/inventory.h"
#include "appsweep/language_library.h"
#include "appsweep/progress/progress_dialog.h"
#include "appsweep/scan/app_list.h"
#include "appsweep/scan/app_record.h"
#include "appsweep/scan/drive_scan.h"
#include "appsweep/scan/install.h"
#include "appsweep/scan/knowledge_base.h"
#include "appsweep/zrun_link.h"
#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"

namespace appsweep {

using namespace win;

namespace {

// Strings of the language library.
constexpr UINT kCaptionText = 13010;
constexpr UINT kInstanceTitleText = 13020;
constexpr UINT kScanningText = 13030;
constexpr UINT kPassTwoInventoryText = 13040;
constexpr UINT kPassTwoText = 13050;
constexpr UINT kAnotherDriveText = 13060;
constexpr UINT kNoMemoryText = 13080;
constexpr UINT kNoInventoryText = 13090;
constexpr UINT kNoKnowledgeBaseText = 13100;
constexpr UINT kMenuTooLargeText = 13110;
constexpr UINT kVersionText = 14001;
constexpr UINT kNoticeText = 14002;
constexpr UINT kRightsText = 14003;
constexpr UINT kAboutCaptionText = 14004;
constexpr UINT kAboutEntryText = 14005;
constexpr UINT kProductText = 14016;

constexpr int kDriveCombo = 1137;
constexpr int kDirectoryText = 1088;

// The run settings: the program's globals while it runs.
struct Run {
  HINSTANCE instance = 0;
  CommandLine commandLine;
  int16_t add = 1;             // add to the menu file (0: replace it)
  // Decides what Cancel in the drive dialog means: while true, the run counts as failed; once
  // false, the hook tells the launcher that the last drive is done and RunScan returns 1.
  bool noDriveCompleted = true;
  HWND launcher = 0;
  const AppList* list = nullptr;  // the found applications while the install dialog is up
};
Run g_run;

// The caller gets its own copy, so ShowAbout can hold five texts at once; a text that cannot be
// loaded becomes an empty string instead of a null pointer.
std::string Text(UINT id) {
  const char* text = LoadText(id);
  return text ? text : "";
}

void ShowAbout() {
  const auto* zrun = Zrun();
  if (!zrun) return;
  std::string product = Text(kProductText), version = Text(kVersionText), notice = Text(kNoticeText),
              rights = Text(kRightsText), caption = Text(kAboutCaptionText);
  zrun->ShowAboutBox(g_run.instance, product.c_str(), version.c_str(), notice.c_str(), rights.c_str(),
                     caption.c_str(), 0);
}

// Greys Size and Maximize and appends the About entry.
void PrepareSystemMenu(HWND dialog) {
  // FALSE asks for this window's own copy of the system menu, so the changes stay with this
  // dialog.
  HMENU menu = GetSystemMenu(dialog, FALSE);
  EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  std::string about = Text(kAboutEntryText);
  // Choosing the entry arrives as WM_SYSCOMMAND with kAboutCommand, which SCANPROC and APPINSTDLG
  // answer with ShowAbout.
  AppendMenu(menu, MF_STRING, kAboutCommand, about.c_str());
}

void Centre(HWND dialog) {
  if (const auto* zrun = Zrun()) zrun->CenterDialog(dialog, 0);
}

// ---- The drive dialog -------------------------------------------------------------------

std::string g_chosenDrive;

// Hook of the common open dialog. It passes the drive to AskForDrive through g_chosenDrive and
// returns 0 throughout, so the common dialog still does its own handling of the message.
UINT DriveDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    Centre(dialog);
    // Only the drive matters: the open dialog's file name, lists and types stay hidden.
    for (int id : {kOpenFileEdit, kOpenFileList, kOpenDirList, kOpenTypeCombo}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    SetFocus(GetDlgItem(dialog, kDriveCombo));
  } else if (message == WM_COMMAND && wParam == IDOK) {
    char directory[80] = {};
    GetDlgItemText(dialog, kDirectoryText, directory, sizeof directory);
    // Keeps the root alone: "e:\apps" gives "e:\". The minimum covers a text shorter than three
    // characters.
    g_chosenDrive.assign(directory, std::min<size_t>(3, std::strlen(directory)));
  } else if (message == WM_COMMAND && wParam == IDCANCEL) {
    // The user stops after one drive or more: the last drive was done.
    if (!g_run.noDriveCompleted && g_run.launcher) PostMessage(g_run.launcher, kLastDriveDone, 0, 0);
  }
  return 0;
}

// The drive to scan as "X:\", or "" when the user cancelled.
std::string AskForDrive() {
  // The name box is hidden, so the dialog is given a name in advance; neither the file nor the
  // title it returns is read afterwards.
  char file[80] = "dummy.exe";
  char title[13] = {};
  std::string caption = Text(kCaptionText);
  const char filter[2] = {0, 0};
  OPENFILENAME ofn;
  ofn.hwndOwner = 0;
  // OFN_ENABLETEMPLATE makes the dialog look for SelectDriveDialog in this module, so the template
  // must be in the language library.
  ofn.hInstance = LanguageInstance();
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrTitle = caption.c_str();
  ofn.lpstrDefExt = "EXE";
  ofn.Flags = OFN_NOVALIDATE | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  ofn.lpfnHook = DriveDialogHook;
  ofn.lpTemplateName = "SelectDriveDialog";
  // The string outlives the call; without clearing, the drive of an earlier round could be taken
  // for this one's.
  g_chosenDrive.clear();
  if (!GetOpenFileName(&ofn)) return "";
  return g_chosenDrive;
}

}  // namespace

// Example: "C:\KOV\INV /D:E /NM" is cut at index 16 for "/NM", the drive becomes 'E', the four
// characters "/D:E" are erased, and trimming leaves "C:\KOV\INV".
CommandLine ParseCommandLine(std::string_view text) {
  CommandLine out;
  std::string rest(text);
  size_t menus = rest.find("/NM");
  if (menus == std::string::npos) menus = rest.find("/nm");
  if (menus != std::string::npos) {
    out.menusWanted = false;
    rest.resize(menus);
  }
  // The drive is looked for in the uncut text, so "/NM /D:E" still names drive E although the cut
  // has removed it from rest.
  std::string whole(text);
  size_t drive = whole.find("/D:");
  if (drive == std::string::npos) drive = whole.find("/d:");
  // Without a letter after "/D:" the drive stays 0 and RunScan asks the user.
  if (drive != std::string::npos && drive + 3 < whole.size() &&
      std::isalpha(static_cast<unsigned char>(whole[drive + 3])))
    out.drive = char(std::toupper(static_cast<unsigned char>(whole[drive + 3])));
  // "/D:x" is no part of the database path.
  size_t inRest = rest.find("/D:");
  if (inRest == std::string::npos) inRest = rest.find("/d:");
  if (inRest != std::string::npos && out.drive) rest.erase(inRest, 4);
  size_t first = rest.find_first_not_of(" \t");
  size_t last = rest.find_last_not_of(" \t");
  out.inventoryPath = first == std::string::npos ? "" : rest.substr(first, last - first + 1);
  return out;
}

std::string MenuFilePath() {
  char directory[80] = {};
  GetWindowsDirectory(directory, sizeof directory);
  std::string path = directory;
  // A root such as "C:\" has three characters and already ends in a backslash; "C:\WINDOWS" needs
  // one added.
  if (path.size() > 3) path += '\\';
  return path + "MAINMENU.DAT";
}

BOOL SCANPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Centre(dialog);
      PrepareSystemMenu(dialog);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        // ScannerWinMain starts the run on 1 alone, so Cancel and a dialog that could not be
        // created both end the program without a scan.
        EndDialog(dialog, wParam == IDOK ? 1 : 0);
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      if (wParam == kAboutCommand) {
        ShowAbout();
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

BOOL MENUEXISTSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(dialog, kQuestionIcon, STM_SETICON, LoadIcon(0, IDI_QUESTION), 0);
      Centre(dialog);
      return TRUE;
    case WM_COMMAND:
      if (wParam == kAddToMenu || wParam == kReplaceMenu || wParam == IDCANCEL) {
        // The button's id is the dialog's result, and RunScan compares it with kReplaceMenu and
        // kAddToMenu.
        EndDialog(dialog, int(wParam));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- The install dialog ---------------------------------------------------------------------

namespace {

// The found programs sorted by description, and a choice for each: 0 in
// list 501, 1 in list 504. Both live while the install dialog does.
std::vector<const char*> g_programs;
// Entry i belongs to g_programs[i], so the two must be filled, sorted and emptied together.
std::vector<uint8_t> g_choices;

const std::vector<const char*>& FoundPrograms() { return g_programs; }

// The program shown as entry `entry` of the list that holds choice `choice`.
const char* ProgramAt(int entry, uint8_t choice) {
  const std::vector<const char*>& programs = FoundPrograms();
  int n = 0;
  for (size_t i = 0; i < programs.size() && i < g_choices.size(); ++i)
    if (g_choices[i] == choice && n++ == entry) return programs[i];
  return nullptr;
}

// Both lists again from the choices, in the sorted order.
void FillLists(HWND dialog) {
  SendDlgItemMessage(dialog, kFoundList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, kInstallList, LB_RESETCONTENT, 0, 0);
  const std::vector<const char*>& programs = FoundPrograms();
  for (size_t i = 0; i < programs.size() && i < g_choices.size(); ++i) {
    std::string description(AppDescription(programs[i]));
    SendDlgItemMessage(dialog, g_choices[i] ? kInstallList : kFoundList, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(description.c_str()));
  }
  InvalidateRect(GetDlgItem(dialog, kFoundList), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog, kInstallList), nullptr, TRUE);
}

void ShowDetails(HWND dialog, int listId) {
  // Several entries can be selected at once, so the caret decides whose details are shown. With no
  // matching program the fields keep their former contents.
  int entry = int(SendDlgItemMessage(dialog, listId, LB_GETCARETINDEX, 0, 0));
  const char* program = entry >= 0 ? ProgramAt(entry, listId == kInstallList ? 1 : 0) : nullptr;
  if (!program) return;
  std::string path = std::string(AppDirectory(program)) + std::string(AppFile(program));
  std::string fourth(AppFourthText(program)), menu(AppMenuName(program));
  SetDlgItemText(dialog, kPathText, path.c_str());
  SetDlgItemText(dialog, kFourthText, fourth.c_str());
  SetDlgItemText(dialog, kMenuNameText, menu.c_str());
  CheckDlgButton(dialog, kWindowsCheck, AppIsWindows(program) ? BST_CHECKED : BST_UNCHECKED);
}

// Moves the selected entries of one list (or all of them) to the other.
void Move(HWND dialog, int fromList, bool all) {
  uint8_t from = fromList == kInstallList ? 1 : 0;
  int count = int(SendDlgItemMessage(dialog, fromList, LB_GETCOUNT, 0, 0));
  // A failed count is negative (LB_ERR) and is treated as an empty list. With all set, the flags
  // start as true and the selection is not queried.
  std::vector<bool> moving(size_t(std::max(count, 0)), all);
  if (!all)
    for (int entry = count - 1; entry >= 0; --entry)
      moving[size_t(entry)] = SendDlgItemMessage(dialog, fromList, LB_GETSEL, WPARAM(entry), 0) > 0;
  int entry = 0;
  for (size_t i = 0; i < g_choices.size(); ++i) {
    if (g_choices[i] != from) continue;
    if (moving[size_t(entry)]) g_choices[i] = uint8_t(1 - from);
    // Advances for moved and unmoved programs alike, since it follows the box as it was before the
    // move.
    ++entry;
  }
  FillLists(dialog);
}

bool DescriptionBefore(const char* a, const char* b) {
  return zrun::CompareIgnoreCase(AppDescription(a), AppDescription(b)) < 0;
}

// Works on a copy in which programs not chosen are null, so g_programs stays intact and the dialog
// can carry on if the menu file would be too large.
void Install(HWND dialog) {
  HCURSOR arrow = SetCursor(LoadCursor(0, IDC_WAIT));
  std::vector<const char*> chosen = FoundPrograms();
  for (size_t i = 0; i < chosen.size(); ++i)
    if (i >= g_choices.size() || g_choices[i] == 0) chosen[i] = nullptr;
  int answer = InstallApplications(std::span<const char*>(chosen), g_run.launcher, g_run.add, dialog);
  SetCursor(arrow ? arrow : LoadCursor(0, IDC_ARROW));
  if (answer == kMenuFileTooLarge) {
    // The dialog stays open here, so the user can move programs back and try again.
    MessageText(dialog, kMenuTooLargeText, kCaptionText, MB_ICONINFORMATION);
    return;
  }
  // Without the menu library nothing was installed: the dialog ends as cancelled.
  EndDialog(dialog, answer == kInstallFailed ? 0 : 1);
}

}  // namespace

BOOL APPINSTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      PrepareSystemMenu(dialog);
      // The pointers come from the list RunScan owns; it frees that list after the dialog has
      // closed.
      g_programs.clear();
      if (g_run.list)
        for (const char* record : g_run.list->Items())
          if (record) g_programs.push_back(record);
      // A stable sort keeps programs with equal descriptions in the order of the list.
      std::stable_sort(g_programs.begin(), g_programs.end(), DescriptionBefore);
      // Everything starts in the found list, so nothing is installed unless the user moves it.
      g_choices.assign(g_programs.size(), 0);
      FillLists(dialog);
      Centre(dialog);
      SetFocus(GetDlgItem(dialog, kFoundList));
      if (SendDlgItemMessage(dialog, kFoundList, LB_GETCOUNT, 0, 0) > 0) {
        SendDlgItemMessage(dialog, kFoundList, LB_SETCARETINDEX, 0, 0);
        SendDlgItemMessage(dialog, kFoundList, LB_SETSEL, TRUE, MAKELPARAM(0, 0));
        ShowDetails(dialog, kFoundList);
      }
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      // Here wParam is the control's id, and the notification code sits in the high word of
      // lParam.
      WORD notify = HIWORD(DWORD(lParam));
      switch (wParam) {
        case kFoundList:
        case kInstallList:
          if (notify == LBN_SELCHANGE) ShowDetails(dialog, int(wParam));
          // Moves whatever is selected in that list, not just the entry clicked.
          if (notify == LBN_DBLCLK) Move(dialog, int(wParam), false);
          return TRUE;
        case kMoveChosen: Move(dialog, kFoundList, false); return TRUE;
        case kMoveChosenBack: Move(dialog, kInstallList, false); return TRUE;
        case kMoveAll: Move(dialog, kFoundList, true); return TRUE;
        case kMoveAllBack: Move(dialog, kInstallList, true); return TRUE;
        case IDOK: Install(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    case WM_SYSCOMMAND:
      if (wParam == kAboutCommand) {
        ShowAbout();
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Emptied so that no pointers into the list remain when RunScan frees it.
      g_choices = {};
      g_programs = {};
      return FALSE;
    default: return FALSE;
  }
}

// ---- The run --------------------------------------------------------------------------------

int RunScan(HWND launcher) {
  g_run.launcher = launcher;
  g_run.noDriveCompleted = true;
  const CommandLine& cl = g_run.commandLine;
  Inventory inventory;
  bool inventoryOn = false;
  if (!cl.inventoryPath.empty()) {
    // Yes goes on without an inventory; any other answer ends the run as failed.
    if (inventory.Open(cl.inventoryPath)) inventoryOn = true;
    else if (MessageText(0, kNoInventoryText, kCaptionText, MB_ICONQUESTION | MB_YESNO) != IDYES) return 0;
  }
  g_run.add = 1;
  if (cl.menusWanted && dos::Exists(MenuFilePath())) {
    int answer = DialogBox(LanguageInstance(), "MenuExistsDialog", 0, MENUEXISTSDLGPROC);
    if (answer == kReplaceMenu) g_run.add = 0;
    else if (answer != kAddToMenu) return 0;  // Cancel (or no dialog): the inventory closes with the run
  }
  for (;;) {
    // A drive from the command line skips the dialog and, further down, the question about another
    // drive, so such a run has a single round.
    std::string drive = cl.drive ? std::string(1, cl.drive) + ":\\" : AskForDrive();
    if (drive.empty()) return g_run.noDriveCompleted ? 0 : 1;
    // The drive dialog may deliver "g:\"; from here on it is "G:\".
    for (char& c : drive) c = char(std::toupper(static_cast<unsigned char>(c)));
    AppList list;
    if (!list.Init()) {
      MessageText(0, kNoMemoryText, kCaptionText, MB_ICONINFORMATION);
      return 0;
    }
    KnowledgeBase knowledge;
    if (knowledge.Open() != 0) {
      MessageText(0, kNoKnowledgeBaseText, kCaptionText, MB_ICONEXCLAMATION);
      list.Free();
      return 0;
    }
    // Without the progress dialog the knowledge base, the list and the
    // inventory are closed as on every other way out.
    SetScanCancelled(false);
    if (!OpenProgressDialog()) {
      knowledge.Close();
      list.Free();
      return 0;
    }
    ProgressText(kProgressHeadline, (Text(kScanningText) + drive + "...").c_str());
    ProgressText(kProgressSecondLine, "");
    ProgressText(kProgressFileLine, "");
    ScanProgressDialog progress;
    DriveScan scan(knowledge, list, progress, inventoryOn ? &inventory : nullptr, cl.menusWanted);
    bool completed = false;
    // The first pass counts the program files to set the bar's range, the second does the
    // scanning. Cancellation is tested before either starts, and a pass that returns false leaves
    // completed false.
    if (!ScanCancelled() && scan.CountProgramFiles(drive)) {
      ProgressRange(int(scan.Count()));
      ProgressText(kProgressHeadline, Text(inventoryOn ? kPassTwoInventoryText : kPassTwoText).c_str());
      if (!ScanCancelled() && scan.ScanDirectory(drive)) completed = true;
    }
    // Once the scan reports the inventory off, it stays off for the remaining drives.
    inventoryOn = inventoryOn && scan.InventoryOn();
    // An unfinished scan ends the whole run with 0, even when earlier drives were completed.
    if (!completed) {
      CloseProgressDialog();
      knowledge.Close();
      list.Free();
      return 0;
    }
    // The install dialog works from the list alone, so the knowledge base can close here while the
    // list has to stay.
    knowledge.Close();
    CloseProgressDialog();
    if (cl.menusWanted) {
      g_run.list = &list;
      int installed = DialogBox(LanguageInstance(), "InstallApplicationDialog", 0, APPINSTDLG);
      g_run.list = nullptr;
      // Covers Cancel, a failed installation and a dialog that could not be created.
      if (installed != 1) {
        list.Free();
        return 0;
      }
    }
    list.Free();
    // Replace applies to the first drive only: with 0 kept, the second drive's programs would
    // replace those just installed from the first.
    g_run.add = 1;
    g_run.noDriveCompleted = false;
    if (cl.drive || MessageText(0, kAnotherDriveText, kCaptionText, MB_ICONEXCLAMATION | MB_YESNO) != IDYES) {
      // Posted before returning, so it reaches the launcher's queue ahead of the result message
      // from ScannerWinMain.
      if (launcher) PostMessage(launcher, kLastDriveDone, 0, 0);
      return 1;
    }
    // ScannerWinMain registers the class for the first round; this call serves the next one.
    if (!RegisterProgressBar()) return 0;
  }
}

// ---- Start-up and shut-down -----------------------------------------------------------------

namespace {

// For exits after NETINITIALIZE and the Ctl3d registration; earlier failures clean up by
// themselves. The ZRUN link closes last because NETUNINITIALIZE is called through it.
void ShutDown() {
  if (const auto* zrun = Zrun()) zrun->NETUNINITIALIZE();
  Ctl3dUnregister(g_run.instance);
  CloseProgressDialog();
  FreeLanguageLibrary();
  FreeTextBuffers();
  CloseZrunLink();
}

}  // namespace

int ScannerWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // Starts from default settings, whatever an earlier call in the same process left behind.
  g_run = Run{};
  g_run.instance = instance;
  if (!LoadLanguageLibrary()) return 0;
  if (!OpenZrunLink()) {
    FreeLanguageLibrary();
    return 0;
  }
  Zrun()->NETINITIALIZE();
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  // The window holding the mouse capture is taken as the launcher, so it must be read before the
  // capture is released.
  HWND launcher = GetCapture();
  ReleaseCapture();
  std::string title = Text(kInstanceTitleText);
  // Another instance is recognised by its window title; without a title text the search is
  // skipped. When one is found it comes to the front and no launcher message is posted.
  if (HWND other = title.empty() ? 0 : FindWindow(nullptr, title.c_str())) {
    BringWindowToTop(other);
    ShutDown();
    return 1;
  }
  g_run.commandLine = ParseCommandLine(commandLine ? commandLine : "");
  if (!RegisterProgressBar()) {
    ShutDown();
    return 0;
  }
  int result = 0;
  // A launcher replaces the start dialog: the scan begins at once.
  if (launcher) {
    EnableWindow(launcher, FALSE);
    int ran = RunScan(launcher);
    // The result is posted before the launcher is enabled again, and exactly one of the two
    // messages is sent.
    PostMessage(launcher, ran == 1 ? kRunSucceeded : kRunFailed, 0, 0);
    EnableWindow(launcher, TRUE);
    result = ran == 1 ? 1 : 0;
  } else if (DialogBox(LanguageInstance(), "ScanStartupDialog", 0, SCANPROC) == 1) {
    result = RunScan(0) == 1 ? 1 : 0;
  }
  ShutDown();
  return result;
}

}  // namespace appsweep
