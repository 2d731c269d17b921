// Key-to-redraw timing through a real pseudo terminal, for the benchmarks that
// compare one program's input field with another's.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

// Starts `args` (with `env` added, without the session's key script and
// image settings) on a new 80x25 pseudo terminal; the terminal's master side
// and the child's process id, or -1 in both when it cannot be made.
int StartOnTerminal(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env, int& pid);

// Reads what the terminal got until it has been quiet for `quietMs`.
std::string ReadUntilQuiet(int fd, int quietMs);

struct KeyTiming {
  double median = 0, p95 = 0;  // microseconds
};

// Runs `args` (with `env` added) on an 80x25 pseudo terminal, waits until it
// is quiet, then types `keys` letters, each followed by an unmeasured
// Backspace, and times each letter from its write to the end of the redraw
// that shows it. Ends the program with Esc.
KeyTiming MeasureKeys(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                      int keys);

}  // namespace bench
