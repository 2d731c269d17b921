// Injected faults for tests: a plan, read from ZDOS_FAULTS, that makes a
// chosen call of the file services to the host fail with a chosen error, or
// kills the process just before it, so that a test can show what a program
// leaves behind after an I/O error or a crash at any point of a write.
//
//   ZDOS_FAULTS=RULE[;RULE...]
//   RULE = CALL:PATTERN[:N[+]]=ACTION[@PROGRAM]
//
// CALL is one of the calls in FaultCall below. PATTERN is a host path
// pattern (`*`, `?`, `[...]`, case ignored): without a '/' it is matched
// against the last component of the host path, with one against the whole
// path. A rename matches when either of its names does. N (default 1) picks
// the n-th matching call of the process, "N+" that one and every later one.
// ACTION is an errno name (EIO, ENOSPC, EACCES, ...), which the call returns
// without being made, or KILL, which ends the process with SIGKILL there.
// PROGRAM limits the rule to processes of that program (host file name,
// case and extension ignored: "menudcmp", "ZAVEL_P.EXE").
//
// Calls are counted per process and per rule. ZDOS_FAULTS_LOG, when set,
// names a file that gets one line for each fault injected:
// "PROGRAM CALL N ACTION PATH".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdos {

enum class FaultCall { kOpen, kRead, kWrite, kClose, kFsync, kRename, kUnlink, kMkdir, kRmdir, kOpendir, kReaddir };

std::string_view FaultCallName(FaultCall call);

struct FaultRule {
  FaultCall call = FaultCall::kOpen;
  std::string pattern;
  unsigned nth = 1;
  bool andLater = false;  // "N+"
  int error = 0;          // errno to return; 0 with `kill`
  bool kill = false;
  std::string program;  // upper case, no extension; empty: every program
  unsigned seen = 0;    // matching calls so far
};

// Parses a plan; nullopt with `error` set when the text is malformed.
std::optional<std::vector<FaultRule>> ParseFaultPlan(std::string_view text, std::string& error);

// What a call does under the plan: made as usual, failed with an errno, or
// the process killed before it.
struct FaultVerdict {
  int error = 0;
  bool kill = false;
  unsigned nth = 0;  // which matching call it was
  explicit operator bool() const { return error != 0 || kill; }
};

// Counts the call against every rule of `plan` that names it, `path` (and
// for a rename `otherPath`) and `program` (upper case, no extension), and
// says what the first rule that picks it asks.
FaultVerdict Judge(std::vector<FaultRule>& plan, FaultCall call, std::string_view program, std::string_view path,
                   std::string_view otherPath = {});

}  // namespace zdos
