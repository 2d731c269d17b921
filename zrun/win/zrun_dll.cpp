// The Windows library ZRUN: the run-time library's exports by ordinal, its
// network start-up counted per task, and the Windows-only dialog helpers.
#include <map>

#include "platform/win_program.h"
#include "zrun/net/network.h"
#include "zrun/strings/trim.h"
#include "zrun/win/dialog_helpers.h"
#include "zrun/win/zrun_ordinals.h"

const win::ResourceTable& ZavelResources_ZRUN();

namespace {

using namespace zrun::win_library;

// NETINITIALIZE and NETUNINITIALIZE come in pairs per caller; a task may hold
// several pairs (a program and the libraries it loads), and the layer stays
// started until the last NETUNINITIALIZE of the task.
struct TaskStart {
  int count = 0;
  int16_t result = 0;
};
std::map<win::HTASK, TaskStart>& Starts() {
  static std::map<win::HTASK, TaskStart> starts;
  return starts;
}

bool Started() {
  auto it = Starts().find(win::GetCurrentTask());
  return it != Starts().end() && it->second.count > 0;
}

char* ExportTrimRight(char* text) { return text ? zrun::TrimRight(text) : text; }
char* ExportTrim(char* text) { return text ? zrun::Trim(text) : text; }

int16_t ExportNetInitialize() {
  TaskStart& start = Starts()[win::GetCurrentTask()];
  if (start.count++ == 0) start.result = zrun::NETINITIALIZE();
  return start.result;
}

void ExportNetUninitialize() {
  auto it = Starts().find(win::GetCurrentTask());
  if (it == Starts().end() || it->second.count == 0) return;  // an extra call changes nothing
  if (--it->second.count == 0) {
    // The last pair of the task closed: the layer stops, as if no network ran.
    zrun::NetProviderTable none;
    zrun::InstallNoneProvider(none);
    zrun::InstallProviderTable(none);
    Starts().erase(it);
  }
}

int16_t ExportNetType() { return Started() ? int16_t(zrun::NETTYPE()) : int16_t(zrun::kNetNone); }
const char* ExportGetStation() { return zrun::GetStation(); }
int16_t ExportGetDeviceRedirection(const char* device, char* buffer) {
  if (!device || !buffer) return 0;
  return int16_t(zrun::GetDeviceRedirection(device, std::span<char>(buffer, 256)) == 1 ? 1 : 0);
}
int16_t ExportNetAccess(const char* path, uint16_t mode) { return path ? zrun::NETACCESS(path, mode) : 0; }

int LibMain(win::HINSTANCE instance) {
  SetLibraryInstance(instance);
  return 1;
}

int Wep(int) { return 1; }

template <typename F>
win::FARPROC Far(F f) {
  return reinterpret_cast<win::FARPROC>(f);
}

const win::ExportEntry kExports[] = {
    {kTrimRight, "TRIMRIGHT", Far(&ExportTrimRight)},
    {kTrim, "TRIM", Far(&ExportTrim)},
    {kNetInitialize, "NETINITIALIZE", Far(&ExportNetInitialize)},
    {kNetUninitialize, "NETUNINITIALIZE", Far(&ExportNetUninitialize)},
    {kNetType, "NETTYPE", Far(&ExportNetType)},
    {kGetStation, "GETSTATION", Far(&ExportGetStation)},
    {kGetDeviceRedirection, "GETDEVICEREDIRECTION", Far(&ExportGetDeviceRedirection)},
    {kNetAccess, "NETACCESS", Far(&ExportNetAccess)},
    {kCenterDialog, "CENTERDIALOG", Far(&CenterDialog)},
    {kDialogCtlColor, "DIALOGCTLCOLOR", Far(&DialogCtlColor)},
    {kDefaultDialogProc, "DEFAULTDIALOGPROC", Far(&DefaultDialogProc)},
    {kShowAboutBox, "SHOWABOUTBOX", Far(&ShowAboutBox)},
};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  static const win::ModuleDefinition definition{"ZRUN",   kExports, sizeof kExports / sizeof kExports[0],
                                                &LibMain, &Wep,     ZavelResources_ZRUN()};
  return &definition;
}
