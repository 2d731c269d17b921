// The blocks of ZAVEL.LOG, ZAVEL.WKS and ZAVEL.USR that go into the session
// batch file. Each function takes the file's lines (1023-character chunks)
// and returns the selected batch lines, comment cut and trimmed, each ended
// by '\n'; section markers and '*' lines are never copied.
//
// ZAVEL.WKS:   *0000C0123456,0000C0654321   a STATIONS= list (marks a station match)
//              *ALWAYS                      every station
//              *DEFAULT                     only when no station block matched
//              [SERVER]
//              *FS1                         the current server
// ZAVEL.USR:   *SMITH,JONES                 a USERS= list (marks a user match)
//              *DEFAULT                     only when no user block matched
//              [GROUP]     *STAFF           GROUPS= lists
//              [CONTEXT]   *OU=SALES.O=ACME CONTEXT= lists
// Group and context blocks come first, then user blocks, then DEFAULT.
#pragma once

#include <string>
#include <vector>

namespace profile {

std::string LoginLines(const std::vector<std::string>& lines, const std::string& matchedEntryLine);
std::string WorkstationLines(const std::vector<std::string>& lines);
std::string UserLines(const std::vector<std::string>& lines);

}  // namespace profile
