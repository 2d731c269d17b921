/*
 * Reading and converting are separate passes, joined by the members the first one fills. The
 * settings file yields group keys, a group file yields its items through the slot table, and the
 * tags behind the icon data then add directories and show states to items already read. That order
 * is needed because a tag names its item by slot and because the tags' start is worked out while
 * the items are read. Converting walks the same objects and builds menus, items and script lines,
 * whose ownership passes to the menu data file.
 */
#include "menudata/library/program_manager.h"

#include <cstring>

#include "menudata/library/run_file.h"
#include "platform/windows.h"

namespace menudata {

namespace {

constexpr int kSurfaceWindows = 0x24;

// Low byte first: the bytes 22h 00h give 34. There is no bounds check here, so the caller makes
// sure that offset + 1 lies inside the span.
uint16_t Word(std::span<const uint8_t> bytes, size_t offset) {
  return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

// The NUL-ended text at `offset`, at most kGroupTextMax characters; empty
// when the offset lies outside the file.
std::string TextAt(std::span<const uint8_t> file, size_t offset) {
  // The size is tested before the byte is read, so a text that lacks its NUL simply ends with the
  // file.
  std::string text;
  for (size_t i = offset; i < file.size() && file[i] != 0 && text.size() < kGroupTextMax; ++i) text += char(file[i]);
  return text;
}

// The span borrows the string's storage: the string must outlive it and stay unchanged meanwhile.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

// The one size check covers every field below, since the last word is at 32 and ends at 34. On
// false the fields keep the values they had.
bool GroupHeader::Read(std::span<const uint8_t> b) {
  if (b.size() < kGroupHeaderSize) return false;
  std::memcpy(cIdentifier, b.data(), 4);
  wCheckSum = Word(b, 4);
  cbGroup = Word(b, 6);
  nCmdShow = Word(b, 8);
  // The cast restores the sign of a coordinate: FFF6h becomes -10, not 65526.
  for (int i = 0; i < 4; ++i) rcNormal[i] = int16_t(Word(b, 10 + 2 * size_t(i)));
  ptMin[0] = int16_t(Word(b, 18));
  ptMin[1] = int16_t(Word(b, 20));
  pName = Word(b, 22);
  wLogPixelsX = Word(b, 24);
  wLogPixelsY = Word(b, 26);
  wBitsPerPixel = Word(b, 28);
  wPlanes = Word(b, 30);
  cItems = Word(b, 32);
  return true;
}

// As with the group header, one check covers the last word, at 22 to 23.
bool ItemHeader::Read(std::span<const uint8_t> b) {
  if (b.size() < kItemHeaderSize) return false;
  pt[0] = int16_t(Word(b, 0));
  pt[1] = int16_t(Word(b, 2));
  iIcon = Word(b, 4);
  cbHeader = Word(b, 6);
  cbANDPlane = Word(b, 8);
  cbXORPlane = Word(b, 10);
  pHeader = Word(b, 12);
  pANDPlane = Word(b, 14);
  pXORPlane = Word(b, 16);
  pName = Word(b, 18);
  pCommand = Word(b, 20);
  pIconPath = Word(b, 22);
  return true;
}

bool GroupItem::read(std::span<const uint8_t> file, size_t offset, GroupFile& group) {
  // The offset is compared first because subspan must not be given a start beyond the end.
  if (offset > file.size() || !ItemHeader_.Read(file.subspan(offset))) return false;
  // Each icon plane's end raises the group's furthest end, which GroupFile::read later tries as
  // the start of the tags. The sum is wider than 16 bits, so FF00h + 200h stays 10100h.
  group.TestEndOf30File(unsigned(ItemHeader_.pANDPlane) + ItemHeader_.cbANDPlane);
  group.TestEndOf30File(unsigned(ItemHeader_.pXORPlane) + ItemHeader_.cbXORPlane);
  Name = TextAt(file, ItemHeader_.pName);
  Command = TextAt(file, ItemHeader_.pCommand);
  IconPath = TextAt(file, ItemHeader_.pIconPath);
  return true;
}

// With no directory set, "C:\WIN\EDIT.EXE A.TXT" becomes the three lines "C:", "cd \WIN" and
// "EDIT.EXE A.TXT".
void GroupItem::convert(Item& item) const {
  item.SetName(Name);
  item.SetIconText(IconPath + "," + std::to_string(ItemHeader_.iIcon));
  // The program with its arguments, and the directory part of the program.
  const size_t blank = Command.find(' ');
  const std::string program = Command.substr(0, blank);
  // The backslash is sought in the program part alone, so one in the arguments, as in "EDIT
  // A\B.TXT", is not taken for the program's directory.
  const size_t slash = program.rfind('\\');
  const std::string fileAndArguments = slash == std::string::npos ? Command : Command.substr(slash + 1);

  // A drive and a directory to change to: "cd \" for a root, never a bare "cd ".
  auto changeTo = [&item](const std::string& path) {
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
      item.add(std::make_unique<Exec>(rest.substr(0, 2)));
      rest = rest.substr(2);
    }
    // The size test spares the root: "\WIN\" loses its last backslash, a lone "\" keeps it.
    if (rest.size() > 1 && rest.back() == '\\') rest.pop_back();
    if (rest.empty()) rest = "\\";
    item.add(std::make_unique<Exec>("cd " + rest));
  };
  if (!Path.empty()) {
    // The group's working directory: run the program there, by its whole path.
    changeTo(Path);
    item.add(std::make_unique<Exec>(Command));
  } else {
    if (!Command.empty()) {
      if (program.size() >= 2 && program[1] == ':' && slash == std::string::npos) {
        item.add(std::make_unique<Exec>(program.substr(0, 2)));  // "C:PROG.EXE": the drive alone
      } else if (slash != std::string::npos) {
        changeTo(program.substr(0, slash + 1));
      }
    }
    std::string last = fileAndArguments;
    // "C:PROG.EXE /X" has given the line "C:" above, so the two drive characters are cut here and
    // "PROG.EXE /X" remains.
    if (slash == std::string::npos && program.size() >= 2 && program[1] == ':') last = Command.substr(2);
    item.add(std::make_unique<Exec>(last));
  }
  item.SetRun(iShowState);
  item.SetSurface(kSurfaceWindows);
  item.SetChDir(1);
}

// Empty slots put nothing in items_, so a slot number is no index into it. Null means that the tag
// names a slot without an item.
GroupItem* GroupFile::ItemOfSlot(unsigned slot) {
  for (auto& item : items_)
    if (item->Slot() == int(slot)) return item.get();
  return nullptr;
}

bool GroupFile::ReadTags(std::span<const uint8_t> file, size_t offset) {
  // Every tag moves forward by at least its own 6 bytes, so the walk ends.
  while (offset + 6 <= file.size()) {
    const uint16_t id = Word(file, offset), slot = Word(file, offset + 2), cb = Word(file, offset + 4);
    if (id != kTagFirst && id != kTagDirectory && id != kTagHotKey && id != kTagMinimized) return true;  // the end
    // A length below 6 would make the subtraction below wrap, and a length of 0 would keep the
    // walk in place.
    if (cb < 6 || offset + cb > file.size()) return false;  // damaged: stop
    const auto data = file.subspan(offset + 6, cb - 6u);
    if (id == kTagDirectory) {
      if (GroupItem* item = ItemOfSlot(slot)) {
        std::string path;
        for (size_t i = 0; i < data.size() && data[i] != 0 && path.size() < kGroupTextMax; ++i) path += char(data[i]);
        item->SetPath(path);
      }
    } else if (id == kTagMinimized) {
      if (GroupItem* item = ItemOfSlot(slot)) item->SetShowState(2);
    }
    offset += cb;
  }
  return true;
}

bool GroupFile::read(std::span<const uint8_t> file) {
  if (!Header.Read(file) || std::memcmp(Header.cIdentifier, "PMCC", 4) != 0) return false;
  GroupName = TextAt(file, Header.pName);
  for (size_t slot = 0; slot < Header.cItems; ++slot) {
    // Slot 3, for example, has its entry at 34 + 2 * 3 = 40.
    const size_t entry = kGroupHeaderSize + 2 * slot;
    if (entry + 2 > file.size()) return false;  // the table runs past the file
    const uint16_t offset = Word(file, entry);
    if (offset == 0) continue;
    auto item = std::make_unique<GroupItem>();
    if (!item->read(file, offset, *this)) return false;
    item->SetSlot(int(slot));
    items_.push_back(std::move(item));
  }
  // The tags follow the last icon plane; where "PMCC" is not found there,
  // they are looked for where the header says the group data end.
  auto tagsAt = [&](size_t start) {
    // A tag's own three words take 6 bytes and the mark 4 more, hence the 10 bytes that must be
    // there before the compare.
    return start + 10 <= file.size() && std::memcmp(file.data() + start + 6, "PMCC", 4) == 0;
  };
  if (tagsAt(pEndOf30File)) return ReadTags(file, pEndOf30File);
  if (tagsAt(Header.cbGroup)) return ReadTags(file, Header.cbGroup);
  return true;
}

void GroupFile::convert(Menu& menu) const {
  menu.SetName(GroupName);
  for (const auto& groupItem : items_) {
    auto item = std::make_unique<Item>();
    groupItem->convert(*item);
    menu.add(std::move(item));
  }
}

void ProgmanINI::read(const std::string& settingsFile) {
  char order[351] = {};
  win::GetPrivateProfileString("Settings", "Order", "", order, sizeof order, settingsFile.c_str());
  std::string_view tokens(order);
  size_t start = 0;
  while (start < tokens.size()) {
    // For the last token find gives npos, which min turns into the end of the text. Two blanks in
    // a row make an empty token, skipped below.
    const size_t end = std::min(tokens.find(' ', start), tokens.size());
    const std::string token(tokens.substr(start, end - start));
    start = end + 1;
    if (token.empty()) continue;
    // The whole token names the key: "Group12" is never read as "Group1".
    const std::string key = "Group" + token;
    char path[129] = {};
    win::GetPrivateProfileString("Groups", key.c_str(), "", path, sizeof path, settingsFile.c_str());
    if (!path[0]) continue;
    auto group = std::make_unique<GroupFile>();
    // The result of the read is not looked at: a damaged group is kept with the items read before
    // the damage.
    if (auto bytes = ReadWholeFile(path)) group->read(Bytes(*bytes));
    groups_.push_back(std::move(group));
  }
}

void ProgmanINI::convert(DatFile& file, int bShowStyle) {
  MenuBlock* top = nullptr;
  if (bShowStyle) {
    auto block = std::make_unique<MenuBlock>(file.GetUnusedMenuID());
    block->open()->SetName("PMGroups");
    top = block.get();
    file.add(std::move(block));
  }
  for (auto& group : groups_) {
    // The number counts as used once its block is in the file, so the block must be added before
    // the next pass asks again.
    const int number = file.GetUnusedMenuID();
    if (number < 0) break;  // every menu number is taken
    auto block = std::make_unique<MenuBlock>(number);
    group->convert(*block->open());
    if (top) {
      auto entry = std::make_unique<Item>(group->GetName() + "...");
      entry->add(std::make_unique<Show>(number));
      top->open()->add(std::move(entry));
    }
    // The reference is taken before the move and stays good after it, because moving the pointer
    // leaves the block where it is.
    MenuBlock& added = *block;
    file.add(std::move(block));
    added.close();
  }
  if (top) top->close();
}

}  // namespace menudata
