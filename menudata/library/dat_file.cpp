/*
 * Loads a menu data file, splits it into one memory block per menu, and writes the blocks back.
 * DatFile::read deciphers the whole body once, and Split gives each menu's plain bytes and file
 * offset to a MenuBlock. A block moves between two forms: open() parses the bytes into a Menu,
 * collapse() and close() turn the Menu back into bytes. Length, checksum and offset are kept
 * beside the bytes, because a discarded block is fetched again from the file and must prove to be
 * the same menu. DatFile::write renews all three after saving.
 */
#include "menudata/library/dat_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "menudata/library/item_reference.h"
#include "platform/dos.h"

namespace menudata {

namespace fmt = menudata::format;

namespace {

// A function-local static is built on first use, so a DatFile constructed during static
// initialization can already register itself.
std::vector<DatFile*>& Files() {
  static std::vector<DatFile*> files;
  return files;
}

RuntimeLinks& Links() {
  static RuntimeLinks links;
  return links;
}

// Compares without regard to case. The uint8_t casts matter because toupper is undefined for
// negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
         });
}

// The library's callers pass drive-qualified names; every other name is refused.
bool HasDrive(const std::string& name) { return name.size() >= 3 && std::isalpha(uint8_t(name[0])) && name[1] == ':'; }

fmt::HeaderStamp Now() {
  dos::Date d;
  dos::Time t;
  dos::GetDate(d);
  dos::GetTime(t);
  return {d.month, d.day, d.year, t.hour, t.minute, t.second};
}

// Sizes collapse tries, each 5000 bytes smaller, while they stay above 0.
constexpr unsigned kCollapseStep = 5000;

}  // namespace

const std::vector<DatFile*>& MasterList() { return Files(); }
void SetRuntimeLinks(const RuntimeLinks& links) { Links() = links; }
// Without a link the answer is 1, the value DatFile::read takes as permission to write.
int NetAccess(const char* path, int mode) { return Links().netAccess ? Links().netAccess(path, mode) : 1; }
int ITEMNETTYPE() { return Links().netType ? Links().netType() : 0; }

// Byte 0 has weight 0 and so does not affect the sum. Example: 05 03 FE gives 0*5 + 1*3 + 2*(-2) =
// -1.
int CRC(const uint8_t* bytes, unsigned length) {
  uint16_t sum = 0;
  for (unsigned i = 0; i < length; ++i) sum = uint16_t(sum + uint16_t(i * unsigned(int8_t(bytes[i]))));
  return int16_t(sum);
}

// ---- MenuBlock ---------------------------------------------------------------------------

MenuBlock::MenuBlock(int number) : iMenu(number & 0xFF) {}

MenuBlock::~MenuBlock() { FreeBlock(); }

// Gives back outstanding locks before freeing and leaves locks_ at 0. With hBlock cleared, a
// second call does nothing. Length and checksum stay as they were.
void MenuBlock::FreeBlock() {
  if (!hBlock) return;
  for (; locks_ > 0; --locks_) win::GlobalUnlock(hBlock);
  win::GlobalFree(hBlock);
  hBlock = 0;
}

bool MenuBlock::TakeBytes(const uint8_t* bytes, size_t length, bool discardable) {
  win::UINT flags = win::GHND | (discardable ? win::GMEM_DISCARDABLE : 0);
  win::HGLOBAL h = win::GlobalAlloc(flags, win::DWORD(length ? length : 1));
  if (!h) return false;
  void* p = win::GlobalLock(h);
  if (!p) {
    win::GlobalFree(h);
    return false;
  }
  if (length) std::memcpy(p, bytes, length);
  win::GlobalUnlock(h);
  // The old block goes only after the new one is filled, so a failed allocation here leaves the
  // object as it was.
  FreeBlock();
  hBlock = h;
  uBlockLen = unsigned(length);
  return true;
}

bool MenuBlock::read(eistream& in) {
  // The block runs from the MENU record to the next record of type 10 or
  // below (the next menu, the end byte) or the end of the data.
  const size_t start = in.tellg();
  // The MENU record has to be skipped first: its own type would end the loop below at once.
  SkipRecord(in);
  while (in.good() && !in.AtEnd() && in.peek() > fmt::kMenuRecord)
    if (!SkipRecord(in)) break;
  // A stream that failed before the end of its data yields length 0.
  const size_t length = (in.AtEnd() || in.good() ? in.tellg() : start) - start;
  // Back by a relative move, so that a deciphering stream's key positions follow.
  in.seekg(long(start) - long(in.tellg()), eistream::cur);
  pMenu.reset();
  FreeBlock();
  uBlockLen = 0;
  iCrc = 0;
  std::string bytes(length, '\0');
  in.read(bytes.data(), length);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!TakeBytes(b, length, true)) return false;
  // Two bytes of record type and length and the two-byte TitleLength come before the menu number,
  // so its low byte is at offset 4. Menu 200 has 0xC8 there.
  iMenu = length > 4 ? b[4] : 0;
  iCrc = CRC(b, unsigned(length));
  changed_ = false;
  return true;
}

// Reads the header again rather than relying on what was loaded earlier, since the version in the
// file now decides the cipher. The menu is read into a separate block, and this one is changed
// only after all checks pass.
bool MenuBlock::read(int number) {
  if (!pDatFile) return false;
  eifstream in(pDatFile->GetFileName());
  std::string header(fmt::kHeaderSize, '\0');
  in.read(header.data(), header.size());
  const auto* h = reinterpret_cast<const uint8_t*>(header.data());
  auto view = fmt::ReadHeader(std::span<const uint8_t>(h, header.size()));
  if (in.bad() || !view || std::memcmp(view->DataFileSystem, fmt::kSystemText.data(), 19) != 0) {
    win::MessageBeep(0);
    return false;
  }
  const unsigned wantedLength = uBlockLen;
  const int wantedCrc = iCrc;
  const int wantedMenu = number & 0xFF;
  // lStart is the block's file offset: the cipher starts at its distance
  // from the first byte behind the header.
  in.seekg(long(lStart), eistream::beg);
  const fmt::CipherChoice cipher = fmt::ChooseCipher(*view);
  // With a 42-byte header, a block at file offset 142 starts the keys at position 100.
  if (cipher.enciphered) in.StartDecryption(cipher.keySet, lStart - uint32_t(fmt::kHeaderSize));
  // With the cipher running, peek() gives the deciphered type byte, so wrong key positions or a
  // moved menu are likely to show here already.
  if (in.bad() || in.AtEnd() || in.peek() != fmt::kMenuRecord) {
    win::MessageBeep(0);
    return false;
  }
  MenuBlock fresh(number);
  if (!fresh.read(in)) return false;
  // A shared file that changed since it was read no longer holds this menu:
  // keeping what is there now would put another menu in its place.
  if (fresh.iMenu != wantedMenu || fresh.uBlockLen != wantedLength || fresh.iCrc != wantedCrc) {
    win::MessageBeep(0);
    return false;
  }
  FreeBlock();
  hBlock = fresh.hBlock;
  // The handle now belongs to this block; left in place, the destructor of fresh would free it.
  fresh.hBlock = 0;
  uBlockLen = fresh.uBlockLen;
  iMenu = fresh.iMenu;
  iCrc = fresh.iCrc;
  return true;
}

// Returns 1 when the menu is usable. An open menu needs no memory block, so no lock is counted for
// it. A discarded block is read again before it is locked.
int MenuBlock::LockBlock() {
  if (pMenu) return 1;
  if (!hBlock) return 0;
  if (win::GlobalFlags(hBlock) & win::GMEM_DISCARDED) {
    if (!read(iMenu)) return 0;
  }
  if (!win::GlobalLock(hBlock)) return 0;
  ++locks_;
  return 1;
}

int MenuBlock::UnlockBlock() {
  // The count guards against unlocking more often than LockBlock locked, as happens when the menu
  // was open and no lock was taken.
  if (hBlock && locks_ > 0) {
    win::GlobalUnlock(hBlock);
    --locks_;
  }
  return 1;
}

Menu* MenuBlock::open() {
  if (error_) return nullptr;
  if (pMenu) return pMenu.get();
  // No bytes exist yet, as for a newly made block: start with an empty menu of this number.
  if (!hBlock) {
    pMenu = std::make_unique<Menu>(iMenu);
    pMenu->pMenuBlock = this;
    openedBytes_.clear();
    return pMenu.get();
  }
  if (!LockBlock()) return nullptr;
  // This second lock only fetches the address. The lock held by LockBlock keeps the memory in
  // place until the bytes are copied.
  const auto* p = static_cast<const uint8_t*>(win::GlobalLock(hBlock));
  win::GlobalUnlock(hBlock);
  // The copy outlives hBlock, which is freed below, and collapse() later compares against it to
  // detect edits.
  openedBytes_.assign(reinterpret_cast<const char*>(p), uBlockLen);
  UnlockBlock();
  auto menu = std::make_unique<Menu>(iMenu);
  eistrstream in(openedBytes_.data(), openedBytes_.size());
  menu->read(in);
  if (iCrc == 0) iCrc = CRC(reinterpret_cast<const uint8_t*>(openedBytes_.data()), uBlockLen);
  FreeBlock();
  pMenu = std::move(menu);
  pMenu->pMenuBlock = this;
  pMenu->ResolveTags();
  return pMenu.get();
}

// Writes the open menu into a new memory block and leaves the menu open. On failure the Menu and
// any earlier block stay untouched, so no edits are lost.
int MenuBlock::collapse() {
  if (!pMenu) return -2;
  unsigned size = unsigned(kMaxMenuBytes);
  win::HGLOBAL h = 0;
  // Tries 32767, 27767 and so on down to 2767 bytes. The size obtained also limits the stream
  // below, so a menu may fail to fit when memory is short.
  while (!(h = win::GlobalAlloc(win::GHND, size))) {
    if (size <= kCollapseStep) break;
    size -= kCollapseStep;
  }
  if (!h) {
    win::MessageBeep(0);
    return -1;
  }
  eostrstream out(size);
  pMenu->write(out);
  if (out.bad()) {
    win::GlobalFree(h);
    win::MessageBeep(0);
    return -1;
  }
  const std::string bytes = out.str();
  const unsigned n = unsigned(bytes.size());
  win::HGLOBAL shrunk = win::GlobalReAlloc(h, n ? n : 1, win::GMEM_MOVEABLE);
  // If shrinking fails, the larger block still serves, because uBlockLen holds the true length.
  if (shrunk) h = shrunk;
  void* p = win::GlobalLock(h);
  if (!p) {
    win::GlobalFree(h);
    win::MessageBeep(0);
    return -1;
  }
  std::memcpy(p, bytes.data(), n);
  win::GlobalUnlock(h);
  // Unchanged against the file only when the bytes are the very bytes it
  // was opened from, and nothing earlier is still waiting to be written.
  const bool unchanged = !changed_ && !openedBytes_.empty() && bytes == openedBytes_;
  if (unchanged) {
    // The file can supply these bytes again, so the system may drop them. iCrc stays as it was,
    // since a later re-read is checked against it.
    win::GlobalReAlloc(h, 0, win::GMEM_MODIFY | win::GMEM_DISCARDABLE);
  } else {
    changed_ = true;
    uBlockLen = n;
    iMenu = pMenu->GetID();
    iCrc = CRC(reinterpret_cast<const uint8_t*>(bytes.data()), n);
  }
  // A block can already exist here when collapse() ran before without close().
  FreeBlock();
  hBlock = h;
  uBlockLen = n;
  // Later edits are compared with these bytes. That they may still differ from the file is
  // remembered in changed_ alone.
  openedBytes_ = bytes;
  return 0;
}

int MenuBlock::close() {
  int r = collapse();
  // The menu stays open if it could not be collapsed; dropping it would lose the edits.
  if (r != 0) return r;
  // The title must be saved before the Menu goes, because GetName() answers from ClosedTitle
  // afterwards.
  ClosedTitle = pMenu->GetName();
  pMenu.reset();
  return 0;
}

int MenuBlock::GetID() const { return pMenu ? pMenu->GetID() : iMenu; }
const std::string& MenuBlock::GetName() const { return pMenu ? pMenu->GetName() : ClosedTitle; }

void MenuBlock::write(eostream& out) {
  // The open Menu takes precedence over hBlock, which may hold an older state from an earlier
  // collapse().
  if (pMenu) {
    pMenu->write(out);
    return;
  }
  if (!LockBlock()) return;
  const void* p = win::GlobalLock(hBlock);
  win::GlobalUnlock(hBlock);
  if (p) out.write(p, uBlockLen);
  UnlockBlock();
}

// ---- DatFile ---------------------------------------------------------------------------------

DatFile::DatFile() { Files().push_back(this); }

DatFile::~DatFile() {
  auto& files = Files();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
}

// One object shared by all files stands for "no such menu". Its open() returns null, and callers
// can recognize it by IsErrorObject().
MenuBlock& DatFile::ErrorObject() {
  static MenuBlock error(0);
  error.error_ = true;
  return error;
}

// Takes ownership. The back pointer is what lets a discarded block find its file in
// MenuBlock::read(int).
void DatFile::add(std::unique_ptr<MenuBlock> block) {
  block->pDatFile = this;
  blocks_.push_back(std::move(block));
}

// If two blocks share a number, the first in file order is returned.
MenuBlock& DatFile::GetMenuBlock(int number) {
  if (number == -1) return blocks_.empty() ? ErrorObject() : *blocks_.front();
  for (auto& b : blocks_)
    if (b->GetID() == number) return *b;
  return ErrorObject();
}

// Menu numbers run from 1 to 255 here; -1 means that all are taken.
int DatFile::GetUnusedMenuID() const {
  for (int n = 1; n <= 255; ++n)
    if (!IsMenuIDUsed(n)) return n;
  return -1;
}

int DatFile::IsMenuIDUsed(int number) const {
  for (const auto& b : blocks_)
    if (b->GetID() == number) return 1;
  return 0;
}

MenuBlock* DatFile::GetMenuFromName(const std::string& title) {
  for (auto& b : blocks_)
    if (b->GetName() == title) return b.get();
  return nullptr;
}

// The header field has no closing NUL, hence the copy. The buffer is shared by all DatFile
// objects, so the next call overwrites the text.
const char* DatFile::GetDate() const {
  static char text[9];
  std::memcpy(text, Header.DataFileDate, 8);
  text[8] = 0;
  return text;
}

const char* DatFile::GetTime() const {
  static char text[9];
  std::memcpy(text, Header.DataFileTime, 8);
  text[8] = 0;
  return text;
}

int DatFile::GetOpenMenuCount() const {
  return int(std::count_if(blocks_.begin(), blocks_.end(), [](const auto& b) { return b->GetMenu() != nullptr; }));
}

int DatFile::read(const std::string& name) {
  // Drops the previous menus first: even a read that fails leaves no old blocks, and references to
  // them become invalid.
  blocks_.clear();
  passwordRecord_.clear();
  iEncrypt = 0;
  if (!HasDrive(name)) return iState = kDatBadName;
  iReadOnly = NetAccess(name.c_str(), 2) == 1 ? 0 : 1;
  dos::File file;
  if (file.Open(name, dos::OpenMode::kRead) != dos::kOk) return iState = kDatCannotOpen;
  const long size = file.Size();
  // The format stays below 64 KB; a larger file is no menu data file, and
  // reading its low 16 bits would cut it.
  if (size < 0) return iState = kDatCannotOpen;
  if (size > long(fmt::kMaxFileSize)) return iState = kDatNotMenuFile;
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, win::DWORD(size ? size : 1));
  if (!h) return iState = kDatNoMemory;
  auto* buffer = static_cast<uint8_t*>(win::GlobalLock(h));
  if (!buffer) {
    win::GlobalFree(h);
    return iState = kDatNoMemory;
  }
  const long got = file.Read(std::span<uint8_t>(buffer, size_t(size)));
  file.Close();
  std::string bytes;
  if (got == size) bytes.assign(reinterpret_cast<const char*>(buffer), size_t(size));
  win::GlobalUnlock(h);
  win::GlobalFree(h);
  if (got != size) return iState = kDatCannotOpen;
  // Blocks are read again from this name later, so it is set only after the whole file has been
  // read.
  FileName = name;
  iState = Split(bytes);
  // Damage found late in the file would otherwise leave the menus split so far.
  if (iState != kDatGood) blocks_.clear();
  return iState;
}

// Walks the records of the deciphered body. The outer loop finds a MENU record, the inner loop
// finds where that menu ends. A length that overruns the data rejects the whole file.
int DatFile::Split(const std::string& file) {
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  auto header = fmt::ReadHeader(std::span<const uint8_t>(data, file.size()));
  if (!header || std::memcmp(header->DataFileSystem, fmt::kSystemText.data(), fmt::kSystemText.size()) != 0)
    return kDatNotMenuFile;
  Header = *header;
  const fmt::CipherChoice cipher = fmt::ChooseCipher(*header);
  keySet_ = cipher.keySet;
  iEncrypt = cipher.enciphered ? 1 : 0;
  // The body as plain bytes, deciphered once from the first byte behind the header.
  std::string body = file.substr(fmt::kHeaderSize);
  if (iEncrypt) fmt::Cipher(cipher.keySet).Apply(body);
  const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(body.data()), body.size());

  size_t pos = 0;
  fmt::RecordView record;
  while (pos < plain.size()) {
    fmt::RecordRead r = fmt::ReadRecord(plain, pos, record);
    if (r == fmt::RecordRead::kEnd) break;
    if (r == fmt::RecordRead::kOverrun) return kDatNotMenuFile;
    if (record.type == fmt::kFilePassword && blocks_.empty()) {
      // The whole record is kept, type and length included, so that Serialize can put it back
      // unchanged in front of the menus.
      passwordRecord_.assign(reinterpret_cast<const char*>(plain.data() + pos), record.size());
      pos += record.size();
      continue;
    }
    if (record.type > fmt::kMenuRecord) {  // records outside a menu are passed over
      pos += record.size();
      continue;
    }
    if (record.type != fmt::kMenuRecord) return kDatNotMenuFile;
    const size_t start = pos;
    pos += record.size();
    while (pos < plain.size()) {
      r = fmt::ReadRecord(plain, pos, record);
      // pos stays on the end byte, and the outer loop then stops on it too.
      if (r == fmt::RecordRead::kEnd) break;
      if (r == fmt::RecordRead::kOverrun) return kDatNotMenuFile;
      if (record.type <= fmt::kMenuRecord) break;
      pos += record.size();
    }
    // One menu must fit the window it is read through; a longer one would
    // be cut and every later menu split at the wrong place.
    if (pos - start > kMaxMenuBytes) return kDatNotMenuFile;
    // The number is provisional: read() replaces it with the one stored in the MENU record.
    auto block = std::make_unique<MenuBlock>(GetUnusedMenuID());
    eistrstream window(plain.data() + start, pos - start);
    if (!block->read(window)) return kDatNoMemory;
    // The cipher keeps the length, so a position in the plain body is also the distance behind the
    // header in the file. Without a password record the first menu starts at 42.
    block->SetStart(uint32_t(fmt::kHeaderSize + start));
    add(std::move(block));
  }
  return kDatGood;
}

int DatFile::Serialize(std::string& bytes, std::vector<std::string>* blockBytes) {
  // All blocks are locked before anything is written, so a block that cannot be fetched stops the
  // save instead of leaving a gap. On failure the locks taken so far are returned.
  for (size_t i = 0; i < blocks_.size(); ++i) {
    if (!blocks_[i]->LockBlock()) {
      for (size_t j = i; j-- > 0;) blocks_[j]->UnlockBlock();
      return kDatBadName;
    }
  }
  // Each block's plain bytes first, then the file: the cipher runs over the
  // whole body from the first byte behind the header.
  std::string body = passwordRecord_;
  std::vector<std::string> plain;
  for (auto& b : blocks_) {
    eostrstream out(SIZE_MAX);
    b->write(out);
    plain.push_back(out.str());
    body += plain.back();
  }
  body.push_back(char(fmt::kEndByte));
  for (auto& b : blocks_) b->UnlockBlock();
  if (fmt::kHeaderSize + body.size() > fmt::kCompilerSizeLimit) return kDatTooLarge;
  eostrstream file(SIZE_MAX);
  const std::string header =
      fmt::FormatHeader(iEncrypt ? fmt::kLibraryEncipheredVersion : fmt::kLibraryPlainVersion, Now());
  file.write(header.data(), header.size());
  // Started after the header, which has to stay readable because its version selects the cipher.
  // The keys thus begin at the first body byte.
  if (iEncrypt) file.StartEncryption();
  file.write(body.data(), body.size());
  bytes = file.str();
  if (blockBytes) *blockBytes = std::move(plain);
  return kDatGood;
}

int DatFile::write(const std::string& name) {
  iState = kDatGood;
  if (!HasDrive(name)) return iState = kDatBadName;
  // A file that was read without the right to write it is not written back.
  if (iReadOnly && SameName(name, FileName)) return iState = kDatCannotOpen;
  std::string bytes;
  std::vector<std::string> plain;
  // Must come before the output file is opened: discarded blocks may have to be read from that
  // very file. An error here also leaves the file on disk alone.
  if (int r = Serialize(bytes, &plain); r != kDatGood) return iState = r;
  eofstream out(name);
  out.write(bytes.data(), bytes.size());
  if (out.close() != dos::kOk) return iState = kDatCannotOpen;
  ForgetResolvedFile(name);
  // The file now holds every block: later re-reads come from it.
  FileName = name;
  iReadOnly = 0;
  std::memcpy(&Header, bytes.data(), fmt::kHeaderSize);
  keySet_ = fmt::kWriterKeySet;
  // Follows the order Serialize used. With no password record and menus of 300 and 200 bytes, the
  // starts are 42 and 342.
  uint32_t offset = uint32_t(fmt::kHeaderSize + passwordRecord_.size());
  for (size_t i = 0; i < blocks_.size(); ++i) {
    MenuBlock& b = *blocks_[i];
    b.SetStart(offset);
    offset += uint32_t(plain[i].size());
    b.changed_ = false;
    b.openedBytes_ = plain[i];
    // Length and checksum must describe the bytes now in the file, or MenuBlock::read(int) would
    // refuse the block after a discard.
    b.iCrc = CRC(reinterpret_cast<const uint8_t*>(plain[i].data()), unsigned(plain[i].size()));
    b.uBlockLen = unsigned(plain[i].size());
    // Closed blocks can be fetched from the file again, so the system may now drop them.
    if (!b.pMenu && b.hBlock) win::GlobalReAlloc(b.hBlock, 0, win::GMEM_MODIFY | win::GMEM_DISCARDABLE);
  }
  return iState;
}

}  // namespace menudata
