// Directory Map resolution: on NetWare with Directory Services a resource
// "@name" names a Directory Map object, which stands for a server, a volume
// and a path.
#pragma once

#include <cstddef>
#include <string>

namespace linktool {

// The server, volume and path that the map "@name" points to, as
// SERVER/VOLUME:\PATH; empty when the map cannot be read (the reason is in
// the network layer's last network error) or when the result is longer than
// `room` characters, which is all the caller keeps of a resource.
std::string ResolveDirectoryMap(const char* resource, size_t room);

// The readers beneath, each 1 when read and 0 on failure (recorded). Server,
// volume and path are each cut to 255 characters.
int ReadDirectoryMapPath(const std::string& name, std::string& server, std::string& volume, std::string& path);
// A volume object without a Host Server or a Host Resource Name fails.
int ReadVolumeHost(const std::string& name, std::string& server, std::string& volume);

}  // namespace linktool
