// The list rule of the USERS=, GROUPS=, STATIONS= and NETWORK= qualifiers:
// items between ','s (empty items skipped, not trimmed); an item beginning with
// '!' is used without it and sets the list's negation flag for the rest of the
// scan; the first item that matches ends the scan; the result is whether an
// item matched, inverted when the flag was set. An empty list is true.
#pragma once

#include <functional>
#include <string_view>

namespace zrun {

int MatchQualifierList(const char* list, const std::function<bool(std::string_view item)>& matches);

}  // namespace zrun
