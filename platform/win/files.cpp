// KERNEL's file calls over the DOS file layer: OpenFile with its search order
// and OFSTRUCT, and the _l calls.
#include <cstring>
#include <map>
#include <memory>

#include "platform/dos.h"
#include "platform/win/win_state.h"

namespace win {

namespace detail {
// Maps small integer handles to open DOS files through one process-wide table. _lopen and _lcreat
// add an entry, the read, write and seek calls look it up, and _lclose removes it. OpenFile
// settles the path and fills the OFSTRUCT first, then opens through the same two calls, so a
// handle it returns works with all the others.
std::string SearchFile(const std::string& name);
}

namespace {

std::map<HFILE, std::unique_ptr<dos::File>>& OpenFiles() {
  static auto* files =
      new std::map<HFILE, std::unique_ptr<dos::File>>();  // never destroyed: exit work may still use it
  return *files;
}

HFILE Keep(std::unique_ptr<dos::File> file) {
  // Takes the lowest free number from 5 up: with 5 and 7 open the next is 6, so a closed handle's
  // number comes back into use.
  HFILE h = 5;
  while (OpenFiles().count(h)) ++h;
  OpenFiles()[h] = std::move(file);
  return h;
}

// The table keeps ownership; the pointer is good only until _lclose erases the entry.
dos::File* FileOf(HFILE h) {
  auto it = OpenFiles().find(h);
  return it == OpenFiles().end() ? nullptr : it->second.get();
}

dos::OpenMode ModeOf(int mode) {
  switch (mode & 3) {
    case OF_WRITE: return dos::OpenMode::kWrite;
    case OF_READWRITE: return dos::OpenMode::kReadWrite;
    default: return dos::OpenMode::kRead;
  }
}

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
  if (!path) return HFILE_ERROR;
  auto file = std::make_unique<dos::File>();
  if (file->Open(path, ModeOf(mode)) != dos::kOk) return HFILE_ERROR;
  return Keep(std::move(file));
}

HFILE _lcreat(LPCSTR path, int attributes) {
  if (!path) return HFILE_ERROR;
  auto file = std::make_unique<dos::File>();
  if (file->Create(path, dos::Translation::kBinary, uint8_t(attributes)) != dos::kOk) return HFILE_ERROR;
  return Keep(std::move(file));
}

UINT _lread(HFILE h, void* buffer, UINT bytes) {
  dos::File* f = FileOf(h);
  if (!f) return UINT(-1);
  long n = f->Read(std::span<uint8_t>(static_cast<uint8_t*>(buffer), bytes));
  return n < 0 ? UINT(-1) : UINT(n);
}

UINT _lwrite(HFILE h, const void* buffer, UINT bytes) {
  dos::File* f = FileOf(h);
  if (!f) return UINT(-1);
  // All or nothing: a caller sees the full count or UINT(-1), not a partial one.
  if (f->Write(std::string_view(static_cast<const char*>(buffer), bytes)) != dos::kOk) return UINT(-1);
  return bytes;
}

LONG _llseek(HFILE h, LONG offset, int origin) {
  dos::File* f = FileOf(h);
  long position = 0;
  if (!f || f->Seek(offset, origin, &position) != dos::kOk) return -1;
  return LONG(position);
}

HFILE _lclose(HFILE h) {
  auto it = OpenFiles().find(h);
  if (it == OpenFiles().end()) return HFILE_ERROR;
  // Closed explicitly to learn the result; the entry goes even when this fails.
  int error = it->second->Close();
  OpenFiles().erase(it);
  return error == dos::kOk ? 0 : HFILE_ERROR;
}

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT mode) {
  OFSTRUCT scratch;
  if (!info) info = &scratch;
  info->nErrCode = 0;
  if (!name) {
    info->nErrCode = dos::kFileNotFound;
    return HFILE_ERROR;
  }
  std::string path = name;
  // A file to be created is not searched for, so an existing namesake elsewhere cannot redirect
  // it.
  if (!(mode & OF_CREATE)) {
    std::string found = detail::SearchFile(path);
    if (found.empty()) {
      info->nErrCode = dos::kFileNotFound;
      return HFILE_ERROR;
    }
    path = found;
  }
  std::string full;
  if (dos::FullPath(path, full) != dos::kOk) full = path;
  std::snprintf(info->szPathName, sizeof info->szPathName, "%s", full.c_str());
  // Drives count from zero: "c:\x" gives 'C' - 'A' = 2.
  info->fFixedDisk = full.size() > 1 && GetDriveType(std::toupper(full[0]) - 'A') == DRIVE_FIXED;
  if (mode & OF_DELETE) {
    int error = dos::Delete(full);
    info->nErrCode = UINT(error);
    return error == dos::kOk ? 1 : HFILE_ERROR;
  }
  HFILE h = (mode & OF_CREATE) ? _lcreat(full.c_str(), 0) : _lopen(full.c_str(), int(mode & 3));
  if (h == HFILE_ERROR) {
    // _lopen and _lcreat return no reason, so every failure here gets this code.
    info->nErrCode = dos::kAccessDenied;
    return HFILE_ERROR;
  }
  // The 1 means success and is no handle to close.
  if (mode & OF_EXIST) {
    _lclose(h);
    return 1;
  }
  return h;
}

}  // namespace win
