// A simulated network: a directory that its workstations share, holding
//
//   network.ini   the description (description.h), written by hand
//   state         the live state (live_state.h), changed by the clients
//   passwords     "SERVER/USER <password hash>" lines (platform/crypto.h),
//                 readable by the administrator only
//
// Every change of the state or of the passwords is made under the state
// store's lock and replaces the file whole, so processes of several
// workstations may change it at once and a reader always sees a whole state.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/description.h"
#include "platform/net/live_state.h"
#include "platform/store/state_store.h"

namespace zdos::net {

class Network {
 public:
  // Opens the network in `directory` (reads its description).
  static std::unique_ptr<Network> Open(const std::string& directory, std::string& error);
  // Makes `directory` a network with the given description: checks it, writes
  // network.ini, creates missing volume directories and an empty state (an
  // existing state and passwords are kept). 0 or an errno value with `error`.
  static int Create(const std::string& directory, std::string_view description, std::string& error);

  const std::string& Directory() const { return dir_; }
  const Description& Describe() const { return description_; }

  // The current state; 0, or EBADMSG (a state that cannot be read) or an
  // errno value, with `error`.
  int ReadState(LiveState& state, std::string& error) const;
  // Changes the state under the lock: `change` returns 0 to write the changed
  // state, kStoreUnchanged, or an error of its own, which is returned with
  // nothing written. Otherwise 0 or an errno value (the state then stays as
  // it was).
  int Change(const std::function<int(LiveState&)>& change, std::string& error);

  // The password hash of a user of a server's bindery; nothing when none is set.
  std::optional<std::string> PasswordHash(std::string_view server, std::string_view user) const;
  // Sets (or with an empty hash, removes) a user's password hash.
  int SetPasswordHash(std::string_view server, std::string_view user, const std::string& hash, std::string& error);

 private:
  Network(std::string dir, Description description);
  std::string dir_;
  Description description_;
  StateStore state_;
  StateStore passwords_;
  // The state as last parsed, and the store's number of the version it was
  // parsed from: a version the store gives again is not parsed again.
  mutable std::mutex parsedMutex_;
  mutable uint64_t parsedVersion_ = 0;
  mutable std::optional<LiveState> parsed_;
};

// Where this session's station is: the network's directory (ZDOS_NETWORK, else
// the workstation's [network] directory, relative to the workstation) and the
// station's name (ZDOS_STATION, else [network] station). Nothing when the
// session names no network.
struct StationSetting {
  std::string network;
  std::string station;
};
std::optional<StationSetting> SessionStationSetting();

// The session's network, opened once per process; nullptr with `error` when
// the session names none or it cannot be read.
Network* SessionNetwork(std::string* error = nullptr);
// The session's station in the network's description; nullptr when there is none.
const Station* SessionStation();

}  // namespace zdos::net
