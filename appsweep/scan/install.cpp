/*
 * Turns the chosen records into menu entries through the menu builder library. InstallApplications
 * loads the library, sorts the records, passes them on with the icon directory and frees the
 * library again. The menu file is registered only after the builder answered kInstalled, so a
 * failed build leaves zmenu.ini as it was.
 */
#include "appsweep/scan/install.h"

#include <algorithm>
#include <vector>

#include "appsweep/language_library.h"
#include "appsweep/scan/app_record.h"
#include "appsweep/scan/scan_progress.h"
#include "menudata/mkmenus/mkmenus_ordinals.h"
#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"

namespace appsweep {

namespace {

constexpr const char* kMenusSection = "Zavel Menu Menus";
constexpr const char* kMenusIni = "zmenu.ini";
constexpr int kMaxRegistrationKeys = 1000;

std::string WindowsDirectoryWithBackslash() {
  char dir[80] = {};
  win::GetWindowsDirectory(dir, sizeof dir);
  std::string text = dir;
  // A root already ends in a backslash: "C:\" stays as it is, while "C:\WINDOWS" becomes
  // "C:\WINDOWS\".
  if (text.size() > 3) text += '\\';  // longer than a root such as "C:\"
  return text;
}

// Null entries last; the others by menu name, then by description.
bool InstallOrder(const char* a, const char* b) {
  // Two null entries compare as equal, which the sort needs for a consistent order.
  if (!a || !b) return a && !b;
  int menus = zrun::CompareIgnoreCase(AppMenuName(a), AppMenuName(b));
  if (menus != 0) return menus < 0;
  return zrun::CompareIgnoreCase(AppDescription(a), AppDescription(b)) < 0;
}

}  // namespace

std::string IconDirectory(win::HWND launcher) {
  if (launcher) {
    auto atom = win::ATOM(win::SendMessage(win::GetParent(launcher), kAskIconDirectory, 0, 0));
    // No atom means no icon directory; the empty string is then what the builder gets.
    if (!atom) return "";
    char name[80] = {};
    win::GlobalGetAtomName(atom, name, sizeof name);
    win::GlobalDeleteAtom(atom);  // the answer is ours once read
    return name;
  }
  std::string dir = ProgramDirectory();
  if (dir.size() < 2 || dir[1] != ':') return "";
  char drive = zrun::AsciiUpper(dir[0]);
  // This call takes the drive as a number from 0 for A, so 'C' gives 2; the letter is made upper
  // case first for this subtraction.
  if (win::GetDriveType(drive - 'A') == win::DRIVE_REMOVABLE) return "";
  if (!dos::Exists(dir + "ZAPPS.SIL")) return "";
  if (dir.size() > 3) dir.pop_back();  // "C:\ZAPPS", but the root stays "C:\"
  return dir;
}

int RegisterMenuFile() {
  std::string entry = WindowsDirectoryWithBackslash() + "MAINMENU.DAT,1";
  // The profile writer rewrites the whole file from what it read: a zmenu.ini
  // that is there but cannot be read would lose its other entries.
  std::string iniPath = WindowsDirectoryWithBackslash() + kMenusIni;
  bool exists = false;
  if (dos::Exists(iniPath, exists) != dos::kOk) return 0;
  std::string content;
  // The content itself is not used; the read only proves that the file can be read before the
  // writer touches it.
  if (exists && dos::ReadFile(iniPath, content) != dos::kOk) return 0;
  for (int n = 0; n < kMaxRegistrationKeys; ++n) {
    std::string key = "PER" + std::to_string(n);
    char value[80] = {};
    win::GetPrivateProfileString(kMenusSection, key.c_str(), "", value, sizeof value, kMenusIni);
    // Skips keys that hold something else. With another file under PER0 and PER1 empty the entry
    // goes to PER1; a second run finds it there and writes the same key again, so no duplicate
    // arises.
    if (value[0] && !zrun::StartsWithIgnoreCase(value, entry)) continue;
    return win::WritePrivateProfileString(kMenusSection, key.c_str(), entry.c_str(), kMenusIni) ? 1 : 0;
  }
  return 0;
}

win::HINSTANCE LoadMenuBuilder() {
  std::string dir = ProgramDirectory();
  // 2 lies below 32, so callers see it as a failed load.
  if (dir.empty()) return 2;  // not found: never by bare name
  return win::LoadLibrary((dir + mkmenus::kLibraryName).c_str());
}

// Stable, so records with equal menu name and description keep the order they came in.
void SortForInstall(std::span<const char*> apps) { std::stable_sort(apps.begin(), apps.end(), InstallOrder); }

int InstallApplications(std::span<const char*> chosen, win::HWND launcher, int16_t bAdd, win::HWND owner) {
  win::HINSTANCE library = LoadMenuBuilder();
  if (library < 32) {
    MessageText(owner, kTextNoMkmenus, kTextCaption, win::MB_OK | win::MB_ICONINFORMATION);
    return kInstallFailed;
  }
  auto create = reinterpret_cast<mkmenus::CreateAppDatFunction>(
      win::GetProcAddress(library, win::MAKEINTRESOURCE(mkmenus::kCreateAppDatOrdinal)));
  if (!create) {
    win::FreeLibrary(library);
    return kInstallFailed;
  }
  // Sorts the caller's own span, so its order has changed after the call.
  SortForInstall(chosen);
  std::vector<const char*> apps;
  for (const char* record : chosen)
    if (record) apps.push_back(record);
  // The builder gets no count; the closing null ends the array, and so the null entries had to be
  // taken out before.
  apps.push_back(nullptr);
  std::string iconDir = IconDirectory(launcher);
  int16_t result = create(0, apps.data(), iconDir.c_str(), bAdd);
  win::FreeLibrary(library);
  // Answers other than 1 and 2 are folded into kInstallFailed.
  if (result != kInstalled) return result == kMenuFileTooLarge ? kMenuFileTooLarge : kInstallFailed;
  return RegisterMenuFile() == 1 ? kInstalled : kInstallFailed;
}

}  // namespace appsweep
