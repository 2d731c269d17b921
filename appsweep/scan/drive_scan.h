// The two passes over a drive: pass 1 counts the program files (the progress
// bar's range), pass 2 offers every file to the inventory, recognises the
// programs through the knowledge base and the Windows header, and lists them.
#pragma once

#include <string>

#include "appsweep/inventory/inventory.h"
#include "appsweep/scan/app_list.h"
#include "appsweep/scan/knowledge_base.h"
#include "appsweep/scan/scan_progress.h"

namespace appsweep {

class DriveScan {
 public:
  // `inventory` null or closed: no inventory. `menusWanted` false is the
  // inventory-only run (a failed inventory write then stops the scan).
  DriveScan(KnowledgeBase& knowledge, AppList& list, ScanProgress& progress, Inventory* inventory, bool menusWanted);

  // CountProgramFiles: pass 1 over `directory` (ending in '\') and the
  // directories below it. 1 completed, 0 cancelled (or a quit message).
  int CountProgramFiles(const std::string& directory);
  long Count() const { return count_; }

  // ScanDirectory: pass 2. 1 completed; 0 cancelled, a quit message, or
  // aborted: the knowledge base failed (message 13100), or in an
  // inventory-only run an inventory write failed (message 13140).
  int ScanDirectory(const std::string& directory);
  // Whether the inventory still records (false after a failed write in a run
  // with menus: message 13150, once).
  bool InventoryOn() const { return inventoryOn_; }
  // Whether pass 2 stopped on a knowledge-base failure.
  bool Failed() const { return failed_; }

 private:
  bool ScanFile(const std::string& directory, const std::string& name);
  void ReportDropped();

  KnowledgeBase& knowledge_;
  AppList& list_;
  ScanProgress& progress_;
  Inventory* inventory_;
  bool menusWanted_;
  bool inventoryOn_;
  bool failed_ = false;
  bool droppedReported_ = false;
  long count_ = 0;
};

}  // namespace appsweep
