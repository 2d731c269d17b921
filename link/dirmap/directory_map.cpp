/*
 * Turns a resource "@name" into SERVER/VOLUME:\PATH with two reads of the directory: the map's
 * Path attribute gives a volume object and a path, and the volume object then gives the server and
 * the volume name. ResolveDirectoryMap opens the shared NDS context before the readers run,
 * because ReadAttributes takes its handle from there, and closes it again whatever they answer.
 * Failed directory calls are recorded as the last network error where they happen, and the readers
 * above pass on a plain 0.
 */
#include "link/dirmap/directory_map.h"

#include <memory>
#include <string_view>
#include <vector>

#include "platform/nds.h"
#include "zrun/net/nds_context.h"
#include "zrun/strings/ascii_case.h"

namespace linktool {

namespace {

constexpr size_t kReplyBytes = 1024;
constexpr size_t kPartChars = 255;

std::string Cut(std::string s) {
  if (s.size() > kPartChars) s.resize(kPartChars);
  return s;
}

// Reads the named attributes of an object in one reply and hands each value
// to `take(attribute, value)`. 1 when the read completed, 0 (recorded) when a
// call failed.
template <typename Take>
int ReadAttributes(const std::string& object, const std::vector<std::string_view>& attributes, Take take) {
  // The context must already be open here. The two buffers are freed on every way out by their
  // owners, and each failing call is recorded through the comma expression before 0 is returned.
  const nds::ContextHandle context = zrun::GetNdsContextHandle();
  std::unique_ptr<nds::Buffer> request, reply;
  if (int32_t e = nds::AllocBuf(kReplyBytes, request)) return zrun::SetLastNetError("DOSWIN_NWDSAllocBuf", e), 0;
  if (int32_t e = nds::AllocBuf(kReplyBytes, reply)) return zrun::SetLastNetError("DOSWIN_NWDSAllocBuf", e), 0;
  if (int32_t e = nds::InitBuf(context, *request)) return zrun::SetLastNetError("DOSWIN_NWDSInitBuf", e), 0;
  for (std::string_view a : attributes)
    if (int32_t e = nds::PutAttrName(context, *request, a))
      return zrun::SetLastNetError("DOSWIN_NWDSPutAttrName", e), 0;
  // This value starts a new read; just one is made, so the values handed on are those of a single
  // reply.
  int32_t iteration = nds::kNoMoreIterations;
  if (int32_t e = nds::Read(context, object, request.get(), iteration, *reply))
    return zrun::SetLastNetError("DOSWIN_NWDSRead", e), 0;
  request.reset();
  uint32_t count = 0;
  if (int32_t e = nds::GetAttrCount(context, *reply, count))
    return zrun::SetLastNetError("DOSWIN_NWDSGetAttrCount", e), 0;
  // The reply is consumed in sequence: the count, then for each attribute its name and number of
  // values, then the values one by one. Skipping or reordering a call would misread what follows.
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    uint32_t values = 0;
    if (int32_t e = nds::GetAttrName(context, *reply, name, values))
      return zrun::SetLastNetError("DOSWIN_NWDSGetAttrName", e), 0;
    for (uint32_t v = 0; v < values; ++v) {
      size_t size = 0;
      if (int32_t e = nds::ComputeAttrValSize(context, *reply, size))
        return zrun::SetLastNetError("DOSWIN_NWDSComputeAttrValSize", e), 0;
      std::string value;
      if (int32_t e = nds::GetAttrVal(context, *reply, value))
        return zrun::SetLastNetError("DOSWIN_NWDSGetAttrVal", e), 0;
      take(name, value);
    }
  }
  return 1;
}

}  // namespace

// The outputs are filled while the reply is walked, so they may be partly set when the answer is
// 0.
int ReadVolumeHost(const std::string& name, std::string& server, std::string& volume) {
  bool haveServer = false, haveVolume = false;
  // A Path value names its volume object in full, from the root.
  const std::string object = !name.empty() && name[0] == '.' ? name : "." + name;
  if (!ReadAttributes(object, {"Host Server", "Host Resource Name"},
                      [&](const std::string& attribute, const std::string& value) {
                        if (zrun::EqualsIgnoreCase(attribute, "Host Server")) {
                          // The server is stored as a full object name; "CN=SERVER1.O=ACME"
                          // becomes "SERVER1".
                          server = Cut(zrun::NormalizeNdsName(value, zrun::kNdsTypeless | zrun::kNdsShortName));
                          haveServer = !server.empty();
                        } else if (zrun::EqualsIgnoreCase(attribute, "Host Resource Name")) {
                          volume = Cut(value);
                          haveVolume = !volume.empty();
                        }
                      }))
    return 0;
  // Without either a volume would resolve to "/SYS:" or "SERVER/:".
  return haveServer && haveVolume ? 1 : 0;
}

int ReadDirectoryMapPath(const std::string& name, std::string& server, std::string& volume, std::string& path) {
  std::string object = zrun::NormalizeNdsName(name, zrun::kNdsTypeless);
  // A name without a dot is looked up in the user's context: "CN=DATAMAP" under OU=SALES.O=ACME
  // becomes ".DATAMAP.SALES.ACME". A name with a dot is taken from the root.
  if (object.find('.') == std::string::npos) {
    const std::string context = zrun::GetUserContext();
    object = "." + object + (context.empty() ? "" : "." + zrun::NormalizeNdsName(context, zrun::kNdsTypeless));
  } else {
    object = "." + object;
  }
  std::string volumeObject;
  // A flag is needed because an empty path is valid: it means the volume's root.
  bool havePath = false;
  if (!ReadAttributes(object, {"Path"}, [&](const std::string& attribute, const std::string& value) {
        if (!zrun::EqualsIgnoreCase(attribute, "Path")) return;
        std::string v, p;
        nds::SplitPathValue(value, v, p);
        volumeObject = Cut(v);
        path = Cut(p);
        havePath = true;
      }))
    return 0;
  if (!havePath || !ReadVolumeHost(volumeObject, server, volume)) return 0;
  return 1;
}

std::string ResolveDirectoryMap(const char* resource, size_t room) {
  // A null pointer, a resource without '@' and a lone "@" end here, before the context is opened.
  if (!resource || resource[0] != '@' || !resource[1]) return {};
  if (!zrun::NdsOpenContext()) return {};
  std::string server, volume, path, result;
  if (ReadDirectoryMapPath(resource + 1, server, volume, path)) {
    // A backslash goes in only before a path that lacks one, so "APPS\WP" gives
    // "SERVER1/SYS:\APPS\WP" and an empty path gives "SERVER1/SYS:".
    result = server + "/" + volume + ":" + (!path.empty() && path[0] != '\\' ? "\\" : "") + path;
    // A result LINK could not keep whole is a failure, not a cut resource.
    if (result.size() > room) result.clear();
  }
  // Reached after success and failure alike, to balance the open above.
  zrun::NdsCloseContext();
  return result;
}

}  // namespace linktool
