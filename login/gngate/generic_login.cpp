// GNGATE's run, its dialog and its login attempts.
#include "login/gngate/generic_login.h"

#include <algorithm>

#include "link/rootedit/root_edits.h"
#include "link/usage/usage_box.h"
#include "login/desktop/login_desktop.h"
#include "login/frontend/gate_desktop.h"
#include "login/frontend/login_child.h"
#include "login/frontend/login_dialog.h"
#include "login/frontend/login_names.h"
#include "login/frontend/server_file_lines.h"
#include "login/gngate/generic_command.h"
#include "login/gngate/gngate_switches.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "zrun/fatal/fatal.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/screen/screen.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

constexpr int kPleaseWaitLastRow = 15;
constexpr int kKeyPauseMs = 20;
// A DOS paragraph is 16 bytes, so this is 256 paragraphs; the run asks for twice that, 512
// paragraphs or 8 KB.
constexpr uint16_t kBufferParagraphs = 4096 / 16;

// The number serves both as the error number shown and as the exit code, so a batch file can test
// the same value.
[[noreturn]] void Fatal(int number, std::string_view text) {
  zrun::FatalError(number, 1, text);
  dos::Exit(number);
}

std::string UsageText() {
  const std::string sep(1, linktool::kUsageSeparatorMark);
  std::string text = zrun::NlsText("Zavel Generic Login") + std::string(42, ' ') +
                     zrun::NlsSprintf("v5.0b ($0%s)", zrun::GetBuildDate()) + sep + "\n";
  text += zrun::NlsText("GNGATE login_command {login_name} {switches}") + sep + "\n";
  text += zrun::NlsText("Switch        Description") + "\n";
  for (const char* line : {" -A#          Number of attempts before aborting. 0 for no limit.",
                           " -B#          Blank screen after # minutes. 0 disables, 1 default.",
                           " -D           Disable video while executing login processor.",
                           " -I           International date format.",
                           " -M#          Specifies mode of operation. 0 default.",
                           " -Ppath       Path to ZAVEL.SRV.", " -T           Turn off time display."})
    text += zrun::NlsText(line) + "\n";
  // The newline after the last switch line gives way to the separator mark, which ends that
  // section the way the others end.
  text.back() = linktool::kUsageSeparatorMark;
  text += "\n" + zrun::NlsText("Example: GNGATE Z:\\LOGIN.EXE JSMITH") + "\n";
  text += zrun::NlsText("         GNGATE Z:\\LOGIN.EXE JSMITH -a3 -m1 -pZ:\\PUBLIC") + sep;
  return text;
}

// The current login name and password; the password is wiped when the run ends.
struct GenericDialogState {
  std::string currentName;
  std::string currentPassword;
  ~GenericDialogState() { zdos::SecureWipe(currentPassword); }
};

// The dialog; false when it was cancelled with Esc.
bool GenericLoginDialog(const GenericSettings& settings, GenericDialogState& state) {
  const int w = LoginLabelWidth();
  LoginDialogLayout layout;
  // Centres the box on column 40 whatever the width of the translated labels. With w = 9, left is
  // 40 - 62 / 2 = 9 and right is 9 + 9 + 52 = 70.
  layout.left = 40 - (w + 53) / 2;
  layout.right = layout.left + w + 52;
  layout.fieldColumn = w + 3;
  // Esc does cancel here, although the desktop's own escAllowed is false and the footer does not
  // mention it.
  layout.escAllowed = true;
  for (;;) {
    std::string name;
    const bool entered = RunLoginDialog(layout, state.currentName, name, state.currentPassword);
    if (!Desktop().clockOff) {
      // 0xFF matches no hour or minute, so the update cannot take the current time for one already
      // shown.
      Idle().lastHour = Idle().lastMinute = 0xFF;
      UpdateLoginClock();
    }
    if (!entered) return false;
    // A name that would add arguments to the login program's command line is
    // refused like an empty one (and the dialog starts again with an empty
    // name); so is a password that would not stay one word of it.
    state.currentName = IsSafeLoginName(name) ? name : std::string();
    if (state.currentName.empty()) {
      ShowLoginMessage(zrun::NlsText("You must specify a login name."));
      continue;
    }
    // Only modes 1 and 2 put the password among the words; in modes 0 and 3 it is typed as keys,
    // so blanks in it do no harm. The accepted name stays in the state and is offered again when
    // the dialog restarts.
    if (PasswordOnCommandLine(settings.mode) && !PassesAsOneWord(state.currentPassword)) {
      ShowLoginMessage(zrun::NlsText("That password cannot be passed on the login command line."));
      continue;
    }
    return true;
  }
}

// One run of the login program.
ChildResult BuildLoginCommand(const GenericSettings& settings, const GenericDialogState& state) {
  // Lives only for this one run: its destructor wipes the password's copies on each return,
  // including the early one for lack of memory.
  GenericCommandLine line;
  BuildGenericCommandLine(settings.loginCommand, settings.mode, state.currentName, state.currentPassword, line);
  LoginChildScreen screen(settings.mute);
  if (!screen.Ready()) return ChildResult{dos::kNotEnoughMemory, 0};
  const ChildResult result = screen.Run(line.words, line.typeAhead);
  // After a failure the earlier screen has to come back first, since the caller then draws its
  // message box on it. After a success the program's output is left in place.
  if (!result.Succeeded()) screen.PutScreenBack();
  return result;
}

void ShowStartFailure(int error) {
  switch (error) {
    case dos::kNotEnoughMemory: {
      uint16_t segment = 0, largest = 0;
      // A request for 0xFFFF paragraphs, nearly 1 MB, is meant to fail: DOS then reports the
      // largest free block. That size is in paragraphs, so 0x2000 is shown as 131072 bytes.
      dos::AllocateMemory(0xFFFF, segment, &largest);
      ShowLoginMessage(zrun::NlsSprintf("Insufficient memory to spawn login processor ($0%lu)",
                                        static_cast<unsigned long>(largest) * 16));
      return;
    }
    case dos::kFileNotFound:
    case dos::kPathNotFound: ShowLoginMessage(zrun::NlsText("Could not locate login processor")); return;
    case dos::kBadFormat: ShowLoginMessage(zrun::NlsText("EXEC file format error")); return;
    default: ShowLoginMessage(zrun::NlsSprintf("DOS Exec Error: $0%s", DosErrorText(error)));
  }
}

void ShowDenied(long attempts, long failures) {
  if (attempts == 0) {
    ShowLoginMessage(zrun::NlsText("Login Denied -- Try Again"));
    return;
  }
  // At least 1 here, because AttemptLoop handles the denial that reaches the limit itself. With
  // -A3 the first denial leaves 3 - 1 = 2 and the second leaves 1, which takes the singular text.
  const long remaining = attempts - failures;
  ShowLoginMessage(remaining > 1 ? zrun::NlsSprintf("Login Denied -- You have $0%d attempts remaining", remaining)
                                 : zrun::NlsSprintf("Login Denied -- You have $0%d attempt remaining", remaining));
}

// Keeps the login name in the root environment. A name that cannot be
// written is reported, and no earlier Z_LOGIN is left behind to be taken for
// this user's.
void RecordLoginName(const std::string& name) {
  if (linktool::RootEnvSet("Z_LOGIN", name.c_str()) == 0) return;
  linktool::RootEnvDelete("Z_LOGIN");
  ShowLoginMessage(zrun::NlsText("The login name could not be kept in the environment as Z_LOGIN."));
}

// Repeats dialog and login program until one of four ends: Esc, a program that could not be
// started, the denial that reaches the limit, or a login. The name lives on from round to round,
// while the password is wiped after each run.
int AttemptLoop(const GenericSettings& settings) {
  GenericDialogState state;
  state.currentName = settings.loginName;
  long failures = 0;
  for (;;) {
    if (!GenericLoginDialog(settings, state)) return kGenericCancelled;
    std::vector<uint8_t> waiting;
    // The rows must be saved before the program runs and restored before any message is drawn, or
    // the restore would paint over that message.
    if (settings.mute) waiting = SaveForPleaseWait(kPleaseWaitLastRow);
    const ChildResult result = BuildLoginCommand(settings, state);
    zdos::SecureWipe(state.currentPassword);
    if (settings.mute) RestoreAfterPleaseWait(kPleaseWaitLastRow, waiting);
    // A program that did not start is no denial: it is not counted, and the loop ends, whatever
    // attempts are left.
    if (!result.Started()) {
      ShowStartFailure(result.startError);
      return kGenericFailed;
    }
    if (result.exitCode != 0) {
      ++failures;
      // Zero attempts means no limit, so it must be ruled out before the comparison; otherwise the
      // first denial would end the run.
      if (settings.attempts != 0 && failures >= settings.attempts) {
        ShowLoginMessage(zrun::NlsText("Login Denied"));
        return kGenericFailed;
      }
      ShowDenied(settings.attempts, failures);
      continue;
    }
    // Failing to keep the name is only reported; the login stands and the exit code is still 0.
    // The name is recorded before the command is typed because that command may read Z_LOGIN.
    RecordLoginName(state.currentName);
    std::string command = GenericPostLoginCommand(
        ReadServerFileText(GenericServerFilePath(settings.serverFilePath), false), state.currentName);
    // The keys are left for the command interpreter, which reads them once GNGATE has ended.
    if (!command.empty()) TypeAhead(command, kKeyPauseMs);
    return kGenericLoggedIn;
  }
}

}  // namespace

int RunGenericLogin(const std::vector<std::string>& args) {
  // A missing catalogue is reported and the run goes on with the built-in English texts.
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 5, 3, 2))
    zrun::NlsReportError(kGenericCatalogue);
  zrun::SetProgramName("gngate");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, false});

  // The dialog's screen buffer and the blanking buffer.
  uint16_t buffers = 0;
  if (dos::AllocateMemory(2 * kBufferParagraphs, buffers) != dos::kOk) Fatal(kGenericFailed, "Insufficient Memory.");

  // The first argument is the program's own path and is skipped; with an empty list the start
  // stays at begin(), which keeps the range valid.
  const GenericSettings settings =
      ParseGenericSwitches(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  // Usage is answered before the checks below, so "GNGATE -? -M9" shows the help and returns 0.
  if (settings.usage) {
    linktool::ShowUsageBox(UsageText().c_str(), linktool::kUsageBoxSingle);
    dos::FreeMemory(buffers);
    return kGenericLoggedIn;
  }
  // The parser stores whatever follows M, and BuildGenericCommandLine would silently pass no
  // password for an unknown mode, so the range is enforced here.
  if (settings.mode < 0 || settings.mode >= kGenericModes) Fatal(kGenericCancelled, "Mode must be between 0 and 3.");
  if (settings.loginCommand.empty()) Fatal(kGenericNoCommand, "You must specify a login command.");

  // The desktop functions read these shared options, so they are filled in before anything is
  // drawn.
  DesktopOptions& desk = Desktop();
  desk.frontEnd = FrontEnd::kGnGate;
  desk.blankSeconds = settings.blankSeconds;
  desk.clockOff = settings.clockOff;
  desk.noBackground = settings.noBackground;
  desk.intlDate = settings.intlDate;
  desk.escAllowed = false;  // the footer offers Esc only in NWGATEUI
  Idle().lastKeyTime = 0;
  Idle().lastKeySet = false;
  zrun::LoadColorScheme(desk.colors);
  desk.headerLine = ReadHeaderLine();
  desk.messageLine = ReadMessageLine();
  DrawLoginDesktop();

  // Each end of the loop comes back through here, so the memory is freed and the cursor shown
  // again before the code is returned.
  const int code = AttemptLoop(settings);

  dos::FreeMemory(buffers);
  zrun::ClearScreen(7, 0);
  zrun::ShowCursor();
  return code;
}

}  // namespace login
