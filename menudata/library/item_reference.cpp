// Item references by tag: the reference record, the search of a file for an
// item by its TAG, and the resolving of a reference through the open files.
#include "menudata/library/item_reference.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "menudata/library/dat_file.h"
#include "platform/dos.h"

namespace menudata {

namespace fmt = menudata::format;

namespace {

ItemValidator& Validator() {
  static ItemValidator validator = nullptr;
  return validator;
}

bool Accepted(Item& item) { return !Validator() || Validator()(&item) != 0; }

struct ResolvedFile {
  std::unique_ptr<DatFile> file;
  uint32_t size = 0;
  dos::FileStamp stamp;
};

std::vector<ResolvedFile>& Resolved() {
  static std::vector<ResolvedFile> files;
  return files;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
         });
}

bool NameMatches(const std::string& open, const std::string& wanted) {
  if (wanted.size() >= 2 && wanted[1] == ':') return EqualNoCase(open, wanted);
  if (!wanted.empty() && wanted[0] == '\\') return open.size() >= 2 && EqualNoCase(open.substr(2), wanted);
  if (open.size() > wanted.size() && open[open.size() - wanted.size() - 1] == '\\')
    return EqualNoCase(open.substr(open.size() - wanted.size()), wanted);
  return EqualNoCase(open, wanted);
}

// A file that resolving read and that still holds what is on disk.
bool Current(const ResolvedFile& r) {
  dos::FileStamp stamp;
  uint32_t size = 0;
  if (dos::GetFileStamp(r.file->GetFileName(), stamp, &size) != dos::kOk) return false;
  return size == r.size && stamp.date == r.stamp.date && stamp.time == r.stamp.time;
}

// Drops the files that resolving read and that are no longer current: the
// file changed on disk, or is being replaced (`rewritten`).
void DropStale(const std::string* rewritten) {
  auto& files = Resolved();
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const ResolvedFile& r) {
                               return (rewritten && EqualNoCase(r.file->GetFileName(), *rewritten)) || !Current(r);
                             }),
              files.end());
}

// Reads `path` for resolving; state -4 (no memory) frees entries of the
// resolve list and tries again.
std::unique_ptr<DatFile> ReadForResolve(const std::string& path, std::vector<std::unique_ptr<DatFile>>* list) {
  auto file = std::make_unique<DatFile>();
  int state = file->read(path);
  while (state == kDatNoMemory && list && !list->empty()) {
    list->erase(list->begin());
    state = file->read(path);
  }
  if (state != kDatGood) return nullptr;
  return file;
}

}  // namespace

void SETITEMVALIDATIONFUNCTION(ItemValidator validator) { Validator() = validator; }
void FreeResolvedFiles() { Resolved().clear(); }
size_t ResolvedFileCount() { return Resolved().size(); }

// Called by DatFile::write: a file being rewritten is read again by the next resolve.
void ForgetResolvedFile(const std::string& name) { DropStale(&name); }

// ---- The reference record --------------------------------------------------------------------

ItemReference::ItemReference(const Item& item) {
  bTag = 1;
  MakeReference(item);
  if (const std::string* tag = item.GetDetail(fmt::kTagDetail)) TagName = *tag;
  if (item.GetMenu() && item.GetMenu()->pMenuBlock && item.GetMenu()->pMenuBlock->GetDatFile()) {
    const std::string& name = item.GetMenu()->pMenuBlock->GetDatFile()->GetFileName();
    DatName = name.substr(name.find_last_of('\\') + 1);
  }
  Shorten();
}

void ItemReference::Shorten() {
  // "FILE.DAT,TAG" is one record's payload.
  if (DatName.size() + 1 + TagName.size() > fmt::kMaxPayload) {
    if (DatName.size() > fmt::kMaxPayload - 1) DatName.resize(fmt::kMaxPayload - 1);
    TagName.resize(fmt::kMaxPayload - 1 - DatName.size());
  }
}

void ItemReference::SetDatName(std::string_view name) {
  if (name == DatName) return;
  DatName = std::string(name);
  Shorten();
  iResolved = 0;
}

void ItemReference::SetTagName(std::string_view name) {
  if (name == TagName) return;
  TagName = std::string(name);
  Shorten();
  iResolved = 0;
}

bool ItemReference::read(eistream& in) {
  in.get();
  const int length = in.get();
  std::string text(length > 0 ? size_t(length - 1) : 0, '\0');
  if (!text.empty()) in.read(text.data(), text.size());
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  DatName = text.substr(0, comma);
  TagName = text.substr(comma + 1);
  iResolved = 0;
  return true;
}

void ItemReference::write(eostream& out) const {
  std::string record;
  fmt::AppendRecord(record, fmt::kItemReference, DatName + "," + TagName);
  out.write(record.data(), record.size());
}

// ---- Finding a tag ---------------------------------------------------------------------------

std::unique_ptr<Item> MenuBlock::FindTag(const std::string& tag) {
  auto search = [&](Menu& menu) -> std::unique_ptr<Item> {
    for (size_t i = 0; i < menu.ItemCount(); ++i) {
      Item& item = menu.GetItem(i);
      if (item.IsReference()) continue;
      const std::string* t = item.GetDetail(fmt::kTagDetail);
      if (!t || *t != tag || !Accepted(item)) continue;
      auto found = std::make_unique<Item>();
      found->MakeReference(item);
      return found;
    }
    return nullptr;
  };
  if (pMenu) return search(*pMenu);
  if (!hBlock || !LockBlock()) return nullptr;
  const auto* p = static_cast<const uint8_t*>(win::GlobalLock(hBlock));
  win::GlobalUnlock(hBlock);
  std::string bytes(reinterpret_cast<const char*>(p), uBlockLen);
  UnlockBlock();
  Menu menu(iMenu);
  eistrstream in(bytes.data(), bytes.size());
  menu.read(in);
  return search(menu);
}

std::unique_ptr<Item> DatFile::FindTag(const std::string& tag) {
  for (auto& block : blocks_)
    if (auto item = block->FindTag(tag)) return item;
  return nullptr;
}

// ---- Resolving ----------------------------------------------------------------------------------

int ItemReference::Resolve() { return ResolveWith(nullptr); }
int ItemReference::Resolve(std::vector<std::unique_ptr<DatFile>>& list) { return ResolveWith(&list); }

int ItemReference::ResolveWith(std::vector<std::unique_ptr<DatFile>>* list) {
  iResolved = 0;
  DropStale(nullptr);
  DatFile* found = nullptr;
  for (DatFile* open : MasterList())
    if (open->bad() == kDatGood && !open->GetFileName().empty() && NameMatches(open->GetFileName(), DatName)) {
      found = open;
      break;
    }
  std::unique_ptr<DatFile> read;
  const bool hasDrive = DatName.size() >= 2 && DatName[1] == ':';
  DatFile* home = GetMenu() && GetMenu()->pMenuBlock ? GetMenu()->pMenuBlock->GetDatFile() : nullptr;
  if (!found && !hasDrive && home && !home->GetFileName().empty()) {
    const std::string& base = home->GetFileName();
    std::string path = !DatName.empty() && DatName[0] == '\\' ? base.substr(0, 2) + DatName
                                                              : base.substr(0, base.find_last_of('\\') + 1) + DatName;
    read = ReadForResolve(path, list);
  }
  if (!found && !read) {
    win::OFSTRUCT info;
    std::string path;
    if (win::OpenFile(DatName.c_str(), &info, win::OF_EXIST) != win::HFILE_ERROR) path = info.szPathName;
    if (!path.empty()) read = ReadForResolve(path, list);
  }
  if (read) {
    found = read.get();
    ResolvedFile kept;
    dos::GetFileStamp(read->GetFileName(), kept.stamp, &kept.size);
    kept.file = std::move(read);
    if (list) {
      // The caller's list owns what it asked to be read.
      list->push_back(std::move(kept.file));
    } else {
      Resolved().push_back(std::move(kept));
    }
  }
  if (!found) {
    SetName("");
    return 0;
  }
  auto item = found->FindTag(TagName);
  if (!item) {
    SetName("");
    return 0;
  }
  MakeReference(*item);
  iResolved = 1;
  return 1;
}

void Menu::ResolveTags() {
  for (size_t i = 0; i < ItemCount(); ++i)
    if (GetItem(i).IsReference()) static_cast<ItemReference&>(GetItem(i)).Resolve();
}

}  // namespace menudata
