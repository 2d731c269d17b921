/*
 * Decides whether an entry line is offered. The text of its block is split at blanks, and each
 * word is matched against a table of prefixes that names the value to set and the test that sets
 * it. The values start from the caller's settings, so the block overrides only what it names, and
 * the expression evaluator turns all eight into one result.
 */
#include "profile/qualset/line_qualifiers.h"

#include <array>
#include <string>

#include "profile/qualset/item_tests.h"
#include "zrun/hardware/hardware.h"
#include "zrun/net/network.h"
#include "zrun/net/tokens.h"
#include "zrun/qualify/qualifier_expression.h"
#include "zrun/qualify/qualifier_lists.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

struct Values {
  int16_t users, groups, stations, hardware, network, file, dir, context;
};

// These wrappers give the matchers and item tests the one signature the table's function pointer
// needs; TestFileItem, for one, takes a string_view.
int MatchUsersItem(const char* list) { return zrun::MatchUsers(list); }
int MatchGroupsItem(const char* list) { return zrun::MatchGroups(list); }
int MatchStationsItem(const char* list) { return zrun::MatchStations(list); }
int MatchHardwareItem(const char* list) { return zrun::MatchHardware(list); }
int MatchNetworkItem(const char* list) { return zrun::MatchNetwork(list); }
int MatchContextItem(const char* list) { return zrun::MatchContext(list); }
int TestFile(const char* item) { return TestFileItem(item); }
int TestDir(const char* item) { return TestDirItem(item); }

// One table row: `test` receives the text after `prefix`, and its outcome goes to the member that
// `value` points to.
struct Category {
  std::string_view prefix;
  int16_t Values::*value;
  int (*test)(const char* rest);
};

constexpr std::array<Category, 8> kCategories = {{
    {"USERS=", &Values::users, MatchUsersItem},
    {"GROUPS=", &Values::groups, MatchGroupsItem},
    {"STATIONS=", &Values::stations, MatchStationsItem},
    {"HARDWARE=", &Values::hardware, MatchHardwareItem},
    {"NETWORK=", &Values::network, MatchNetworkItem},
    {"FILE=", &Values::file, TestFile},
    {"DIR=", &Values::dir, TestDir},
    {"CONTEXT=", &Values::context, MatchContextItem},
}};

}  // namespace

int TestLineQualifiers(std::string_view line, const QualifierSettings& settings) {
  const size_t open = line.find('{');
  if (open == std::string_view::npos) return 1;
  std::string block(line.substr(open + 1));
  const size_t close = block.find('}');
  if (close != std::string::npos) block.resize(close);
  zrun::Trim(block);

  // The order follows the members of Values; all are int16_t, so a swapped pair would compile
  // unnoticed.
  Values values{settings.users,   settings.groups, settings.stations, settings.hardware,
                settings.network, settings.file,   settings.dir,      settings.context};
  zrun::TokenIterator words;
  for (const char* word = zrun::NextToken(block.c_str(), " ", words); word;
       word = zrun::NextToken(nullptr, " ", words)) {
    const std::string_view text(word);
    for (const Category& category : kCategories) {
      if (zrun::StartsWithIgnoreCase(text, category.prefix)) {
        // A named category becomes 0 or 1, never the -1 that leaves a term out, so a failed match
        // counts as false.
        values.*category.value = int16_t(category.test(word + category.prefix.size()) ? 1 : 0);
        break;
      }
    }
  }
  // The arguments stand in a different order from the members of Values.
  const int result =
      zrun::EvaluateQualifierExpression(settings.expression.c_str(), values.network, values.stations, values.hardware,
                                        values.groups, values.users, values.file, values.dir, values.context);
  return result == 1 ? 1 : 0;
}

}  // namespace profile
