#include "menudata/mkmenus/create_app_dat.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "menudata/library/dat_file.h"
#include "menudata/mkmenus/app_record.h"
#include "platform/dos.h"

namespace mkmenus {

namespace {

using namespace menudata;

constexpr int kSurfaceAll = 0x20;
constexpr int kSurfaceWindows = 0x24;
constexpr size_t kFileNameField = 13;
constexpr const char* kOtherWindows = "Other Windows Applications";

// The program file name: at most the 13 bytes of its field, NUL-ended or not.
std::string FileName(const char* record) {
  const char* name = GETFILE(record);
  return std::string(name, strnlen(name, kFileNameField));
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  return text;
}

// An entry of the main menu that leads to the submenu of `name`: titled with
// the name (or the name and "...") and showing, first, a menu the file has.
Menu* FindSubmenu(DatFile& file, Menu& main, const std::string& name, Item*& entry) {
  for (size_t i = 0; i < main.ItemCount(); ++i) {
    Item& item = main.GetItem(i);
    // The whole title, not only its start: "Games" is not "Games Extra...".
    if (item.GetName() != name && item.GetName() != name + "...") continue;
    if (item.LineCount() == 0 || item.Line(0).GetType() != format::kShowLine) continue;
    const int number = static_cast<const Show&>(item.Line(0)).GetMenuNumber();
    if (!file.IsMenuIDUsed(number)) continue;
    if (Menu* menu = file.GetMenuBlock(number).open()) {
      entry = &item;
      return menu;
    }
  }
  return nullptr;
}

}  // namespace

int16_t CREATEAPPDAT(win::HWND, const char* const* apps, const char* iconDir, int16_t bAdd) {
  if (!apps || !iconDir) return kAppDatFailed;
  // A record without its directory marker cannot be placed: nothing is written.
  for (const char* const* app = apps; *app; ++app)
    if (!GETPATH(*app) || !GETMEN(*app) || !GETICON(*app)) return kAppDatFailed;

  char windows[128] = {};
  win::GetWindowsDirectory(windows, sizeof windows);
  std::string target = windows;
  if (target.size() > 3) target += '\\';
  target += "MAINMENU.DAT";
  std::string iconLibrary = iconDir;
  iconLibrary += !iconLibrary.empty() && iconLibrary.back() == '\\' ? "ZAPPS.SIL," : "\\ZAPPS.SIL,";
  iconLibrary = Upper(iconLibrary);

  DatFile file;
  bool fresh = !bAdd;
  if (bAdd) {
    const int state = file.read(target);
    if (state != kDatGood) {
      // Only a file that is not there starts anew; one that could not be
      // read now (no memory, a share conflict, damage) is never replaced.
      bool exists = true;
      if (state != kDatCannotOpen || dos::Exists(target, exists) != dos::kOk || exists) return kAppDatFailed;
      fresh = true;
    }
  }
  Menu* main = nullptr;
  if (fresh || file.BlockCount() == 0) {
    auto block = std::make_unique<MenuBlock>(1);
    main = block->open();
    main->SetName("Main Menu");
    file.add(std::move(block));
  } else {
    main = file.GetMenuBlock(-1).open();
  }
  if (!main) return kAppDatFailed;

  std::optional<std::string> current;
  Menu* submenu = nullptr;
  Item* entry = nullptr;
  for (const char* const* app = apps; *app; ++app) {
    const char* record = *app;
    const std::string menuName = GETMEN(record);
    if (!current || *current != menuName) {
      submenu = FindSubmenu(file, *main, menuName, entry);
      if (!submenu) {
        const int number = file.GetUnusedMenuID();
        if (number < 0) return kAppDatFailed;  // all 255 menu numbers are taken
        auto block = std::make_unique<MenuBlock>(number);
        submenu = block->open();
        submenu->SetName(menuName);
        file.add(std::move(block));
        auto newEntry = std::make_unique<Item>(menuName + "...");
        newEntry->add(std::make_unique<Show>(number));
        const std::string icon =
            iconLibrary + (menuName == kOtherWindows ? std::string("Other,Other") : menuName + "," + menuName);
        newEntry->SetIconText(icon);
        submenu->SetIconText(icon);
        newEntry->SetSurface(kSurfaceWindows);
        entry = newEntry.get();
        main->add(std::move(newEntry));
      }
      current = menuName;
    }

    const std::string dir = GETPATH(record);
    auto item = std::make_unique<Item>(GETDESC(record));
    item->add(std::make_unique<Exec>(dir.substr(0, 2)));
    std::string path = dir.size() > 2 ? dir.substr(2) : std::string("\\");
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    item->add(std::make_unique<Exec>("cd " + path));
    item->add(std::make_unique<Exec>(FileName(record)));
    const std::string iconName = GETICON(record);
    if (!iconName.empty()) {
      item->SetIconText(iconLibrary + menuName + "," + iconName);
    } else if (ISWINDOWS(record)) {
      item->SetIconText(dir + FileName(record));
    }
    if (ISWINDOWS(record)) {
      item->SetSurface(kSurfaceWindows);
    } else {
      entry->SetSurface(kSurfaceAll);
    }
    item->SetChDir(1);
    submenu->add(std::move(item));
  }

  std::string bytes;
  const int state = file.Serialize(bytes);
  if (state == kDatTooLarge || (state == kDatGood && bytes.size() >= kAppDatSizeLimit)) {
    win::MessageBeep(0);
    return kAppDatTooLarge;
  }
  if (state != kDatGood) return kAppDatFailed;
  // The whole file replaces the old one only when it was written whole.
  return file.write(target) == kDatGood ? kAppDatWritten : kAppDatFailed;
}

}  // namespace mkmenus
