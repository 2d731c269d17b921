/*
 * Pins the byte layout of menu data files: the header, the cipher and the type-length-payload
 * records with their fixed parts. Where the expected bytes are spelled out, a layout change fails
 * here even if writing and reading still agree with each other. The tests share no state beyond
 * the helper that views a string as bytes.
 */
#include "menudata/format/menu_file_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fmt = menudata::format;

namespace {

// The span borrows the string's memory. A temporary argument lives until the end of the full
// expression, long enough for a call such as ReadHeader(Bytes(h.substr(0, 41))).
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(MenuFileHeader, IsFortyTwoBytesWithFieldsInPlace) {
  const std::string h = fmt::FormatHeader("v5.10", {6, 15, 1995, 13, 45, 7});
  ASSERT_EQ(h.size(), fmt::kHeaderSize);
  EXPECT_EQ(h, std::string("Zavel Menu System v5.10 06/15/95 13:45:07\x1a"));
  auto view = fmt::ReadHeader(Bytes(h));
  ASSERT_TRUE(view);
  EXPECT_EQ(std::string(view->DataFileDate, 8), "06/15/95");
  EXPECT_EQ(std::string(view->DataFileTime, 8), "13:45:07");
  EXPECT_EQ(view->DataFileMajorVersion, '5');
  EXPECT_FALSE(fmt::ReadHeader(Bytes(h.substr(0, 41))));
  // The year is kept modulo 100.
  EXPECT_EQ(fmt::FormatHeader("v5.00", {1, 2, 2026, 0, 0, 0}).substr(18, 23), "v5.00 01/02/26 00:00:00");
}

TEST(MenuFileHeader, VersionChoosesKeySetAndCipher) {
  struct Case {
    const char* version;
    bool enciphered;
    int keySet;
  } cases[] = {
      {"v5.10", false, 2}, {"v5.11", true, 2}, {"v5.00", false, 1},
      {"v5.01", true, 1},  {"v4.0e", true, 0}, {"v4.01", false, 0},
  };
  // A final 1 goes with enciphering in v5.01 and v5.11 but not in v4.01, so the last character
  // means nothing without the major version.
  for (const Case& c : cases) {
    auto view = fmt::ReadHeader(Bytes(fmt::FormatHeader(c.version, {})));
    fmt::CipherChoice choice = fmt::ChooseCipher(*view);
    EXPECT_EQ(choice.enciphered, c.enciphered) << c.version;
    EXPECT_EQ(choice.keySet, c.keySet) << c.version;
  }
}

TEST(MenuFileCipher, MatchesKeyTablesByFilePosition) {
  for (int set = 0; set < 3; ++set) {
    auto key2 = fmt::SecondKey(set);
    EXPECT_EQ(key2.size(), set == 0 ? 26u : 25u);
    // XOR with zero leaves the key bytes themselves. 300 bytes outlast the combined period of both
    // keys: 9 * 26 = 234 for set 0, 9 * 25 = 225 for the others.
    std::vector<uint8_t> data(300, 0);
    fmt::Cipher cipher(set);
    cipher.Apply(data);
    for (size_t i = 0; i < data.size(); ++i)
      ASSERT_EQ(data[i], fmt::kKey1[i % 9] ^ key2[i % key2.size()]) << "set " << set << " at " << i;
    // A reader starting in the middle gets the same key bytes.
    fmt::Cipher middle(set, 123);
    EXPECT_EQ(middle.Apply(0), data[123]);
  }
}

TEST(MenuFileCipher, RelativeMovesFollowThePosition) {
  fmt::Cipher cipher(2, 5);
  // 5 - 7 = -2, which is 7 modulo 9 and 23 modulo 25; moving on by 6 gives 4 in both keys.
  cipher.Move(-7);  // before the start of both keys: wraps to a non-negative remainder
  EXPECT_EQ(cipher.key1Position(), 7u);
  EXPECT_EQ(cipher.key2Position(), 23u);
  cipher.Move(6);
  EXPECT_EQ(cipher.key1Position(), 4u);
  EXPECT_EQ(cipher.key2Position(), 4u);
  // Deciphering is enciphering.
  std::string text = "SHOW 01";
  // Two ciphers, because the second pass has to begin at position 0 again.
  fmt::Cipher a(2), b(2);
  a.Apply(text);
  EXPECT_NE(text, "SHOW 01");
  b.Apply(text);
  EXPECT_EQ(text, "SHOW 01");
  EXPECT_EQ(fmt::MaskOwner(fmt::MaskOwner("ADMIN")), "ADMIN");
}

TEST(MenuFileRecords, FramingAndOverrun) {
  std::string body;
  // The length byte counts itself and the payload: 1 + 3 = 4. With the type byte the record takes
  // 5 bytes.
  ASSERT_TRUE(fmt::AppendRecord(body, fmt::kExecLine, "dir"));
  EXPECT_EQ(body, std::string("\x1e\x04"
                              "dir",
                              5));
  EXPECT_FALSE(fmt::AppendRecord(body, fmt::kExecLine, std::string(255, 'x')));
  EXPECT_TRUE(fmt::AppendRecord(body, fmt::kExecLine, std::string(254, 'x')));
  // The first record fills bytes 0 to 4, so index 6 is the new length byte. This holds only if the
  // refused 255-byte payload left nothing behind.
  EXPECT_EQ(uint8_t(body[6]), 255);  // L = 255 is the largest length byte
  body.resize(5);
  body += std::string(
      "\x1e\x05"
      "dir\0",
      6);  // the library's form with a NUL
  body.push_back(0);

  fmt::RecordView r;
  ASSERT_EQ(fmt::ReadRecord(Bytes(body), 0, r), fmt::RecordRead::kRecord);
  EXPECT_EQ(fmt::PayloadText(r.payload), "dir");
  ASSERT_EQ(fmt::ReadRecord(Bytes(body), r.size(), r), fmt::RecordRead::kRecord);
  EXPECT_EQ(fmt::PayloadText(r.payload), "dir");
  // The two records take 5 + 6 bytes, so offset 11 is the zero byte that ends the list.
  EXPECT_EQ(fmt::ReadRecord(Bytes(body), 11, r), fmt::RecordRead::kEnd);
  // A length running past the data, a zero length, data ending inside a record.
  EXPECT_EQ(fmt::ReadRecord(Bytes(std::string("\x1e\x09"
                                              "ab",
                                              4)),
                            0, r),
            fmt::RecordRead::kOverrun);
  EXPECT_EQ(fmt::ReadRecord(Bytes(std::string("\x1e\x00", 2)), 0, r), fmt::RecordRead::kOverrun);
  EXPECT_EQ(fmt::ReadRecord(Bytes(std::string("\x1e", 1)), 0, r), fmt::RecordRead::kOverrun);
}

TEST(MenuFileRecords, FixedPartsKeepTheirFieldOrder) {
  fmt::MenuData m;
  m.TitleLength = 4;
  m.InternalMenuNumber = 200;
  m.CenterMenu = 0x21;
  m.Style = 3;
  std::string p;
  m.AppendFixed(p);
  ASSERT_EQ(p.size(), fmt::MenuData::kFixedPayload);
  EXPECT_EQ(p, std::string("\x04\x00\xc8\x00\x00\x00\x00\x21\x03        ", 17));
  auto back = fmt::MenuData::Read(Bytes(p));
  // 200 is 0xC8, which a signed byte would turn into -56.
  EXPECT_EQ(back->InternalMenuNumber, 200);  // unsigned through reading

  fmt::ItemData i;
  i.SHORTCUT = 0x0645;
  i.GROUP = fmt::kPresent;
  p.clear();
  i.AppendFixed(p);
  ASSERT_EQ(p.size(), fmt::ItemData::kFixedPayload);
  EXPECT_EQ(uint8_t(p[8]), '!');
  EXPECT_EQ(uint8_t(p[16]), 0x45);
  EXPECT_EQ(uint8_t(p[17]), 0x06);
  EXPECT_EQ(fmt::ItemData::Read(Bytes(p))->SHORTCUT, 0x0645);
  // SHORTCUT fills bytes 16 and 17, so a 17-byte payload cuts it in half.
  EXPECT_FALSE(fmt::ItemData::Read(Bytes(p.substr(0, 17))));

  fmt::LinkData l;
  l.Drive = 'F';
  l.DirLen = 8;
  p.clear();
  l.AppendFixed(p);
  EXPECT_EQ(p, std::string("F\x00\x08\x00          ", 14));
}

}  // namespace
