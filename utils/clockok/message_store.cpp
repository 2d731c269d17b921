/*
 * Loads a block of message texts from a file, checks it and hands out pointers into it. MsgInit
 * opens either the running executable, at the offset that AppendedMessageOffset gives, or a named
 * file; both ways end in LoadFrom, which checks header, size and offset table before it fills the
 * one store of the process. MsgText gives real texts only after a successful load, and MsgRelease
 * ends the life of the pointers it returned.
 */
#include "utils/clockok/message_store.h"

#include <new>
#include <optional>

#include "platform/dos.h"
#include "utils/clockok/message_tag.h"

namespace utils {
namespace {

// The reader's copy of the header, kept with another first letter so that
// the executable does not carry the header's text itself; the first letter is
// set just before a comparison.
char gHeader[kMessageHeaderBytes] =
    "xovell Message Librarian Data File Version 1.00\r\n"
    "Zavel suite message data, made by the suite's own build.\r\n"
    "\x1A\x01\x23\xFA\x02\x01";  // the literal's NUL is the header's last byte
// The array size leaves room for the literal's NUL, and a shorter text would be padded with zeros.
static_assert(sizeof gHeader == kMessageHeaderBytes);

// The table holds offsets into the block, so the two are replaced and emptied together. MsgText
// takes an empty table to mean that nothing is loaded.
struct Store {
  std::vector<uint8_t> block;
  std::vector<uint32_t> table;
  int openError = 0;
};
Store& TheStore() {
  static Store store;
  return store;
}

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// kMsgNoData is the one failure after which OpenNamed tries the next directory. The others, such
// as no free handle, end the search at once.
int OpenResult(int error) {
  switch (error) {
    case dos::kOk: return kMsgLoaded;
    case dos::kFileNotFound:
    case dos::kPathNotFound:
    case dos::kAccessDenied: return kMsgNoData;
    case dos::kTooManyOpenFiles: return kMsgNoHandle;
    default: TheStore().openError = error; return kMsgOpenFailed;
  }
}

// The message file of this name: as written, else along Z_CONFIG, then PATH.
int OpenNamed(const std::string& name, dos::File& file) {
  int result = OpenResult(file.Open(name, dos::OpenMode::kRead));
  if (result != kMsgNoData) return result;
  for (const char* variable : {"Z_CONFIG", "PATH"}) {
    const std::string list = dos::GetEnv(variable).value_or("");
    size_t at = 0;
    while (at < list.size()) {
      size_t semi = list.find(';', at);
      if (semi == std::string::npos) semi = list.size();
      std::string directory = list.substr(at, semi - at);
      at = semi + 1;
      // An empty entry, as between the semicolons of "C:\A;;C:\B", is skipped and does not stand
      // for the current directory.
      if (directory.empty()) continue;
      if (directory.back() != '\\') directory += '\\';
      result = OpenResult(file.Open(directory + name, dos::OpenMode::kRead));
      if (result != kMsgNoData) return result;
    }
  }
  return kMsgNoData;
}

// From the header on: checks it and loads the block after it.
int LoadFrom(dos::File& file) {
  uint8_t header[kMessageHeaderBytes];
  if (file.Read(header) != long(kMessageHeaderBytes)) return kMsgBadData;
  gHeader[0] = 'N';
  if (std::string_view(reinterpret_cast<const char*>(header), kMessageHeaderBytes) != MessageDataHeader()) {
    return kMsgBadData;
  }
  long position = 0, end = 0;
  // The data may start in the middle of a file, so its size is the distance from here to the end.
  // Measuring moves the file position, and the last seek puts it back for the read.
  if (file.Seek(0, 1, &position) != dos::kOk || file.Seek(0, 2, &end) != dos::kOk ||
      file.Seek(position, 0) != dos::kOk) {
    return kMsgBadData;
  }
  const long size = end - position;
  if (size < long(kMessageBlockMin) || size > long(kMessageBlockMax)) return kMsgBadData;
  Store& store = TheStore();
  // From here on a failure leaves the store empty, so MsgText gives its placeholder and not texts
  // of an earlier load. Failures before this point leave the earlier load in place.
  store.block.clear();
  store.table.clear();
  std::vector<uint8_t> block;
  try {
    block.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return kMsgNoMemory;
  }
  if (file.Read(block) != size) return kMsgBadData;
  std::vector<uint32_t> table = MessageTable(block);
  if (table.empty()) return kMsgBadData;
  store.block = std::move(block);
  store.table = std::move(table);
  return kMsgLoaded;
}

}  // namespace

std::string_view MessageDataHeader() {
  gHeader[0] = 'N';
  return std::string_view(gHeader, kMessageHeaderBytes);
}

// The table has no stored length; the lowest offset seen so far marks its end. In a 14-byte block
// with offsets 8 and 11, the first entry sets the limit to 8, the second is read at 4, and the
// loop stops at 8 with two messages.
std::vector<uint32_t> MessageTable(std::span<const uint8_t> block) {
  std::vector<uint32_t> table;
  size_t firstText = block.size();
  for (size_t at = 0; at + 4 <= block.size() && at < firstText; at += 4) {
    const uint32_t offset = Le32(block, at);
    if (offset >= block.size()) break;
    table.push_back(offset);
    if (offset < firstText) firstText = offset;
  }
  // Every text lies after the table and ends with a NUL inside the block.
  const size_t tableEnd = table.size() * 4;
  for (const uint32_t offset : table) {
    bool ended = false;
    for (size_t i = offset; i < block.size() && !ended; ++i) ended = block[i] == 0;
    // One bad text refuses the whole block, which lets MsgText return a plain C string without
    // checking it again.
    if (offset < tableEnd || !ended) return {};
  }
  return table;
}

int MsgInit(const std::string& fileName) {
  gHeader[0] = 'N';
  if (dos::DosMajorVersion() <= 2) return kMsgNoData;
  dos::File file;
  if (!fileName.empty()) {
    if (const int result = OpenNamed(fileName, file); result != kMsgLoaded) return result;
    return LoadFrom(file);
  }
  if (const int result = OpenResult(file.Open(dos::ProgramPath(), dos::OpenMode::kRead)); result != kMsgLoaded) {
    return result;
  }
  const uint32_t offset = AppendedMessageOffset();
  if (offset == 0) return kMsgNoData;
  // A seek beyond the end of a file can succeed, so the offset is compared with the size first.
  if (offset > uint32_t(file.Size()) || file.Seek(long(offset), 0) != dos::kOk) return kMsgBadData;
  return LoadFrom(file);
}

int MsgOpenError() { return TheStore().openError; }

const char* MsgText(int number) {
  const Store& store = TheStore();
  if (store.table.empty()) return kMsgNotLoaded;
  if (number < 0 || size_t(number) >= store.table.size()) return kMsgIllegalNumber;
  // The pointer leads into the block and is valid until the next load or MsgRelease.
  return reinterpret_cast<const char*>(store.block.data() + store.table[size_t(number)]);
}

void MsgRelease() {
  Store& store = TheStore();
  store.block = {};
  store.table = {};
}

}  // namespace utils
