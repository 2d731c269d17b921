// The Windows library MKMENUS: its entry and exit, which pair the run-time
// library's network start-up, and its ordinal table.
#include "menudata/library/dat_file.h"
#include "menudata/library/item_reference.h"
#include "menudata/library/text_resources.h"
#include "menudata/mkmenus/app_record.h"
#include "menudata/mkmenus/create_app_dat.h"
#include "menudata/mkmenus/pm_groups.h"
#include "menudata/mkmenus/skeleton_menus.h"
#include "platform/win_program.h"
#include "zrun/win/zrun_library.h"

namespace {

using zrun::win_library::ZrunLibrary;

// Shared by the entry, the exit and the two network adapters below. A null `zrun` means the
// run-time library is not loaded, and the adapters then answer 0 instead of calling into it.
struct LibraryState {
  win::HINSTANCE instance = 0;
  ZrunLibrary* zrun = nullptr;
};
LibraryState& State() {
  static LibraryState state;
  return state;
}

int NetAccessThroughZrun(const char* path, int mode) {
  return State().zrun ? State().zrun->Get().NETACCESS(path, uint16_t(mode)) : 0;
}
int NetTypeThroughZrun() { return State().zrun ? State().zrun->Get().NETTYPE() : 0; }

// Returning 0 refuses the load. NETINITIALIZE runs before the links are set, so the menu data
// library cannot reach the network calls ahead of their start-up.
int LibMain(win::HINSTANCE instance) {
  State().instance = instance;
  menudata::SetResourceModule(instance);
  State().zrun = new ZrunLibrary();
  if (!State().zrun->Loaded()) {
    delete State().zrun;
    State().zrun = nullptr;
    return 0;  // as Windows refused a library whose imports were missing
  }
  State().zrun->Get().NETINITIALIZE();
  menudata::SetRuntimeLinks({&NetAccessThroughZrun, &NetTypeThroughZrun});
  return 1;
}

// Undoes LibMain in reverse: the links are cleared before NETUNINITIALIZE, and the object is
// deleted last because that call still goes through it. Nulling the pointer makes a second call
// skip the network shutdown, and the null test covers a load that failed.
int Wep(int) {
  menudata::FreeResolvedFiles();
  menudata::SetRuntimeLinks({});
  if (State().zrun) State().zrun->Get().NETUNINITIALIZE();
  delete State().zrun;
  State().zrun = nullptr;
  return 1;
}

int16_t ExportItemNetType() { return int16_t(menudata::ITEMNETTYPE()); }

// The cast drops the function's signature, so a caller must convert the pointer back to the exact
// type before calling it.
template <typename F>
win::FARPROC Far(F f) {
  return reinterpret_cast<win::FARPROC>(f);
}

// Each entry ties an ordinal to a name and a function; changing a number would break programs that
// import by ordinal.
const win::ExportEntry kExports[] = {
    {1, "WEP", Far(&Wep)},
    {2, "CREATEPMGROUPSDAT", Far(&mkmenus::CREATEPMGROUPSDAT)},
    {3, "CREATEZAVELINSTALLDAT", Far(&mkmenus::CREATEZAVELINSTALLDAT)},
    {4, "CREATEAPPDAT", Far(&mkmenus::CREATEAPPDAT)},
    {5, "CREATEDIVUZEDA", Far(&mkmenus::CREATEDIVUZEDA)},
    {6, "CREATEWINUTILS", Far(&mkmenus::CREATEWINUTILS)},
    {7, "ITEMTOSTARTUP", Far(&mkmenus::ITEMTOSTARTUP)},
    {8, "ITEMNETTYPE", Far(&ExportItemNetType)},
    {9, "SETITEMVALIDATIONFUNCTION", Far(&menudata::SETITEMVALIDATIONFUNCTION)},
    {10, "GETFILE", Far(&mkmenus::GETFILE)},
    {11, "GETDESC", Far(&mkmenus::GETDESC)},
    {12, "GETPATH", Far(&mkmenus::GETPATH)},
    {13, "GETMEN", Far(&mkmenus::GETMEN)},
    {14, "GETICON", Far(&mkmenus::GETICON)},
    {15, "ISWINDOWS", Far(&mkmenus::ISWINDOWS)},
};

}  // namespace

// C linkage keeps the name unmangled so that it can be looked up by that name. The definition is
// static, so the returned pointer stays valid, and the entry count follows the table's size.
extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  static const win::ModuleDefinition definition{"MKMENUS", kExports, sizeof kExports / sizeof kExports[0],
                                                &LibMain,  &Wep,     {}};
  return &definition;
}
