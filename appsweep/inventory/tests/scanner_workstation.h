// Test support of the scanner's knowledge-base, inventory and scan tests: a
// workstation whose program directory is C:\ZAPPS and whose requester, like a
// real one, releases every open table when its last start is stopped
// (STRICTBT.DLL over the platform's WBTRCALL.DLL), and the rows of a table.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/inventory/inventory.h"
#include "appsweep/language_library.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/win_program.h"

namespace appsweep_test {

// Made once per test suite; `names` gives the network form's station and
// redirections. Every check of a table file is allowed.
inline zdos_test::Workstation* MakeScannerWorkstation(const std::vector<char>& drives,
                                                      const appsweep::NetworkNames& names) {
  auto* ws = new zdos_test::Workstation(zdos_test::Workstation::WithDrives(drives));
  ws->MakeDirectory("C:\\WINDOWS\\SYSTEM");
  ws->MakeDirectory("C:\\DATA");
  ws->MakeDirectory("C:\\ZAPPS");
  ws->LinkProgram("C:\\WINDOWS\\SYSTEM\\WBTRCALL.DLL", "wbtrcall.dll");
  ws->LinkProgram("C:\\WINDOWS\\SYSTEM\\STRICTBT.DLL", "strictbt.dll");
  setenv("ZDOS_WORKSTATION", ws->Dir().c_str(), 1);
  win::RegisterProgramModule("SCANTEST", {});
  if (!btrieve_access::BtrLoadRequester("C:\\WINDOWS\\SYSTEM\\STRICTBT.DLL")) return nullptr;
  btrieve_access::BtrSetAccessCheck([](const char*, uint16_t) -> int16_t { return 1; });
  appsweep::SetProgramDirectory("C:\\ZAPPS");
  appsweep::SetNetworkNames(names);
  return ws;
}

inline void FreeScannerWorkstation(zdos_test::Workstation* ws) {
  appsweep::SetNetworkNames({});
  appsweep::SetProgramDirectory("");
  btrieve_access::BtrFreeRequester();
  delete ws;
}

// A table's records in key 0 order, each as its bytes.
inline std::vector<std::string> TableRows(const std::string& path, uint16_t length) {
  using namespace btrieve_access;
  PositionBlock block{};
  std::vector<std::string> rows;
  if (BtrOpenRetry(&block, path, kOpenReadOnly) != kBtrOk) return {"<cannot open>"};
  std::string record(length, '\0');
  char key[256] = {};
  for (uint16_t op = kBtrGetFirst;; op = kBtrGetNext) {
    uint16_t n = length;
    if (BtrCall(op, &block, record.data(), &n, key, 0) != kBtrOk) break;
    rows.push_back(record);
  }
  BtrCloseTable(&block);
  return rows;
}

// The path of table `number` of the database at `base`.
inline std::string TablePath(const std::string& base, int number) {
  char name[btrieve_access::kTablePathSize] = {};
  btrieve_access::MakeTableFileName(base, number, "B", name);
  return name;
}

}  // namespace appsweep_test
