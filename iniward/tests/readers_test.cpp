// The .INI and .DEF readers and the device-line rewrite.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "iniward/engine/device_line.h"
#include "iniward/engine/models.h"

namespace iniward {
namespace {

// A device line gets a key name made from its value, so that several device= lines become distinct
// keys. When the value itself has the form name=value, the name part is used and the kind is
// kNameValue. Leading blanks go, and the word keeps its case. Lines whose key is not exactly
// "device", or that have no '=', stay untouched and answer kNone.
TEST(DeviceLine, Rewrites) {
  struct Case {
    const char* line;
    DeviceLine kind;
    const char* result;
  } cases[] = {
      {"device=A.386", DeviceLine::kValue, "device_A.386=A.386"},
      {"  device = *vpicd", DeviceLine::kValue, "device_*vpicd=*vpicd"},
      {"device=X=C:\\NEW\\X.386", DeviceLine::kNameValue, "device_X=C:\\NEW\\X.386"},
      {"DEVICE=B.386", DeviceLine::kValue, "DEVICE_B.386=B.386"},
      {"devices=1", DeviceLine::kNone, "devices=1"},
      {"device", DeviceLine::kNone, "device"},
      {"mydevice=1", DeviceLine::kNone, "mydevice=1"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(RewriteDeviceLine(line), c.kind) << c.line;
    EXPECT_EQ(line, c.result) << c.line;
  }
}

// A tag is used up by the section or key that follows it: the first goes to [S], the second to A,
// and B is left with none. The plain comment between them changes nothing. Here tags are trimmed
// and upper-cased, and names and values lose their outer blanks.
TEST(IniReader, TagsBelongToTheNextSectionOrKey) {
  IniModel ini;
  ReadIniText(";* rev=abc\n[S]\n; other\n;* REV=  x1  \nA = 1 \nB=\n", ini);
  ASSERT_EQ(ini.sections.size(), 1u);
  const IniSection& s = ini.sections[0];
  EXPECT_EQ(s.rev, "ABC");
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys[0].name, "A");
  EXPECT_EQ(s.keys[0].value, "1");
  EXPECT_EQ(s.keys[0].rev, "X1");
  EXPECT_EQ(s.keys[1].value, "");
  EXPECT_EQ(s.keys[1].rev, "");
  EXPECT_EQ(s.FindKey("a"), &s.keys[0]);
}

// '@' and '`' differ only in the bit that separates 'A' from 'a', yet they are not letters, so
// "Keyname@" and "Keyname`" must stay two keys. Lengths 7, 8 and 9 lie on both sides of an
// eight-byte step.
TEST(IniReader, NamesAreFoundInAnyCaseAtEveryLength) {
  // Lengths around the hash's eight-byte steps; the names differ only in
  // letters, digits or the byte that folds onto a letter's case bit.
  const std::string names[] = {"k", "Key0", "Key1", "Keyname", "Keyname@", "Keyname`", "KeyNameX",
                               "KeyNameXY", "Section-Name-Seventeen", "Section-Name-Seventeem"};
  std::string text = "[Desktop Colours]\n";
  // Each value repeats the key's own spelling, so the lookups below show that the right key was
  // found and not just some key.
  for (const std::string& n : names) text += n + "=" + n + "\n";
  IniModel ini;
  ReadIniText(text, ini);
  ASSERT_NE(ini.FindSection("DESKTOP COLOURS"), nullptr);
  const IniSection& s = *ini.FindSection("desktop colours");
  for (const std::string& n : names) {
    std::string lower = n, upper = n;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    for (const std::string& asked : {lower, upper}) {
      const IniKey* key = s.FindKey(asked);
      ASSERT_NE(key, nullptr) << asked;
      EXPECT_EQ(key->value, n) << asked;
    }
  }
  // The name asked for is not trimmed: a trailing blank makes it a different name.
  EXPECT_EQ(s.FindKey("Keyname "), nullptr);
  EXPECT_EQ(s.FindKey(""), nullptr);
}

// Unlike the .INI reader, this one does not upper-case a tag, and it keeps the first ten
// characters only. The word "Always" is stored as kAlwaysMarker.
TEST(DefReader, TagsAreCutToTenAndKeepTheirCase) {
  DefModel def;
  ReadDefText(";* REV=abcdefghijKLM\n[S]\n;*   REV=Always\nA=1\n", {}, def);
  ASSERT_EQ(def.sections.size(), 1u);
  EXPECT_EQ(def.sections[0].rev, "abcdefghij");
  EXPECT_EQ(def.sections[0].keys[0].rev, kAlwaysMarker);
}

TEST(DefReader, QualifierWordsAddUpAcrossLines) {
  std::vector<QualifierLists> asked;
  DefReaderHooks hooks;
  // The hook records each question and answers yes, so the section and its key are kept while the
  // test sees what was asked.
  hooks.qualifiersHold = [&](const QualifierLists& q) {
    asked.push_back(q);
    return true;
  };
  DefModel def;
  ReadDefText(";* users=J~SMITH,,ADMIN GROUPS=STAFF\n;*\tignored\tFILE=C:\\A.TXT\n;* groups=ACCT\n[S]\nA=1\n", hooks,
              def);
  ASSERT_EQ(asked.size(), 1u);  // the key line after the section has no lists of its own
  // '~' stands for a blank inside a name, since a real blank would end the word; the empty item
  // between the two commas is dropped.
  EXPECT_EQ(asked[0].users, "J SMITH,ADMIN");
  EXPECT_EQ(asked[0].groups, "STAFF,ACCT");
  EXPECT_FALSE(asked[0].file.has_value());  // a tab does not separate words
  EXPECT_FALSE(asked[0].stations.has_value());
}

TEST(DefReader, DeviceNameValueIsReplaceOnly) {
  DefModel def;
  ReadDefText("[386Enh]\ndevice=X=C:\\X.386\ndevice=Y.386\n", {}, def);
  const auto& keys = def.sections[0].keys;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, "device_X");
  EXPECT_TRUE(keys[0].replaceOnly);
  EXPECT_EQ(keys[1].name, "device_Y.386");
  EXPECT_FALSE(keys[1].replaceOnly);
}

// Text without any section gives an empty model. The last line ends in a bare carriage return with
// no newline after it, which must not become part of the value.
TEST(DefReader, CarriageReturnsAndEmptyTextAreHarmless) {
  DefModel def;
  ReadDefText("", {}, def);
  EXPECT_TRUE(def.sections.empty());
  ReadDefText("[S]\r\nA=1\r", {}, def);
  ASSERT_EQ(def.sections.size(), 1u);
  EXPECT_EQ(def.sections[0].keys[0].value, "1");
}

}  // namespace
}  // namespace iniward
