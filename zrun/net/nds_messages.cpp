// The Directory Services kind's message sending: each recipient user is
// reached through the file server its "Message Server" attribute names, on
// every connection there that is logged in as the user; a group's members
// are reached one by one. A server the station is not attached to is
// attached (and authenticated) for the send and detached again afterwards.
#include <string>
#include <vector>

#include "platform/nds.h"
#include "platform/netware.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace zrun {

namespace {

constexpr uint16_t kNamesAsReturned = 0x08;
constexpr uint16_t kTypedNames = 0x04;

int FirstValue(const char* value, const char*, uint16_t, void* data) {
  auto* first = static_cast<std::string*>(data);
  if (first->empty() && value) *first = value;
  return 1;
}

// "CN=FS1.O=ACME" -> "FS1": the first component after its '=', upper-cased.
std::string ServerOf(const std::string& messageServer) {
  std::string first = messageServer.substr(0, messageServer.find('.'));
  if (size_t eq = first.find('='); eq != std::string::npos) first.erase(0, eq + 1);
  return UpperCased(first);
}

// A connection to a server, attached for this send when the station had none.
class ServerConnection {
 public:
  ~ServerConnection() {
    if (attachedHere_) nw::DetachFromFileServer(handle_);
  }
  bool Open(const std::string& server) {
    uint16_t code = nw::NWGetConnectionHandle(server, handle_);
    if (code == nw::kSuccess) return true;
    SetLastNetError("DOSWIN_NWGetConnectionHandle", int32_t(code));
    if (code != nw::kInvalidConnection && code != nw::kNoConnectionToServer) return false;
    if ((code = nw::NWAttachToFileServer(server, handle_)) != nw::kSuccess) {
      SetLastNetError("DOSWIN_NWAttachToFileServer", int32_t(code));
      return false;
    }
    attachedHere_ = true;
    // The requester authenticates a new connection with the directory login.
    if (int32_t e = nds::AuthenticateConnection(GetNdsContextHandle(), handle_)) {
      SetLastNetError("DOSWIN_NWDSAuthenticate", e);
      return false;
    }
    return true;
  }
  nw::ConnectionHandle Handle() const { return handle_; }

 private:
  nw::ConnectionHandle handle_ = 0;
  bool attachedHere_ = false;
};

// Sends `text` to the connections logged in as the user `name` on the user's
// message server. 1 when sent (or nobody is logged in there), else 0.
int SendToUser(const std::string& name, const std::string& text) {
  std::string messageServer;
  if (!NdsAttributeNames(NdsFromRoot(name), "Message Server", 0, kNamesAsReturned | kTypedNames, FirstValue,
                         &messageServer) ||
      messageServer.empty())
    return 0;
  ServerConnection server;
  if (!server.Open(ServerOf(messageServer))) return 0;

  std::string binderyContext;
  if (int32_t e = nds::GetBinderyContext(GetNdsContextHandle(), server.Handle(), binderyContext)) {
    SetLastNetError("DOSWIN_NWDSGetBinderyContext", e);
    return 0;
  }
  // A user in the server's bindery context is known there by the short name.
  const bool inBinderyContext = EqualsIgnoreCase(NormalizeNdsName(name, kNdsTypeless | kNdsContext),
                                                 NormalizeNdsName(binderyContext, kNdsTypeless));
  const std::string lookFor = NormalizeNdsName(name, inBinderyContext ? kNdsTypeless | kNdsShortName : kNdsTypeless);

  nw::FileServerInformation info;
  if (uint16_t code = nw::NWGetFileServerInformation(server.Handle(), info)) {
    SetLastNetError("DOSWIN_NWGetFileServerInformation", int32_t(code));
    return 0;
  }
  std::vector<uint16_t> connections;
  for (uint16_t n = info.maxConnections; n >= 1 && connections.size() < kNdsMessageConnections; --n) {
    nw::ConnectionInformation who;
    if (nw::GetConnectionInformation(server.Handle(), n, who) != nw::kSuccess || who.objectName.empty()) continue;
    if (EqualsIgnoreCase(NormalizeNdsName(who.objectName, kNdsTypeless), lookFor)) connections.push_back(n);
  }
  if (connections.empty()) return 1;
  std::vector<uint8_t> results;
  if (uint16_t code = nw::SendBroadcastMessage(server.Handle(), text, connections, results)) {
    SetLastNetError("DOSWIN_NWSendBroadcastMessage", int32_t(code));
    return 0;
  }
  return 1;
}

int CollectMember(const char* name, const char*, uint16_t, void* data) {
  if (name && *name) static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 1;
}

}  // namespace

std::string NdsMessageText(std::string_view sender, std::string_view message) {
  std::string text = UpperCased(std::string(sender)) + ": ";
  text.append(message);
  if (text.size() > kNdsMessageChars) text.resize(kNdsMessageChars);
  return text;
}

int16_t NdsSendMessage(const char* message, const char* recipients, SendStatusCallback /*callback*/) {
  if (!NdsOpenContext()) return 0;
  const std::string text = NdsMessageText(GetUserShortName(), message ? message : "");
  const std::string list = recipients ? recipients : "";
  bool allSent = true;
  bool failed = false;
  size_t at = 0;
  while (at <= list.size() && !failed) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string recipient = list.substr(at, comma - at);
    at = comma + 1;
    Trim(recipient);
    if (recipient.empty()) continue;
    std::string dn, baseClass;
    if (int32_t e = nds::ReadObjectInfo(GetNdsContextHandle(), NdsFromRoot(recipient), dn, baseClass)) {
      if (e == nds::kNoSuchEntry) continue;  // nobody of that name: skipped
      SetLastNetError("DOSWIN_NWDSReadObjectInfo", e);
      failed = true;
      break;
    }
    if (EqualsIgnoreCase(baseClass, "Group")) {
      std::vector<std::string> members;
      NetObjectScope scope;
      scope.group = recipient.c_str();
      if (EnumNetObjects(kObjectUser, 0, &scope, CollectMember, &members) != 1) allSent = false;
      for (const std::string& member : members) SendToUser(member, text);  // each member's result is not used
    } else if (EqualsIgnoreCase(baseClass, "User")) {
      if (SendToUser(recipient, text) != 1) allSent = false;
    }
  }
  NdsCloseContext();
  return (!failed && allSent) ? 1 : 0;
}

}  // namespace zrun
