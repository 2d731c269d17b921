// bench_dialog_keys [KEYS]: on a pseudo terminal of 80x25, the time from
// writing a key to the end of the redraw it causes, for a key typed into the
// file name field of MENUCOMP's dialog (a Windows session) and for a key typed
// into a DOS input field of the run-time library (this binary with --dos), in
// the same run. Each measured key is a letter; a Backspace after it (not
// measured) keeps the field short. Prints medians and 95th percentiles and the
// ratio of the medians; exits with 1 when the dialog's is above 1.5.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/pty_key_timing.h"
#include "platform/program.h"
#include "zrun/screen/screen.h"

namespace {

// The DOS side: an input field on a cleared screen, read until Esc.
int DosField(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zrun::ClearScreen(15, 1);
  for (;;) {
    auto text = zrun::ReadInputField(10, 20, 40, true, "", false);
    if (!text) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--dos") == 0) return DosField(argc, argv);
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  char pattern[] = "/tmp/zavel-dialog-keys-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string menucomp = std::string(ZAVEL_BIN_DIR) + "/menucomp";
  bench::KeyTiming dos = bench::MeasureKeys({"/proc/self/exe", "--dos"}, {}, keys);
  bench::KeyTiming dialog = bench::MeasureKeys({menucomp, dir + "/none.src"}, {{"ZDOS_WINDOWS", "1"}}, keys);
  ::rmdir(dir.c_str());
  std::printf("key to redrawn screen over %d keys\n", keys);
  std::printf("DOS input field: median %.0f us, 95th percentile %.0f us\n", dos.median, dos.p95);
  std::printf("dialog edit field: median %.0f us, 95th percentile %.0f us\n", dialog.median, dialog.p95);
  const double ratio = dos.median > 0 ? dialog.median / dos.median : 0;
  std::printf("ratio of the medians: %.2f (goal: at most 1.5)\n", ratio);
  return ratio <= 1.5 ? 0 : 1;
}
