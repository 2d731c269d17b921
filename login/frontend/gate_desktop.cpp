/*
 * Supplies the desktop's message and header lines, the screen rows kept around the "Please Wait"
 * box, and the numbers read from switches. Both line readers share one helper that tells a missing
 * file from an empty one, and the message line then goes through variable expansion.
 * SaveForPleaseWait returns the rows it covered, and its caller must hand them back with the same
 * last row to RestoreAfterPleaseWait.
 */
#include "login/frontend/gate_desktop.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "zrun/screen/screen.h"

namespace login {

namespace {

constexpr size_t kLineLimit = 79;
constexpr size_t kSwitchDigits = 10;

// False means only that the file did not open. An empty file gives true and an empty line, so it
// ends the search along PATH.
bool FirstLine(const std::string& path, std::string& line) {
  dos::File file;
  if (file.Open(path, dos::OpenMode::kRead, dos::Translation::kText) != dos::kOk) return false;
  if (!file.ReadLine(line)) line.clear();
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  return true;
}

}  // namespace

std::string ExpandMessageLine(std::string line) {
  size_t from = 0;
  for (;;) {
    const size_t first = line.find('%', from);
    if (first == std::string::npos) break;
    const size_t second = line.find('%', first + 1);
    if (second == std::string::npos) break;
    // "%%" and a name with a blank beside either percent sign stay as plain text.
    if (second > first + 1 && line[first + 1] != ' ' && line[second - 1] != ' ') {
      const std::optional<std::string> value = dos::GetEnv(line.substr(first + 1, second - first - 1));
      if (value && !value->empty()) {
        line.replace(first, second - first + 1, *value);
        if (line.size() > kLineLimit) line.resize(kLineLimit);
      }
    }
    // The search goes on one character further, so after an unset NO in "%NO%USER%" the second
    // percent sign can still open USER. A value's later percent signs are expanded too; the cut at
    // 79 makes this end even when a value names itself.
    from = first + 1;
  }
  return line;
}

std::string ReadMessageLine() {
  std::string line;
  if (!FirstLine("ZAVEL.MSG", line)) {
    const std::optional<std::string> path = dos::GetEnv("PATH");
    size_t start = 0;
    bool open = false;
    while (path && !open && start <= path->size()) {
      size_t end = path->find(';', start);
      if (end == std::string::npos) end = path->size();
      std::string dir = path->substr(start, end - start);
      start = end + 1;
      if (dir.empty()) continue;
      if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
      open = FirstLine(dir + "ZAVEL.MSG", line);
    }
    if (!open) return std::string();
  }
  return ExpandMessageLine(std::move(line));
}

std::string ReadHeaderLine() {
  std::string line;
  if (!FirstLine("ZAVEL.HDR", line)) return std::string();
  for (size_t i = 0; i < line.size(); ++i)
    if (static_cast<unsigned char>(line[i]) < 32) {
      line.resize(i);
      break;
    }
  return line;
}

std::vector<uint8_t> SaveForPleaseWait(int lastRow) {
  std::vector<uint8_t> saved = zrun::SaveScreenRect(11, 1, lastRow, zrun::kScreenColumns);
  const zrun::ColorScheme& c = Desktop().colors;
  zrun::ShowPleaseWait(c.headerFg, c.headerBg, c.shadowFg, c.windowBg);
  return saved;
}

void RestoreAfterPleaseWait(int lastRow, const std::vector<uint8_t>& saved) {
  zrun::RestoreScreenRect(11, 1, lastRow, zrun::kScreenColumns, saved);
}

long SwitchNumber(std::string_view group, size_t& at) {
  long value = 0;
  // Of "12345678901" the first ten digits are taken and `at` stays on the last 1.
  const size_t end = std::min(group.size(), at + kSwitchDigits);
  while (at < end && group[at] >= '0' && group[at] <= '9') {
    if (value < 1000000000L) value = value * 10 + (group[at] - '0');
    ++at;
  }
  return value;
}

int32_t BlankSecondsOf(long minutes) {
  // The limit is 35791394 minutes, which gives 2147483640 seconds; limiting before the
  // multiplication keeps the product in range.
  constexpr long kMaxMinutes = INT32_MAX / 60;
  return int32_t(std::min(minutes, kMaxMinutes) * 60);
}

}  // namespace login
