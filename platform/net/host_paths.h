// Directories of a server volume on the host: a volume path ("DATA\\SUB",
// upper case as NetWare names are) reaches the host entry whose components
// match ignoring case.
#pragma once

#include <optional>
#include <string>

namespace zdos::net {

// The host path of `directory` below `root`, or nothing when a component is
// missing, is "." or "..", or the path is not below the root.
std::optional<std::string> FindHostEntry(const std::string& root, const std::string& directory);

}  // namespace zdos::net
