// The application record accessors: the texts by their places, and a record
// without its directory marker, which has no directory.
#include <gtest/gtest.h>

#include <string>

#include "menudata/mkmenus/app_record.h"

namespace {

using namespace mkmenus;

// The bytes of a literal, its NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string Record(bool windows, const std::string& texts) {
  std::string r(28, '\0');
  r.replace(0, 8, "EDIT.COM");
  r[26] = windows ? 'T' : 'F';
  r[27] = 'F';
  return r + texts;
}

TEST(AppRecord, TextsMarkerAndDirectory) {
  const std::string four = Record(true, Bytes("Editor\0Tools\0ED\0four\0\x01"
                                              "C:\\ED\\\0\x02"));
  EXPECT_STREQ(GETFILE(four.data()), "EDIT.COM");
  EXPECT_STREQ(GETDESC(four.data()), "Editor");
  EXPECT_STREQ(GETMEN(four.data()), "Tools");
  EXPECT_STREQ(GETICON(four.data()), "ED");
  ASSERT_NE(GETPATH(four.data()), nullptr);
  EXPECT_STREQ(GETPATH(four.data()), "C:\\ED\\");
  EXPECT_EQ(ISWINDOWS(four.data()), 1);
  // A record from the knowledge base carries a fifth text before the marker.
  const std::string five = Record(false, Bytes("Editor\0Tools\0\0four\0five\0\x01"
                                               "C:\\\0\x02"));
  ASSERT_NE(GETPATH(five.data()), nullptr);
  EXPECT_STREQ(GETPATH(five.data()), "C:\\");
  EXPECT_EQ(ISWINDOWS(five.data()), 0);
  // No marker where it belongs: no directory, and nothing read past the texts.
  std::string none = Record(true, Bytes("Editor\0Tools\0\0four\0five\0six\0"));
  none.resize(320, '\0');
  EXPECT_EQ(GETPATH(none.data()), nullptr);
}

}  // namespace
