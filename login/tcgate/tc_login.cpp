// TCGATE's run, its dialog, and the runs of LOGON and NET USE.
#include "login/tcgate/tc_login.h"

#include <algorithm>

#include "link/rootedit/root_edits.h"
#include "login/desktop/login_desktop.h"
#include "login/frontend/gate_desktop.h"
#include "login/frontend/login_child.h"
#include "login/frontend/login_dialog.h"
#include "login/frontend/login_names.h"
#include "login/frontend/server_file_lines.h"
#include "login/tcgate/tc_commands.h"
#include "login/tcgate/tcgate_switches.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "zrun/fatal/fatal.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/screen/screen.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

constexpr int kPleaseWaitLastRow = 16;
// DOS counts memory in paragraphs of 16 bytes, so this is 256 paragraphs. RunTcLogin takes twice
// that, 8 KB.
constexpr uint16_t kBufferParagraphs = 4096 / 16;
// The keyboard buffer holds 15 keys: a command of at most 14 and its Enter.
constexpr size_t kTypedCommandLimit = 14;

// The number serves both as the number in the report and as the exit code.
[[noreturn]] void Fatal(int number, std::string_view text) {
  zrun::FatalError(number, 1, text);
  dos::Exit(number);
}

void PrintUsage() {
  for (const char* line :
       {"Zavel 3Com Login v5.00b", "",
        "Usage: TCGATE {switches} {\"-nnet use command\"} {\"-llogon parameters\"} {username}",
        "Notes: -n : specifies the NET USE command for mode 1",
        "       -l : specifies the logon parameters for the NET LOGON command",
        "       -m : mode of operation (0=User Security, 1=Share Security)",
        "       -b : blank screen after # minutes. 0 disables.",
        "       -d : Disable video while executing LOGON and NET USE.",
        "       -c : Turn off desk background for remote communications.", "       -t : Turn off time display.",
        "       -i : International date format.", "", "Defaults: Blank screen after 1 minute.",
        "          Video enabled while executing LOGON and NET USE", "",
        "Example: TCGATE -m1 \"-nnet use f: \\\\server\\share\" jsmith", "         TCGATE -c -t jsmith"}) {
    // Each line is looked up in the catalogue by itself, so changing a line here also changes its
    // key. Empty lines skip the lookup.
    const std::string text = *line ? zrun::NlsText(line) + "\n" : std::string("\n");
    linktool::DosPrint(text.c_str());
  }
}

// The user name and password; the password is wiped when the run ends.
struct TcDialogState {
  std::string user;
  std::string secret;
  ~TcDialogState() { zdos::SecureWipe(secret); }
};

// Asks until name and password are both acceptable, leaves them upper-cased in state and puts back
// the rows the dialog covered. There is no result for a cancelled dialog, so the caller must keep
// Esc disabled.
void TcLoginDialog(const TcSettings& settings, TcDialogState& state) {
  const std::vector<uint8_t> saved = zrun::SaveScreenRect(4, 1, 25, 80);
  LoginDialogLayout layout;
  layout.left = 5;
  layout.right = 75;
  layout.fieldColumn = LoginLabelWidth() + 4;
  // Keeps both fields from running past column 68 when translated labels are long. With
  // fieldColumn 13 the name gets its full 48 columns, as 61 fits; with 24 the sum is 72, so it
  // gets 68 - 24 = 44.
  layout.nameWidth = layout.fieldColumn + 48 > 68 ? 68 - layout.fieldColumn : 48;
  layout.passwordWidth = layout.fieldColumn + 14 > 68 ? 68 - layout.fieldColumn : 14;
  layout.shadowKind = 1;
  for (;;) {
    std::string name;
    RunLoginDialog(layout, state.user, name, state.secret);  // Esc cannot end it
    state.user = zrun::UpperCased(name);
    for (char& c : state.secret) c = zrun::AsciiUpper(c);  // in place: no unwiped copy
    // A name that would add arguments to LOGON's command line is refused like
    // an empty one; so is a password that would not stay one word of it.
    if (state.user.empty() || !IsSafeLoginName(state.user)) {
      // Otherwise the refused name, perhaps one from the command line, would be handed to the next
      // round of the dialog.
      state.user.clear();
      ShowLoginMessage(zrun::NlsText("You must specify a login name."));
      continue;
    }
    // Only mode 0 puts the password on LOGON's command line. In mode 1 it is typed ahead for NET
    // USE, so blanks in it split nothing. The name already accepted is kept for the next round.
    if (settings.mode == 0 && !PassesAsOneWord(state.secret)) {
      ShowLoginMessage(zrun::NlsText("That password cannot be passed on the login command line."));
      continue;
    }
    break;
  }
  zrun::RestoreScreenRect(4, 1, 25, 80, saved);
}

// Tells two failures apart: a program that ran and returned an error code, and one that DOS could
// not start. Any program name other than LOGON gets the NET USE wording.
void ShowProgramFailure(const char* program, const ChildResult& result) {
  const bool logon = std::string_view(program) == "LOGON";
  if (result.Started()) {
    ShowLoginMessage(logon ? zrun::NlsSprintf("LOGON failed - error code $0%d", result.exitCode)
                           : zrun::NlsSprintf("NET USE failed - error code $0%d", result.exitCode));
    return;
  }
  switch (result.startError) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
      ShowLoginMessage(zrun::NlsText(logon ? "LOGON failed - could not locate LOGON.EXE"
                                           : "NET USE failed - could not locate NET.EXE"));
      return;
    case dos::kNotEnoughMemory:
      ShowLoginMessage(zrun::NlsText(logon ? "LOGON failed - insufficient memory to spawn LOGON.EXE"
                                           : "NET USE failed - insufficient memory to spawn NET.EXE"));
      return;
    case dos::kBadFormat:
      ShowLoginMessage(
          zrun::NlsText(logon ? "LOGON failed - EXEC file format error" : "NET USE failed - EXEC file format error"));
      return;
    default:
      // Start errors without a message of their own are shown with the DOS error text.
      ShowLoginMessage(logon ? zrun::NlsSprintf("LOGON failed - DOS Error: $0%s", DosErrorText(result.startError))
                             : zrun::NlsSprintf("NET USE failed - DOS Error: $0%s", DosErrorText(result.startError)));
  }
}

// LOGON, then in mode 1 NET USE; true when every program that ran succeeded.
bool RunLogonAndNetUse(const TcSettings& settings, const TcDialogState& state) {
  // One screen object serves both programs, so the mute setting covers LOGON and NET USE alike.
  LoginChildScreen screen(settings.mute);
  std::vector<std::string> logon =
      LogonWords(zrun::NlsText("LOGON"), state.user, state.secret, settings.mode, settings.logonParameters);
  ChildResult result = screen.Run(logon, "");
  // In mode 0 one of these words is the password. They are wiped before the result is looked at,
  // so the failure path is covered too.
  for (std::string& word : logon) zdos::SecureWipe(word);
  if (!result.Succeeded()) {
    // The screen has to be back before the message box is drawn, or the box would land on whatever
    // the program left there.
    screen.PutScreenBack();
    ShowProgramFailure("LOGON", result);
    return false;
  }
  if (settings.mode != 1) return true;
  // A separate copy of the password, which the wiping in TcDialogState does not reach; hence its
  // own wipe right after the run. NET asks for it because NetUseWords ends the command with " *".
  std::string typed = state.secret.substr(0, kTcPasswordLimit);
  result = screen.Run(NetUseWords(settings.netUseCommand), typed);
  zdos::SecureWipe(typed);
  if (!result.Succeeded()) {
    screen.PutScreenBack();
    ShowProgramFailure("NET", result);
    return false;
  }
  return true;
}

}  // namespace

// Runs the whole login in a fixed order: catalogue, memory, switches, desktop, dialog, programs,
// post-login command. The catalogue comes first because the later texts are looked up in it, and
// the switches are checked before the desktop is drawn. The result is the program's exit code.
int RunTcLogin(const std::vector<std::string>& args) {
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 6, 3, 2)) zrun::NlsReportError(kTcCatalogue);
  zrun::SetProgramName("tcgate");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, false});

  uint16_t buffers = 0;
  // From here on, each return has to free this block.
  if (dos::AllocateMemory(2 * kBufferParagraphs, buffers) != dos::kOk) Fatal(kTcFailed, "Insufficient Memory.");

  // args[0] is the program's own path and is skipped; with no arguments at all the range is empty.
  const TcSettings settings =
      ParseTcSwitches(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  if (settings.usage) {
    PrintUsage();
    dos::FreeMemory(buffers);
    return kTcLoggedIn;
  }
  if (settings.mode != 0 && settings.mode != 1) Fatal(kTcBadMode, "Mode must be 0 or 1.");
  if (settings.mode == 1 && settings.netUseCommand.empty())
    Fatal(kTcNoNetUse, "You must specify a NET USE command with mode 1.");

  DesktopOptions& desk = Desktop();
  desk.frontEnd = FrontEnd::kTcGate;
  desk.blankSeconds = settings.blankSeconds;
  desk.clockOff = settings.clockOff;
  desk.noBackground = settings.noBackground;
  desk.intlDate = settings.intlDate;
  // TcLoginDialog relies on this, as its loop ends only with an accepted name and password.
  desk.escAllowed = false;
  zrun::LoadColorScheme(desk.colors);
  desk.headerLine = ReadHeaderLine();
  desk.messageLine = ReadMessageLine();
  // Comes after the options, colours and text lines are set, since it draws the desktop from them.
  DrawLoginDesktop();

  TcDialogState state;
  state.user = settings.userName;
  TcLoginDialog(settings, state);
  // Looked up before LOGON runs, with the name as the dialog left it, not as given on the command
  // line.
  const std::string command = TcPostLoginCommand(ReadServerFileText("", true), state.user);
  const std::vector<uint8_t> waiting = SaveForPleaseWait(kPleaseWaitLastRow);
  const bool loggedIn = RunLogonAndNetUse(settings, state);
  // Needs the same last row as the save above, or the saved cells would not match the area they
  // are put back to.
  if (settings.mute) RestoreAfterPleaseWait(kPleaseWaitLastRow, waiting);
  zrun::ClearScreen(7, 0);
  zrun::ShowCursor();
  dos::FreeMemory(buffers);
  // A failed login leaves before the command is typed, so nothing is left waiting for the command
  // interpreter.
  if (!loggedIn) return kTcFailed;
  // Typed only now that LOGON and NET USE have ended, as they could otherwise read these keys
  // themselves. A command of 20 characters loses its last 6.
  if (!command.empty()) TypeAhead(command.substr(0, kTypedCommandLimit), 0);
  return kTcLoggedIn;
}

}  // namespace login
