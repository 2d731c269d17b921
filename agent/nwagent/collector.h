// The bindery collector: before a walk it reads what the view needs from
// every file server into the lists, through NWCALLS and VEXRTL, showing its
// progress and stopping at once when the progress says it was cancelled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "agent/nwagent/bindery_lists.h"
#include "agent/nwagent/imports.h"
#include "agent/nwagent/row_records.h"

namespace nwagent {

// The progress dialog as the collector sees it.
class Progress {
 public:
  virtual ~Progress() = default;
  // Text 203 (what is read), 204 (the server), 205 (the account).
  virtual void SetText(int id, std::string_view text) = 0;
  // Lets the waiting messages run; true when the collection was cancelled.
  virtual bool Pump() = 0;
};

inline constexpr int kTextWhat = 203, kTextServer = 204, kTextAccount = 205;

// The texts the collector shows, from the agent's string table.
struct CollectorTexts {
  std::string servers = "Servers";
  std::string userInformation = "User Information";
  std::string groupInfo = "Group Info";
};

class Collector {
 public:
  Collector(const NwCalls& nw, const HostCalls& host, BinderyLists& lists, Progress& progress,
            const CollectorTexts& texts)
      : nw_(nw), host_(host), lists_(lists), progress_(progress), texts_(texts) {}

  // Collects for the view; false when it was cancelled.
  bool Run(View view);

  // The parts, for the steps of the scans.
  int16_t UserStep(ServerNode& server, const char* name, uint16_t connectionWord);
  int16_t GroupStep(ServerNode& server, const char* name);

 private:
  enum class Privileges { kNone, kFlags, kFlagsAndTrustees };

  bool Cancelled() { return cancelled_ || (cancelled_ = progress_.Pump()); }
  void ScanServers();
  int16_t ReadServerInformation(ServerNode& node);
  void ScanAccounts(bool users);
  // 1 read, -1 cancelled.
  int ReadUserRecord(const std::string& server, const char* user, UserRecord& record);
  int ReadGroupRecord(const std::string& server, const char* group, GroupNode& record);

  const NwCalls& nw_;
  const HostCalls& host_;
  BinderyLists& lists_;
  Progress& progress_;
  const CollectorTexts& texts_;
  Privileges privileges_ = Privileges::kNone;
  bool cancelled_ = false;
};

// "%08lX:%08lX%04X" of a 10-byte address (network 4, node 6, high byte first).
std::string AddressText(const uint8_t* address);

}  // namespace nwagent
