// A small program that shows the login desktop and its form engine, for the
// tests: each command draws the desktop and runs one of its services.
//   logindemo desktop [-c] [-i] [-t] [-e] [-bSECONDS]  keys until Esc, printed
//   logindemo message TEXT                              ("\n" between lines)
//   logindemo help
//   logindemo field WIDTH MAX TEXT [MASK]               one field in a form
//   logindemo login ESC [BLANKSECONDS]                  Login ID and Password
//   logindemo servers N [HIGHLIGHT]                     Select Server over FS01..FSnn
#include <cstdlib>
#include <string>
#include <vector>

#include "login/desktop/login_desktop.h"
#include "login/forms/form_engine.h"
#include "login/nwgateui/server_select.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace {

// Command-line text spells a line break as a backslash and an n, which become one line feed here.
// A backslash before anything else, or at the very end, is copied as it stands.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int Desktop(const std::vector<std::string>& args) {
  login::DesktopOptions& desk = login::Desktop();
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-c") desk.noBackground = true;
    if (a == "-i") desk.intlDate = true;
    if (a == "-t") desk.clockOff = true;
    if (a == "-e") desk.escAllowed = true;
    // The number follows the letter directly: -b60 gives 60, and a bare -b gives 0, which turns
    // blanking off.
    if (a.rfind("-b", 0) == 0) desk.blankSeconds = std::atol(a.c_str() + 2);
  }
  login::DrawLoginDesktop();
  std::string keys;
  for (;;) {
    const int key = login::WaitKeyCode(login::LoginIdleHook);
    // Esc ends the loop before it is recorded, so the keys a, c and Esc print as 97 99.
    if (key == 27) break;
    keys += std::to_string(key) + " ";
  }
  dos::WriteConsole("keys: " + keys + "\r\n");
  return 0;
}

std::string Printable(const char* text) { return std::string(text); }

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::vector<std::string> args = program.Args();
  if (args.size() < 2) return 2;
  const std::string& command = args[1];
  // Colours are loaded before any drawing, since the desktop, the boxes and the forms below take
  // them from these options.
  zrun::LoadColorScheme(login::Desktop().colors);
  if (command == "desktop") return Desktop(args);
  // The desktop command has returned by now, so it draws without the header and message files.
  login::ReadDesktopLines(login::Desktop().headerLine, login::Desktop().messageLine);
  login::DrawLoginDesktop();
  if (command == "message" && args.size() > 2) {
    login::ShowLoginMessage(Unescape(args[2]));
    return 0;
  }
  if (command == "help") {
    login::ShowLoginHelp();
    return 0;
  }
  const zrun::ColorScheme& c = login::Desktop().colors;
  if (command == "field" && args.size() > 4) {
    // One byte more than the longest text, all zero: copy writes no terminator, so the last byte
    // must already hold it.
    std::vector<char> buffer(size_t(std::atoi(args[3].c_str())) + 1, '\0');
    const std::string& text = args[4];
    text.copy(buffer.data(), buffer.size() - 1);
    login::BeginForm(10, 10, 12, 70, c.windowFg, c.windowBg, c.inputFg, c.inputBg, c.shadowFg, 0, "", "", 25);
    login::AddLabel(1, 3, "Text:");
    login::AddEditField(1, 12, std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), buffer,
                        args.size() > 5 ? args[5] : "");
    const int result = login::RunForm(login::LoginIdleHook, true, false, 1);
    dos::WriteConsole("result=" + std::to_string(result) + " text=[" + Printable(buffer.data()) + "]\r\n");
    return 0;
  }
  if (command == "login" && args.size() > 2) {
    if (args.size() > 3) login::Desktop().blankSeconds = std::atol(args[3].c_str());
    // 48 characters plus the terminator, matching the maximum given to the field; the password's
    // 14 need 15 in the same way. The form writes into both arrays, so they must live until it
    // returns.
    char name[49] = "";
    char password[15] = "";
    login::BeginForm(10, 15, 13, 65, c.windowFg, c.windowBg, c.inputFg, c.inputBg, c.shadowFg, 0, "", "", 25);
    login::AddLabel(1, 3, "Login ID:");
    login::AddEditField(1, 15, 30, 48, name, "");
    login::AddLabel(2, 3, "Password:");
    login::AddEditField(2, 15, 14, 14, password, "*");
    // With 1 as ESC the form ends with -1 on Esc; with anything else Esc only restarts the field
    // it was pressed in.
    const int result = login::RunForm(login::LoginIdleHook, args[2] == "1", true, 1);
    dos::WriteConsole("result=" + std::to_string(result) + " name=[" + name + "] password=[" + password + "]\r\n");
    return 0;
  }
  if (command == "servers" && args.size() > 2) {
    login::ServerList list;
    // Names go in from the highest number down, so the list does not receive them in rising order;
    // 12 gives fs12, fs11, fs10, fs09 and so on to fs01.
    for (int i = std::atoi(args[2].c_str()); i >= 1; --i) list.Insert((i < 10 ? "fs0" : "fs") + std::to_string(i));
    const std::optional<std::string> picked =
        login::SelectServerDialog(list, args.size() > 3 ? args[3] : "", 7, 40, 16, c.inputFg, c.inputBg, c.deskFg,
                                  c.deskBg, c.shadowFg, c.windowBg);
    dos::WriteConsole("picked=[" + picked.value_or("none") + "]\r\n");
    return 0;
  }
  return 2;
}
