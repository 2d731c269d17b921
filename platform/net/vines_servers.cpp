/*
 * Plays the VINES servers of a network inside the calling process, turning each request datagram
 * into its answers. Deliver is the way in: a broadcast search is answered by each server offering
 * the wanted service, and a datagram to one server goes by its port to StreetTalk, the login
 * service or the message service. Logins and messages are kept in a state file shared with other
 * processes, while sessions and enumerations live in the VinesServers object. A station must be
 * logged in through LogInVinesStation before it can open a StreetTalk session, and the other
 * StreetTalk procedures need that session's key.
 */
#include "platform/net/vines_servers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <unordered_set>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/net/network.h"
#include "platform/store/state_store.h"

namespace zdos::net {
namespace {

// Request headers: 8 zero bytes, 1, the procedure.
constexpr size_t kHeader = 12;
// Field sizes count one byte more than the longest text, so a name has at most 63 characters and a
// short text 15.
constexpr size_t kNameField = 64, kShortField = 16;
// Both limits keep an answer below 1500 bytes. Fifteen names of 63 characters take 66 bytes each
// with length and pad, 1000 with the answer's ten leading bytes; eleven logins take at most 248.
constexpr size_t kBatch = 15, kMaxLogins = 11;

// The servers' side of the byte layout: big-endian numbers and counted texts
// (a 16-bit length, the bytes, a pad byte when the length is odd).
class Request {
 public:
  // Reads front to back without copying the bytes, which must outlive the reader. Each read checks
  // the room first and returns false when it is short. A failure is remembered, so complete()
  // stays false whatever is read afterwards.
  explicit Request(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool U16(uint16_t& v) {
    if (left() < 2) return fail();
    v = uint16_t(bytes_[at_] << 8 | bytes_[at_ + 1]);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    uint16_t hi = 0, lo = 0;
    if (!U16(hi) || !U16(lo)) return false;
    v = uint32_t(hi) << 16 | lo;
    return true;
  }
  // Takes exactly as many bytes as out holds, or copies none.
  bool Block(std::span<uint8_t> out) {
    if (left() < out.size()) return fail();
    std::copy_n(bytes_.begin() + long(at_), out.size(), out.begin());
    at_ += out.size();
    return true;
  }
  // A counted text of a field: longer than field - 1 breaks the protocol.
  bool Counted(std::string& text, size_t field) {
    uint16_t n = 0;
    // The pad byte has to be present too: a text of 5 needs 6 bytes after its length.
    if (!U16(n) || n >= field || left() < n + (n & 1u)) return fail();
    text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n + (n & 1u);
    // A zero byte inside the text breaks the protocol as well. The password field can pass this
    // check because its zero results are sent as FFh.
    return text.find('\0') == std::string::npos || fail();
  }
  // Cannot wrap below zero, since at_ moves only after a check that the bytes are there.
  size_t left() const { return bytes_.size() - at_; }
  bool ok() const { return ok_; }
  // True when the request was read whole, nothing left over.
  bool complete() const { return ok_ && left() == 0; }

 private:
  bool fail() { return ok_ = false; }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Collects the body of an answer; the calls return the object so that they can be chained. Answer
// puts the four leading bytes in front.
class Reply {
 public:
  Reply& U16(uint16_t v) {
    bytes_.push_back(uint8_t(v >> 8));
    bytes_.push_back(uint8_t(v));
    return *this;
  }
  Reply& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  Reply& Block(std::span<const uint8_t> b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  // A text that is too long is cut here, where Request would refuse it. FS1 becomes 00 03, its
  // three letters and a zero pad byte.
  Reply& Counted(std::string_view text, size_t field) {
    text = text.substr(0, field - 1);
    U16(uint16_t(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    if (text.size() & 1u) bytes_.push_back(0);
    return *this;
  }
  // The answer: type 2, a zero word, then the body.
  std::vector<uint8_t> Answer() const {
    std::vector<uint8_t> m(4 + bytes_.size(), 0);
    m[1] = 2;
    std::copy(bytes_.begin(), bytes_.end(), m.begin() + 4);
    return m;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Type 1 where a good answer has type 2, then a zero word and the code.
std::vector<uint8_t> ErrorReply(uint16_t code) { return {0, 1, 0, 0, uint8_t(code >> 8), uint8_t(code)}; }

uint32_t SerialOf(const VinesAddress& a) { return uint32_t(a[2]) << 24 | uint32_t(a[3]) << 16 | a[4] << 8 | a[5]; }
uint16_t Word(const VinesAddress& a, size_t at) { return uint16_t(a[at] << 8 | a[at + 1]); }

std::string Upper(std::string_view s) { return AsciiUpper(std::string(s)); }

// '*' matches any run of characters; the rest compares ignoring case.
bool Matches(std::string_view pattern, std::string_view text) {
  // Without a star both texts must run out together. A star tries each remaining tail, the empty
  // one included, so S*H matches both SMITH and SH.
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i)
      if (Matches(pattern.substr(1), text.substr(i))) return true;
    return false;
  }
  return !text.empty() && AsciiUpper(pattern[0]) == AsciiUpper(text[0]) && Matches(pattern.substr(1), text.substr(1));
}

// Gives at least one part, even for an empty text, and keeps empty parts: A@ becomes A and an
// empty one. Callers compare the number of parts, so these must not be dropped.
std::vector<std::string> Parts(std::string_view name) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    size_t sign = name.find('@', at);
    parts.emplace_back(name.substr(at, sign == std::string_view::npos ? std::string_view::npos : sign - at));
    if (sign == std::string_view::npos) return parts;
    at = sign + 1;
  }
}

// Compares part by part, so a star does not reach across an @: a lone * matches no three-part
// name.
bool MatchesParts(const std::vector<std::string>& pattern, const std::vector<std::string>& name) {
  if (pattern.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (!Matches(pattern[i], name[i])) return false;
  return true;
}

// The time comes from the DOS clock, in the form 20261227T083000. It enters LoginNumber, so a new
// login at another second is numbered from different text.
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

}  // namespace

// Bytes 2-5 hold the serial, 6-7 the host and 8-9 the port. Host 1 is the server itself, which
// Deliver checks before it answers.
VinesAddress ServiceAddress(uint32_t serial, uint16_t port) {
  return {0, 3, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0, 1,
          uint8_t(port >> 8), uint8_t(port), 0, 0, 0, 0, 0, 0};
}

// A station shares its home server's serial and differs in the host number; its socket takes the
// place of the port.
VinesAddress StationAddress(uint32_t homeSerial, uint16_t host, uint16_t socket) {
  VinesAddress a = ServiceAddress(homeSerial, socket);
  a[6] = uint8_t(host >> 8);
  a[7] = uint8_t(host);
  return a;
}

// Depends only on the login's three fields, so the number a station was told can be worked out
// again and compared when it opens a session. The slash after each field keeps AB, C apart from A,
// BC. Zero is avoided because it stands for nobody logged in.
uint32_t LoginNumber(const VinesLogin& login) {
  uint32_t h = 2166136261u;  // FNV-1a over the login's fields
  for (const std::string* s : {&login.station, &login.user, &login.time})
    for (unsigned char c : *s + "/") h = (h ^ c) * 16777619u;
  return h ? h : 1;
}

// Bytes 0-3 are the home server's serial, 4-5 the host, 6-9 the login number, and the last four
// stay zero. An unknown home server gives serial 0.
std::array<uint8_t, 14> StationLocalInfo(const StreetTalkDescription& names, const VinesStation& station,
                                         const VinesState& state) {
  std::array<uint8_t, 14> info{};
  const StreetTalkObject* home = names.Find(station.server);
  uint32_t serial = home ? home->serial : 0;
  info = {uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
          uint8_t(station.host >> 8), uint8_t(station.host)};
  if (const VinesLogin* login = state.FindStation(station.name)) {
    // A 32-bit number as the resident software holds it: little-endian.
    uint32_t n = LoginNumber(*login);
    // For example 12345678h is stored as 78 56 34 12. The open request carries the same number
    // high byte first.
    info[6] = uint8_t(n), info[7] = uint8_t(n >> 8), info[8] = uint8_t(n >> 16), info[9] = uint8_t(n >> 24);
  }
  return info;
}

VinesServers::VinesServers(const StreetTalkDescription& names, std::string networkDirectory, std::string station)
    : names_(names), directory_(std::move(networkDirectory)), station_(std::move(station)) {}

// The file is read on each call, so changes by other processes are seen. On failure the caller's
// state is left untouched.
bool VinesServers::ReadState(VinesState& state) const {
  std::string text, error;
  if (StateStore(directory_ + "/" + kVinesStateFile).Read(text) != 0) return false;
  std::optional<VinesState> parsed = ParseVinesState(text, error);
  if (!parsed) return false;
  state = std::move(*parsed);
  return true;
}

void VinesServers::Violation(const std::string& what) { violations_.push_back(what); }

// No answer at all is a normal result: for a message, an unknown server, a port whose service the
// server lacks, or a malformed search. The caller then sees nothing arrive, as on a real network.
std::vector<VinesDatagram> VinesServers::Deliver(const VinesAddress& to, std::span<const uint8_t> bytes) {
  std::vector<VinesDatagram> answers;
  if (to[2] == 0xFF) {
    // A broadcast search: 4, 3, X and Y low halves, 0, X, Y, then counted texts.
    Request r(bytes);
    uint16_t four = 0, three = 0, xLow = 0, yLow = 0, zero = 0;
    uint32_t x = 0, y = 0;
    // X and Y appear twice, and the low halves must agree with the full numbers. The texts that
    // follow are not read.
    if (!r.U16(four) || !r.U16(three) || !r.U16(xLow) || !r.U16(yLow) || !r.U16(zero) || !r.U32(x) || !r.U32(y) ||
        four != 4 || three != 3 || xLow != uint16_t(x) || yLow != uint16_t(y) || zero != 0) {
      Violation("a broadcast search that is not one");
      return answers;
    }
    const uint8_t serviceClass = to[9], kind = to[11];
    // Stays 0 for a search of an unknown kind, and then no server passes the service test below.
    uint8_t wanted = 0;
    uint16_t port = 0;
    if (serviceClass == 15 && kind == 5) wanted = kServiceStreetTalk, port = kStreetTalkPort;
    else if (serviceClass == 19 && kind == 4 && x == 30000) wanted = kServiceMessages, port = kMessagesPort;
    else if (serviceClass == 19 && kind == 4 && x == 41000) wanted = kServiceLogins, port = kLoginsPort;
    for (const StreetTalkObject& o : names_.Objects()) {
      if (o.kind != StreetTalkKind::kServer || !(o.services & wanted)) continue;
      // Each matching server answers from its own address, so one search can bring several
      // datagrams.
      VinesDatagram d{ServiceAddress(o.serial, port), {}};
      Reply found;
      found.U16(5).U16(serviceClass).U32(o.serial).U16(port).U32(x).U32(y).U32(0).U32(0);  // 26 bytes
      std::vector<uint8_t> body = found.Answer();
      // Answer adds four leading bytes that a search reply does not have, so they are taken off
      // again.
      d.bytes.assign(body.begin() + 4, body.end());
      answers.push_back(std::move(d));
    }
    return answers;
  }
  const StreetTalkObject* server = names_.ServerBySerial(SerialOf(to));
  if (!server || Word(to, 6) != 1) return answers;  // nobody there
  const uint16_t port = Word(to, 8);
  if (port == kStreetTalkPort && (server->services & kServiceStreetTalk)) {
    // The reply's sender is the address the request was sent to, so the station can tell whose
    // answer it is.
    answers.push_back({to, ServeStreetTalk(bytes)});
  } else if (port == kLoginsPort && (server->services & kServiceLogins)) {
    answers.push_back({to, ServeLogins(bytes)});
  } else if (port == kMessagesPort && (server->services & kServiceMessages)) {
    ServeMessage(bytes);  // no reply is awaited
  }
  return answers;
}

// Lists names in the order of the description. Class 300 gives full names, 200 the group with its
// organization, 100 the organization alone.
std::vector<std::string> VinesServers::Enumerate(const std::vector<std::string>& pattern, uint16_t objectClass,
                                                 uint16_t mode, const std::vector<uint16_t>& values) const {
  std::vector<std::string> found;
  std::unordered_set<std::string> seen;
  for (const StreetTalkObject& o : names_.Objects()) {
    std::vector<std::string> p = Parts(o.name);
    if (objectClass == 300) {
      // Mode 1 keeps users only. Mode 2 with a first value of 1 keeps servers, with 2 file
      // services; other combinations let each kind through.
      if (mode == 1 && o.kind != StreetTalkKind::kUser) continue;
      if (mode == 2 && !values.empty() && values[0] == 1 && o.kind != StreetTalkKind::kServer) continue;
      if (mode == 2 && !values.empty() && values[0] == 2 && o.kind != StreetTalkKind::kFile) continue;
    } else if (objectClass == 200 || objectClass == 100) {
      // SMITH@SALES@ACME becomes SALES@ACME for class 200 and ACME for class 100. This relies on
      // object names having three parts.
      p.erase(p.begin(), p.begin() + (objectClass == 200 ? 1 : 2));
    } else {
      continue;
    }
    if (!MatchesParts(pattern, p)) continue;
    std::string text;
    for (size_t i = 0; i < p.size(); ++i) text += (i ? "@" : "") + p[i];
    // Many objects share a group or organization, so a shortened name is kept only the first time
    // it turns up.
    if (seen.insert(text).second) found.push_back(std::move(text));
  }
  return found;
}

// A name as the session's user would mean it: parts left out are the user's.
std::string VinesServers::Qualify(const Session& session, const std::string& name, int parts) const {
  // For a session of SMITH@SALES@ACME and three wanted parts, JONES first gains own[1], SALES,
  // then own[2], ACME. With two wanted parts, SALES gains only ACME. A name that already has
  // enough parts is left as given.
  std::vector<std::string> given = Parts(Upper(name)), own = Parts(session.user);
  while (int(given.size()) < parts && own.size() == 3) given.push_back(own[3 - (parts - given.size())]);
  std::string out;
  for (size_t i = 0; i < given.size(); ++i) out += (i ? "@" : "") + given[i];
  return out;
}

// Checks the header, then serves one procedure. Open comes before the key is read because it is
// the request that hands the key out; in the others the key is the first field of the body.
std::vector<uint8_t> VinesServers::ServeStreetTalk(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeader || std::any_of(bytes.begin(), bytes.begin() + 8, [](uint8_t b) { return b != 0; }) ||
      bytes[8] != 0 || bytes[9] != 1) {
    Violation("a StreetTalk request without its header");
    return ErrorReply(kStBadRequest);
  }
  const uint16_t procedure = uint16_t(bytes[10] << 8 | bytes[11]);
  Request r(bytes.subspan(kHeader));
  // For requests whose form is wrong: they are recorded as violations as well as refused. A
  // well-formed request that merely finds nothing gets an error code alone.
  auto bad = [&] {
    Violation("procedure " + std::to_string(procedure) + ": a request that breaks the protocol");
    return ErrorReply(kStBadRequest);
  };
  if (procedure == 28) {  // open: the station's local information
    // Its bytes 0-5 as they are, then its two 32-bit numbers big-endian.
    std::array<uint8_t, 6> where{};
    uint32_t number = 0, other = 0;
    if (!r.Block(where) || !r.U32(number) || !r.U32(other) || !r.complete()) return bad();
    VinesState state;
    const VinesStation* station = names_.FindStation(station_);
    // The state is read again here, so a station logged out since it fetched its local information
    // is refused.
    if (!station || !ReadState(state)) return ErrorReply(kStNotLoggedIn);
    const VinesLogin* login = state.FindStation(station_);
    const std::array<uint8_t, 14> info = StationLocalInfo(names_, *station, state);
    // Serial, host and login number must be those of the present login, and the second number zero
    // like the last four bytes of the local information. Any difference gives the same refusal.
    if (!login || !std::equal(where.begin(), where.end(), info.begin()) || number != LoginNumber(*login) || other)
      return ErrorReply(kStNotLoggedIn);
    std::array<uint8_t, 4> key{};
    uint32_t k = 0;
    // Random keys are drawn until one is neither zero nor in use. A fixed key is taken as it is
    // after one round; without that test a second open with it would loop for ever.
    do {
      if (fixedKey_) {
        key = *fixedKey_;
      } else {
        static std::random_device random;
        k = random();
        key = {uint8_t(k >> 24), uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
      }
      k = uint32_t(key[0]) << 24 | uint32_t(key[1]) << 16 | key[2] << 8 | key[3];
    } while (!fixedKey_ && (k == 0 || sessions_.count(k)));
    // The user is noted so that Qualify can complete short names later.
    sessions_[k] = {station_, login->user};
    return Reply().Block(key).Answer();
  }
  uint32_t key = 0;
  if (!r.U32(key)) return bad();
  auto session = sessions_.find(key);
  // An unknown procedure without a valid key ends here too, and so is not recorded as a violation.
  if (session == sessions_.end()) return ErrorReply(kStNoSuchSession);
  const Session& s = session->second;
  std::string name;
  switch (procedure) {
    case 14:  // close
      if (!r.complete()) return bad();
      // From here neither session nor s may be used, so the enumeration is removed by the key.
      // Dropping it keeps a later session with the same key from finding an old list.
      sessions_.erase(session);
      enumerations_.erase(key);
      return Reply().Answer();
    case 0:     // object information
    case 15: {  // lookup
      // The two procedures share this code but not their layout: 0 has two zero words before the
      // name, 15 has the class after it. Procedure 0 keeps class 300.
      uint16_t a = 0, b = 0, objectClass = 300;
      if (procedure == 0 && (!r.U16(a) || !r.U16(b) || a || b)) return bad();
      if (!r.Counted(name, kNameField)) return bad();
      if (procedure == 15 && !r.U16(objectClass)) return bad();
      if (!r.complete()) return bad();
      // A lookup is for one name; patterns belong to enumerate.
      if (name.empty() || name.find('*') != std::string::npos) return ErrorReply(kStNotFound);
      if (objectClass == 200 || objectClass == 100) {
        const int parts = objectClass == 200 ? 2 : 1;
        std::string full = Qualify(s, name, parts);
        std::vector<std::string> wanted = Parts(full);
        // Groups and organizations are no objects of their own. One exists if some object's name
        // ends in it, so the leading parts are cut off before comparing.
        for (const StreetTalkObject& o : names_.Objects()) {
          std::vector<std::string> p = Parts(o.name);
          p.erase(p.begin(), p.begin() + (3 - parts));
          if (p == wanted) return Reply().Counted(full, kNameField).Answer();
        }
        return ErrorReply(kStNotFound);
      }
      if (objectClass != 300) return ErrorReply(kStNotFound);
      const StreetTalkObject* o = names_.Resolve(Qualify(s, name, 3));
      if (!o) return ErrorReply(kStNotFound);
      Reply out;
      out.Counted(o->name, kNameField);
      if (procedure == 0) out.U16(uint16_t(o->kind)).U16(0);  // the information record
      return out.Answer();
    }
    case 6: {  // enumerate
      uint16_t objectClass = 0, mode = 0, first = 0, count = 0, iteration = 0;
      std::vector<uint16_t> values;
      // The count is limited before the list is sized by it.
      if (!r.Counted(name, kNameField) || !r.U16(objectClass) || !r.U16(mode) || !r.U16(first) || !r.U16(count) ||
          count > 16)
        return bad();
      values.resize(count);
      for (uint16_t& v : values)
        if (!r.U16(v)) return bad();
      if (!r.U16(iteration) || !r.complete()) return bad();
      // The names of one enumeration are listed once, at its start, and its
      // further batches are taken from that list.
      Enumeration& e = enumerations_[key];
      // Only the first value is part of the query, as Enumerate looks at no other.
      const std::string query = Upper(name) + "/" + std::to_string(objectClass) + "/" + std::to_string(mode) + "/" +
                                (values.empty() ? std::string() : std::to_string(values[0]));
      if (iteration == 0 || e.query != query) {
        e.query = query;
        e.names = Enumerate(Parts(Upper(name)), objectClass, mode, values);
      }
      const std::vector<std::string>& found = e.names;
      // Covers both the end of the list and a pattern that matched nothing.
      if (iteration >= found.size()) return ErrorReply(kStNoMoreNames);
      const size_t end = std::min(found.size(), size_t(iteration) + kBatch);
      Reply out;
      // The first word is the iteration to ask for next. With 20 names, iteration 0 returns 15 and
      // 15 names, iteration 15 returns 20 and 5 names, and iteration 20 gets the no-more-names
      // error.
      out.U16(uint16_t(end)).U16(5).U16(uint16_t(end - iteration));
      for (size_t i = iteration; i < end; ++i) out.Counted(found[i], kNameField);
      return out.Answer();
    }
    case 26: {  // name of an address's server
      VinesAddress asked{};
      std::string empty;
      // The short text must be present but empty. Only the serial inside the address is used; the
      // address itself goes back unchanged.
      if (!r.Block(asked) || !r.Counted(empty, kShortField) || !empty.empty() || !r.complete()) return bad();
      const StreetTalkObject* server = names_.ServerBySerial(SerialOf(asked));
      if (!server) return ErrorReply(kStNotFound);
      return Reply().Block(asked).Counted(Parts(server->name)[0], kShortField).Answer();
    }
    case 12: {  // password check
      uint16_t one = 0;
      std::string field;
      // The field is 15 bytes whatever the password's length, as the rest of it is filled out.
      if (!r.Counted(name, kNameField) || !r.U16(one) || one != 1 || !r.Counted(field, kShortField) ||
          field.size() != 15 || !r.complete())
        return bad();
      const StreetTalkObject* user = names_.Resolve(Qualify(s, name, 3));
      Network* network = SessionNetwork();
      // Without a user, a network or a stored password there is no hash, so the loop below does
      // not run and the answer is the same as for a wrong password.
      std::optional<std::string> hash =
          user && network ? network->PasswordHash(kStreetTalkPasswords, user->name) : std::nullopt;
      // Each byte was combined with the key byte; a zero result went as FFh,
      // so an FFh byte is either the key byte itself or the key byte's
      // complement. Up to four such bytes are tried both ways.
      const uint8_t k[4] = {uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
      std::vector<size_t> doubtful;
      for (size_t i = 0; i < 15; ++i)
        if (uint8_t(field[i]) == 0xFF) doubtful.push_back(i);
      bool accepted = false;
      // Four doubtful bytes give 16 tries. With more than four there is one try, which reads each
      // FFh as the complement.
      const size_t tries = doubtful.size() <= 4 ? (size_t(1) << doubtful.size()) : 1;
      for (size_t t = 0; hash && !accepted && t < tries; ++t) {
        std::string password(15, '\0');
        // With a key byte of 81h, the letter S, 53h, arrives as D2h and is turned back here. The
        // key's four bytes repeat along the field.
        for (size_t i = 0; i < 15; ++i) password[i] = char(uint8_t(field[i]) ^ k[i % 4]);
        // Bit d of t chooses the other reading of doubtful byte d: under key byte 81h an FFh is
        // first read as 7Eh, then as 81h.
        for (size_t d = 0; d < doubtful.size() && d < 4; ++d)
          if (t & (size_t(1) << d)) password[doubtful[d]] = char(k[doubtful[d] % 4]);
        // The password ends at the first zero. If there is none, find returns npos and the minimum
        // keeps all 15 characters.
        password.resize(std::min(password.find('\0'), password.size()));
        accepted = CheckPassword(*hash, password);
        SecureWipe(password);
      }
      SecureWipe(field);
      if (!accepted) return ErrorReply(kStBadPassword);
      return Reply().Counted("", kShortField).Counted("", kShortField).Answer();
    }
    default:
      Violation("unknown StreetTalk procedure " + std::to_string(procedure));
      return ErrorReply(kStUnknownProcedure);
  }
}

// Lists where a user is logged in; no session is needed. Procedures 39 and 32 differ only in the
// zero word that 39 adds after each entry.
std::vector<uint8_t> VinesServers::ServeLogins(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeader || bytes[9] != 1) {
    Violation("a login request without its header");
    return ErrorReply(kStBadRequest);
  }
  const uint16_t procedure = uint16_t(bytes[10] << 8 | bytes[11]);
  Request r(bytes.subspan(kHeader));
  std::string name;
  if ((procedure != 39 && procedure != 32) || !r.Counted(name, kNameField) || !r.complete()) {
    Violation("a login request that breaks the protocol");
    return ErrorReply(kStBadRequest);
  }
  VinesState state;
  if (!ReadState(state)) return ErrorReply(kStNotFound);
  const StreetTalkObject* user = names_.Resolve(name);
  std::vector<const VinesLogin*> logins;
  // An unknown user leaves the list empty, which gives a count of 0 and not an error. The pointers
  // stay good because state is not changed afterwards.
  for (const VinesLogin& l : state.logins)
    if (user && l.user == user->name) logins.push_back(&l);
  Reply out;
  out.U16(uint16_t(logins.size()));
  for (size_t i = 0; i < logins.size() && i < kMaxLogins; ++i) {
    // A login can outlive its station's entry in the description; it is then listed with serial 0
    // and host 0.
    const VinesStation* station = names_.FindStation(logins[i]->station);
    const StreetTalkObject* home = station ? names_.Find(station->server) : nullptr;
    out.Block(StationAddress(home ? home->serial : 0, station ? station->host : 0)).U32(LoginNumber(*logins[i]));
    if (procedure == 39) out.U16(0);
  }
  return out.Answer();
}

// Stores a message for each recipient. The whole request is checked before the state file is
// touched, so a malformed one delivers to nobody. Since no reply goes back, a refused message
// shows only as a violation.
void VinesServers::ServeMessage(std::span<const uint8_t> bytes) {
  Request r(bytes.size() >= kHeader ? bytes.subspan(kHeader) : bytes);
  std::string sender;
  uint16_t count = 0, length = 0;
  std::vector<std::string> recipients;
  bool ok = bytes.size() >= kHeader && bytes[11] == 8 && r.Counted(sender, kNameField) && r.U16(count) && count > 0;
  // The count is the sender's word, but the loop stops at the first name that cannot be read, so
  // the datagram's size bounds it.
  for (uint16_t i = 0; ok && i < count; ++i) {
    std::string to;
    ok = r.Counted(to, kNameField);
    recipients.push_back(to);
  }
  std::string text;
  // The text must fill the rest of the datagram exactly. Unlike a counted name it has no pad byte,
  // even when its length is odd.
  if (ok && r.U16(length) && length <= 80 && r.left() == length) {
    text.resize(length);
    std::vector<uint8_t> raw(length);
    r.Block(raw);
    text.assign(raw.begin(), raw.end());
  } else {
    ok = false;
  }
  if (!ok) {
    Violation("a message that breaks the protocol");
    return;
  }
  StateStore(directory_ + "/" + kVinesStateFile).Update([&](std::string& content) {
    std::string error;
    std::optional<VinesState> state = ParseVinesState(content, error);
    // A state that cannot be parsed is left as it is, not overwritten with a new one.
    if (!state) return kStoreUnchanged;
    for (const std::string& to : recipients) {
      const StreetTalkObject* user = names_.Resolve(to);
      if (!user || user->kind != StreetTalkKind::kUser) continue;
      // Counted again for each recipient, so a name given twice has its first copy included in the
      // limit.
      size_t waiting = std::count_if(state->messages.begin(), state->messages.end(),
                                     [&](const VinesMessage& m) { return m.user == user->name; });
      if (waiting >= kMaxVinesMessagesPerUser) continue;  // the mailbox is full: the oldest stay
      state->messages.push_back({user->name, Upper(sender), text});
    }
    content = FormatVinesState(*state);
    return 0;
  });
}

// Returns 0, or 1 with the reason in error. Station, user and password are checked in that order,
// and nothing is written until the password is accepted.
int LogInVinesStation(const std::string& directory, const StreetTalkDescription& names, const std::string& station,
                      const std::string& user, std::string_view password, std::string& error) {
  const StreetTalkObject* who = names.Resolve(user);
  if (!names.FindStation(station)) {
    error = "no VINES station " + Upper(station);
    return 1;
  }
  if (!who || who->kind != StreetTalkKind::kUser) {
    error = "no StreetTalk user " + Upper(user);
    return 1;
  }
  std::unique_ptr<Network> network = Network::Open(directory, error);
  if (!network) return 1;
  std::optional<std::string> hash = network->PasswordHash(kStreetTalkPasswords, who->name);
  // A user who has no password set is refused with the same words as one who gave a wrong
  // password.
  if (!hash || !CheckPassword(*hash, password)) {
    error = "login of " + who->name + " refused";
    return 1;
  }
  int e = StateStore(directory + "/" + kVinesStateFile).Update([&](std::string& content) {
    std::optional<VinesState> state = ParseVinesState(content, error);
    if (!state) return EBADMSG;
    // A station holds one login at most, so whoever was there is replaced. The same user may stay
    // logged in on other stations.
    std::erase_if(state->logins, [&](const VinesLogin& l) { return EqualsIgnoreCase(l.station, station); });
    state->logins.push_back({Upper(station), who->name, NowStamp()});
    content = FormatVinesState(*state);
    return 0;
  });
  // A reason already given by the parser is kept; only a bare error number from the store needs
  // words.
  if (e && error.empty()) error = "cannot write the VINES state: " + std::string(std::strerror(e));
  return e ? 1 : 0;
}

// Fails with 1 when the station had no login, so a second logout in a row is reported.
int LogOutVinesStation(const std::string& directory, const std::string& station, std::string& error) {
  bool found = false;
  int e = StateStore(directory + "/" + kVinesStateFile).Update([&](std::string& content) {
    std::optional<VinesState> state = ParseVinesState(content, error);
    if (!state) return EBADMSG;
    found = std::erase_if(state->logins, [&](const VinesLogin& l) { return EqualsIgnoreCase(l.station, station); });
    // Nothing was removed, so the file need not be written. This return value is no failure and is
    // let through below, where the missing login gets its own message.
    if (!found) return kStoreUnchanged;
    content = FormatVinesState(*state);
    return 0;
  });
  if (e && e != kStoreUnchanged) {
    if (error.empty()) error = "cannot write the VINES state: " + std::string(std::strerror(e));
    return 1;
  }
  if (!found) error = "nobody is logged in on " + Upper(station);
  return found ? 0 : 1;
}

}  // namespace zdos::net
