// The Windows Program Manager's groups as menus: ProgmanINI reads the list of
// groups from the Program Manager's settings file, GroupFile reads one group
// file (.GRP) with its items, GroupItem turns one program item into a menu
// item with its script lines.
//
// Group file layout (little-endian 16-bit numbers, offsets from the file's
// start): a 34-byte header ("PMCC", checksum, cbGroup, show state, the normal
// rectangle, the icon place, the title's offset, four display numbers and the
// number of slots), then the item table (one offset per slot, 0 for an empty
// slot); each item a 24-byte header with the offsets of its icon planes, its
// title, command line and icon file. After the group data come tags: wID,
// wItem (a slot), cb (the tag's whole length), then cb - 6 data bytes; the
// first carries "PMCC", 8101h the working directory, 8102h the hot key,
// 8103h "run minimized".
//
// Every offset, count and tag length is checked against the file: a damaged
// group ends with what was read before the damage, never reads outside it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menudata/library/dat_file.h"
#include "menudata/library/menu_model.h"

namespace menudata {

inline constexpr size_t kGroupHeaderSize = 34;
inline constexpr size_t kItemHeaderSize = 24;
inline constexpr size_t kGroupTextMax = 127;
inline constexpr uint16_t kTagFirst = 0x8000, kTagDirectory = 0x8101, kTagHotKey = 0x8102, kTagMinimized = 0x8103;

struct GroupHeader {
  char cIdentifier[4] = {};
  uint16_t wCheckSum = 0, cbGroup = 0, nCmdShow = 0;
  int16_t rcNormal[4] = {};
  int16_t ptMin[2] = {};
  uint16_t pName = 0, wLogPixelsX = 0, wLogPixelsY = 0, wBitsPerPixel = 0, wPlanes = 0, cItems = 0;
  // False when `bytes` is shorter than the header.
  bool Read(std::span<const uint8_t> bytes);
};

struct ItemHeader {
  int16_t pt[2] = {};
  uint16_t iIcon = 0, cbHeader = 0, cbANDPlane = 0, cbXORPlane = 0;
  uint16_t pHeader = 0, pANDPlane = 0, pXORPlane = 0, pName = 0, pCommand = 0, pIconPath = 0;
  bool Read(std::span<const uint8_t> bytes);
};

class GroupFile;

class GroupItem : public Object {
 public:
  unsigned isA() const override { return 0x100; }
  const char* nameOf() const override { return "GroupItem"; }

  // Reads the item whose header is at `offset`; false when it lies outside the file.
  bool read(std::span<const uint8_t> file, size_t offset, GroupFile& group);
  // Fills `item`: title, icon, the lines that start the program, run mode,
  // the Windows surface and CHDIR.
  void convert(Item& item) const;

  const std::string& GetName() const { return Name; }
  const std::string& GetCommand() const { return Command; }
  const std::string& GetPath() const { return Path; }
  void SetPath(std::string path) { Path = std::move(path); }
  const std::string& GetIconPath() const { return IconPath; }
  int GetIconIndex() const { return ItemHeader_.iIcon; }
  int GetShowState() const { return iShowState; }
  void SetShowState(int state) { iShowState = state; }
  int Slot() const { return slot_; }
  void SetSlot(int slot) { slot_ = slot; }

  ItemHeader ItemHeader_;
  std::string Name, Command, Path, IconPath;
  int iShowState = 1;

 private:
  int slot_ = -1;
};

class GroupFile : public Object {
 public:
  unsigned isA() const override { return 0x101; }
  const char* nameOf() const override { return "GroupFile"; }

  // Reads a group from the bytes of its file. False when they are not a
  // group (the group stays empty) or end early (the items read so far stay).
  bool read(std::span<const uint8_t> file);
  const std::string& GetName() const { return GroupName; }
  // Titles the menu with the group's title and appends one item per group item.
  void convert(Menu& menu) const;
  void TestEndOf30File(unsigned offset) {
    if (offset > pEndOf30File) pEndOf30File = offset;
  }
  size_t Count() const { return items_.size(); }
  const GroupItem& At(size_t i) const { return *items_[i]; }

  GroupHeader Header;
  std::string GroupName;
  unsigned pEndOf30File = 0;

 private:
  GroupItem* ItemOfSlot(unsigned slot);
  bool ReadTags(std::span<const uint8_t> file, size_t offset);
  std::vector<std::unique_ptr<GroupItem>> items_;
};

class ProgmanINI : public Object {
 public:
  unsigned isA() const override { return 0x102; }
  const char* nameOf() const override { return "ProgmanINI"; }

  // The groups of PROGMAN.INI (in the Windows directory).
  void read() { read("progman.ini"); }
  // The groups named by [Settings] Order, read from the files [Groups] names;
  // a group that cannot be read is kept empty, with an empty title.
  void read(const std::string& settingsFile);
  // Adds one menu per group to `file`; with `bShowStyle` first a menu
  // "PMGroups" that lists them.
  void convert(DatFile& file, int bShowStyle);

  size_t Count() const { return groups_.size(); }
  GroupFile& At(size_t i) { return *groups_[i]; }

 private:
  std::vector<std::unique_ptr<GroupFile>> groups_;
};

}  // namespace menudata
