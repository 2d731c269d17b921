#include "menudata/mkmenus/skeleton_menus.h"

#include <cctype>
#include <string>
#include <string_view>

#include "menudata/library/dat_file.h"
#include "platform/dos.h"
#include "platform/windows.h"

namespace mkmenus {

namespace {

using namespace menudata;

constexpr const char* kMenuProgram = "zmenu.exe";
constexpr const char* kApplicationsTitle = "Applications...";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// `dir` and `name` with one '\' between them (a root such as "c:\" has its own).
std::string Join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out + std::string(name);
}

// The installation source: the current directory.
std::string SkeletonPath(const char* name) {
  std::string dir;
  const char drive = dos::CurrentDrive();
  dos::GetCurrentDirectory(drive, dir);
  if (dir.empty() || dir[0] != '\\') dir = "\\" + dir;
  return Join(std::string(1, drive) + ":" + dir, name);
}

std::string WindowsDirectory() {
  char windows[128] = {};
  win::GetWindowsDirectory(windows, sizeof windows);
  return windows;
}

// The destination as the lines need it: lower-cased, its drive ("c:") and
// its directory part ("\net\menu\", "\" for a root).
struct Destination {
  std::string given;  // as the caller gave it, without a final '\' unless a root
  std::string lower;
  std::string drive;
  std::string directory;

  explicit Destination(std::string_view dest) : given(dest) {
    if (given.size() > 3 && given.back() == '\\') given.pop_back();
    lower = Lower(given);
    const bool hasDrive = lower.size() >= 2 && lower[1] == ':';
    drive = hasDrive ? lower.substr(0, 2) : std::string();
    directory = hasDrive ? lower.substr(2) : lower;
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    if (directory[0] != '\\') directory = "\\" + directory;
  }
  // "cd \net\menu", "cd \" for a root: a bare "cd " would change nothing.
  std::string ChangeDirectory() const {
    std::string dir = directory;
    if (dir.size() > 1) dir.pop_back();
    return "cd " + dir;
  }
  std::string Program(std::string_view old) const { return Join(lower, old); }
  std::string MenuProgram() const { return drive + directory + kMenuProgram; }
};

Exec& ExecLine(Item& item, size_t i) { return static_cast<Exec&>(item.Line(i)); }

// A skeleton item: its first three script lines are EXEC lines.
bool IsSkeletonItem(const Item& item) {
  if (item.LineCount() < 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (item.Line(i).GetType() != format::kExecLine) return false;
  return true;
}

bool AllSkeletonItems(const Menu& menu, size_t from = 0) {
  for (size_t i = from; i < menu.ItemCount(); ++i)
    if (!IsSkeletonItem(menu.GetItem(i))) return false;
  return true;
}

// The drive, directory and program lines of a skeleton item pointed at the
// destination; `directory` is the new second line.
void FixUp(Item& item, const Destination& dest, const std::string& directory) {
  ExecLine(item, 0).SetCommand(dest.drive);
  ExecLine(item, 1).SetCommand(directory);
  Exec& program = ExecLine(item, 2);
  program.SetCommand(dest.Program(program.GetCommand()));
  if (!item.GetIconText()) item.SetIconText(program.GetCommand());
}

// The second line of a WINUTILS item: the destination's directory and the
// subdirectory the skeleton names below it.
std::string SubdirectoryLine(const Destination& dest, const Item& item) {
  const std::string& sub = static_cast<const Exec&>(item.Line(1)).GetCommand();
  std::string dir = dest.directory + sub;
  if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
  return "cd " + dir;
}

// Removes, from the last to the first, every item whose flag is 0.
void RemoveExcluded(Menu& menu, const int16_t* include, int16_t count) {
  const size_t flags = std::min(size_t(count > 0 ? count : 0), menu.ItemCount());
  for (size_t i = flags; i-- > 0;)
    if (include[i] == 0) menu.detach(i);
}

bool Written(DatFile& file, const std::string& name) { return file.write(name) == kDatGood; }

}  // namespace

int16_t CREATEZAVELINSTALLDAT(const char* destText) {
  if (!destText) return kSkeletonFailed;
  const Destination dest(destText);
  DatFile file;
  if (file.read(SkeletonPath("zskel.dat")) != kDatGood) return kSkeletonFailed;
  MenuBlock& block = file.GetMenuBlock(-1);
  Menu* menu = block.open();
  if (!menu || !AllSkeletonItems(*menu)) return kSkeletonFailed;
  menu->SetIconText(dest.MenuProgram());
  for (size_t i = 0; i < menu->ItemCount(); ++i) FixUp(menu->GetItem(i), dest, dest.ChangeDirectory());
  if (block.close() != 0) return kSkeletonFailed;
  return Written(file, Join(WindowsDirectory(), "ZUTILS.DAT")) ? kSkeletonWritten : kSkeletonFailed;
}

int16_t CREATEDIVUZEDA(const char* destText, const int16_t* include, int16_t count) {
  if (!destText || (count > 0 && !include)) return kSkeletonFailed;
  const Destination dest(destText);
  DatFile file;
  if (file.read(SkeletonPath("divuzeda.dat")) != kDatGood) return kSkeletonFailed;
  MenuBlock& block = file.GetMenuBlock(-1);
  Menu* menu = block.open();
  if (!menu) return kSkeletonFailed;
  for (size_t i = 0; i < menu->ItemCount(); ++i) {
    Item& item = menu->GetItem(i);
    if (!EqualNoCase(item.GetName(), kApplicationsTitle)) continue;
    // Its first line holds a text (EXEC, LOAD or TEXT); any other kind is not a skeleton's.
    const int type = item.LineCount() ? item.Line(0).GetType() : -1;
    if (type != format::kExecLine && type != format::kLoadLine && type != format::kTextLine) return kSkeletonFailed;
    ExecLine(item, 0).SetCommand(Join(WindowsDirectory(), "MAINMENU.DAT"));
    break;
  }
  RemoveExcluded(*menu, include, count);
  for (size_t i = 0; i < menu->ItemCount(); ++i) {
    Item& item = menu->GetItem(i);
    if (EqualNoCase(item.GetName(), kApplicationsTitle)) break;
    int execs = 0;
    for (size_t l = 0; l < item.LineCount() && execs < 3; ++l) {
      if (item.Line(l).GetType() != format::kExecLine) continue;
      Exec& line = ExecLine(item, l);
      if (execs == 0) line.SetCommand(dest.drive);
      if (execs == 1) line.SetCommand(dest.ChangeDirectory());
      if (execs == 2) line.SetCommand(dest.Program(line.GetCommand()));
      ++execs;
    }
  }
  if (block.close() != 0) return kSkeletonFailed;
  return Written(file, Join(dest.given, "DIVUZEDA.DAT")) ? kSkeletonWritten : kSkeletonFailed;
}

int16_t CREATEWINUTILS(const char* destText, const int16_t* include, int16_t count) {
  if (!destText || (count > 0 && !include)) return kSkeletonFailed;
  const Destination dest(destText);
  DatFile utils;
  if (utils.read(SkeletonPath("winutils.dat")) != kDatGood) return kSkeletonFailed;
  MenuBlock& block = utils.GetMenuBlock(-1);
  Menu* menu = block.open();
  if (!menu) return kSkeletonFailed;
  RemoveExcluded(*menu, include, count);
  if (!AllSkeletonItems(*menu)) return kSkeletonFailed;
  menu->SetIconText(dest.MenuProgram());
  for (size_t i = 0; i < menu->ItemCount(); ++i) {
    Item& item = menu->GetItem(i);
    FixUp(item, dest, SubdirectoryLine(dest, item));
  }

  // The files go to the USER directory below the destination, made when missing.
  const std::string userDir = Join(dest.given, "USER");
  bool exists = false;
  if (dos::Exists(userDir, exists) != dos::kOk) return kSkeletonFailed;
  if (!exists && dos::MakeDirectory(userDir) != dos::kOk) return kSkeletonFailed;

  DatFile readmes;
  if (readmes.read(SkeletonPath("readmes.dat")) != kDatGood) {
    if (block.close() != 0) return kSkeletonFailed;
    return Written(utils, Join(userDir, "WINUTILS.DAT")) ? kSkeletonWritten : kSkeletonFailed;
  }
  MenuBlock& readmeBlock = readmes.GetMenuBlock(-1);
  Menu* readmeMenu = readmeBlock.open();
  if (!readmeMenu || readmeMenu->ItemCount() == 0 || !AllSkeletonItems(*readmeMenu, 1)) return kSkeletonFailed;
  // The first readme item moves to the end of the WINUTILS menu.
  std::unique_ptr<Item> first = readmeMenu->detach(0);
  if (first->LineCount() > 0) {
    const int type = first->Line(0).GetType();
    if (type != format::kExecLine && type != format::kLoadLine && type != format::kTextLine) return kSkeletonFailed;
    Exec& line = ExecLine(*first, 0);
    line.SetCommand(dest.Program(line.GetCommand()));
  }
  if (!first->GetIconText()) first->SetIconText("write.exe");
  menu->add(std::move(first));
  for (size_t i = 0; i < readmeMenu->ItemCount(); ++i) {
    Item& item = readmeMenu->GetItem(i);
    FixUp(item, dest, SubdirectoryLine(dest, item));
  }
  if (block.close() != 0 || readmeBlock.close() != 0) return kSkeletonFailed;
  if (!Written(utils, Join(userDir, "WINUTILS.DAT"))) return kSkeletonFailed;
  return Written(readmes, Join(userDir, "READMES.DAT")) ? kSkeletonWritten : kSkeletonFailed;
}

}  // namespace mkmenus
