/*
 * Checks the StreetTalk encoders and decoders as plain functions on bytes, with no network behind
 * them. Requests are compared with whole expected messages written as hex text. Replies go the
 * other way: Hex builds the bytes, ClassifyReply is tested on complete messages, and the decoders
 * are tested on bodies from which the header is already gone. EveryPrefixFails repeats a good body
 * at each shorter length to show that a short reply is refused.
 */
#include "zrun/net/streettalk_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrun::vines {
namespace {

// "00 01 ff" -> bytes; blanks are ignored.
Bytes Hex(std::string_view text) {
  // Pairs up digits: half holds the first digit of a byte, or -1 when none is waiting. Anything
  // but 0-9 and a-f is skipped, capital letters included, and a single digit left at the end is
  // dropped.
  Bytes out;
  int half = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) continue;
    if (half < 0) {
      half = v;
    } else {
      out.push_back(uint8_t(half * 16 + v));
      half = -1;
    }
  }
  return out;
}

// Four different bytes, so a wrong order or a wrong repeat shows in the expected bytes.
const SessionKey kKey{0x11, 0x22, 0x33, 0x44};

TEST(StreetTalkRequests, RecordedBytes) {
  // The two values at the end stand low byte first here: 78 56 34 12 goes out as 12345678.
  std::array<uint8_t, kLocalInfoSize> info{1, 2, 3, 4, 5, 6, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE};
  // 'A' is 41h and 41h ^ 11h = 50h; 'B' is 42h and 42h ^ 22h = 60h. From the third byte on the key
  // itself shows, starting at 33 44.
  std::array<uint8_t, kShortField> pw = EncodePasswordField("AB", kKey);
  Address addr{0, 3, 0xAA, 0xBB, 0xCC, 0xDD, 0, 1, 0, 0x0F, 0, 0, 0, 0, 0, 0};
  std::vector<std::string> one{"BOB@G@O"};
  // A text's count leaves out its pad byte: ABC goes as 0003, three bytes and a 00. In the
  // discovery request 69999 is 1116Fh, so the 16-bit word carries only 116f and the 32-bit value
  // at the end carries all of it.
  struct Case {
    const char* what;
    Bytes got;
    const char* want;
  } cases[] = {
      {"open: bytes 0-5 raw, both values big-endian", EncodeOpen(info),
       "0000000000000000 0001 001c 010203040506 12345678 deadbeef"},
      {"close", EncodeClose(kKey), "0000000000000000 0001 000e 11223344"},
      {"lookup: odd name padded", EncodeLookup(kKey, "ABC", 300),
       "0000000000000000 0001 000f 11223344 0003 414243 00 012c"},
      {"lookup: even name", EncodeLookup(kKey, "AB", 200), "0000000000000000 0001 000f 11223344 0002 4142 00c8"},
      {"enumerate", EncodeEnumerate(kKey, "*@G@O", 3, 1, {7, {1, 2}}, 0x0102),
       "0000000000000000 0001 0006 11223344 0005 2a4047404f 00 0003 0001 0007 0002 0001 0002 0102"},
      {"object information", EncodeObjectInfo(kKey, "A@B"),
       "0000000000000000 0001 0000 11223344 0000 0000 0003 414042 00"},
      {"name of address: empty short text", EncodeNameOfAddress(kKey, addr),
       "0000000000000000 0001 001a 11223344 0003aabbccdd0001000f000000000000 0000"},
      {"password check: 15 characters and a pad", EncodePasswordCheck(kKey, "U", pw),
       "0000000000000000 0001 000c 11223344 0001 55 00 0001 000f "
       "5060 33 44 11 22 33 44 11 22 33 44 11 22 33 00"},
      {"message", EncodeMessage("ME", one, "Hi!"),
       "0000000000000000 0001 0008 0002 4d45 0001 0007 424f42404740 4f 00 0003 486921"},
      {"logins", EncodeLogins(Procedure::kLogins, "U"), "0000000000000000 0001 0027 0001 5500"},
      {"logins, older form", EncodeLogins(Procedure::kLoginsOlder, "U"), "0000000000000000 0001 0020 0001 5500"},
      {"discovery of StreetTalk", EncodeDiscovery(30000, 69999), "0004 0003 7530 116f 0000 00007530 0001116f"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, Hex(c.want)) << c.what;
}

TEST(StreetTalkRequests, LongTextsAreCut) {
  std::string name(80, 'N');
  Bytes b = EncodeLookup(kKey, name, 300);
  // header, key, count 63, 63 bytes, pad, class
  ASSERT_EQ(b.size(), 12u + 4 + 2 + 63 + 1 + 2);
  // The count follows 12 bytes of header and 4 of key, high byte first.
  EXPECT_EQ(b[16], 0);
  EXPECT_EQ(b[17], 63);
  std::vector<std::string> none;
  Bytes m = EncodeMessage("S", none, std::string(200, 'x'));
  // After the header come "S" with its count and pad (4), a recipient count of 0 (2), the text's
  // count (2) and the text, cut from 200 to 80.
  EXPECT_EQ(m.size(), 12u + 4 + 2 + 2 + 80);
  std::vector<std::string> texts{"ab", std::string(300, 'z')};
  Bytes d = EncodeDiscovery(1, 2, texts);
  // Texts here have a one-byte count and no pad: "ab" takes 3 bytes, and the 300 characters are
  // cut to 255 and take 256. The second count therefore stands at 18 + 3 = 21.
  ASSERT_EQ(d.size(), 18u + 3 + 256);
  EXPECT_EQ(d[21], 255);
}

TEST(PasswordField, CombinesWithTheKeyAndNeverCarriesZero) {
  // A byte equal to its key byte would give 0: it goes as FFh. Past the end
  // of the password the key bytes themselves show, and a zero key byte there
  // is also sent as FFh.
  SessionKey key{0x41, 0x00, 0x10, 0x20};
  auto f = EncodePasswordField("AB", key);
  EXPECT_EQ(f[0], 0xFF);  // 'A' ^ 41h
  EXPECT_EQ(f[1], 'B');   // 'B' ^ 0
  EXPECT_EQ(f[2], 0x10);  // past the end: the key byte
  // The key repeats every four bytes, so position 5 uses key byte 1, which is 0.
  EXPECT_EQ(f[5], 0xFF);  // key byte 0 past the end
  // The last byte closes the field and is the one zero in it.
  EXPECT_EQ(f[15], 0);
  for (size_t i = 0; i < 15; ++i) EXPECT_NE(f[i], 0) << i;
  // Fifteen characters are all used; bytes after the fifteenth do not count.
  EXPECT_EQ(EncodePasswordField("ABCDEFGHIJKLMNO", kKey), EncodePasswordField("ABCDEFGHIJKLMNOP", kKey));
  // The X stands in the fifteenth place, which still counts.
  EXPECT_NE(EncodePasswordField("ABCDEFGHIJKLMNO", kKey), EncodePasswordField("ABCDEFGHIJKLMNX", kKey));
}

TEST(Discovery, ReplyAndDestination) {
  // 48 digits are 24 bytes, 26 with the leading word; the next line has 22. Both lengths are
  // accepted but the 24 between them is not, so the length is no mere minimum.
  EXPECT_TRUE(IsDiscoveryReply(Hex("0005" + std::string(48, '0'))));
  EXPECT_TRUE(IsDiscoveryReply(Hex("0005" + std::string(40, '0'))));
  EXPECT_FALSE(IsDiscoveryReply(Hex("0005" + std::string(44, '0'))));  // 24 bytes
  EXPECT_FALSE(IsDiscoveryReply(Hex("0004" + std::string(48, '0'))));
  EXPECT_FALSE(IsDiscoveryReply({}));
  // The first argument fills bytes 8 and 9, high byte first, so 0x113 becomes 1, 0x13. The other
  // two take one byte each, and the rest stays 0.
  EXPECT_EQ(DiscoveryDestination(15, 0, 5), (Address{0, 3, 255, 255, 255, 255, 255, 255, 0, 15, 0, 5}));
  EXPECT_EQ(DiscoveryDestination(0x113, 1, 4), (Address{0, 3, 255, 255, 255, 255, 255, 255, 1, 0x13, 1, 4}));
}

// The first word decides: 2 is an answer, 1 and 3 are errors, 5 is something else. An error needs
// a further code word, 03f9 being 1017, and bytes after it do not count as a body. Fewer than four
// bytes cannot hold the header.
TEST(Replies, Classified) {
  struct Case {
    const char* bytes;
    ReplyKind kind;
    uint16_t code;
    size_t body;
  } cases[] = {
      {"0002 0000 aabb", ReplyKind::kAnswer, 0, 2},          {"0002 0000", ReplyKind::kAnswer, 0, 0},
      {"0001 0000 03f9", ReplyKind::kError, 1017, 0},        {"0003 0000 0065 ff", ReplyKind::kError, 101, 0},
      {"0005 0000 0000", ReplyKind::kOther, 0, 0},           {"0002 00", ReplyKind::kMalformed, kBadReply, 0},
      {"0001 0000 03", ReplyKind::kMalformed, kBadReply, 0}, {"00", ReplyKind::kMalformed, kBadReply, 0},
  };
  for (const auto& c : cases) {
    Bytes m = Hex(c.bytes);
    Reply r = ClassifyReply(m);
    EXPECT_EQ(r.kind, c.kind) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
    EXPECT_EQ(r.body.size(), c.body) << c.bytes;
  }
}

// Every strict prefix of a good reply body must be refused, never read past.
template <typename Decode>
void EveryPrefixFails(const Bytes& body, Decode decode) {
  for (size_t n = 0; n < body.size(); ++n) {
    // The prefix is a copy of its own, so a decoder reading too far does not find the rest of the
    // good body there.
    Bytes cut(body.begin(), body.begin() + ptrdiff_t(n));
    EXPECT_EQ(decode(std::span<const uint8_t>(cut)), kBadReply) << "prefix of " << n;
  }
  // The whole body must decode, or a decoder that refuses everything would pass.
  EXPECT_EQ(decode(std::span<const uint8_t>(body)), 0);
}

TEST(ReplyDecoders, NamesAndKeys) {
  SessionKey key{};
  EXPECT_EQ(DecodeOpenReply(Hex("cafebabe"), key), 0);
  EXPECT_EQ(key, (SessionKey{0xCA, 0xFE, 0xBA, 0xBE}));
  EveryPrefixFails(Hex("cafebabe"), [&](auto b) { return DecodeOpenReply(b, key); });

  std::string name;
  EXPECT_EQ(DecodeNameReply(Hex("0005 5553455231 00"), name), 0);
  EXPECT_EQ(name, "USER1");
  // The pad byte of an odd text belongs to it: without it the reply is short.
  EveryPrefixFails(Hex("0005 5553455231 00"), [&](auto b) { return DecodeNameReply(b, name); });
  // A length far past the bytes received.
  EXPECT_EQ(DecodeNameReply(Hex("ffff 4142"), name), kBadReply);
  // A long name is kept to 63 characters.
  Bytes longName = Hex("0050");
  longName.resize(2 + 0x50, 'L');
  EXPECT_EQ(DecodeNameReply(longName, name), 0);
  EXPECT_EQ(name, std::string(63, 'L'));

  Address a{};
  EXPECT_EQ(DecodeNameOfAddressReply(Hex("0003aabbccdd0001000f000000000000 0003 465331 00"), a, name), 0);
  EXPECT_EQ(name, "FS1");
  EXPECT_EQ(a[2], 0xAA);
  EveryPrefixFails(Hex("0003aabbccdd0001000f000000000000 0003 465331 00"),
                   [&](auto b) { return DecodeNameOfAddressReply(b, a, name); });
  // 0014h announces 20 characters; a server name is kept to 15.
  Bytes longServer = Hex("00000000000000000000000000000000 0014");
  longServer.resize(longServer.size() + 20, 'S');
  EXPECT_EQ(DecodeNameOfAddressReply(longServer, a, name), 0);
  EXPECT_EQ(name, std::string(15, 'S'));
}

TEST(ReplyDecoders, Enumeration) {
  uint16_t it = 0;
  EnumerationResult res;
  // Iteration 7, type 5, two names: "A" with count 1 and a pad byte, then "BB", which is even and
  // has none.
  Bytes two = Hex("0007 0005 0002 0001 41 00 0002 4242");
  EXPECT_EQ(DecodeEnumerateReply(two, it, res), 0);
  EXPECT_EQ(it, 7);
  EXPECT_EQ(res.type, 5);
  EXPECT_EQ(res.names, (std::vector<std::string>{"A", "BB"}));
  EveryPrefixFails(two, [&](auto b) { return DecodeEnumerateReply(b, it, res); });

  // More than 15 names leave the list empty; another record type carries none.
  EXPECT_EQ(DecodeEnumerateReply(Hex("0001 0005 0010"), it, res), 0);
  EXPECT_TRUE(res.names.empty());
  // The reply ends after the type: for this type not even a count of names is expected.
  EXPECT_EQ(DecodeEnumerateReply(Hex("0002 0009"), it, res), 0);
  EXPECT_EQ(res.type, 9);
  EXPECT_TRUE(res.names.empty());
  // A failed decode leaves the caller's iteration word alone.
  it = 42;
  EXPECT_EQ(DecodeEnumerateReply(Hex("0099 0005 0001 0009 41"), it, res), kBadReply);
  EXPECT_EQ(it, 42);
  EXPECT_TRUE(res.names.empty());
}

TEST(ReplyDecoders, Logins) {
  LoginList l;
  // One entry: a 16-byte address, the value 64h = 100, and a last word of 2.
  Bytes one = Hex("0001 00030000000100000000000000000000 00000064 0002");
  EXPECT_EQ(DecodeLoginsReply(one, false, l), 0);
  ASSERT_EQ(l.entries.size(), 1u);
  EXPECT_EQ(l.entries[0].value, 100u);
  EXPECT_EQ(l.entries[0].extra, 2);
  EveryPrefixFails(one, [&](auto b) { return DecodeLoginsReply(b, false, l); });

  Bytes older = Hex("0001 00030000000100000000000000000000 00000064");
  EXPECT_EQ(DecodeLoginsReply(older, true, l), 0);
  ASSERT_EQ(l.entries.size(), 1u);
  // The older form has no last word, and the decoder supplies 1 in its place.
  EXPECT_EQ(l.entries[0].extra, 1);
  EveryPrefixFails(older, [&](auto b) { return DecodeLoginsReply(b, true, l); });

  // A count of 1 without its entry is refused, but 12 with nothing behind it is a good reply: the
  // count is kept and the list left empty.
  EXPECT_EQ(DecodeLoginsReply(Hex("000c"), false, l), 0);
  EXPECT_EQ(l.count, 12);
  EXPECT_TRUE(l.entries.empty());
}

TEST(CallerRoom, CutAndReported) {
  std::string out;
  size_t full = 0;
  EXPECT_EQ(CutToRoom("USER1@GROUP1@ORG1", 64, out, &full), 0);
  EXPECT_EQ(out, "USER1@GROUP1@ORG1");
  // The room includes the terminator, so 6 leaves five characters. The full size is counted the
  // same way: 17 characters and 1 make 18.
  EXPECT_EQ(CutToRoom("USER1@GROUP1@ORG1", 6, out, &full), kNameCut);
  EXPECT_EQ(out, "USER1");
  EXPECT_EQ(full, 18u);
  EXPECT_EQ(CutToRoom("ABC", 4, out), 0);
  // No room at all still gives an empty text, reported as cut.
  EXPECT_EQ(CutToRoom("ABC", 0, out), kNameCut);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace zrun::vines
