// The profile log-in dialog: shown when ZAVEL.LOG has entries; it asks for
// a log-in id and password until they match an entry (it cannot be
// cancelled) and answers the matched entry line.
#pragma once

#include <string>
#include <vector>

namespace profile {

std::string ProfileLoginDialog(const std::vector<std::string>& entryLines, int zoomDelay);

}  // namespace profile
