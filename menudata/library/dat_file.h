// One menu data file in memory (DatFile) and its menus (MenuBlock). A closed
// menu is the plain bytes of its records in a discardable global memory block
// that the system may drop at any time and that is read again from the file
// on demand; an opened menu is a Menu object that callers edit. A changed
// block stays non-discardable until the file is written.
//
// States (DatFile::bad): 0 good; -1 the file cannot be opened or written;
// -2 a name without a drive, or a block that cannot be made resident; -3 not
// a menu data file (short, wrong header, damaged records, 64 KB or more, or a
// menu of more than 32767 bytes); -4 no memory; -5 the file to write would
// reach 64 KB.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menudata/library/menu_model.h"
#include "platform/windows.h"

namespace menudata {

enum DatState : int {
  kDatGood = 0,
  kDatCannotOpen = -1,
  kDatBadName = -2,
  kDatNotMenuFile = -3,
  kDatNoMemory = -4,
  kDatTooLarge = -5,
};

// A menu's records must stay within one window of this many bytes.
inline constexpr size_t kMaxMenuBytes = 32767;

// The change-detection sum: sum of i * (byte i as signed 8-bit), 16-bit wrap.
int CRC(const uint8_t* bytes, unsigned length);

class MenuBlock : public Object {
 public:
  explicit MenuBlock(int number);
  ~MenuBlock() override;
  MenuBlock(const MenuBlock&) = delete;
  MenuBlock& operator=(const MenuBlock&) = delete;
  unsigned isA() const override { return 0x101; }
  const char* nameOf() const override { return "MenuBlock"; }

  // Takes the plain bytes of one menu's records (the stream stands on its
  // MENU record) into a new discardable block; false when there is no memory.
  bool read(eistream& in);
  // Reads the block again from its file at lStart. False (with a beep) when
  // the file cannot be read or no longer holds this menu as it was read.
  bool read(int number);
  void write(eostream& out);
  void SetStart(uint32_t offset) { lStart = offset; }
  uint32_t GetStart() const { return lStart; }

  // The open menu, parsing the block first; none when it cannot be made resident.
  Menu* open();
  // 0 ok, -1 the menu did not fit, -2 no menu open.
  int collapse();
  int close();
  int GetID() const;
  const std::string& GetName() const;
  Menu* GetMenu() const { return pMenu.get(); }
  int LockBlock();
  int UnlockBlock();
  std::unique_ptr<Item> FindTag(const std::string& tag);

  // For callers and tests that look at the memory block.
  win::HGLOBAL Handle() const { return hBlock; }
  unsigned BlockLength() const { return uBlockLen; }
  int Crc() const { return iCrc; }
  bool Changed() const { return changed_; }
  bool IsErrorObject() const { return error_; }
  DatFile* GetDatFile() const { return pDatFile; }

 private:
  friend class DatFile;
  bool TakeBytes(const uint8_t* bytes, size_t length, bool discardable);
  void FreeBlock();

  win::HGLOBAL hBlock = 0;
  unsigned uBlockLen = 0;
  int iMenu = 0;
  int iCrc = 0;
  uint32_t lStart = 0;
  std::string ClosedTitle;
  DatFile* pDatFile = nullptr;
  std::unique_ptr<Menu> pMenu;
  std::string openedBytes_;  // the block's bytes when it was opened
  bool changed_ = false;     // the block holds what its file does not
  int locks_ = 0;            // LockBlock calls not yet matched by UnlockBlock
  bool error_ = false;
};

class DatFile : public Object {
 public:
  DatFile();
  ~DatFile() override;
  DatFile(const DatFile&) = delete;
  DatFile& operator=(const DatFile&) = delete;
  unsigned isA() const override { return 0x100; }
  const char* nameOf() const override { return "DatFile"; }

  int read(const std::string& name);
  int write(const std::string& name);
  int bad() const { return iState; }
  int IsEncrypted() const { return iEncrypt; }
  int IsReadOnly() const { return iReadOnly; }
  void add(std::unique_ptr<MenuBlock> block);

  // The block with this menu number, -1 the first; the error object (see
  // ErrorObject) when there is none.
  MenuBlock& GetMenuBlock(int number);
  static MenuBlock& ErrorObject();
  int GetUnusedMenuID() const;
  int IsMenuIDUsed(int number) const;
  MenuBlock* GetMenuFromName(const std::string& title);
  const char* GetDate() const;
  const char* GetTime() const;
  int GetOpenMenuCount() const;
  size_t BlockCount() const { return blocks_.size(); }
  MenuBlock& Block(size_t i) { return *blocks_[i]; }
  const std::string& GetFileName() const { return FileName; }
  int KeySet() const { return keySet_; }
  // The file password record of the file read, kept for the rewrite.
  bool HasPasswordRecord() const { return !passwordRecord_.empty(); }

  // The first item in block order whose TAG is `tag` (item_reference.cpp).
  std::unique_ptr<Item> FindTag(const std::string& tag);

  // The bytes `write` would put in the file; a DatState.
  int Serialize(std::string& bytes, std::vector<std::string>* blockBytes = nullptr);

 private:
  int Split(const std::string& file);

  format::DatHeader Header{};
  std::string FileName;
  int iState = 0;
  int iReadOnly = 0;
  int iEncrypt = 0;
  int keySet_ = format::kWriterKeySet;
  std::string passwordRecord_;  // plain bytes of record 99
  std::vector<std::unique_ptr<MenuBlock>> blocks_;
};

// Every live DatFile, in the order they were made.
const std::vector<DatFile*>& MasterList();

// The library's links to the run-time library (set by the library entry;
// without them every path may be written and the network kind is 0).
struct RuntimeLinks {
  int (*netAccess)(const char* path, int mode) = nullptr;
  int (*netType)() = nullptr;
};
void SetRuntimeLinks(const RuntimeLinks& links);
int NetAccess(const char* path, int mode);
// The network kind of the workstation, as the run-time library reports it.
int ITEMNETTYPE();

}  // namespace menudata
