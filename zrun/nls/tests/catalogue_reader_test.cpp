// Reading catalogue files: header checks, message sets, both load modes.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue_writer.h"
#include "zrun/nls/catalogue_reader.h"

namespace zrun {
namespace {

using testing::BuildCatalogue;
using testing::CatalogueContents;

// Sets 0, 3 and 7 are mixed on purpose: a reader for set 3 must keep three of the four texts and
// skip the one of set 7.
CatalogueContents MixedSets() {
  CatalogueContents contents;
  contents.key = "K3y!";
  contents.texts = {
      {0, "Please Wait", "Bitte warten"},
      {3, "Zavel Profile Help", "Zavel Profil-Hilfe"},
      {7, "Drive $0%s linked", "Laufwerk $0%s verbunden"},
      {0, "Esc=Cancel PgUp PgDn Home End", "Esc=Abbruch BildAuf BildAb Pos1 Ende"},
  };
  return contents;
}

// Loads a catalogue on construction and keeps everything a lookup needs. `bytes` must be declared
// before `source`, which merely views it and is initialised from it. A copy's source would still
// view the first object's bytes, so the tests build each one in place.
struct Loaded {
  std::vector<uint8_t> bytes;
  MemoryCatalogueSource source;
  CatalogueReader reader;
  std::optional<NlsError> error;
  Loaded(std::vector<uint8_t> b, int set, int mode) : bytes(std::move(b)), source(bytes) {
    error = reader.Load(source, set, mode);
  }
  // Makes the key from the English text the way NlsText does.
  std::optional<std::string> Text(std::string_view english) { return reader.Lookup(source, NlsChecksum(english)); }
};

TEST(CatalogueReader, TakesSharedTextsAndTheToolsOwnSetInBothModes) {
  for (int mode : {kNlsIndexMode, kNlsLoadAllMode}) {
    Loaded c(BuildCatalogue(MixedSets()), 3, mode);
    // Stops here on a failed load, since the lookups below would say nothing useful.
    ASSERT_FALSE(c.error) << mode;
    EXPECT_EQ(c.reader.EntryCount(), 3u);
    EXPECT_EQ(c.Text("Please Wait"), "Bitte warten");
    EXPECT_EQ(c.Text("Zavel Profile Help"), "Zavel Profil-Hilfe");
    EXPECT_EQ(c.Text("Esc=Cancel PgUp PgDn Home End"), "Esc=Abbruch BildAuf BildAb Pos1 Ende");
    EXPECT_FALSE(c.Text("Drive $0%s linked")) << "set 7 belongs to another tool";
    EXPECT_FALSE(c.Text("Not Enough Memory"));
    // The longest text kept is the 36-character "Esc=Abbruch..." line.
    EXPECT_EQ(c.reader.LongestText(), 36);
  }
}

// A catalogue without texts is valid: loading succeeds and a lookup finds nothing.
TEST(CatalogueReader, OnlyTheEndRecordGivesNoEntries) {
  CatalogueContents contents;
  Loaded c(BuildCatalogue(contents), 3, kNlsLoadAllMode);
  ASSERT_FALSE(c.error);
  EXPECT_EQ(c.reader.EntryCount(), 0u);
  EXPECT_FALSE(c.Text("Please Wait"));
}

// The 29-byte text outruns both keys, so the key has to repeat: 29 times for "k", twice and nine
// bytes more for the ten-byte one. That longer key also fills its header field, leaving no zero to
// end it.
TEST(CatalogueReader, KeysOfOneToTenBytesDescramble) {
  for (std::string key : {"k", "0123456789"}) {
    CatalogueContents contents;
    contents.key = key;
    contents.texts = {{0, "Please Wait", "Un texte plus long que la cle"}};
    Loaded c(BuildCatalogue(contents), 4, kNlsIndexMode);
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.Text("Please Wait"), "Un texte plus long que la cle") << key;
  }
}

// Both records have the same English text and so the same key; only the message set can decide
// between them.
TEST(CatalogueReader, TheToolsOwnSetWinsOverTheSharedOne) {
  CatalogueContents contents;
  contents.texts = {{0, "Login Help", "shared"}, {5, "Login Help", "own"}};
  Loaded c(BuildCatalogue(contents), 5, kNlsLoadAllMode);
  ASSERT_FALSE(c.error);
  EXPECT_EQ(c.Text("Login Help"), "own");
}

// Covers damage to the header and files cut short. Without its end record a file stops cleanly
// after a text, yet must still count as corrupt; the last case leaves 4 bytes of an 8-byte head.
TEST(CatalogueReader, DamagedFilesAreCorrupt) {
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const std::vector<Damage> cases = {
      {"marker not 1Ah", [](std::vector<uint8_t>& b) { b[80] = 0x1B; }},
      {"key starts with zero", [](std::vector<uint8_t>& b) { b[125] = 0; }},
      {"short header", [](std::vector<uint8_t>& b) { b.resize(100); }},
      {"no end record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 8); }},
      {"half a record head", [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
  };
  for (const Damage& d : cases) {
    // Each case starts from a fresh catalogue, so damage does not add up.
    std::vector<uint8_t> bytes = BuildCatalogue(MixedSets());
    d.apply(bytes);
    for (int mode : {kNlsIndexMode, kNlsLoadAllMode}) {
      Loaded c(bytes, 3, mode);
      EXPECT_EQ(c.error, kNlsCorrupt) << d.what << " mode " << mode;
    }
  }
}

TEST(CatalogueReader, ATextLongerThanTheFileIsCorruptNotHalfShown) {
  std::vector<uint8_t> bytes = BuildCatalogue(MixedSets());
  // The first record starts right after the 135-byte header with its length, low byte first, so
  // these two bytes claim 7FFFh = 32767 bytes of text.
  bytes[135] = 0xFF;  // first record claims 255 + ... bytes
  bytes[136] = 0x7F;
  Loaded c(bytes, 3, kNlsLoadAllMode);
  EXPECT_EQ(c.error, kNlsCorrupt);
}

// The catalogue itself is valid, so the error can come only from mode 7.
TEST(CatalogueReader, UnknownLoadModeIsAnUndefinedError) {
  Loaded c(BuildCatalogue(MixedSets()), 3, 7);
  EXPECT_EQ(c.error, kNlsUndefined);
}

TEST(CatalogueReader, HeaderFieldsAreReadByName) {
  std::vector<uint8_t> bytes = BuildCatalogue(MixedSets());
  NlsHeaderView h{std::span<const uint8_t, 135>(bytes.data(), 135)};
  // The expected words use different bytes, 01h to 06h, so a swapped byte order or a wrong offset
  // would show.
  EXPECT_EQ(h.Word81(), 0x0102);
  EXPECT_EQ(h.Name(), "Test catalogue");
  EXPECT_EQ(h.Word113(), 0x0304);
  EXPECT_EQ(h.Word115(), 0x0506);
  EXPECT_EQ(h.Key(), "K3y!");
}

}  // namespace
}  // namespace zrun
