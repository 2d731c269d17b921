// What the host reporting program makes of a data agent: the walks of the
// views and reports asked for, each row's field texts taken through the
// agent, and the report of them as text and as CSV (one line per record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kov/agent_link.h"

namespace kov {

// A host filter on one field of a type's rows.
struct HostFilter {
  int16_t type = 0;
  int16_t field = 0;
  int16_t op = 0;
  std::string data;
};

struct WalkResult {
  int16_t type = 0;
  std::string name;       // the browse or report type's name
  bool report = false;    // a report type (grouped), else a browse type
  int16_t result = 0;     // the walk's result: 1 complete, 0 stopped or cancelled, -1 no dialog
  std::vector<std::string> captions;
  std::vector<std::vector<std::string>> rows;  // field texts per row
  std::vector<std::vector<uint8_t>> records;   // the rows as the agent gave them
};

class HostReport {
 public:
  HostReport(const AgentExports& agent, std::vector<HostFilter> filters) : agent_(agent), filters_(std::move(filters)) {}

  // Walks one type; the rows are copied during the callbacks.
  WalkResult Walk(int16_t type, const std::string& name, bool report);

  static std::string Text(const std::vector<WalkResult>& walks, const AgentExports& agent, const std::string& header);
  static std::string Csv(const std::vector<WalkResult>& walks);

 private:
  const AgentExports& agent_;
  std::vector<HostFilter> filters_;
};

// "a,b" with '"' around a field that holds a comma, a quote or a line end.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace kov
