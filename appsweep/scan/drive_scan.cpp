/*
 * Walks a drive recursively, in both passes handling a directory's own files before the
 * directories below it. Pass 1 only adds to count_. Pass 2 sends each file through ScanFile: first
 * the inventory, then for program files the knowledge base, then the Windows header of an unknown
 * .EXE, and last the application list. A 0 at any depth is handed up through every level, so one
 * cancel or failure ends the whole pass.
 */
#include "appsweep/scan/drive_scan.h"

#include <cstdio>
#include <vector>

#include "appsweep/scan/windows_header.h"
#include "platform/dos.h"

namespace appsweep {

namespace {

constexpr const char* kProgramPatterns[] = {"*.EXE", "*.COM", "*.BAT", "*.PIF"};

bool IsProgramName(const std::string& name) {
  for (const char* ext : {".EXE", ".COM", ".BAT", ".PIF"})
    if (name.find(ext) != std::string::npos) return true;
  return false;
}

// One listing of a directory: its normal files in the order found and the
// directories the passes enter (not those whose names begin with '.', nor
// those whose path would not fit the scan's path buffer). One search of
// "*.*" with the directory attribute finds both, so each pass lists a
// directory once.
struct Listing {
  std::vector<std::string> files, directories;
};
Listing ListDirectory(const std::string& directory) {
  Listing listing;
  dos::FindData found;
  // The search runs to its end before the caller descends, so no search is left half done while
  // another directory is listed.
  for (int r = dos::FindFirst(directory + "*.*", dos::kAttrDirectory, found); r == dos::kOk; r = dos::FindNext(found)) {
    if (!(found.attributes & dos::kAttrDirectory)) {
      listing.files.push_back(found.name);
      continue;
    }
    if (found.name.empty() || found.name[0] == '.') continue;
    std::string sub = directory + found.name + "\\";
    // The length includes the closing backslash: a parent of 70 characters with an 8-character
    // name gives 79 and is entered, a parent of 71 gives 80 and is not. SetDirectory would refuse
    // the longer path.
    if (sub.size() <= kMaxDirectory) listing.directories.push_back(std::move(sub));
  }
  return listing;
}

}  // namespace

// Whether the inventory is open is asked once, here. ScanFile then goes by inventoryOn_ alone,
// which is false for a null inventory.
DriveScan::DriveScan(KnowledgeBase& knowledge, AppList& list, ScanProgress& progress, Inventory* inventory,
                     bool menusWanted)
    : knowledge_(knowledge),
      list_(list),
      progress_(progress),
      inventory_(inventory),
      menusWanted_(menusWanted),
      inventoryOn_(inventory && inventory->IsOpen()) {}

int DriveScan::CountProgramFiles(const std::string& directory) {
  Listing listing = ListDirectory(directory);
  // The patterns run over the names already listed, so four patterns cost no further disk search.
  for (const char* pattern : kProgramPatterns)
    for (const std::string& name : listing.files) {
      if (!dos::WildcardMatch(pattern, name)) continue;
      if (progress_.Cancelled()) return 0;
      ++count_;
      if (!progress_.Pump()) return 0;
      char text[16];
      std::snprintf(text, sizeof text, "%ld", count_);
      progress_.Text(kProgressSecondLine, text);
    }
  for (const std::string& sub : listing.directories)
    if (CountProgramFiles(sub) != 1) return 0;
  return 1;
}

int DriveScan::ScanDirectory(const std::string& directory) {
  progress_.Text(kProgressSecondLine, directory);
  progress_.Text(kProgressFileLine, "");
  Listing listing = ListDirectory(directory);
  for (const std::string& name : listing.files) {
    if (progress_.Cancelled()) return 0;
    if (!ScanFile(directory, name)) return 0;
    if (!progress_.Pump()) return 0;
  }
  progress_.Text(kProgressFileLine, "");
  for (const std::string& sub : listing.directories) {
    if (progress_.Cancelled() || ScanDirectory(sub) != 1) return 0;
  }
  return 1;
}

bool DriveScan::ScanFile(const std::string& directory, const std::string& name) {
  // Stands before the program name test because the inventory takes other files as well.
  if (inventoryOn_ && inventory_->Record(directory, name) == 0) {
    // Without menus a failed inventory leaves the scan nothing to do, so it stops; with menus it
    // goes on.
    if (!menusWanted_) {
      progress_.Message(kTextInventoryStops, win::MB_OK | win::MB_ICONEXCLAMATION);
      failed_ = true;
      return false;
    }
    progress_.Message(kTextInventoryOff, win::MB_OK | win::MB_ICONEXCLAMATION);
    // Switched off for the rest of the scan, so later files neither try the inventory again nor
    // repeat the message.
    inventoryOn_ = false;
  }
  if (!IsProgramName(name)) return true;
  progress_.Text(kProgressFileLine, name);
  // One step for each program file, the same unit pass 1 counted for the bar's range.
  progress_.Step(1);
  AppRecord record;
  int answer = knowledge_.Lookup(name, directory, record);
  if (answer == kLookupFailed) {
    progress_.Message(kTextKnowledgeBase, win::MB_OK | win::MB_ICONEXCLAMATION);
    failed_ = true;
    return false;
  }
  // A left-out program has its own answer and does not come here, so its header cannot bring it
  // back into the list.
  if (answer == kUnknownProgram && name.find(".EXE") != std::string::npos) {
    std::string module, description;
    if (ReadWindowsHeader(directory + name, module, description) == 1) {
      // MakeHeaderItem sets the directory as well, so the record is finished and can share the
      // listing step below with the knowledge-base records.
      if (record.MakeHeaderItem(name, module, description, progress_.OtherWindowsMenu(), directory))
        answer = kKnownProgram;
      else ReportDropped();  // its texts do not fit a record
    }
  }
  // A program without a menu name is passed over without a message; only a failed Add is reported.
  if (answer == kKnownProgram && !AppMenuName(record.data()).empty() && !list_.Add(record)) ReportDropped();
  return true;
}

// A program that cannot be listed is reported, once per drive, never dropped
// without a word.
void DriveScan::ReportDropped() {
  if (droppedReported_) return;
  droppedReported_ = true;
  progress_.Message(kTextNoMemory, win::MB_OK | win::MB_ICONINFORMATION);
}

}  // namespace appsweep
