// NWGATE's run: the command line, the NGCOMM block in its own DOS memory, and
// the loop between the user-interface module and the login program.
#include "login/nwgate/launcher.h"

#include <span>

#include "login/desktop/login_desktop.h"
#include "login/nwgate/ngcomm_block.h"
#include "login/nwgate/nwgate_options.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "zrun/fatal/fatal.h"
#include "zrun/nls/nls.h"
#include "zrun/strings/ascii_case.h"

namespace login {

namespace {

// Runs the login loop: it sets up a shared block in DOS memory, fills it from the switches and the
// patch values, then alternates the user-interface module and the login program. The module gets
// the block's segment on its command line; the login program gets the name there and the password
// as typed-ahead keys. While the login program runs, interrupt 10h points at a descriptor behind
// the block, so its screen text lands in the block for the module's next run. A failed login
// starts another round; launch errors leave through Fatal or FatalWithCode.
constexpr int kCatalogueError = 255;
// The block, then the hook descriptor on the next paragraph.
constexpr uint16_t kDescriptorOffset = uint16_t((kNgcommBytes + 15) / 16 * 16);
constexpr uint16_t kParagraphs = uint16_t((kDescriptorOffset + zdos::HookDescriptorLayout::kBytes) / 16);

[[noreturn]] void Fatal(int number, std::string_view format, const std::string& text) {
  zrun::FatalError(number, 1, format, text);
  dos::Exit(number);
}

[[noreturn]] void FatalWithCode(int number, std::string_view format, const std::string& text, int code) {
  zrun::FatalError(number, 1, format, text, code);
  dos::Exit(number);
}

// Every path ends in Fatal, so this handler does not return and NwgateMain can ignore the parser's
// result. The last call covers a kind outside the enumeration.
void ReportOptionError(OptionError kind, std::string_view text) {
  const std::string value(text);
  switch (kind) {
    case OptionError::kUnknownSwitch: Fatal(kNwgateSyntax, "Syntax error on command line argument '$0%s'.", value);
    case OptionError::kRequiredMissing:
      Fatal(kNwgateRequired, "Required command line argument '$0%s' is missing.", value);
    case OptionError::kRejectedValue: Fatal(kNwgateInvalid, "'$0%s' is not a valid command line argument.", value);
  }
  Fatal(kNwgateSyntax, "Syntax error on command line argument '$0%s'.", value);
}

// Types the text and an Enter for the next program to read.
void TypeAhead(std::string_view text) {
  // The cast through unsigned char stops sign extension: a character 0xE9 is stuffed as 0x00E9,
  // not as 0xFFE9.
  for (char c : text) StuffKey(uint16_t(static_cast<unsigned char>(c)));
  StuffKey(13);
}

// Every occurrence of the password in the captured text becomes asterisks.
void MaskPassword(std::string& captured, const std::string& password) {
  // An empty string is found at every position, so without this return the loop below would never
  // end.
  if (password.empty()) return;
  for (size_t at = captured.find(password); at != std::string::npos; at = captured.find(password, at))
    captured.replace(at, password.size(), std::string(password.size(), '*'));
}

}  // namespace

int NwgateMain(const std::vector<std::string>& args) {
  zrun::SetProgramName("nwgate");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, false});
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 4, 3, 2))
    zrun::NlsReportError(kCatalogueError);

  uint16_t segment = 0;
  if (dos::AllocateMemory(kParagraphs, segment) != dos::kOk)
    Fatal(kNwgateUiMemory, "There was insuffient memory to load the user interface module.", "");
  zdos::MachineImage& image = zdos::MachineImage::Current();
  NgcommView block(std::span<uint8_t, kNgcommBytes>(image.At(segment, 0), kNgcommBytes));
  // This must precede the option parsing: the handlers write into the block, and a later zero-fill
  // would undo the switches.
  block.Initialise();
  // The segment goes over in decimal: a block at segment 0x2000 gives the tail " 8192 0".
  const std::string blockArgs = " " + std::to_string(segment) + " 0";

  std::vector<OptionRow> table = NwgateOptionTable(block);
  const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  ParseOptionTable(words, table, ReportOptionError);

  const NwgatePatches patches = ReadPatches();
  if (patches.allowEsc != 0) block.SetFlag(kNgEscAllowed);
  // Zero means no limit, since both checks in the loop skip a maximum of 0. The patch value is a
  // single byte, so the limit is at most 255.
  block.SetMaxAttempts(uint16_t(patches.maxRetries));
  // SetFlag only adds bits, so the switches' flags stay: -$ gives 0x0100, and with this bit the
  // word is 0x8100, or 33024.
  block.SetFlag(kNgRetryAllowed);

  const zdos::FarPtr descriptor{segment, kDescriptorOffset};
  const zdos::FarPtr capture{segment, uint16_t(NgcommLayout::kLoginOutput)};
  for (uint16_t i = 0; i < zdos::HookDescriptorLayout::kBytes; ++i)
    image.WriteByte(segment, uint16_t(kDescriptorOffset + i), 0);

  for (;;) {
    std::string ui;
    if (dos::FindProgram(patches.loginUi, ui) != dos::kOk)
      Fatal(kNwgateNotFound, "Unable to locate user interface module '$0%s'.", patches.loginUi);
    ui = zrun::UpperCased(ui.substr(0, 255));
    // With a maximum of 3, the third failure clears the flag here, and the module still runs once
    // more to see that failure. If it then exits with 0, the check after it ends the loop with
    // kNwgateAttemptsUsed.
    if (block.MaxAttempts() != 0 && block.FailedAttempts() >= block.MaxAttempts()) block.ClearFlag(kNgRetryAllowed);

    int uiExit = 0;
    const int uiError = dos::Exec(ui, blockArgs, uiExit);
    if (uiError == dos::kNotEnoughMemory)
      Fatal(kNwgateUiMemory, "There was insuffient memory to load the user interface module.", ui);
    if (uiError == dos::kFileNotFound) Fatal(kNwgateUiAccess, "Unable to access the user interface module '$0%s'.", ui);
    if (uiError != dos::kOk)
      FatalWithCode(kNwgateUiOther,
                    "An unexpected DOS error occurred while attempting to load the user interface module '$0%s'. "
                    "The DOS error code was $1%d.",
                    ui, uiError);
    // A positive code from the module becomes NWGATE's own exit code, and no login is tried.
    if (uiExit > 0) return uiExit;
    if (block.MaxAttempts() != 0 && block.FailedAttempts() >= block.MaxAttempts()) return kNwgateAttemptsUsed;

    std::string loginProgram;
    if (dos::FindProgram(patches.loginCommand, loginProgram) != dos::kOk)
      Fatal(kNwgateNotFound, "Unable to locate NetWare login module '$0%s'.", patches.loginCommand);

    // The keys must be waiting before the login program starts, because Exec returns only after it
    // has ended. An empty password types nothing, not even the Enter.
    std::string password = block.Password();
    if (!password.empty()) TypeAhead(password);
    const std::string server = block.Server();
    // Server FS1 and name JOHN give " FS1/JOHN", or " JOHN" without a server; the password is
    // never part of the tail.
    std::string tail = " " + (server.empty() ? block.LoginName() : server + "/" + block.LoginName());
    if (block.Has(kNgBinderyMode)) tail += " /B";

    // The capture hook: the row last seen stays from run to run.
    const uint16_t lastRow =
        image.ReadWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kStateAt));
    // Each interrupt vector takes four bytes from address 0:0, so the one for video interrupt 10h
    // is at 0x40.
    const zdos::FarPtr saved = image.ReadFarPtr(0, 0x10 * 4);
    image.WriteWord(segment, kDescriptorOffset, uint16_t(zdos::HookDescriptorLayout::kSignature & 0xFFFF));
    image.WriteWord(segment, uint16_t(kDescriptorOffset + 2), uint16_t(zdos::HookDescriptorLayout::kSignature >> 16));
    image.WriteWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kKindAt),
                    zdos::HookDescriptorLayout::kCaptureVideoKind);
    image.WriteFarPtr(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kPreviousAt), saved);
    image.WriteWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kOwnerAt), dos::CurrentPsp());
    image.WriteFarPtr(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kBufferAt), capture);
    // The capacity is 1024, one less than the field's 1025 bytes, which leaves room for the NUL
    // written after the run.
    image.WriteWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kCapacityAt),
                    uint16_t(kLoginOutputCapacity));
    image.WriteWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kUsedAt), 0);
    image.WriteWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kStateAt), lastRow);
    // The vector is switched last, when the descriptor is complete; from here on video calls go to
    // it.
    image.WriteFarPtr(0, 0x10 * 4, descriptor);

    int loginExit = 0;
    const int loginError = dos::Exec(loginProgram, tail, loginExit);
    // The old vector returns before any error is examined, because the Fatal calls below end the
    // process and its memory must not stay hooked.
    image.WriteFarPtr(0, 0x10 * 4, saved);
    const uint16_t used = image.ReadWord(segment, uint16_t(kDescriptorOffset + zdos::HookDescriptorLayout::kUsedAt));
    // LoginOutput reads up to the first NUL, so without this a short capture would run on into an
    // earlier, longer one. A full capture puts it at 11 + 1024 = 1035, the last byte before the
    // login name.
    image.WriteByte(segment, uint16_t(NgcommLayout::kLoginOutput + used), 0);
    // The password is gone from the block and from the keyboard buffer as
    // soon as the login program has run (or failed to start): a key it did not
    // read must not reach the command interpreter, and the captured output
    // never shows it.
    DiscardWaitingKeys();
    std::string captured = block.LoginOutput();
    MaskPassword(captured, password);
    block.SetLoginOutput(captured);
    block.WipePassword();
    // The local copy is wiped last because MaskPassword needs it, yet before the error exits
    // below.
    zdos::SecureWipe(password);

    if (loginError == dos::kNotEnoughMemory)
      Fatal(kNwgateLoginMemory, "There was insuffient memory to load the NetWare login module '$0%s'.",
            patches.loginCommand);
    if (loginError == dos::kFileNotFound)
      Fatal(kNwgateLoginAccess, "Unable to access the NetWare login module '%s'.", loginProgram);
    if (loginError != dos::kOk)
      FatalWithCode(kNwgateLoginOther,
                    "An unexpected DOS error occurred while attempting to load the NetWare login module '%s'. "
                    "The DOS error code was %d.",
                    loginProgram, loginError);
    if (loginExit > 0) {
      block.SetFlag(kNgLastFailed);
      // The count and the failure flag stay in the block, so the module finds them in the next
      // round beside the masked output.
      block.SetFailedAttempts(uint16_t(block.FailedAttempts() + 1));
      continue;
    }
    // The command is typed only now, because the discard after the login program's run would have
    // removed it.
    const std::string command = block.PostLoginCommand();
    // The buffer holds 15 keys: a command of at most 14 characters and its Enter.
    if (!command.empty()) TypeAhead(command.substr(0, 14));
    return kNwgateLoggedIn;
  }
}

}  // namespace login
