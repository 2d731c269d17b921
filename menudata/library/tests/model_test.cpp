// The encrypting streams and the record forms of menus, items and script
// lines, built through the setters and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "menudata/format/menu_file_format.h"
#include "menudata/library/menu_model.h"

namespace {

using namespace menudata;
namespace fmt = menudata::format;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

template <typename T>
std::string Written(const T& record) {
  eostrstream out(SIZE_MAX);
  record.write(out);
  return out.str();
}

TEST(EncryptingStreams, DecipherThroughGetPeekAndReadAlike) {
  const std::string plain = Bytes({30, 5, 'd', 'i', 'r', 0, 40, 2, 200});
  std::string enciphered = plain;
  fmt::Cipher(2).Apply(enciphered);
  ASSERT_NE(enciphered, plain);

  eistrstream byRead(enciphered.data(), enciphered.size());
  byRead.StartDecryption(2);
  std::string got(plain.size(), '\0');
  byRead.read(got.data(), got.size());
  EXPECT_EQ(got, plain);
  EXPECT_TRUE(byRead.good());

  eistrstream byGet(enciphered.data(), enciphered.size());
  byGet.StartDecryption(2);
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(byGet.peek(), uint8_t(plain[i]));
    EXPECT_EQ(byGet.peek(), uint8_t(plain[i]));  // peek does not move
    EXPECT_EQ(byGet.get(), uint8_t(plain[i]));
  }
  EXPECT_TRUE(byGet.AtEnd());
  byGet.get();  // at the end: 255 deciphered, and the stream fails
  EXPECT_TRUE(byGet.bad());

  // Starting in the middle with the offset gives the same bytes.
  eistrstream middle(enciphered.data() + 6, enciphered.size() - 6);
  middle.StartDecryption(2, 6);
  EXPECT_EQ(middle.get(), 40);
  EXPECT_EQ(middle.get(), 2);
  EXPECT_EQ(middle.get(), 200);
}

TEST(EncryptingStreams, PlainStreamsPassBytesAndRelativeSeeksMoveTheKeys) {
  const std::string bytes = Bytes({1, 2, 3});
  eistrstream in(bytes.data(), bytes.size());
  EXPECT_EQ(in.get(), 1);
  EXPECT_EQ(in.KeyPosition1(), 0u);

  eostrstream out(SIZE_MAX);
  out.StartEncryption();
  std::string record = Bytes({50, 0, 1, 2, 3, 4, 5, 6, 7});
  const std::string before = record;
  out.write(record.data(), 8);
  EXPECT_EQ(record, before);  // the caller's bytes never change
  EXPECT_EQ(out.KeyPosition1(), 8u);
  out.seekp(-7, eostream::cur);
  out.put(12);
  out.seekp(6, eostream::cur);
  EXPECT_EQ(out.tellp(), 8u);
  EXPECT_EQ(out.KeyPosition1(), 8u % 9);
  EXPECT_EQ(out.KeyPosition2(), 8u);
  // Every byte carries the key of its own position.
  std::string expect = Bytes({50, 12, 1, 2, 3, 4, 5, 6});
  fmt::Cipher(2).Apply(expect);
  EXPECT_EQ(out.str(), expect);

  eostrstream small(4);
  small.write("12345", 5);
  EXPECT_TRUE(small.bad());
}

TEST(MenuRecords, SettersKeepLengthsAndTheFormsAreTheFormatsOwn) {
  Item item;
  EXPECT_EQ(Written(item), Bytes({20, 20, 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 1, 0, 0, 0}));
  item.SetName("Hello");
  EXPECT_EQ(item.GetLength(), 25);
  item.SetPassword("PW");
  EXPECT_EQ(item.GetLength(), 26);
  item.SetPassword("");
  EXPECT_EQ(item.GetLength(), 25);

  Menu menu(7);
  EXPECT_EQ(Written(menu), Bytes({10, 19, 0, 0, 7, 0, 0, 0, 0, 0x20, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}));
  menu.SetOwner("abc");
  const std::string owned = Written(menu);
  EXPECT_EQ(owned.substr(20), Bytes({12, 4, 'a' ^ fmt::kOwnerMask, 'b' ^ fmt::kOwnerMask, 'c' ^ fmt::kOwnerMask}));
  Menu back(0);
  eistrstream in(owned.data(), owned.size());
  back.read(in);
  EXPECT_EQ(back.GetOwner(), "abc");
  EXPECT_EQ(back.GetID(), 7);

  Exec exec(std::string(300, 'x'));
  EXPECT_EQ(exec.GetCommand().size(), 253u);
  EXPECT_EQ(uint8_t(Written(exec)[1]), 255);
  EXPECT_EQ(Written(Exec("dir")), Bytes({30, 5, 'd', 'i', 'r', 0}));
  EXPECT_EQ(Written(Exec("")), Bytes({30, 2, 0}));
  EXPECT_EQ(Written(Show(200)), Bytes({40, 2, 200}));

  Get get(20);
  get.SetType(10);
  get.SetTitle("Name");
  const std::string g = Written(get);
  EXPECT_EQ(g, Bytes({50, 12, 4, 0, 0, 20, 0, 0, 10, 'N', 'a', 'm', 'e'}));
  Get gotBack;
  eistrstream gin(g.data(), g.size());
  gotBack.read(gin);
  EXPECT_EQ(gotBack.GetTitle(), "Name");
  EXPECT_EQ(gotBack.GetPromptLen(), 20);
  EXPECT_EQ(Written(Get()).substr(0, 2), Bytes({50, 8}));

  Link link;
  link.SetDrive('F');
  link.SetDirectory("SYS:APPS");
  auto copy = link.copy();
  const std::string l = Written(*copy);
  EXPECT_EQ(uint8_t(l[1]), 24);
  EXPECT_EQ(l.substr(6, 10), std::string(10, ' '));
  EXPECT_EQ(l.back(), '\0');

  menu.SetStyle(7);
  EXPECT_EQ(menu.GetStyle(), 0);
  item.SetRun(0);
  EXPECT_EQ(item.GetRun(), 0);
  EXPECT_EQ(item.SetShortcut(0x0645), 1);
  EXPECT_EQ(item.GetShortcut(), 0x0645);
  EXPECT_EQ(item.SetShortcut(0x0245), 0);
  EXPECT_EQ(item.GetShortcut(), 0);
}

// A one-byte length never wraps: the longest texts the setters take still
// give records that read back whole.
TEST(MenuRecords, LongTextsAreCutSoThatEveryLengthFitsItsByte) {
  Menu menu(1);
  menu.SetName(std::string(200, 'T'));
  menu.SetPassword(std::string(200, 'P'));
  menu.SetIconText(std::string(400, 'I'));
  menu.SetOwner(std::string(400, 'O'));
  auto item = std::make_unique<Item>(std::string(200, 't'));
  item->SetPassword(std::string(200, 'p'));
  item->SetIconText(std::string(400, 'i'));
  item->SetDetail(fmt::kGroupsDetail, std::string(400, 'g'));
  auto get = std::make_unique<Get>(10);
  get->SetTitle(std::string(200, 'a'));
  get->SetPrepend(std::string(200, 'b'));
  item->add(std::move(get));
  menu.add(std::move(item));
  EXPECT_LE(menu.GetName().size(), kMaxNameText);
  EXPECT_LE(menu.GetLength(), 255);
  EXPECT_LE(menu.GetItem(0).GetLength(), 255);

  const std::string bytes = Written(menu);
  // Walk the records by their length bytes: each one lands on the next.
  size_t pos = 0, records = 0;
  fmt::RecordView r;
  const std::span<const uint8_t> body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  while (pos < body.size()) {
    ASSERT_EQ(fmt::ReadRecord(body, pos, r), fmt::RecordRead::kRecord) << "at " << pos;
    pos += r.size();
    ++records;
  }
  EXPECT_EQ(records, 7u);  // MENU, ICON, OWNER, ITEM, GROUPS, ICON, GET
  Menu back(0);
  eistrstream in(bytes.data(), bytes.size());
  back.read(in);
  EXPECT_EQ(back.GetName(), menu.GetName());
  EXPECT_EQ(back.GetPassword(), menu.GetPassword());
  ASSERT_EQ(back.ItemCount(), 1u);
  EXPECT_EQ(back.GetItem(0).GetPassword(), menu.GetItem(0).GetPassword());
  EXPECT_EQ(Written(back), bytes);
}

TEST(MenuRecords, ReadersSkipUnknownLinesAndStopAtTheEndOfTheData) {
  // An item with a type-31 record among its lines; then a menu cut short.
  const std::string item = Bytes({20, 20, 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 1, 0, 0, 0});
  const std::string bytes = item + Bytes({30, 2, 0, 31, 3, 9, 9, 70, 3, 'h', 'i'});
  Item back;
  eistrstream in(bytes.data(), bytes.size());
  EXPECT_TRUE(back.read(in));
  ASSERT_EQ(back.LineCount(), 2u);
  EXPECT_EQ(back.Line(0).GetType(), 30);
  EXPECT_EQ(back.Line(1).GetType(), 70);
  EXPECT_EQ(static_cast<const Text&>(back.Line(1)).GetCommand(), "hi");
  // The compiler's form (no NUL) is written back as it was read.
  EXPECT_EQ(Written(back).substr(item.size()), Bytes({30, 2, 0, 70, 3, 'h', 'i'}));

  // A stream at its end, and a length byte of 0, end the reading instead of looping.
  for (const std::string& damaged : {Bytes({10, 19, 0}), Bytes({10, 2, 0, 27, 0, 27, 0}), Bytes({10, 1, 200, 0})}) {
    Menu menu(0);
    eistrstream d(damaged.data(), damaged.size());
    menu.read(d);
    EXPECT_EQ(menu.ItemCount(), 0u);
  }
}

}  // namespace
