// The LAN Manager API for DOS over the simulated network: each call reads the
// network's LAN Manager description and state (or changes the state under the
// state store's lock) for this session's station.
#include "platform/lanman.h"

#include <algorithm>
#include <functional>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/net/host_paths.h"
#include "platform/net/lanman_domain.h"
#include "platform/net/network.h"
#include "platform/store/state_store.h"

namespace lm {

using zdos::EqualsIgnoreCase;
using zdos::net::LanDescription;
using zdos::net::LanDomain;
using zdos::net::LanLogon;
using zdos::net::LanShare;
using zdos::net::LanState;
using zdos::net::LanStation;
using zdos::net::LanUser;

namespace {

std::string Upper(std::string_view text) { return zdos::AsciiUpper(std::string(text)); }

// The session's place in the network, filled by GetClient at the start of a call. Both pointers
// are borrowed from the session's description and are not freed here; `directory` is where the
// state file lies.
struct Client {
  const LanDescription* net = nullptr;
  const LanStation* station = nullptr;
  std::string directory;
};

// Resolves the session's setting to a description and then to a station in it. Any missing link
// gives the same code and can leave `client` partly filled, so its fields may be used only after
// kSuccess.
uint16_t GetClient(Client& client) {
  std::optional<zdos::net::StationSetting> setting = zdos::net::SessionStationSetting();
  if (!setting) return kWorkstationNotStarted;
  client.net = zdos::net::SessionLanDescription();
  if (!client.net) return kWorkstationNotStarted;
  client.station = client.net->FindStation(setting->station);
  if (!client.station) return kWorkstationNotStarted;
  client.directory = setting->network;
  return kSuccess;
}

zdos::StateStore Store(const Client& client) {
  return zdos::StateStore(client.directory + "/" + zdos::net::kLanStateFile);
}

// Gives a snapshot of the state; `state` is assigned only when the text was both read and parsed.
// A decision that leads to a write belongs in ChangeState, since another station may change the
// file after this read.
uint16_t ReadState(const Client& client, LanState& state) {
  std::string text, error;
  if (Store(client).Read(text) != 0) return kNetworkUnreadable;
  std::optional<LanState> parsed = zdos::net::ParseLanState(text, error);
  if (!parsed) return kNetworkUnreadable;
  state = std::move(*parsed);
  return kSuccess;
}

// Changes the state under the lock; `change` answers 0 to write it or an
// error code of this API, which is returned with nothing written.
uint16_t ChangeState(const Client& client, const std::function<uint16_t(LanState&)>& change) {
  // Two results are kept apart: `answer` is the API code for the caller, while the lambda's return
  // value only tells the store whether to write the text.
  uint16_t answer = kSuccess;
  int result = Store(client).Update([&](std::string& text) {
    std::string error;
    // The text is parsed afresh inside the update, so the change builds on what other stations
    // wrote last and not on an earlier snapshot.
    std::optional<LanState> state = zdos::net::ParseLanState(text, error);
    if (!state) {
      answer = kNetworkUnreadable;
      return zdos::kStoreUnchanged;
    }
    answer = change(*state);
    if (answer != kSuccess) return zdos::kStoreUnchanged;
    text = zdos::net::FormatLanState(*state);
    return 0;
  });
  // A store failure is reported only when the change itself had no error. When Logoff finds no
  // logon, for instance, the store answers kStoreUnchanged and kNotLoggedOn in `answer` is what
  // the caller gets.
  if (result != 0 && result != zdos::kStoreUnchanged && answer == kSuccess) return kNetworkUnreadable;
  return answer;
}

// "\\\\FS1" or "FS1" as "FS1"; "" for this workstation.
std::string ServerName(const char* server) {
  // A null name counts as empty. Only leading backslashes go: "\\FS1\SYS" becomes "FS1\SYS", which
  // Logoff then cuts at the backslash itself.
  std::string_view s = server ? server : "";
  while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
  return Upper(s);
}

// The domain whose server is named (this workstation: the station's domain).
uint16_t ServerDomain(const Client& client, const char* server, const LanDomain*& domain) {
  std::string name = ServerName(server);
  domain = name.empty() ? client.net->FindDomain(client.station->domain) : client.net->DomainOfServer(name);
  return domain ? kSuccess : kBadNetPath;
}

// The first steps of a call that only this workstation answers: the session's
// client, and kNotSupported for a call naming another server.
uint16_t LocalCall(const char* server, Client& client) {
  if (uint16_t code = GetClient(client)) return code;
  return ServerName(server).empty() ? kSuccess : kNotSupported;
}

// The first steps of a call about a server's domain: the session's client,
// kInvalidLevel for any level but the one the call answers, and the domain of
// the named server.
uint16_t DomainCall(const char* server, int16_t level, int16_t answered, Client& client, const LanDomain*& domain) {
  if (uint16_t code = GetClient(client)) return code;
  // The level is checked before the server name, so a call wrong in both answers kInvalidLevel.
  if (level != answered) return kInvalidLevel;
  return ServerDomain(client, server, domain);
}

// The DOS clock's date and time as fixed-width text: 5 February 1993, 9:07:03 gives
// "19930205T090703". The zero padding makes the stamps sort in time order as plain text.
std::string NowStamp() {
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", date.year, date.month, date.day, time.hour, time.minute,
                time.second);
  return text;
}

// Writes fixed-size entries from the buffer's start and their texts from its
// end down; answers kMoreData when not every entry (with its texts) fitted.
class EntryWriter {
 public:
  EntryWriter(std::span<uint8_t> buffer, size_t entrySize)
      : buffer_(buffer), entry_(entrySize), textEnd_(buffer.size()) {
    // The writers below rely on this clearing: names are copied without a terminator, and bytes an
    // entry does not use must read as zero.
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
  }
  // The next entry, or an empty span when it does not fit with `textBytes`.
  std::span<uint8_t> Next(size_t textBytes) {
    // Entries grow up and texts grow down, so the new entry and its texts must fit between them.
    // With 64 bytes, entries of 20 and texts of 10, the second needs 20+20+10 = 50 of the 54 left;
    // the third needs 70 with 44 left and is refused. The refusal sticks, so a shorter later entry
    // cannot slip in and the entries written are always the first ones of the list.
    if (full_ || entries_ * entry_ + entry_ + textBytes > textEnd_) {
      full_ = true;
      return {};
    }
    return buffer_.subspan(entries_++ * entry_, entry_);
  }
  // Does no check of its own: the bytes, terminator included, must have been asked for in the Next
  // call before it. Returns the text's offset from the buffer's start, the form SetPointer takes.
  uint32_t Text(std::string_view text) {
    textEnd_ -= text.size() + 1;
    std::memcpy(buffer_.data() + textEnd_, text.data(), text.size());
    buffer_[textEnd_ + text.size()] = 0;
    return uint32_t(textEnd_);
  }
  // `total` is the number of entries there are, not the number written, so a caller given
  // kMoreData can see how many it lacks. An empty list is a success even with an empty buffer.
  uint16_t Answer(size_t wanted, uint16_t& read, uint16_t& total) const {
    read = uint16_t(entries_);
    total = uint16_t(wanted);
    return entries_ == wanted ? kSuccess : kMoreData;
  }

 private:
  std::span<uint8_t> buffer_;
  size_t entry_;
  // The lowest byte taken by texts; the free space runs from the end of the last entry up to here.
  size_t textEnd_;
  size_t entries_ = 0;
  bool full_ = false;
};

// Writes one name per entry, cut to nameSize - 1 bytes so that a zero byte ends it. An entry may
// be larger than its name field, and the rest then stays zero. With entries of 20 bytes, a 50-byte
// buffer and three names, `read` is 2, `total` is 3 and the answer is kMoreData.
uint16_t WriteNames(const std::vector<std::string>& names, size_t entrySize, size_t nameSize, std::span<uint8_t> buffer,
                    uint16_t& read, uint16_t& total) {
  EntryWriter writer(buffer, entrySize);
  for (const std::string& name : names) {
    std::span<uint8_t> entry = writer.Next(0);
    if (entry.empty()) break;
    std::memcpy(entry.data(), name.data(), std::min(name.size(), nameSize - 1));
  }
  return writer.Answer(names.size(), read, total);
}

// The users logged on in a domain, each once, in logon order.
std::vector<std::string> LoggedOn(const LanState& state, const LanDomain& domain) {
  // Logons are recorded by station, so a user logged on at two stations has two records and must
  // be filtered to one name here.
  std::vector<std::string> users;
  for (const LanLogon& l : state.logons)
    if (EqualsIgnoreCase(l.domain, domain.name) && std::find(users.begin(), users.end(), l.user) == users.end())
      users.push_back(l.user);
  return users;
}

}  // namespace

// ---- The workstation ---------------------------------------------------------------

uint16_t GetWorkstationInfo(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& total) {
  Client client;
  LanState state;
  if (uint16_t code = LocalCall(server, client)) return code;  // only this workstation's own
  if (level != 1) return kInvalidLevel;
  if (uint16_t code = ReadState(client, state)) return code;
  // No record for the station means nobody is logged on: the domain is then the station's own, and
  // the user and logon server pointers stay zero.
  const LanLogon* logon = state.Find(client.station->name);
  std::string computer = client.station->computer;
  std::string user = logon ? logon->user : "";
  std::string domain = logon ? logon->domain : client.station->domain;
  std::string logonServer;
  if (const LanDomain* d = client.net->FindDomain(domain); logon && d && !d->servers.empty())
    logonServer = "\\\\" + d->servers.front();
  // Each text counts its terminator: "WS1", "SALES", "JOHN" and "\\FS1" take 4+6+5+6 = 21 bytes.
  // The sum must cover exactly what the `put` calls below write, or they would run past the size
  // that was checked.
  size_t texts = computer.size() + 1 + domain.size() + 1 + (logon ? user.size() + 1 + logonServer.size() + 1 : 0);
  // Here `total` is in bytes, and it is set before the size check so that a caller answered
  // kMoreData knows how large a buffer to bring.
  total = uint16_t(kWorkstationInfo1Size + texts);
  std::fill(buffer.begin(), buffer.end(), uint8_t(0));
  if (buffer.size() < total) return kMoreData;
  size_t at = kWorkstationInfo1Size;
  // Appends a text after the fixed record and points the field at it. The terminator is not
  // written but skipped over, as the buffer was cleared above.
  auto put = [&](size_t field, const std::string& text) {
    SetPointer(buffer, field, uint32_t(at));
    std::memcpy(buffer.data() + at, text.data(), text.size());
    at += text.size() + 1;
  };
  put(WorkstationInfo1::kComputerName, computer);
  put(WorkstationInfo1::kLogonDomain, domain);
  if (logon) {
    put(WorkstationInfo1::kUserName, user);
    put(WorkstationInfo1::kLogonServer, logonServer);
  }
  return kSuccess;
}

uint16_t Logon(std::string_view user, std::string_view password, std::string_view domainName) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  // An empty domain name means the station's own domain; a given one is upper-cased before the
  // lookup and is recorded in that form.
  std::string domain = domainName.empty() ? client.station->domain : Upper(domainName);
  const LanUser* known = client.net->FindUser(domain, user);
  zdos::net::Network* network = zdos::net::SessionNetwork();
  if (!network) return kNetworkUnreadable;
  // An unknown user is refused as a wrong password is: nothing tells which.
  std::optional<std::string> hash = known ? network->PasswordHash(domain, known->name) : std::nullopt;
  // An unknown user, a user without a stored hash and a wrong password all end here with one code.
  if (!hash || !zdos::CheckPassword(*hash, password)) return kInvalidPassword;
  // The name is recorded as the description spells it, not as the user typed it; message delivery
  // and TakeMessages compare user names exactly.
  const std::string name = known->name, time = NowStamp();
  return ChangeState(client, [&](LanState& state) {
    // A station has one logon record at most: a second logon overwrites the first in its place,
    // without a logoff between them.
    LanLogon* logon = state.Find(client.station->name);
    if (!logon) logon = &state.logons.emplace_back();
    *logon = {client.station->name, name, domain, time};
    return kSuccess;
  });
}

// Removes the station's logon record first and then cancels its uses. When the first step fails,
// also for a station that is not logged on, the redirections are left as they are.
uint16_t Logoff() {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  uint16_t code = ChangeState(client, [&](LanState& state) -> uint16_t {
    auto at = std::find_if(state.logons.begin(), state.logons.end(),
                           [&](const LanLogon& l) { return EqualsIgnoreCase(l.station, client.station->name); });
    if (at == state.logons.end()) return kNotLoggedOn;
    state.logons.erase(at);
    return kSuccess;
  });
  if (code != kSuccess) return code;
  // The uses end with the logon.
  std::vector<std::string> devices;
  dos::Redirection entry;
  // The devices are collected first and cancelled afterwards, because cancelling during the walk
  // could shift the indexes and make it skip an entry.
  for (int i = 0; dos::GetRedirection(i, entry) == dos::kOk; ++i) {
    std::string server = ServerName(entry.remote.c_str());
    server = server.substr(0, server.find('\\'));
    // Only uses of servers in this network's LAN Manager domains end here; redirections to other
    // servers are kept.
    if (client.net->DomainOfServer(server)) devices.push_back(entry.local);
  }
  for (const std::string& d : devices) dos::CancelRedirection(d);
  return kSuccess;
}

// ---- Remote administration ---------------------------------------------------------

uint16_t EnumServers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total,
                     uint32_t serverType, const char* domainName) {
  Client client;
  // The counts are cleared before the first check, so that a call that fails early leaves zeros in
  // them.
  read = total = 0;
  if (uint16_t code = LocalCall(server, client)) return code;
  if (level != 0) return kInvalidLevel;
  const LanDomain* domain =
      client.net->FindDomain(domainName && *domainName ? domainName : client.station->domain.c_str());
  if (!domain) return kBadNetPath;
  std::vector<std::string> names;
  // A type mask without the server bit is no error: it gives an empty list and kSuccess.
  if (serverType & kServerTypeServer) names = domain->servers;
  return WriteNames(names, kServerEntrySize, kServerEntrySize, buffer, read, total);
}

uint16_t GetServerInfo(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  // DomainCall takes an empty name as this workstation and lets it pass, so it has to be refused
  // here.
  if (ServerName(server).empty()) return kBadNetPath;  // a server must be named
  uint16_t read = 0;
  return WriteNames({ServerName(server)}, kServerEntrySize, kServerEntrySize, buffer, read, total);
}

uint16_t EnumGroups(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  read = total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  std::vector<std::string> names;
  for (const auto& g : client.net->Groups())
    if (g.domain == domain->name) names.push_back(g.name);
  return WriteNames(names, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t GetGroupInfo(const char* server, const char* group, int16_t level, std::span<uint8_t> buffer,
                      uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  const auto* g = client.net->FindGroup(domain->name, group ? group : "");
  if (!g) return kGroupNotFound;
  // EnumGroups lists special groups and GetGroupUsers gives their members; only this call turns
  // them away, with a code other than that for a missing group.
  if (g->special) return kSpecialGroup;
  uint16_t read = 0;
  return WriteNames({g->name}, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t GetGroupUsers(const char* server, const char* group, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                       uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  read = total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  const auto* g = client.net->FindGroup(domain->name, group ? group : "");
  if (!g) return kGroupNotFound;
  return WriteNames(g->members, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t EnumUsers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  read = total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  std::vector<std::string> names;
  for (const auto& u : client.net->Users())
    if (u.domain == domain->name) names.push_back(u.name);
  return WriteNames(names, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t GetUserInfo(const char* server, const char* user, int16_t level, std::span<uint8_t> buffer, uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  const auto* u = client.net->FindUser(domain->name, user ? user : "");
  if (!u) return kUserNotFound;
  uint16_t read = 0;
  return WriteNames({u->name}, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t GetUserGroups(const char* server, const char* user, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                       uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  read = total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  const auto* u = client.net->FindUser(domain->name, user ? user : "");
  if (!u) return kUserNotFound;
  return WriteNames(u->groups, kNameEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t EnumLoggedOnUsers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                           uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  LanState state;
  read = total = 0;
  if (uint16_t code = DomainCall(server, level, 0, client, domain)) return code;
  if (uint16_t code = ReadState(client, state)) return code;
  // The entry is larger than the name it holds: only the name field is filled, and the remaining
  // bytes stay zero.
  return WriteNames(LoggedOn(state, *domain), kLoggedOnEntrySize, kNameEntrySize, buffer, read, total);
}

uint16_t EnumShares(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total) {
  Client client;
  const LanDomain* domain = nullptr;
  read = total = 0;
  if (uint16_t code = GetClient(client)) return code;
  if (level != 1) return kInvalidLevel;
  const std::string name = ServerName(server);
  // Unlike the calls that go through DomainCall, this one does not take an empty name as the
  // workstation's domain; the server must be named.
  if (name.empty()) return kNotSupported;
  // This only makes sure that the server is known. The shares are picked by server name below, and
  // `domain` is not used again.
  if (uint16_t code = ServerDomain(client, server, domain)) return code;
  std::vector<const LanShare*> shares;
  for (const LanShare& s : client.net->Shares())
    if (s.server == name) shares.push_back(&s);
  EntryWriter writer(buffer, kShareEntrySize);
  for (const LanShare* s : shares) {
    // Space for the remark and its terminator is claimed together with the entry, which is what
    // allows the Text call below. A 4-letter remark in a 200-byte buffer takes 5 bytes and lands
    // at offset 195.
    std::span<uint8_t> entry = writer.Next(s->remark.size() + 1);
    if (entry.empty()) break;
    std::memcpy(entry.data() + ShareInfo1::kName, s->name.data(), std::min(s->name.size(), ShareInfo1::kNameSize - 1));
    SetWord(entry, ShareInfo1::kType, s->type);
    SetPointer(entry, ShareInfo1::kRemark, writer.Text(s->remark));
  }
  return writer.Answer(shares.size(), read, total);
}

// ---- Uses ---------------------------------------------------------------------------

uint16_t AddUse(const char* server, int16_t level, std::span<const uint8_t> record) {
  Client client;
  LanState state;
  if (uint16_t code = LocalCall(server, client)) return code;
  if (level != 1) return kInvalidLevel;
  // The fixed part must be complete before any field is read from it.
  if (record.size() < kUseRecordSize) return kInvalidParameter;
  if (uint16_t code = ReadState(client, state)) return code;
  // A use needs a logon on this station, and Logoff ends the uses again.
  if (!state.Find(client.station->name)) return kNotLoggedOn;
  std::string local = Upper(FixedName(record.subspan(UseInfo1::kLocal), UseInfo1::kLocalSize));
  std::string remote = Upper(BufferText(record, Pointer(record, UseInfo1::kRemote)));
  const uint16_t type = Word(record, UseInfo1::kAssignmentType);
  if (local.empty() || remote.rfind("\\\\", 0) != 0 || (type != kUseDisk && type != kUsePrinter))
    return kInvalidParameter;
  // "\\FS1\DATA" leaves "FS1\DATA", split at 3 into server "FS1" and share "DATA". A name without
  // a share, such as "\\FS1", or with a further path, such as "\\FS1\DATA\SUB", is an invalid
  // parameter.
  std::string rest = remote.substr(2);
  size_t slash = rest.find('\\');
  if (slash == std::string::npos || slash == 0 || rest.find('\\', slash + 1) != std::string::npos)
    return kInvalidParameter;
  const std::string serverName = rest.substr(0, slash), shareName = rest.substr(slash + 1);
  if (!client.net->DomainOfServer(serverName)) return kBadNetPath;
  // The names from the record were upper-cased above and are compared exactly, so this finds only
  // shares the description holds in upper case.
  const LanShare* share = nullptr;
  for (const LanShare& s : client.net->Shares())
    if (s.server == serverName && s.name == shareName) share = &s;
  if (!share) return kShareNotFound;
  // A disk use needs a disk share, and a printer use needs a share that is not a disk.
  if ((type == kUseDisk) != (share->type == kShareDisk)) return kInvalidParameter;
  dos::Redirection entry;
  entry.local = local;
  entry.remote = "\\\\" + serverName + "\\" + shareName;
  entry.type = type == kUseDisk ? 4 : 3;
  const int error = dos::Redirect(entry);
  // An error of DOS is passed on with its own number, so callers can get codes here that this API
  // does not define itself.
  return error == dos::kOk ? kSuccess : uint16_t(error);
}

uint16_t DeleteUse(const char* server, const char* device) {
  Client client;
  if (uint16_t code = LocalCall(server, client)) return code;
  // Whatever reason DOS has for refusing, the answer is kUseNotFound. No logon is needed.
  return dos::CancelRedirection(Upper(device ? device : "")) == dos::kOk ? kSuccess : kUseNotFound;
}

// ---- The messenger -------------------------------------------------------------------

uint16_t SendMessageBuffer(const char* server, const char* recipient, std::span<const uint8_t> text) {
  Client client;
  if (uint16_t code = LocalCall(server, client)) return code;
  const LanDomain* domain = client.net->FindDomain(client.station->domain);
  if (!domain || !recipient || !*recipient) return kNameNotFound;
  // The text ends at its first zero byte or at the end of the span, so it need not be terminated.
  std::string_view body(reinterpret_cast<const char*>(text.data()),
                        strnlen(reinterpret_cast<const char*>(text.data()), text.size()));
  body = body.substr(0, kMaxMessageBytes);
  const std::string wanted = Upper(recipient);
  const std::string sender = client.station->computer;
  // The recipients are worked out inside the update, so that the logons they come from and the
  // messages added belong to the same state.
  return ChangeState(client, [&](LanState& state) -> uint16_t {
    // Who is reached: everyone logged on in the domain for "*", else the user
    // of that name, or the user at the computer of that name.
    std::vector<std::string> users;
    for (const LanLogon& l : state.logons) {
      if (!EqualsIgnoreCase(l.domain, domain->name)) continue;
      const LanStation* at = client.net->FindStation(l.station);
      // A logon whose station is not in the description can still be reached by user name or "*",
      // only not by computer name.
      const bool named = wanted == "*" || l.user == wanted || (at && at->computer == wanted);
      const LanUser* u = client.net->FindUser(l.domain, l.user);
      // Users with the messenger off are passed over, and a user matched through several logons
      // gets the message once.
      if (named && u && u->messenger && std::find(users.begin(), users.end(), l.user) == users.end())
        users.push_back(l.user);
    }
    // A message to "*" that reaches nobody succeeds; a named recipient who is not logged on, or
    // has the messenger off, is reported and nothing is written.
    if (users.empty() && wanted != "*") return kNameNotFound;
    for (const std::string& user : users) {
      size_t waiting = 0;
      for (const auto& m : state.messages) waiting += m.user == user;
      // A full queue loses its oldest message to make room. New messages are appended, so the
      // first one found for the user is the oldest, and other users' messages are not touched.
      if (waiting >= zdos::net::kMaxLanMessagesPerUser) {
        auto oldest = std::find_if(state.messages.begin(), state.messages.end(),
                                   [&](const zdos::net::LanMessage& m) { return m.user == user; });
        state.messages.erase(oldest);
      }
      state.messages.push_back({user, "Message from " + sender + ": " + std::string(body)});
    }
    return kSuccess;
  });
}

uint16_t TakeMessages(std::string_view user, std::vector<std::string>& messages) {
  Client client;
  messages.clear();
  if (uint16_t code = GetClient(client)) return code;
  const std::string name = Upper(user);
  return ChangeState(client, [&](LanState& state) {
    // The partition is stable, so both groups keep their order. With messages for JOHN, ANN and
    // JOHN, taking "john" leaves ANN's and returns the other two, oldest first. Reading and
    // removing in one update keeps two programs from both taking the same message.
    auto kept = std::stable_partition(state.messages.begin(), state.messages.end(),
                                      [&](const zdos::net::LanMessage& m) { return m.user != name; });
    for (auto it = kept; it != state.messages.end(); ++it) messages.push_back(it->text);
    state.messages.erase(kept, state.messages.end());
    return kSuccess;
  });
}

uint16_t ValidatePassword(const char*, int16_t, std::span<const uint8_t>) { return kNotSupported; }

}  // namespace lm

namespace zdos::net {

// Gives the host directory behind a disk share, matched without case. Each call reads the state
// anew and requires the station's logon, so after a logoff it answers nothing; other failures and
// printer shares give the same empty result.
std::optional<std::string> LanShareDirectory(const std::string& server, const std::string& share) {
  lm::Client client;
  LanState state;
  if (lm::GetClient(client) != lm::kSuccess || lm::ReadState(client, state) != lm::kSuccess) return std::nullopt;
  if (!state.Find(client.station->name)) return std::nullopt;
  for (const LanShare& s : client.net->Shares())
    if (EqualsIgnoreCase(s.server, server) && EqualsIgnoreCase(s.name, share) && s.type == lm::kShareDisk)
      return s.hostPath;
  return std::nullopt;
}

}  // namespace zdos::net
