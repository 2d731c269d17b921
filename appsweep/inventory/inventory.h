// The inventory of known programs found by the scan, recorded in four tables
// of the host's inventory database (reached through the Btrieve access
// layer, named by its table-file rule): product (13), description (16), a
// third product record (18) and one location per place a program was found
// (15). Which file is a known program, and its product key, comes from the
// knowledge base (appsweep/inventory/knowledge_file.h).
#pragma once

#include <cstdint>
#include <string>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/inventory/knowledge_file.h"

namespace appsweep {

inline constexpr int kProductTable = 13, kLocationTable = 15, kDescriptionTable = 16, kThirdTable = 18;
inline constexpr uint16_t kProductLength = 82, kDescriptionLength = 634, kThirdLength = 150, kLocationLength = 258;
inline constexpr size_t kLocationKeyLength = 254;  // bytes 0-253: the network form of the path

// Where the network form of a path comes from: the run-time library's
// GetStation and GetDeviceRedirection (ZRUN.DLL ordinals 19 and 30, through
// the program's link to ZRUN, appsweep/zrun_link.h); tests set their own.
struct NetworkNames {
  const char* (*station)() = nullptr;
  int16_t (*redirection)(const char* device, char* buffer /* 256 bytes */) = nullptr;
};
void SetNetworkNames(const NetworkNames& names);  // all null: the run-time library's again

// The network form of a path: for "X:..." on a redirected drive, the network
// path followed by the local path from its ':' on; for one on a local drive
// "@" + station + "/" + the whole path; a path without a drive as it is.
std::string NetworkPathForm(const std::string& path);

class Inventory {
 public:
  Inventory() = default;
  ~Inventory() { Close(); }
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  // InventoryOpen: 0 for an empty base path. Takes a use of the requester,
  // opens the knowledge base (read-only) and tables 16, 13, 15 and 18 of the
  // database; when one fails, closes what it opened, gives the use back and
  // answers 0. 1 when all are open.
  int Open(const std::string& basePath);
  // InventoryRecord for one file found in `directory` (ending in '\'): 1 when
  // recorded or nothing to record (not a known program, its companion
  // missing, marked not to be recorded, already there); 0 when a read or a
  // write of the record manager failed (an error is never taken for "found"
  // or "not found").
  int Record(const std::string& directory, const std::string& fileName);
  // InventoryClose: closes tables 18, 15, 16, the knowledge base and table 13,
  // and gives the requester use back.
  void Close();
  bool IsOpen() const { return open_; }

 private:
  // The product identifier of the knowledge record's product key, inserting
  // the product's three records when it is new; false on a failure.
  bool ProductFor(const KnowledgeRecordView& known, uint32_t& product);

  bool open_ = false;
  btrieve_access::PositionBlock knowledge_{}, product_{}, location_{}, description_{}, third_{};
};

}  // namespace appsweep

namespace appsweep {

// Creates the four tables of an empty inventory database at `basePath` with
// the keys the scanner uses (table 13: key 0 the autoincrement identifier,
// key 1 the product key text; 15: the network path; 16 and 18: the
// identifier). The database is the host's; this is for tests and the example.
int CreateInventoryDatabase(const std::string& basePath);

}  // namespace appsweep
