// The report layouts: each report type's grouping and listed fields.
#include "agent/nwagent/agent_tables.h"

namespace nwagent {

namespace {

// The layouts carry no length, so this entry is what tells a reader where to stop; a new layout
// must end with it too.
constexpr ReportSpecEntry kEnd{-1, kReportEnd};
// The grouping field stands before the listed one: here rows are grouped by field 0 and field 1 is
// listed. kServersByUser is the same pair turned round.
constexpr ReportSpecEntry kUsersByServer[] = {{0, kReportGroup}, {1, kReportListed}, kEnd};
constexpr ReportSpecEntry kServersByUser[] = {{1, kReportGroup}, {0, kReportListed}, kEnd};
constexpr ReportSpecEntry kTrusteesByUser[] = {{1, kReportGroup}, {2, kReportListed}, kEnd};
constexpr ReportSpecEntry kUsersByTrustee[] = {{2, kReportGroup}, {1, kReportListed}, kEnd};
constexpr ReportSpecEntry kLocationsByUser[] = {{1, kReportGroup}, {2, kReportListed}, kEnd};
constexpr ReportSpecEntry kUsersByGroup[] = {{2, kReportGroup}, {1, kReportListed}, kEnd};
constexpr ReportSpecEntry kSupervisorsByGroup[] = {{1, kReportGroup}, {2, kReportListed}, kEnd};
constexpr ReportSpecEntry kServers[] = {{0, kReportListed}, kEnd};

}  // namespace

// The result points to constant data that lives as long as the library. 20 has no layout and gives
// null, like an unknown number.
const ReportSpecEntry* ReportSpecOf(int16_t reportType) {
  switch (reportType) {
    case 16: return kUsersByServer;
    case 17: return kServersByUser;
    case 18: return kTrusteesByUser;
    case 19: return kUsersByTrustee;
    case 21: return kLocationsByUser;
    case 22: return kUsersByGroup;
    case 23: return kSupervisorsByGroup;
    case 24: return kServers;
    default: return nullptr;
  }
}

}  // namespace nwagent
