// NWAGENT's library state: its instance, the host window and picture, the
// help-file path, the type tables, the imports, and the collected lists,
// which live until the library is freed.
#pragma once

#include <string>

#include "agent/nwagent/agent_tables.h"
#include "agent/nwagent/bindery_lists.h"
#include "agent/nwagent/collector.h"
#include "agent/nwagent/field_access.h"
#include "agent/nwagent/imports.h"

namespace nwagent {

struct AgentState {
  win::HINSTANCE instance = 0;
  win::HWND hostWindow = 0;
  win::HICON picture = 0;
  std::string helpPath;
  BrowseTypeEntry browseTypes[7] = {};
  BrowseTypeEntry reportTypes[8] = {};
  NwCalls nw;
  HostCalls host;
  FieldTexts fieldTexts;
  CollectorTexts collectorTexts;
  BinderyLists lists;
};

AgentState& Agent();

// A string of the agent's table, at most `limit` bytes with its zero.
std::string AgentString(unsigned id, int limit = 256);

// Runs the collection for the view under the progress dialog: 1 when it ran
// to its end, 0 when it was cancelled (or the host quit), -1 when the dialog
// could not be made.
int RunCollection(View view);

}  // namespace nwagent
