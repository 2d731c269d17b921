// Directory Map resolution: on NetWare with Directory Services a resource
// "@name" names a Directory Map object, which stands for a server, a volume
// and a path.
#pragma once

#include <string>

namespace linktool {

// The server, volume and path that the map "@name" points to, as
// SERVER/VOLUME:\PATH; empty when the map cannot be read.
//
// The Directory Services client is not part of this version yet, so no map
// can be read and the answer is always empty: LINK then reports that it could
// not resolve the map. Only a workstation on Directory Services asks.
std::string ResolveDirectoryMap(const char* resource);

}  // namespace linktool
