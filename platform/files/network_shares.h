// How the redirector finds the host directory of a network share. The
// simulated network registers a resolver; without one (or when it does not
// know the share) the redirector uses ZDOS_SHARES ("\\\\SRV\\VOL=/dir;...")
// and the workstation description's [shares] table.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zdos {

// Gets the server and share names in upper case; answers a host directory.
using ShareResolver = std::function<std::optional<std::string>(const std::string& server, const std::string& share)>;
void SetShareResolver(ShareResolver resolver);

}  // namespace zdos
