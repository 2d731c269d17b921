/*
 * Runs StreetTalkClient against an in-memory transport, so that sessions, retries, discovery and
 * waits can be checked without a network or real time. A client call reaches Send, which logs the
 * request and lets Serve decode it and queue a reply; the client then collects that reply through
 * Receive. Tests steer the fake by its public fields, such as injected errors, foreign datagrams
 * and a clock, and judge the client by its results and by the logged requests. Every test builds
 * its own fake and client, so the log counts start at zero.
 */
#include "zrun/net/vines_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zrun::vines {
namespace {

const Address kOwnServer{0, 3, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Shares its first six bytes with kOwnServer and differs in bytes 7 and 9, so the client can
// derive it from its own address without a discovery.
const Address kHomeStreetTalk{0, 3, 1, 2, 3, 4, 0, 1, 0, 15, 0, 0, 0, 0, 0, 0};
const Address kOtherStreetTalk{0, 3, 9, 9, 9, 9, 0, 1, 0, 15, 0, 0, 0, 0, 0, 0};
const Address kLoginService{0, 3, 9, 9, 9, 9, 0, 2, 0, 19, 0, 0, 0, 0, 0, 0};
const Address kMessaging{0, 3, 9, 9, 9, 9, 0, 3, 0, 19, 0, 0, 0, 0, 0, 0};
const Address kStranger{0, 3, 6, 6, 6, 6, 0, 1, 0, 15, 0, 0, 0, 0, 0, 0};

struct Datagram {
  Address from{};
  Bytes bytes;
};

// A good reply is a four-byte head with 2 in its second byte, then the body; Error puts 1 there
// and the code after the head, high byte first, so 1004 ends in 03 EC.
Bytes Answer(const Bytes& body) {
  Bytes m(4 + body.size(), 0);
  m[1] = 2;
  std::copy(body.begin(), body.end(), m.begin() + 4);
  return m;
}
Bytes Error(uint16_t code) { return {0, 1, 0, 0, uint8_t(code >> 8), uint8_t(code)}; }

// A StreetTalk service at one address (and a login service), speaking bytes:
// it reads the requests the client sends and answers them.
class FakeVines : public VinesIpc {
 public:
  // Moving this away from kHomeStreetTalk makes the home server silent: requests to it are still
  // logged, but no reply is queued.
  Address streetTalkAt = kHomeStreetTalk;
  bool loggedIn = true;
  bool answerDiscovery = true;
  std::deque<uint16_t> statusOnce;  // the next replies: these errors (0 answers)
  std::deque<Datagram> strangers;   // delivered before any real reply
  std::vector<std::string> users;
  bool loginsKnowsNew = true;
  // Counts the whole reply: 4 bytes of head, 2 of text length, then the text. A value of 2000
  // therefore means 1994 characters of text; 0 turns padding off.
  size_t padReplyTo = 0;  // lookups answered at this size
  uint32_t clock = 0;
  int clockReads = 0;
  std::vector<std::pair<Address, Bytes>> log;
  int closes = 0;

  uint16_t LocalInfo(std::array<uint8_t, kLocalInfoSize>& info) override {
    // Byte 6 is what changes with loggedIn; with it zero, the client must refuse to open a
    // session.
    info = {1, 2, 3, 4, 5, 6, uint8_t(loggedIn ? 7 : 0), 0, 0, 0, 0, 0, 0, 0};
    return 0;
  }
  uint16_t UserName(std::string& name) override {
    name = "USER1@GROUP1@ORG1";
    return 0;
  }
  uint16_t OwnAddress(Address& a) override {
    a = kOwnServer;
    return 0;
  }
  uint16_t Send(const Address& to, std::span<const uint8_t> m) override {
    log.emplace_back(to, Bytes(m.begin(), m.end()));
    // The reply is queued before Send returns, so the next Receive finds it. Other addresses,
    // messaging among them, get no answer, though Send still reports success.
    if (to == streetTalkAt || to == kLoginService) Serve(to, Bytes(m.begin(), m.end()));
    return 0;
  }
  uint16_t Receive(std::span<uint8_t> buffer, uint16_t, size_t& received, Address& from, size_t& needed) override {
    std::deque<Datagram>& q = strangers.empty() ? queue_ : strangers;
    if (q.empty()) return kNoAnswer;
    Datagram& d = q.front();
    // A datagram that does not fit stays at the front of the queue and its size is reported, so a
    // second Receive with a larger buffer gets the same one.
    if (d.bytes.size() > buffer.size()) {
      needed = d.bytes.size();
      return kMessageTooLarge;
    }
    std::copy(d.bytes.begin(), d.bytes.end(), buffer.begin());
    received = d.bytes.size();
    from = d.from;
    q.pop_front();
    return 0;
  }
  void CloseSharedSocket() override { ++closes; }
  void DropPending() { queue_.clear(); }
  uint16_t FindService(uint16_t cls, uint8_t, uint8_t, uint32_t x, uint32_t, Address& found) override {
    if (!answerDiscovery) return kNoAnswer;
    found = cls == 15 ? streetTalkAt : x == 41000 ? kLoginService : kMessaging;
    return 0;
  }
  uint32_t TicksOfDay() override {
    ++clockReads;
    uint32_t now = clock;
    // Each reading moves the clock on by one tick, so a loop that waits for ticks ends without
    // real delay, and clockReads shows how long it waited. The remainder makes the count fall back
    // to 0 at midnight.
    clock = (clock + 1) % kTicksPerDay;
    return now;
  }

  int Count(uint16_t procedure) const {
    int n = 0;
    // The procedure number sits in bytes 10 and 11, high byte first. Requests that got no answer
    // count too.
    for (auto& [to, m] : log) n += m.size() >= 12 && m[10] * 256 + m[11] == procedure;
    return n;
  }

 private:
  void Reply(const Address& from, Bytes m) { queue_.push_back({from, std::move(m)}); }

  void Serve(const Address& to, const Bytes& m) {
    uint16_t procedure = uint16_t(m[10] << 8 | m[11]);
    // Each request that is served uses up one entry, opens and closes included, so a test must
    // list a 0 for every request it wants to succeed in between.
    if (!statusOnce.empty()) {
      uint16_t status = statusOnce.front();
      statusOnce.pop_front();
      if (status) {
        Reply(to, Error(status));
        return;
      }
    }
    std::span<const uint8_t> body(m.data() + 12, m.size() - 12);
    WireReader r(body);
    Bytes key(4);
    std::string name;
    uint16_t w = 0;
    switch (procedure) {
      case 28: Reply(to, Answer({0xA1, 0xB2, 0xC3, 0xD4})); break;
      case 14: Reply(to, Answer({})); break;
      case 0:
      case 15: {
        r.Block(key);
        // Procedure 0 has two more words between the key and the name; past them both requests
        // read alike.
        if (procedure == 0) {
          r.U16(w);
          r.U16(w);
        }
        r.Counted(name, 64);
        if (name.find('@') != std::string::npos || name == "NOBODY") {
          Reply(to, Error(1004));
          return;
        }
        std::string full = name + "@GROUP1@ORG1";
        if (padReplyTo) full.resize(padReplyTo - 6, 'x');
        WireWriter out;
        out.Counted(full, 65535);
        Reply(to, Answer(out.bytes()));
        break;
      }
      case 6: {
        r.Block(key);
        r.Counted(name, 64);
        r.U16(w);  // class
        r.U16(w);  // mode
        r.U16(w);  // selection first
        uint16_t n = 0;
        r.U16(n);
        for (uint16_t i = 0; i < n; ++i) r.U16(w);
        uint16_t at = 0;
        r.U16(at);
        // Up to 15 names go out per reply, and the first word sent back is where the next request
        // starts. With 40 users the positions run 0, 15, 30, 40; the request at 40 gets 1009.
        size_t end = std::min(users.size(), size_t(at) + 15);
        WireWriter out;
        out.U16(uint16_t(end)).U16(end == at ? 0 : 5);
        if (end == at) {
          Reply(to, Error(1009));  // no more names
          return;
        }
        out.U16(uint16_t(end - at));
        for (size_t i = at; i < end; ++i) out.Counted(users[i], 64);
        Reply(to, Answer(out.bytes()));
        break;
      }
      case 26: {
        Address asked{};
        r.Block(key);
        r.Block(asked);
        std::string name = asked == kHomeStreetTalk ? "FILESERVER1@SERVERS@ORG1" : "?";
        Reply(to, Answer(WireWriter().Block(asked).Counted(name, 65535).bytes()));
        break;
      }
      case 12: Reply(to, Answer(WireWriter().Counted("", 16).Counted("", 16).bytes())); break;
      case 39:
        if (!loginsKnowsNew) {
          Reply(to, Error(101));
          return;
        }
        Reply(to, Answer(WireWriter().U16(1).Block(kOwnServer).U32(5).U16(2).bytes()));
        break;
      // The older reply lacks the final word that procedure 39 adds to each login.
      case 32: Reply(to, Answer(WireWriter().U16(1).Block(kOwnServer).U32(5).bytes())); break;
    }
  }
  std::deque<Datagram> queue_;
};

TEST(VinesSession, OpensOnTheOwnServerAndLooksUp) {
  FakeVines v;
  StreetTalkClient c(v);
  VinesSession s;
  std::string out;
  size_t room = 64;
  ASSERT_EQ(c.Lookup(&s, "USER1", 300, out, room), 0);
  EXPECT_EQ(out, "USER1@GROUP1@ORG1");
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.key, (SessionKey{0xA1, 0xB2, 0xC3, 0xD4}));
  // Lookup was given a closed session, so it sent the open by itself first; the lookup is the
  // second request.
  ASSERT_EQ(v.log.size(), 2u);
  EXPECT_EQ(v.log[0].first, kHomeStreetTalk);
  // The lookup carries the session key.
  EXPECT_EQ(Bytes(v.log[1].second.begin() + 12, v.log[1].second.begin() + 16), (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
  // Room includes the terminator: 6 holds "USER1", and the 18 reported back is the 17 characters
  // of the full name plus one.
  room = 6;
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), kNameCut);
  EXPECT_EQ(out, "USER1");
  EXPECT_EQ(room, 18u);
}

TEST(VinesSession, FoundByBroadcastWhenTheHomeServerIsSilent) {
  FakeVines v;
  v.streetTalkAt = kOtherStreetTalk;
  StreetTalkClient c(v);
  VinesSession s;
  Address given;
  given.fill(0xFF);
  ASSERT_EQ(c.OpenSession(&given, 1, 0, &s), 0);
  EXPECT_EQ(s.address, kOtherStreetTalk);
  EXPECT_EQ(given, kOtherStreetTalk);
  // One open went unanswered to the home server, the second went to the address that discovery
  // gave.
  EXPECT_EQ(v.Count(28), 2);
  v.answerDiscovery = false;
  VinesSession t;
  EXPECT_EQ(c.OpenSession(nullptr, 1, 0, &t), kNoAnswer);
  EXPECT_FALSE(t.open);
}

TEST(VinesSession, RefusedWithoutLoginOrRecord) {
  FakeVines v;
  v.loggedIn = false;
  StreetTalkClient c(v);
  VinesSession s;
  EXPECT_EQ(c.OpenSession(nullptr, 1, 0, &s), kNotLoggedIn);
  // The missing record is reported although nobody is logged in, so that check comes before the
  // login check. The name checks below likewise come before any attempt to open.
  EXPECT_EQ(c.OpenSession(nullptr, 1, 0, nullptr), kNoSessionRecord);
  std::string out;
  size_t room = 64;
  EXPECT_EQ(c.Lookup(nullptr, "USER1", 300, out, room), kNoSessionRecord);
  EXPECT_EQ(c.Lookup(&s, nullptr, 300, out, room), kNameMissing);
  EXPECT_EQ(c.Lookup(&s, std::string(64, 'N').c_str(), 300, out, room), kNameTooLong);
  EXPECT_TRUE(v.log.empty());
}

TEST(VinesSession, TransportErrorsReopenOnceStreetTalkAnswersPassOn) {
  struct Case {
    std::deque<uint16_t> once;
    uint16_t want;
    int opens;
  } cases[] = {
      {{155}, 0, 2},     {{157}, 0, 2},
      {{1017}, 0, 2},    {{155, 0, 0, 155}, 155, 2},  // close, reopen, then the same failure: final
      {{1008}, 1008, 1},                              // StreetTalk's own answer: never repeated
  };
  for (auto& k : cases) {
    FakeVines v;
    StreetTalkClient c(v);
    VinesSession s;
    ASSERT_EQ(c.OpenSession(nullptr, 1, 0, &s), 0);
    // Set after the session is open, so the first entry meets the lookup. In {155, 0, 0, 155} the
    // lookup fails, the close and the reopen succeed, and the repeated lookup fails for good.
    v.statusOnce = k.once;
    std::string out;
    size_t room = 64;
    EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), k.want);
    EXPECT_EQ(v.Count(28), k.opens);
  }
}

TEST(VinesSession, EnumerationInBatchesAndBrokenMidway) {
  FakeVines v;
  for (int i = 1; i <= 40; ++i) v.users.push_back("USER" + std::to_string(i) + "@GROUP1@ORG1");
  StreetTalkClient c(v);
  VinesSession s;
  std::vector<std::string> all;
  uint16_t it = 0;
  EnumerationResult batch;
  int calls = 0;
  uint16_t rc;
  // The position in it is carried from call to call; 0 starts from the beginning.
  while ((rc = c.Enumerate(&s, "*@GROUP1@ORG1", 300, 1, {}, it, batch)) == 0) {
    ++calls;
    all.insert(all.end(), batch.names.begin(), batch.names.end());
  }
  EXPECT_EQ(rc, 1009);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(all, v.users);

  // A transport failure after the first batch ends the enumeration.
  it = 0;
  ASSERT_EQ(c.Enumerate(&s, "*@GROUP1@ORG1", 300, 1, {}, it, batch), 0);
  v.statusOnce = {163};
  EXPECT_EQ(c.Enumerate(&s, "*@GROUP1@ORG1", 300, 1, {}, it, batch), kEnumerationBroken);
  EXPECT_FALSE(s.open);
}

TEST(VinesTransact, LargeRepliesAndStrangers) {
  FakeVines v;
  StreetTalkClient c(v);
  VinesSession s;
  ASSERT_EQ(c.OpenSession(nullptr, 1, 0, &s), 0);
  std::string out;
  size_t room = 64;
  v.padReplyTo = 2000;  // through 156 with a larger buffer
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), 0);
  // The 1994 characters come back cut to 63, which with the terminator fill the room of 64, and
  // the call still succeeds.
  EXPECT_EQ(out.size(), 63u);
  EXPECT_EQ(c.receiveSize(), 2000u);
  v.padReplyTo = 0;
  room = 64;
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), 0);
  EXPECT_EQ(c.receiveSize(), kReceiveSize);
  // A peer asking for more than the cap is refused.
  v.padReplyTo = kMaxReceiveSize + 10;
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), kOutOfMemory);
  v.padReplyTo = 0;
  // The refused datagram is still queued, and from the right address, so the next lookup would
  // take it for its own answer.
  v.DropPending();
  // An answer from another address is not this request's answer.
  v.strangers.push_back({kStranger, Answer(WireWriter().Counted("EVIL@X@Y", 64).bytes())});
  room = 64;
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), 0);
  EXPECT_EQ(out, "USER1@GROUP1@ORG1");
  // A reply whose text runs past its end.
  v.strangers.push_back({kHomeStreetTalk, Bytes{0, 2, 0, 0, 0, 40, 'A'}});
  // The length says 40 but a single byte follows. It comes from the expected address, so the
  // sender check lets it through and the parsing has to catch it.
  EXPECT_EQ(c.Lookup(&s, "USER1", 300, out, room), kBadReply);
}

TEST(VinesPassword, LengthsAndTheWaitAcrossMidnight) {
  FakeVines v;
  StreetTalkClient c(v);
  VinesSession s;
  v.clock = kTicksPerDay - 5;  // just before midnight
  EXPECT_EQ(c.VerifyPassword(&s, "USER1@GROUP1@ORG1", "ABCDEFGHIJKLMNO"), 0);
  EXPECT_GE(v.clockReads, 38);
  // Midnight comes after five readings. A wait that compared ticks without allowing for the wrap
  // would run on far past this bound.
  EXPECT_LT(v.clockReads, 100);
  ASSERT_EQ(v.Count(12), 1);
  v.clockReads = 0;
  size_t sent = v.log.size();
  EXPECT_EQ(c.VerifyPassword(&s, "USER1@GROUP1@ORG1", "ABCDEFGHIJKLMNOP"), kPasswordTooLong);
  EXPECT_GE(v.clockReads, 38);  // the wait comes before anything else
  EXPECT_EQ(c.VerifyPassword(&s, "USER1@GROUP1@ORG1", nullptr), kNameMissing);
  EXPECT_EQ(v.log.size(), sent);
}

TEST(VinesLogins, OlderRequestAfter101) {
  for (bool knowsNew : {true, false}) {
    FakeVines v;
    v.loginsKnowsNew = knowsNew;
    StreetTalkClient c(v);
    Address service;
    service.fill(0xFF);
    LoginList logins;
    ASSERT_EQ(c.GetUserSessions(nullptr, &service, "USER1@GROUP1@ORG1", &logins), 0);
    EXPECT_EQ(service, kLoginService);
    ASSERT_EQ(logins.entries.size(), 1u);
    // The newer reply carries 2 in its last word; the older one has no such word, and the client
    // fills in 1.
    EXPECT_EQ(logins.entries[0].extra, knowsNew ? 2 : 1);
    EXPECT_EQ(v.Count(32), knowsNew ? 0 : 1);
  }
}

TEST(VinesMessages, ResolvedAndSentOrTheFailureReported) {
  FakeVines v;
  StreetTalkClient c(v);
  ASSERT_EQ(c.SendMessage("USER2", "Lunch? " + std::string(100, '!')), 0);
  // Both names refer into the log, so they are good just until the next request is appended.
  const auto& [to, m] = v.log.back();
  EXPECT_EQ(to, kMessaging);
  WireReader r(std::span<const uint8_t>(m).subspan(12));
  std::string sender, recipient;
  uint16_t count = 0, length = 0;
  ASSERT_TRUE(r.Counted(sender, 64) && r.U16(count) && r.Counted(recipient, 64) && r.U16(length));
  EXPECT_EQ(sender, "USER1@GROUP1@ORG1");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(recipient, "USER2@GROUP1@ORG1");
  // The text is 107 characters long, 7 and then 100, and is cut to 80 before it is sent.
  EXPECT_EQ(length, 80);
  EXPECT_EQ(r.left(), 80u);
  // An unknown recipient is a failure, and nothing goes to the messaging service.
  size_t sent = v.log.size();
  EXPECT_EQ(c.SendMessage("NOBODY", "hi"), 1004);
  EXPECT_EQ(v.log.size(), sent + 1);  // the lookup only
  EXPECT_EQ(c.SendMessage(nullptr, "hi"), kNameMissing);
  // The shared session stays open between calls.
  EXPECT_EQ(v.Count(28), 1);
  std::string server;
  // A server's name: its StreetTalk service is asked about, the name kept to 15.
  EXPECT_EQ(c.GetServerNameOfAddress(kOwnServer, server), 0);
  // The fake knows a name for kHomeStreetTalk and answers "?" for other addresses, so this result
  // also shows that the client turned the server's address into that one.
  EXPECT_EQ(server, "FILESERVER1@SER");
}

}  // namespace
}  // namespace zrun::vines
