/*
 * Finds a program's record in the Btrieve knowledge base by its file name. Open acquires the
 * requester before the table, and Close gives them back in reverse order. Lookup needs an open
 * table and goes through the records of one name until one applies, which AppRecord then turns
 * into a list record.
 */
#include "appsweep/scan/knowledge_base.h"

#include <array>
#include <cstring>

#include "appsweep/inventory/knowledge_file.h"
#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"

namespace appsweep {

using namespace btrieve_access;

int16_t KnowledgeBase::Open() {
  Close();
  int16_t started = AcquireRequester();
  if (started != 0) return started;
  int16_t status = BtrOpenRetry(&block_, KnowledgeBasePath(), kOpenReadOnly);
  if (status != kBtrOk) {
    // Close does nothing while open_ is false, so the requester has to be given back here.
    ReleaseRequester();
    return status;
  }
  open_ = true;
  return 0;
}

void KnowledgeBase::Close() {
  if (!open_) return;
  BtrCloseTable(&block_);
  open_ = false;
  ReleaseRequester();
}

int KnowledgeBase::Lookup(const std::string& fileName, const std::string& directory, AppRecord& record) {
  record.Clear();
  if (!open_) return kLookupFailed;
  std::array<uint8_t, kKnowledgeRecordLength> bytes{};
  std::array<char, 256> key{};
  std::memcpy(key.data(), fileName.data(), std::min(fileName.size(), kKnowledgeKeyLength - 1));
  KnowledgeRecordView known(bytes);
  uint16_t op = kBtrGetGreaterOrEqual;
  for (;;) {
    // Set anew for each call, because the call takes the length by address and may change it.
    uint16_t length = kKnowledgeRecordLength;
    int16_t status = BtrCallLogged(op, &block_, bytes.data(), &length, key.data(), 0);
    // The end of the file, or no greater key, is "unknown"; any other failure
    // is told apart from it.
    if (status == kBtrEndOfFile || status == 4) return kUnknownProgram;
    if (status != kBtrOk) return kLookupFailed;
    if (!zrun::EqualsIgnoreCase(known.FileName(), fileName)) return kUnknownProgram;
    // Several records may share a name, told apart by a companion file. If the first SETUP.EXE
    // record names a companion missing from the directory, the loop moves on; a record without a
    // companion fits at once.
    if (!known.HasCompanion() || dos::Exists(directory + std::string(known.Companion()))) break;
    op = kBtrGetNext;
  }
  record.MakeKnowledgeItem(known);
  if (AppLeaveOut(record.data())) {
    record.Clear();
    return kLeftOutProgram;
  }
  if (!record.SetDirectory(directory)) return kUnknownProgram;
  return kKnownProgram;
}

}  // namespace appsweep
