/*
 * Decides whether a qualified .DEF line applies here. Each of the eight categories is reduced to 0
 * or 1, from the line's own list when it has one and from the settings otherwise, and the
 * expression from the settings combines the eight numbers. The file and directory lists are tested
 * in this code; the other six go to the matchers of the qualifier library.
 */
#include "iniward/program/line_qualifiers.h"

#include <string>

#include "profile/qualset/item_tests.h"
#include "zrun/hardware/hardware.h"
#include "zrun/net/network.h"
#include "zrun/qualify/qualifier_expression.h"
#include "zrun/qualify/qualifier_lists.h"

namespace iniward {
namespace {

constexpr size_t kPathListMax = 255;
constexpr int kPathListItemsMax = 38;

// A list that is present but empty still counts as given and is tested; only an absent one takes
// the fallback.
int16_t Verdict(const std::optional<std::string>& list, int16_t fallback, int (*test)(const char*)) {
  if (!list) return fallback;
  return int16_t(test(list->c_str()) ? 1 : 0);
}

int FileList(const char* list) { return TestPathList(list, kTestFiles); }
int DirList(const char* list) { return TestPathList(list, kTestDirectories); }

}  // namespace

profile::QualifierSettings ReadIniwardSettings() {
  profile::QualifierSettings settings;
  profile::ReadQualifierSettings(settings, kSettingsSection, kSettingsExpressionMax);
  return settings;
}

// A trial with all eight verdicts at 1. Results 1 and 0 both return 0, so an expression that is
// merely false for these values still counts as valid.
int CheckQualifierExpression(const profile::QualifierSettings& s) {
  const int result = zrun::EvaluateQualifierExpression(s.expression.c_str(), 1, 1, 1, 1, 1, 1, 1, 1);
  return result == 1 ? 0 : result;
}

bool EvalQualifierLists(const QualifierLists& q, const profile::QualifierSettings& s) {
  const int16_t users = Verdict(q.users, s.users, zrun::MatchUsers);
  const int16_t groups = Verdict(q.groups, s.groups, zrun::MatchGroups);
  const int16_t stations = Verdict(q.stations, s.stations, zrun::MatchStations);
  const int16_t hardware = Verdict(q.hardware, s.hardware, zrun::MatchHardware);
  const int16_t network = Verdict(q.network, s.network, zrun::MatchNetwork);
  const int16_t context = Verdict(q.context, s.context, zrun::MatchContext);
  const int16_t file = Verdict(q.file, s.file, FileList);
  const int16_t dir = Verdict(q.dir, s.dir, DirList);
  // The evaluator's argument order differs from the order above, and since all eight have the same
  // type a swap would compile unnoticed. Comparing with 1 makes an error code count as not
  // holding.
  return zrun::EvaluateQualifierExpression(s.expression.c_str(), network, stations, hardware, groups, users, file, dir,
                                           context) == 1;
}

// One passing item decides the answer. "!A,B" gives 0 when A or B passes and 1 when neither does.
// The length limit comes before the negation, so an overlong list gives 0 even with a '!'.
int TestPathList(std::string_view list, int mode) {
  if (list.size() > kPathListMax) return 0;
  const bool negated = list.find('!') != std::string_view::npos;
  std::string items;
  for (char c : list) {
    if (c != '!') items += c;
  }
  int tested = 0;
  size_t at = 0;
  while (at <= items.size() && tested < kPathListItemsMax) {
    size_t comma = items.find(',', at);
    if (comma == std::string::npos) comma = items.size();
    const std::string_view item = std::string_view(items).substr(at, comma - at);
    at = comma + 1;
    // Empty items are skipped but still use up one of the 38 tests.
    ++tested;
    if (item.empty()) continue;
    const int passes = mode == kTestFiles ? profile::TestFileItem(item) : profile::TestDirItem(item);
    if (passes) return negated ? 0 : 1;
  }
  return negated ? 1 : 0;
}

}  // namespace iniward
