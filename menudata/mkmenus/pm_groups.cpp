/*
 * Builds menu data files from the Program Manager's groups and adds single programs to a start-up
 * menu. CreatePmGroupsDat reads the settings file, opens one master menu and turns each group into
 * a menu of its own that a master item shows or, for the start-up group, loads from a separate
 * file; the master's file is written last. CREATEPMGROUPSDAT runs the same loop with a window as
 * the receiver, whose answers can stop it. ITEMTOSTARTUP reads one file, appends an item, drops an
 * older one of the same title and writes the file back.
 */
#include "menudata/mkmenus/pm_groups.h"

#include <cctype>

#include "menudata/library/dat_file.h"
#include "menudata/library/program_manager.h"
#include "platform/dos.h"

namespace mkmenus {

namespace {

using namespace menudata;

constexpr int kSurfaceWindows = 0x24;
constexpr int kRunMinimized = 2;

std::string Upper(std::string text) {
  // The cast keeps characters above 0x7F from reaching toupper as negative values, which it does
  // not accept.
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  return text;
}

std::string InWindowsDirectory(const char* name) {
  char windows[128] = {};
  win::GetWindowsDirectory(windows, sizeof windows);
  std::string path = windows;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + name;
}

// The base name of a file name: without its directory and extension.
std::string BaseName(const std::string& name) {
  // "C:\NET\admin.dat" gives "admin". Without a dot find returns npos and the whole name stays.
  const size_t slash = name.find_last_of("\\:/");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

}  // namespace

int16_t CreatePmGroupsDat(const std::string& settingsFile, const ProgressReceiver& receiver) {
  auto send = [&](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
    return receiver ? receiver(message, wParam, lParam) : 0;
  };
  ProgmanINI groups;
  groups.read(settingsFile);
  DatFile file;
  auto masterBlock = std::make_unique<MenuBlock>(file.GetUnusedMenuID());
  // The reference outlives the move into the file: moving a unique_ptr hands over ownership, not
  // the object's address.
  MenuBlock& master = *masterBlock;
  Menu* masterMenu = master.open();
  masterMenu->SetName("PMGroups");
  masterMenu->SetStyle(2);
  file.add(std::move(masterBlock));

  send(kPmGroupCount, win::WPARAM(groups.Count()), 0);
  for (size_t i = 0; i < groups.Count(); ++i) {
    GroupFile& group = groups.At(i);
    // A number is taken once its block is in `file`. The start-up block never goes there, so with
    // StartUp as the first group the next one still gets number 2.
    const int number = file.GetUnusedMenuID();
    if (number < 0) break;  // every menu number is taken
    auto block = std::make_unique<MenuBlock>(number);
    Menu* menu = block->open();
    send(kPmGroupStart, 0, reinterpret_cast<win::LPARAM>(group.GetName().c_str()));
    group.convert(*menu);
    send(kPmGroupDone, 1, 0);
    const std::string title = menu->GetName() + "...";
    auto entry = std::make_unique<Item>(title);
    if (Upper(title) == "STARTUP...") {
      // The start-up group goes to a file of its own, as menu 1.
      DatFile startup;
      menu->SetID(1);
      block->close();
      startup.add(std::move(block));
      if (startup.write(InWindowsDirectory("STARTUP.DAT")) != kDatGood) return 0;
      entry->add(std::make_unique<Load>("STARTUP.DAT"));
    } else {
      entry->add(std::make_unique<Show>(number));
      MenuBlock& added = *block;
      file.add(std::move(block));
      added.close();  // only the master menu stays open
    }
    masterMenu->add(std::move(entry));
    // Stopping here leaves PMGROUPS.DAT untouched, but a STARTUP.DAT written earlier in the loop
    // stays.
    if (send(kPmGroupAdded, 0, 0) != 0) return 0;
  }
  if (master.close() != 0) return 0;
  return file.write(InWindowsDirectory("PMGROUPS.DAT")) == kDatGood ? 1 : 0;
}

int16_t CREATEPMGROUPSDAT(win::HWND hwnd) {
  return CreatePmGroupsDat("progman.ini", [hwnd](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return hwnd ? win::SendMessage(hwnd, message, wParam, lParam) : win::LRESULT(0);
  });
}

int16_t ITEMTOSTARTUP(const char* datName, const char* titleText, const char* commandText, int16_t minimized) {
  if (!datName || !titleText || !commandText) return 0;
  const bool admin = Upper(BaseName(datName)) == "ADMIN";
  const std::string target = admin ? std::string(datName) : InWindowsDirectory("STARTUP.DAT");
  const std::string menuTitle = admin ? "Administration Startup" : "StartUp";

  DatFile file;
  Menu* menu = nullptr;
  const int state = file.read(target);
  if (state == kDatGood && file.BlockCount() > 0) {
    menu = file.GetMenuBlock(-1).open();
  } else {
    // Only a file that is not there starts anew: one that cannot be read now
    // (damaged, shared, no memory) is never replaced by a one-item menu.
    bool exists = true;
    // `exists` begins as true, so a failed query counts as a file that is there. A file that reads
    // well but has no blocks passes and gets its first menu.
    if (state != kDatGood && (state != kDatCannotOpen || dos::Exists(target, exists) != dos::kOk || exists)) return 0;
    auto block = std::make_unique<MenuBlock>(1);
    menu = block->open();
    menu->SetName(menuTitle);
    file.add(std::move(block));
  }
  if (!menu) return 0;

  const std::string title = titleText, command = commandText;
  auto item = std::make_unique<Item>(title);
  item->add(std::make_unique<Exec>(command));
  item->SetIconText(command.substr(0, command.find(' ')));
  item->SetSurface(kSurfaceWindows);
  item->SetChDir(1);
  if (minimized) item->SetRun(kRunMinimized);
  menu->add(std::move(item));
  const int last = int(menu->ItemCount()) - 1;
  // With Clock, Mail and a new Clock, `last` is 2: detaching item 0 shifts the new one to 1, from
  // where it moves to 0.
  for (int i = 0; i < last; ++i) {
    if (menu->GetItem(size_t(i)).GetName() != title) continue;
    menu->detach(size_t(i));          // the old item goes,
    menu->vArrangeItem(last - 1, i);  // the new one takes its place
    break;
  }
  return file.write(target) == kDatGood ? 1 : 0;
}

}  // namespace mkmenus
