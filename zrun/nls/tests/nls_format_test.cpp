// The placeholder formatter: reordering, argument kinds, and the checks that
// keep a translated format from reading arguments it was not given.
#include <gtest/gtest.h>

#include <vector>

#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"

namespace zrun {
namespace {

struct FormatCase {
  const char* format;
  std::vector<NlsArg> args;
  const char* expected;
};

TEST(NlsFormat, ExpandsPlaceholdersAndConversions) {
  const std::vector<FormatCase> cases = {
      {"$0%s has $1%d files", {"JOE", 5}, "JOE has 5 files"},
      // A translation that puts the number first gets the same call arguments.
      {"$1%d files for $0%s", {"JOE", 5}, "5 files for JOE"},
      {"$2%s-$0%s-$1%s", {"a", "b", "c"}, "c-a-b"},
      {"$1%c after $0%ld", {70000L, 'x'}, "x after 70000"},
      {"%s=%d", {"a", 3}, "a=3"},    // no placeholders: the arguments in turn
      {"$0'%s'", {"JOE"}, "'JOE'"},  // text between the number and the '%'
      {"$0%-5s|$1%03d|$2%x", {"JOE", 5, 255}, "JOE  |005|ff"},
      {"cost $x: %d%%", {3}, "cost $x: 3%"},       // '$' without a digit
      {"cost $%d, $%s", {3, "x"}, "cost $3, $x"},  // a conversion right after a '$'
      {"$$1%d", {4}, "$$14"},                      // "$$" is text, so "1" is no number
      {"$25%d", {7}, "$257"},                      // 20 and above are no placeholders
      {"$0%.2s", {"JOHN"}, "JO"},
      {"$0%u", {-1}, "4294967295"},
      {"100%", {}, "100%"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatWithPlaceholders(c.format, c.args), c.expected) << c.format;
  }
}

TEST(NlsFormat, HostileFormatsReadNothingTheyWereNotGiven) {
  const std::vector<FormatCase> cases = {
      {"a%nb", {1}, "ab"},                 // %n writes nothing and prints nothing
      {"[$5%s]", {"only"}, "[]"},          // no argument 5
      {"[%s %s %s]", {"one"}, "[one  ]"},  // more conversions than arguments
      {"[%d]", {"text"}, "[text]"},        // a text where a number was asked for
      {"[$0%s]", {42}, "[42]"},
      {"[%999999d]", {1}, nullptr},  // huge widths are cut, never overflow
  };
  for (const FormatCase& c : cases) {
    std::string out = FormatWithPlaceholders(c.format, c.args);
    if (c.expected) {
      EXPECT_EQ(out, c.expected) << c.format;
    } else {
      EXPECT_EQ(out.size(), 255u + 2) << c.format;
    }
  }
}

TEST(NlsFormat, PlainFormatTreatsDollarAsText) {
  std::vector<NlsArg> args = {"x", 2};
  EXPECT_EQ(FormatPlain("$0%s and %d", args), "$0x and 2");
}

TEST(NlsFormat, TranslationMustKeepTheEnglishPlaceholders) {
  struct MatchCase {
    const char* english;
    const char* translation;
    bool usable;
  };
  const MatchCase cases[] = {
      {"$0%s has $1%d files", "$1%d Dateien hat $0%s", true},
      {"$0%s", "$0%10s", true},
      {"Please Wait", "Bitte warten", true},
      {"$0%s has $1%d files", "$0%s has $1%s files", false},  // another kind
      {"$0%s", "$0%s $1%s", false},                           // an extra argument
      {"$0%s has $1%d files", "$0%s", false},                 // a missing one
      {"$0%s", "$0%s%n", false},
      {"$0%ld", "$0%d", false},  // a long where a word was passed
      {"$0%s", "$0%s $0%d", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(PlaceholdersMatch(c.english, c.translation), c.usable) << c.english << " / " << c.translation;
  }
}

TEST(NlsFormat, WithoutCatalogueTheEnglishIsPrinted) {
  NlsClose();
  EXPECT_EQ(NlsText("Please Wait"), "Please Wait");
  EXPECT_EQ(NlsSprintf("Cannot locate $0%s", std::string("A.HLP")), "Cannot locate A.HLP");
}

TEST(NlsChecksum, WeightsBytesByPositionAsSignedValues) {
  EXPECT_EQ(NlsChecksum("abc"), 593u);
  EXPECT_EQ(NlsChecksum(""), 0u);
  // 0xFF counts as -1: 1 * -1 + length 1.
  EXPECT_EQ(NlsChecksum("\xFF"), 0u);
  EXPECT_EQ(NlsChecksum("\x80\x01"), uint32_t(-128 + 2 + 2));
}

TEST(NlsFormat, ConsoleLineEnds) { EXPECT_EQ(ConsoleLineEnds("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n"); }

}  // namespace
}  // namespace zrun
