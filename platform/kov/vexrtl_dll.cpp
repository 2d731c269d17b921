// VEXRTL, the host reporting program's build of the suite's run-time
// library as its agents call it. Where it does what ZRUN does (the network
// start-up, the dialog helpers, the About box) it hands the call on to
// ZRUN.DLL's export of the same ordinal; the bindery helpers that only the
// agents use answer from the NetWare client: the attached servers, the
// current server, a scan of its bindery, whether a user is logged in, and a
// message box.
#include <cstring>
#include <string>
#include <vector>

#include "platform/netware.h"
#include "platform/win_program.h"

namespace {

using namespace win;

constexpr int kServers = 8, kNameBytes = 48;

struct Forwards {
  HINSTANCE zrun = 0;
  int16_t (*netInitialize)() = nullptr;
  void (*netUninitialize)() = nullptr;
  int16_t (*netType)() = nullptr;
  void (*centerDialog)(HWND, HWND) = nullptr;
  BOOL (*defaultDialogProc)(HINSTANCE, HWND, UINT, WPARAM, LPARAM) = nullptr;
  void (*showAboutBox)(HINSTANCE, const char*, const char*, const char*, const char*, const char*, int16_t) = nullptr;
  uint16_t current = 0;  // the current server's connection; 0 = the default one
};
Forwards& F() {
  static Forwards f;
  return f;
}

template <typename T>
bool Resolve(uint16_t ordinal, T& into) {
  into = reinterpret_cast<T>(GetProcAddress(F().zrun, MAKEINTRESOURCE(ordinal)));
  return into != nullptr;
}

int16_t NetInitialize() { return F().netInitialize(); }
void NetUninitialize() { F().netUninitialize(); }
int16_t NetType() { return F().netType(); }
void CenterDialog(HWND dialog, HWND owner) { F().centerDialog(dialog, owner); }
BOOL DefaultDialogProc(HINSTANCE instance, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return F().defaultDialogProc(instance, dialog, message, wParam, lParam);
}
void ShowAboutBox(HINSTANCE instance, const char* product, const char* version, const char* notice, const char* rights,
                  const char* caption, int16_t flag) {
  F().showAboutBox(instance, product, version, notice, rights, caption, flag);
}

uint16_t Current() {
  if (F().current) return F().current;
  nw::ConnectionHandle c = 0;
  return nw::NWGetDefaultConnectionID(c) == nw::kSuccess ? c : 0;
}

// 32: the attached servers' names, 8 entries of 48 bytes by connection number.
int16_t GetAttachedServers(char* table) {
  if (!table) return 0;
  std::memset(table, 0, kServers * kNameBytes);
  int16_t count = 0;
  for (nw::ConnectionHandle c = 1; c <= kServers; ++c) {
    std::string name;
    if (nw::GetFileServerName(c, name) != nw::kSuccess) continue;
    std::strncpy(table + (c - 1) * kNameBytes, name.c_str(), kNameBytes - 1);
    ++count;
  }
  return count;
}

// 33: the connection becomes the current server; 0 when it is one.
int16_t SetCurrentServer(uint16_t number) {
  std::string name;
  if (number < 1 || number > kServers || nw::GetFileServerName(number, name) != nw::kSuccess) return 1;
  F().current = number;
  return 0;
}

uint16_t GetCurrentServer() { return Current(); }

using ScanCallback = int16_t (*)(const char* name, uint16_t type, uint16_t, uint16_t connection, void* user);

// 34: the current server's objects of type 1 (users) or 2 (groups), one
// callback each, until it answers 0.
int16_t ScanBindery(const char* pattern, uint16_t type, ScanCallback callback, void* user) {
  if (!callback) return 0;
  const uint16_t connection = Current();
  const uint16_t objectType = uint16_t(type << 8);
  nw::ObjectId last = nw::kScanStart;
  std::string name;
  while (nw::ScanObject(connection, pattern ? pattern : "*", objectType, last, name) == nw::kSuccess) {
    if (!callback(name.c_str(), type, 0, connection, user)) break;
  }
  return 0;
}

// 4: non-zero when the user is logged in on the connection's server.
int16_t IsUserLoggedIn(const char* name, uint16_t connection, uint16_t, uint16_t) {
  std::vector<uint16_t> numbers;
  if (!name || nw::GetObjectConnectionNumbers(connection, name, nw::kTypeUser, numbers) != nw::kSuccess) return 0;
  return numbers.empty() ? 0 : 1;
}

int16_t ShowMessage(HWND window, const char* text, const char* caption, uint16_t style) {
  return int16_t(MessageBox(window, text ? text : "", caption ? caption : "", style));
}

int LibMain(HINSTANCE) {
  Forwards& f = F();
  f.zrun = LoadLibrary("ZRUN.DLL");
  if (f.zrun < 32) return 0;
  if (Resolve(12, f.netInitialize) && Resolve(13, f.netUninitialize) && Resolve(14, f.netType) &&
      Resolve(41, f.centerDialog) && Resolve(43, f.defaultDialogProc) && Resolve(44, f.showAboutBox))
    return 1;
  FreeLibrary(f.zrun);
  return 0;
}

int Wep(int) {
  if (F().zrun >= 32) FreeLibrary(F().zrun);
  F() = Forwards{};
  return 1;
}

template <typename T>
FARPROC Far(T f) {
  return reinterpret_cast<FARPROC>(f);
}

const ExportEntry kExports[] = {
    {4, "ISUSERLOGGEDIN", Far(&IsUserLoggedIn)},
    {12, "NETINITIALIZE", Far(&NetInitialize)},
    {13, "NETUNINITIALIZE", Far(&NetUninitialize)},
    {14, "NETTYPE", Far(&NetType)},
    {32, "GETATTACHEDSERVERS", Far(&GetAttachedServers)},
    {33, "SETCURRENTSERVER", Far(&SetCurrentServer)},
    {34, "SCANBINDERY", Far(&ScanBindery)},
    {35, "GETCURRENTSERVER", Far(&GetCurrentServer)},
    {41, "CENTERDIALOG", Far(&CenterDialog)},
    {43, "DEFAULTDIALOGPROC", Far(&DefaultDialogProc)},
    {44, "SHOWABOUTBOX", Far(&ShowAboutBox)},
    {88, "SHOWMESSAGE", Far(&ShowMessage)},
};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  static const win::ModuleDefinition definition{"VEXRTL", kExports, sizeof kExports / sizeof kExports[0],
                                                &LibMain, &Wep,     {}};
  return &definition;
}
