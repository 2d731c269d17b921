// NWGATEUI's run and its login dialog.
#include "login/nwgateui/login_screen.h"

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <span>

#include "link/usage/usage_box.h"
#include "login/desktop/login_desktop.h"
#include "login/forms/form_engine.h"
#include "login/nwgate/ngcomm_block.h"
#include "login/nwgate/nwgate_options.h"
#include "login/nwgateui/server_file.h"
#include "login/nwgateui/server_select.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/machine_image.h"
#include "platform/nds.h"
#include "platform/netware.h"
#include "zrun/fatal/fatal.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

// Finds the caller's block at the address given in the arguments, draws the desktop, reports a
// failed attempt and asks for a name and password. LoginScreenMain checks the address first,
// copies the block's flags into the shared Desktop() options that the dialog reads too, and scans
// the servers into a list before the dialog needs it. LoginDialog loops until it is cancelled or
// its input is accepted, and writes to the block only in the second case. Screen areas are saved
// before they are drawn over and restored afterwards.
constexpr size_t kOutputMessageLimit = 1020;
// 25 rows of 80 cells, two bytes a cell.
constexpr size_t kScreenBytes = 4000;

// `number` is also the exit code. Since this never returns, callers need no path for going on
// after a failed check.
[[noreturn]] void Fatal(int number, std::string_view text) {
  zrun::FatalError(number, 1, text);
  dos::Exit(number);
}

// The switch stands in the first 29 columns and further texts get blank ones there. The padding is
// done before the translated text is added, so its length cannot shift the column.
std::string UsageText() {
  const std::string sep(1, linktool::kUsageSeparatorMark);
  const auto line = [](std::string_view sw, std::initializer_list<const char*> texts) {
    std::string out;
    bool first = true;
    for (const char* t : texts) {
      std::string row = first ? "  " + std::string(sw) : std::string();
      row.resize(29, ' ');
      out += row + zrun::NlsText(t) + "\n";
      first = false;
    }
    return out;
  };
  std::string text = zrun::NlsText("Zavel Login for NetWare") + std::string(38, ' ') +
                     zrun::NlsSprintf("v5.0b (%s)", zrun::GetBuildDate()) + sep + "\n";
  text += "NWGATE {switches}" + sep + "\n";
  std::string heads = zrun::NlsText("Switch");
  heads.resize(29, ' ');
  text += heads + zrun::NlsText("Usage") + "\n\n";
  text += line("-4", {"Specifies NetWare 4.X operation mode."});
  text += line("-B:minutes", {"Sets the number of minutes of inactivity.", "before the screen blanks."});
  text += line("-C", {"Suppress the display of the desktop backgound", "characters.  This speeds up display time for",
                      "remote connections."});
  text += line("-E", {"Bindery emulation mode."});
  text += line("-H", {"Highlight default server in server list."});
  text += line("-I", {"Specifies that the date will be displayed in", "international format."});
  text += line("-ID:login_id", {"Sets the default login ID to login_id."});
  text += line("-P", {"Prompt for server if default server is down."});
  text += line("-S", {"Unconditionally prompt for server."});
  text += line("-T", {"Suppresses display of the clock."});
  // The last row's newline gives way to the mark, so the text ends with a separator.
  text.back() = linktool::kUsageSeparatorMark;
  return text;
}

// Without a default connection the list stays empty. `id` carries the position from one call to
// the next, and any nonzero result ends the scan with the names found so far.
void ScanFileServers(ServerList& list) {
  nw::ConnectionHandle connection{};
  if (nw::NWGetDefaultConnectionID(connection) != 0) return;
  nw::ObjectId id = nw::kScanStart;
  std::string name;
  while (nw::ScanObject(connection, "*", nw::kTypeFileServer, id, name) == 0) list.Insert(name);
}

// The catalogue's texts of the attempts remaining hold the count as "%$0d"
// (a translation may write "$0%d"); either stands for the number.
std::string AttemptsText(std::string_view english, int count) {
  std::string text = zrun::NlsText(english);
  for (const char* placeholder : {"%$0d", "$0%d"}) {
    const size_t at = text.find(placeholder);
    // Both placeholders are four characters long, hence the fixed 4. A text with neither is
    // returned unchanged.
    if (at != std::string::npos) return text.replace(at, 4, std::to_string(count));
  }
  return text;
}

void ShowFailure(NgcommView& block) {
  std::string message = zrun::NlsText("Login was unsuccessful");
  if (block.MaxAttempts() != 0) {
    // Signed, so that more failures than the maximum give a negative number and still take the "no
    // more" branch. With a maximum of 3 and 2 failures, 1 is left and the singular text is used.
    const int left = int(block.MaxAttempts()) - int(block.FailedAttempts());
    message += "\n";
    if (left <= 0) message += zrun::NlsText("You have no more attempts remaining.");
    else
      message +=
          AttemptsText(left == 1 ? "You have %$0d attempt remaining." : "You have %$0d attempts remaining.", left);
  }
  ShowLoginMessage(message);
  if (!block.Has(kNgShowLoginOutput)) return;
  std::string output = block.LoginOutput();
  zrun::Trim(output);
  std::string text = zrun::NlsText("Output from LOGIN.EXE:\n\n");
  text += output.empty() ? zrun::NlsText("None.") : output;
  // The cut comes after the heading is added, so the limit covers heading and output together.
  if (text.size() > kOutputMessageLimit) text.resize(kOutputMessageLimit);
  ShowLoginMessage(text);
}

// With the Directory Services requester, its Unicode tables are set up for
// the station's country and code page before anything else asks for names.
void StartDirectoryServices() {
  if (!nds::RequesterPresent()) return;
  dos::MemoryBlock record(nds::LocaleRecordLayout::kBytes);
  if (!record.Valid()) Fatal(kUiNoMemory, "Insufficient memory.");
  const std::span<uint8_t> bytes = record.Bytes();
  nds::GetLocaleInfo(bytes.first<nds::LocaleRecordLayout::kBytes>());
  // Words are stored low byte first: 0x52 0x03 is 0x0352, code page 850.
  const auto word = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
  if (nds::InitUnicodeTables(word(nds::LocaleRecordLayout::kCountryAt), word(nds::LocaleRecordLayout::kCodePageAt)) !=
      nds::kSuccess)
    Fatal(kUiNoUnicode, "Unable to initialize unicode tables.");
}

// Lives across the passes of the dialog's loop, so a retry finds the earlier password and flags
// still set. The arrays have one byte more than their 48 and 14 character fields, for the NUL.
struct DialogState {
  std::array<char, 49> name{};
  std::array<char, 15> password{};
  bool serverTyped = false;
  bool serverNotFound = false;
  // Runs on both ways out of the dialog, accepted or cancelled, so the typed text does not stay
  // behind on the stack.
  ~DialogState() {
    zdos::SecureWipe(name.data(), name.size());
    zdos::SecureWipe(password.data(), password.size());
  }
};

// The dialog; false when it was cancelled.
bool LoginDialog(NgcommView& block, ServerList& list) {
  DesktopOptions& desk = Desktop();
  const zrun::ColorScheme& c = desk.colors;
  const std::string idLabel = zrun::NlsText("Login ID:");
  const std::string pwLabel = zrun::NlsText("Password:");
  // The box is w + 56 columns wide and centred on column 40. With two labels of 9 characters, w is
  // 9, left is 40 - 32 = 8 and right is 72; a longer translation widens the box.
  const int w = int(std::max(idLabel.size(), pwLabel.size()));
  const int left = 40 - (w + 56) / 2;
  const int right = left + w + 55;
  // Rows 4-25 while the dialog is shown.
  dos::MemoryBlock rows(4096);
  if (!rows.Valid()) Fatal(kUiScreenMemory, "Insufficient memory.");
  DialogState state;
  for (;;) {
    // 22 rows of 80 two-byte cells are 3520 bytes, which fit the 4096 of `rows`. Each way out of a
    // pass restores this area, so the next pass saves the desktop and not an old dialog.
    const std::vector<uint8_t> screen = zrun::SaveScreenRect(4, 1, 25, 80);
    const std::span<const uint8_t> saved = rows.Bytes().first(screen.size());
    std::copy(screen.begin(), screen.end(), rows.Bytes().begin());
    std::string preset = zrun::UpperCased(block.LoginName());
    zrun::Trim(preset);
    if (!preset.empty()) {
      // Clearing first removes the tail of a longer earlier name and leaves a NUL after the copy,
      // which stops at 48 characters. A name in the block thus replaces what was typed on the pass
      // before.
      std::memset(state.name.data(), 0, state.name.size());
      preset.copy(state.name.data(), state.name.size() - 1);
    }
    if (state.name[0] != '\0') StuffKey(13);  // the cursor starts in the password field
    BeginForm(10, left, 13, right, c.windowFg, c.windowBg, c.inputFg, c.inputBg, c.shadowFg, c.deskBg, "", "", 25);
    AddLabel(2, 2, idLabel);
    AddEditField(2, w + 4, 48, 48, state.name, "");
    AddLabel(3, 2, pwLabel);
    AddEditField(3, w + 4, 14, 14, state.password, "*");
    if (RunForm(LoginIdleHook, desk.escAllowed, false, 0) == -1) {
      zrun::RestoreScreenRect(4, 1, 25, 80, saved);
      return false;
    }
    std::string name(state.name.data());
    std::string password(state.password.data());
    zrun::Trim(name);
    zrun::Trim(password);
    name = zrun::UpperCased(name);
    password = zrun::UpperCased(password);
    std::string server;
    // "FS1/joe" gives server FS1 and name JOE. With nothing before the slash, the server stays
    // empty and does not count as typed.
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
      server = name.substr(0, slash);
      name = name.substr(slash + 1);
      zrun::Trim(server);
      zrun::Trim(name);
      if (!server.empty()) state.serverTyped = true;
    }
    // A name or server that would add arguments to LOGIN's command line is
    // refused like an empty one.
    if (name.empty() || !IsSafeLoginName(name) || !IsSafeLoginName(server)) {
      zdos::SecureWipe(password);
      ShowLoginMessage(zrun::NlsText("You must specify a login name."));
      zrun::RestoreScreenRect(4, 1, 25, 80, saved);
      continue;
    }
    std::string command;
    // In NetWare 4 mode neither ZAVEL.SRV nor the list is used: the server is the typed one or
    // empty, and there is no command.
    if (!block.Has(kNgNetWare4)) {
      // Reading the file also puts the "$" commands into `list`, so it must come before the
      // lookups below. A line for the user or DEFAULT replaces even a typed server.
      ApplyServerFile(ReadServerFile(name, list), server, command);
      if (!server.empty() && !list.Find(server)) state.serverNotFound = true;
      const bool showList = block.Has(kNgAlwaysSelect) || (block.Has(kNgSelectIfDown) && state.serverNotFound);
      const FileServer* found = nullptr;
      // An empty list is never shown: there would be nothing to pick, and the
      // server stays as it is for LOGIN to report on.
      if (showList && !list.Empty()) {
        const std::optional<std::string> picked =
            SelectServerDialog(list, block.Has(kNgHighlightDefault) ? server : std::string(), 7, right - 30, 16,
                               c.inputFg, c.inputBg, c.deskFg, c.deskBg, c.shadowFg, c.windowBg);
        // Leaving the server list goes back to the login dialog; it does not cancel the login.
        if (!picked) {
          zdos::SecureWipe(password);
          zrun::RestoreScreenRect(4, 1, 25, 80, saved);
          continue;
        }
        found = list.Find(*picked);
        // A picked server's own command wins over the one from the user's or DEFAULT line, but an
        // empty one leaves that in place. Without the list shown, "$" commands are not used.
        if (found && !found->command.empty()) command = found->command;
      } else if (!server.empty()) {
        found = list.Find(server);
      }
      // Without a typed server, one that is not listed is dropped: if the file names FS9, the list
      // has only FS1 and no list is shown, `server` becomes empty.
      if (!state.serverTyped && !(showList && list.Empty())) server = found ? found->name : std::string();
    }
    // Nothing is stored before this point, so a cancelled dialog leaves the block as it was.
    block.SetServer(server);
    block.SetPostLoginCommand(command);
    block.SetLoginName(name);
    block.SetPassword(password);
    zdos::SecureWipe(password);
    zrun::RestoreScreenRect(4, 1, 25, 80, saved);
    return true;
  }
}

}  // namespace

int LoginScreenMain(const std::vector<std::string>& args) {
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 4, 3, 2)) zrun::NlsReportError(kUiUsage);
  zrun::SetProgramName("nwgate");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, false});
  if (args.size() != 3) Fatal(kUiNotFromCommandLine, "NWGATEUI.EXE may not be run from the command line.");
  const uint16_t segment = uint16_t(std::strtoul(args[1].c_str(), nullptr, 10));
  const uint16_t offset = uint16_t(std::strtoul(args[2].c_str(), nullptr, 10));
  // Done in 32 bits, as segment * 16 overflows 16. Segment 8192 with offset 16 is address 131088,
  // and the whole block from there must lie in conventional memory before its signature is read.
  if (uint32_t(segment) * 16 + offset + kNgcommBytes > zdos::kConventionalBytes)
    Fatal(kUiNotFromCommandLine, "NWGATEUI.EXE may not be run from the command line.");
  NgcommView block(std::span<uint8_t, kNgcommBytes>(zdos::MachineImage::Current().At(segment, offset), kNgcommBytes));
  if (!block.HasSignature()) Fatal(kUiNotFromCommandLine, "NWGATEUI.EXE may not be run from the command line.");
  // Help is answered before the network or the screen is set up, so nothing needs undoing.
  if (block.Has(kNgUsage)) {
    linktool::ShowUsageBox(UsageText().c_str(), linktool::kUsageBoxSingle);
    return kUiUsage;
  }
  DesktopOptions& desk = Desktop();
  desk.frontEnd = FrontEnd::kNwGateUi;
  desk.blankSeconds = block.BlankSeconds();
  desk.clockOff = block.Has(kNgNoClock);
  desk.noBackground = block.Has(kNgNoBackground);
  desk.intlDate = block.Has(kNgIntlDate);
  desk.escAllowed = block.Has(kNgEscAllowed);
  if (nw::InitializeClient() != 0) Fatal(kUiNoNetWare, "Unable to initialize NetWare calls.");
  StartDirectoryServices();

  // The screen as it was, and the one blanking keeps.
  dos::MemoryBlock screenBuffer(kScreenBytes), blankBuffer(kScreenBytes);
  if (!screenBuffer.Valid() || !blankBuffer.Valid()) Fatal(kUiScreenMemory, "Insufficient memory");
  const std::vector<uint8_t> screen = zrun::SaveScreenRect(1, 1, 25, 80);
  std::copy(screen.begin(), screen.end(), screenBuffer.Bytes().begin());
  // This only views blankBuffer, which ends with this function, so it is emptied again before the
  // return.
  Idle().blankBuffer = blankBuffer.Bytes();
  zrun::LoadColorScheme(desk.colors);
  ReadDesktopLines(desk.headerLine, desk.messageLine);
  DrawLoginDesktop();
  DiscardWaitingKeys();  // keys typed ahead for an attempt that never asked for them
  ServerList list;
  if (!block.Has(kNgNetWare4)) ScanFileServers(list);
  if (block.Has(kNgLastFailed)) ShowFailure(block);
  bool cancelled = false;
  // When no retry is allowed, the run ends after the failure report and still returns kUiDone.
  if (block.Has(kNgRetryAllowed)) cancelled = !LoginDialog(block, list);
  zrun::RestoreScreenRect(1, 1, 25, 80, screenBuffer.Bytes().first(screen.size()));
  Idle().blankBuffer = {};
  zrun::ClearScreen(7, 0);
  zrun::ShowCursor();
  return cancelled ? kUiCancelled : kUiDone;
}

}  // namespace login
