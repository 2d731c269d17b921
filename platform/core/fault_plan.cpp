/*
 * Turns the text of a fault plan into rules and decides, call by call, which of them strikes.
 * ParseFaultPlan splits the text at semicolons and hands each piece to ParseRule, which looks its
 * names up in two tables; one bad rule rejects the whole plan. Judge then holds a call against the
 * rules and returns a verdict, leaving the failing or killing to its caller. The running counts
 * live in the rules themselves, so the same plan object has to be passed to Judge each time; a
 * copy would count on its own.
 */
#include "platform/core/fault_plan.h"

#include <fnmatch.h>

#include <cerrno>
#include <charconv>

#include "platform/core/ascii_text.h"

namespace zdos {

namespace {

struct CallName {
  FaultCall call;
  std::string_view name;
};

constexpr CallName kCallNames[] = {
    {FaultCall::kOpen, "open"},       {FaultCall::kRead, "read"},       {FaultCall::kWrite, "write"},
    {FaultCall::kClose, "close"},     {FaultCall::kFsync, "fsync"},     {FaultCall::kRename, "rename"},
    {FaultCall::kUnlink, "unlink"},   {FaultCall::kMkdir, "mkdir"},     {FaultCall::kRmdir, "rmdir"},
    {FaultCall::kOpendir, "opendir"}, {FaultCall::kReaddir, "readdir"},
};

struct ErrorName {
  int error;
  std::string_view name;
};

// Errors a host file call can meet. (Not EINTR: the file services retry it.)
constexpr ErrorName kErrorNames[] = {
    {EIO, "EIO"},         {ENOSPC, "ENOSPC"},       {EDQUOT, "EDQUOT"},
    {EFBIG, "EFBIG"},     {EACCES, "EACCES"},       {EPERM, "EPERM"},
    {EROFS, "EROFS"},     {ENOENT, "ENOENT"},       {EEXIST, "EEXIST"},
    {ENOTDIR, "ENOTDIR"}, {EISDIR, "EISDIR"},       {EMFILE, "EMFILE"},
    {ENFILE, "ENFILE"},   {EBUSY, "EBUSY"},         {ENOMEM, "ENOMEM"},
    {EXDEV, "EXDEV"},     {ENOTEMPTY, "ENOTEMPTY"}, {ENAMETOOLONG, "ENAMETOOLONG"},
    {ESTALE, "ESTALE"},
};

std::string WithoutExtension(std::string name) {
  size_t dot = name.rfind('.');
  // A dot in first place belongs to the name, so ".EXE" stays whole, while "ZAVEL_P.EXE" becomes
  // "ZAVEL_P".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool Matches(const std::string& pattern, std::string_view path) {
  // An absent `otherPath` arrives empty and must not satisfy a pattern such as "*".
  if (path.empty()) return false;
  std::string subject(path);
  if (pattern.find('/') == std::string::npos) {
    size_t slash = subject.rfind('/');
    if (slash != std::string::npos) subject.erase(0, slash + 1);
  }
  // FNM_PATHNAME is not set, so in a pattern with a '/' a `*` also runs across slashes.
  return fnmatch(pattern.c_str(), subject.c_str(), FNM_CASEFOLD) == 0;
}

std::optional<FaultRule> ParseRule(std::string_view text, std::string& error) {
  FaultRule rule;
  // The last '=' starts the action, so the path pattern may itself contain '='.
  size_t eq = text.rfind('=');
  if (eq == std::string_view::npos) {
    error = "a fault needs '=ERROR' or '=KILL'";
    return std::nullopt;
  }
  std::string_view action = text.substr(eq + 1);
  if (size_t at = action.find('@'); at != std::string_view::npos) {
    rule.program = WithoutExtension(AsciiUpper(std::string(action.substr(at + 1))));
    action = action.substr(0, at);
    if (rule.program.empty()) {
      error = "no program after '@'";
      return std::nullopt;
    }
  }
  if (AsciiUpper(std::string(action)) == "KILL") {
    rule.kill = true;
  } else {
    for (const ErrorName& e : kErrorNames)
      if (AsciiUpper(std::string(action)) == e.name) rule.error = e.error;
    // No errno in the table is 0, so 0 here means that the name was not found.
    if (rule.error == 0) {
      error = "unknown error '" + std::string(action) + "'";
      return std::nullopt;
    }
  }
  std::string_view left = text.substr(0, eq);
  size_t colon = left.find(':');
  if (colon == std::string_view::npos) {
    error = "a fault needs CALL:PATTERN";
    return std::nullopt;
  }
  std::string_view call = left.substr(0, colon);
  bool known = false;
  // Compared with case, unlike the action: "WRITE" is unknown.
  for (const CallName& c : kCallNames)
    if (call == c.name) {
      rule.call = c.call;
      known = true;
    }
  if (!known) {
    error = "unknown call '" + std::string(call) + "'";
    return std::nullopt;
  }
  std::string_view pattern = left.substr(colon + 1);
  // A last ":N" or ":N+" is the count; anything else belongs to the pattern.
  if (size_t last = pattern.rfind(':'); last != std::string_view::npos) {
    std::string_view count = pattern.substr(last + 1);
    bool andLater = !count.empty() && count.back() == '+';
    if (andLater) count.remove_suffix(1);
    unsigned n = 0;
    // "write:*.DAT:3+=ENOSPC" gives N = 3 with `andLater` and the pattern "*.DAT". A tail that is
    // not wholly a number, or is too large for `unsigned`, stays in the pattern.
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (!count.empty() && ec == std::errc() && end == count.data() + count.size()) {
      if (n == 0) {
        error = "calls are counted from 1";
        return std::nullopt;
      }
      rule.nth = n;
      rule.andLater = andLater;
      pattern = pattern.substr(0, last);
    }
  }
  if (pattern.empty()) {
    error = "empty path pattern";
    return std::nullopt;
  }
  rule.pattern = std::string(pattern);
  return rule;
}

}  // namespace

std::string_view FaultCallName(FaultCall call) {
  for (const CallName& c : kCallNames)
    if (c.call == call) return c.name;
  return "?";
}

std::optional<std::vector<FaultRule>> ParseFaultPlan(std::string_view text, std::string& error) {
  std::vector<FaultRule> plan;
  size_t start = 0;
  // Empty items are passed over, so a trailing ';' is accepted and an empty text gives an empty
  // plan, not an error.
  while (start <= text.size()) {
    size_t semicolon = text.find(';', start);
    std::string_view item =
        text.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
    if (!item.empty()) {
      std::optional<FaultRule> rule = ParseRule(item, error);
      if (!rule) {
        error = std::string(item) + ": " + error;
        return std::nullopt;
      }
      plan.push_back(std::move(*rule));
    }
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  return plan;
}

FaultVerdict Judge(std::vector<FaultRule>& plan, FaultCall call, std::string_view program, std::string_view path,
                   std::string_view otherPath) {
  FaultVerdict verdict;
  for (FaultRule& rule : plan) {
    if (rule.call != call || (!rule.program.empty() && rule.program != program)) continue;
    if (!Matches(rule.pattern, path) && !Matches(rule.pattern, otherPath)) continue;
    // Counting goes on after a verdict is found, so that later rules keep their own counts right;
    // hence no early return.
    ++rule.seen;
    // With N = 3 the third matching call is picked; with "3+" the third, fourth, fifth and so on.
    bool picked = rule.seen == rule.nth || (rule.andLater && rule.seen > rule.nth);
    if (picked && !verdict) {
      verdict.error = rule.error;
      verdict.kill = rule.kill;
      verdict.nth = rule.seen;
    }
  }
  return verdict;
}

}  // namespace zdos
