#include "appsweep/scan/drive_scan.h"

#include <cstdio>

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

// The directories directly in `directory` that the passes enter: not those
// whose names begin with '.', nor those whose path would not fit the scan's
// path buffer.
template <typename Visit>
bool ForEachSubdirectory(const std::string& directory, Visit visit) {
  dos::FindData found;
  for (int r = dos::FindFirst(directory + "*.*", dos::kAttrDirectory, found); r == dos::kOk; r = dos::FindNext(found)) {
    if (!(found.attributes & dos::kAttrDirectory) || found.name.empty() || found.name[0] == '.') continue;
    std::string sub = directory + found.name + "\\";
    if (sub.size() > kMaxDirectory) continue;
    if (!visit(sub)) return false;
  }
  return true;
}

}  // namespace

DriveScan::DriveScan(KnowledgeBase& knowledge, AppList& list, ScanProgress& progress, Inventory* inventory,
                     bool menusWanted)
    : knowledge_(knowledge),
      list_(list),
      progress_(progress),
      inventory_(inventory),
      menusWanted_(menusWanted),
      inventoryOn_(inventory && inventory->IsOpen()) {}

int DriveScan::CountProgramFiles(const std::string& directory) {
  for (const char* pattern : kProgramPatterns) {
    dos::FindData found;
    for (int r = dos::FindFirst(directory + pattern, 0, found); r == dos::kOk; r = dos::FindNext(found)) {
      if (progress_.Cancelled()) return 0;
      ++count_;
      if (!progress_.Pump()) return 0;
      char text[16];
      std::snprintf(text, sizeof text, "%ld", count_);
      progress_.Text(kProgressSecondLine, text);
    }
  }
  return ForEachSubdirectory(directory, [&](const std::string& sub) { return CountProgramFiles(sub) == 1; }) ? 1 : 0;
}

int DriveScan::ScanDirectory(const std::string& directory) {
  progress_.Text(kProgressSecondLine, directory);
  progress_.Text(kProgressFileLine, "");
  dos::FindData found;
  for (int r = dos::FindFirst(directory + "*.*", 0, found); r == dos::kOk; r = dos::FindNext(found)) {
    if (progress_.Cancelled()) return 0;
    if (!ScanFile(directory, found.name)) return 0;
    if (!progress_.Pump()) return 0;
  }
  progress_.Text(kProgressFileLine, "");
  bool completed = ForEachSubdirectory(
      directory, [&](const std::string& sub) { return !progress_.Cancelled() && ScanDirectory(sub) == 1; });
  return completed ? 1 : 0;
}

bool DriveScan::ScanFile(const std::string& directory, const std::string& name) {
  if (inventoryOn_ && inventory_->Record(directory, name) == 0) {
    if (!menusWanted_) {
      progress_.Message(kTextInventoryStops, win::MB_OK | win::MB_ICONEXCLAMATION);
      failed_ = true;
      return false;
    }
    progress_.Message(kTextInventoryOff, win::MB_OK | win::MB_ICONEXCLAMATION);
    inventoryOn_ = false;
  }
  if (!IsProgramName(name)) return true;
  progress_.Text(kProgressFileLine, name);
  progress_.Step(1);
  AppRecord record;
  int answer = knowledge_.Lookup(name, directory, record);
  if (answer == kLookupFailed) {
    progress_.Message(kTextKnowledgeBase, win::MB_OK | win::MB_ICONEXCLAMATION);
    failed_ = true;
    return false;
  }
  if (answer == kUnknownProgram && name.find(".EXE") != std::string::npos) {
    std::string module, description;
    if (ReadWindowsHeader(directory + name, module, description) == 1) {
      if (record.MakeHeaderItem(name, module, description, progress_.OtherWindowsMenu(), directory))
        answer = kKnownProgram;
      else ReportDropped();  // its texts do not fit a record
    }
  }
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
