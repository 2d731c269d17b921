#include "link/dirmap/directory_map.h"

namespace linktool {

std::string ResolveDirectoryMap(const char* /*resource*/) { return {}; }

}  // namespace linktool
