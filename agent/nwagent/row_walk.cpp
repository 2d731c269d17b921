// Rows of every view from the collected lists.
#include "agent/nwagent/row_walk.h"

#include <algorithm>
#include <string>

#include "agent/nwagent/time32.h"

namespace nwagent {

namespace {

// Turns the collected server, group and user lists into fixed-layout rows, handing them one at a
// time to a callback. WalkRows loops over the servers and, depending on the view, emits the server
// itself, its groups' supervisors, or rows for its users. All rows share the caller's buffer, so
// the callback has to take what it needs before it returns. FillServer and FillUser write the two
// wide rows, while the narrow ones are written inside the walk. A false from the callback ends the
// whole walk at once.
std::string_view AsView(const TaggedString& s) { return std::string_view(s.data(), s.size()); }

void Zero(std::span<uint8_t> row) { std::fill(row.begin(), row.end(), uint8_t(0)); }

void FillServer(const ServerNode& s, RowWriter w) {
  namespace r = server_row;
  const ServerInformation& i = s.info;
  w.Text(r::kName, s.name);
  // The cast keeps a negative value to its 16 bits: -1 is stored as FFFF, and RowReader::Int16
  // turns it back into -1.
  w.Unsigned(r::kStatus, uint16_t(s.status));
  w.Unsigned(r::kTypeIndex, uint16_t(i.typeIndex));
  // A server with type -1 gets just its name, status and type. The remaining fields keep the zeros
  // WalkRows wrote beforehand; without that zeroing they would show the previous server's data.
  if (i.typeIndex == -1) return;
  w.Unsigned(r::kMaxConnections, i.SupportedConnections());
  w.Unsigned(r::kConnections, i.ConnectionsInUse());
  w.Unsigned(r::kPeakConnections, i.PeakConnections());
  w.Unsigned(r::kLoginsEnabled, i.loginsEnabled);
  w.Text(r::kCompany, i.company);
  w.Text(r::kRevision, i.revision);
  w.Unsigned(r::kRevisionDate, Time32OfRevisionDate(i.revisionDate));
  w.Text(r::kCopyright, i.notice);
  w.Unsigned(r::kTime, Time32OfBytesWithTime(i.clock.data()));
  w.Text(r::kSecurity, std::to_string(i.securityVersion));
  w.Text(r::kBridge, std::to_string(i.bridgeVersion));
  // The field is a single byte, so the low eight bits of the count go in: 250 stays 250. The full
  // count is in kMaxConnections.
  w.Unsigned(r::kMaxServiceConnections, uint8_t(i.SupportedConnections()));
  w.Unsigned(r::kMaxVolumes, i.VolumesSupported());
  w.Unsigned(r::kSftLevel, i.SftLevel());
  w.Unsigned(r::kTtsLevel, i.TtsLevel());
}

void FillUser(const ServerNode& s, const UserNode& u, RowWriter w) {
  namespace r = user_row;
  const UserRecord& rec = u.record;
  const LoginControl& lc = rec.loginControl;
  w.Text(r::kServer, s.name);
  w.Text(r::kUser, AsView(rec.name));
  w.Text(r::kFullName, AsView(rec.fullName));
  w.Unsigned(r::kState, uint16_t(u.state));
  w.Unsigned(r::kLoginTime, Time32OfBytesWithTime(lc.LastLogin()));
  // The record says disabled while the row says enabled, so the value is inverted: 0 becomes 1,
  // anything else becomes 0.
  w.Unsigned(r::kAccountEnabled, lc.AccountDisabled() == 0 ? 1 : 0);
  w.Unsigned(r::kAccountExpires, Time32OfBytes(lc.AccountExpires()));
  w.Unsigned(r::kAllowGrace, lc.GraceReset());
  w.Unsigned(r::kGraceLogins, lc.GraceRemaining());
  // This and the other flag fields reduce a masked bit to 1 or 0, so the row does not depend on
  // where the bit sits in flags.
  w.Unsigned(r::kForceChange, (rec.flags & kFlagForceChange) ? 1 : 0);
  w.Unsigned(r::kPasswordExpires, Time32OfBytes(lc.PasswordExpires()));
  w.Unsigned(r::kExpireInterval, lc.ExpireInterval());
  w.Unsigned(r::kMinLength, lc.MinPasswordLength());
  w.Unsigned(r::kLimitConnections, (rec.flags & kFlagLimitConnections) ? 1 : 0);
  w.Unsigned(r::kMaxConnections, lc.MaxConnections());
  w.Unsigned(r::kDiskLimit, (rec.flags & kFlagDiskLimit) ? 1 : 0);
  w.Unsigned(r::kMaxDisk, lc.MaxDiskBlocks());
  w.Unsigned(r::kBadLogins, lc.BadLogins());
  w.Text(r::kLastLocation, AsView(rec.lastLocation));
  w.Unsigned(r::kConsoleOperator, (rec.flags & kFlagConsoleOperator) ? 1 : 0);
}

}  // namespace

// The buffer must have the view's row length, since the writer is bound to it once for the whole
// walk. A true result means the walk ran to its end, even when it delivered no row.
bool WalkRows(const BinderyLists& lists, nwagent::View view, std::span<uint8_t> row,
              const std::function<bool()>& deliver) {
  RowWriter w(row);
  for (const ServerNode& s : lists.servers) {
    if (view == View::kServers) {
      Zero(row);
      FillServer(s, w);
      if (!deliver()) return false;
      continue;
    }
    if (view == View::kGroupSupervisors) {
      for (const GroupNode& g : s.groups) {
        // Once per group is enough, because each supervisor row below writes all three fields of
        // its layout again.
        Zero(row);
        for (const Supervisor& sup : g.supervisors) {
          if (sup.name.empty()) continue;
          w.Text(supervisor_row::kServer, s.name);
          w.Text(supervisor_row::kGroup, g.name);
          w.Text(supervisor_row::kSupervisor, sup.name);
          if (!deliver()) return false;
        }
      }
      // Goes on to the next server before the user loop, whose switch has no case for this view
      // and would end the walk at the first user.
      continue;
    }
    for (const UserNode& u : s.users) {
      // Clears what the previous user left. The rows of one user need no further clearing: the
      // trustee, group and location cases write all the fields of their layouts for each row.
      Zero(row);
      const UserRecord& rec = u.record;
      switch (view) {
        case View::kUsers:
          FillUser(s, u, w);
          if (!deliver()) return false;
          break;
        case View::kTrustees:
          for (const TrusteePath& t : rec.trustees) {
            // An entry without a path yields no row, so a user whose entries are all empty does
            // not appear in this view.
            if (t.path.empty()) continue;
            w.Text(trustee_row::kServer, s.name);
            w.Text(trustee_row::kUser, AsView(rec.name));
            w.Text(trustee_row::kPath, AsView(t.path));
            w.Unsigned(trustee_row::kRights, t.rights);
            if (!deliver()) return false;
          }
          break;
        case View::kGroups:
          for (const TaggedString& g : rec.groups) {
            if (g.empty()) continue;
            w.Text(group_row::kServer, s.name);
            w.Text(group_row::kGroup, AsView(g));
            w.Text(group_row::kUser, AsView(rec.name));
            if (!deliver()) return false;
          }
          break;
        case View::kLoginLocations:
          for (const TaggedString& a : rec.addresses) {
            if (a.empty()) continue;
            w.Text(location_row::kServer, s.name);
            w.Text(location_row::kUser, AsView(rec.name));
            w.Text(location_row::kStation, AsView(a));
            if (!deliver()) return false;
          }
          break;
        // A view without rows of its own, such as kNone, ends here with true, as a completed walk
        // and not as a stopped one.
        default: return true;
      }
    }
  }
  return true;
}

}  // namespace nwagent
