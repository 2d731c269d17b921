// The knowledge base as the drive scan reads it: opened read-only for one
// drive (from its one place beside the program), looked up by file name.
#pragma once

#include <cstdint>
#include <string>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/scan/app_record.h"

namespace appsweep {

// Answers of Lookup.
inline constexpr int kKnownProgram = 1, kLeftOutProgram = -1, kUnknownProgram = 0, kLookupFailed = -2;

class KnowledgeBase {
 public:
  KnowledgeBase() = default;
  ~KnowledgeBase() { Close(); }
  KnowledgeBase(const KnowledgeBase&) = delete;
  KnowledgeBase& operator=(const KnowledgeBase&) = delete;

  // OpenKnowledgeBase: takes a use of the requester and opens ZAPPS.BTV
  // read-only. 0 ready; otherwise the requester's start result or the open's
  // status (the use given back).
  int16_t Open();
  // CloseKnowledgeBase: closes the file and gives the requester use back.
  void Close();
  bool IsOpen() const { return open_; }

  // LookupKnowledgeBase of `fileName` found in `directory` (ending in '\'):
  // the first record of that name (ignoring case) whose companion is "none"
  // or lies in the directory. kKnownProgram: `record` is its application
  // record with the directory; kLeftOutProgram: known, to be left out of the
  // menus; kUnknownProgram: no such record; kLookupFailed: the record manager
  // failed (the status in btrieve_access::BtrLastStatus()). Except for a
  // known program the record is left empty.
  int Lookup(const std::string& fileName, const std::string& directory, AppRecord& record);

 private:
  bool open_ = false;
  btrieve_access::PositionBlock block_{};
};

}  // namespace appsweep
