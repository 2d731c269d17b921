// bench_login_keys [KEYS]: on a pseudo terminal of 80x25, the time from
// writing a key to the end of the redraw it causes, for a key typed into an
// edit field of the login form engine (this binary with --form, the form of
// NWGATEUI's login dialog with the login desktop's idle hook) and for a key
// typed into the DOS input field the profile program reads its answers with
// (this binary with --profile), in the same run. Each measured key is a
// letter; a Backspace after it (not measured) keeps the field short. Prints
// medians and 95th percentiles and the ratio of the medians; exits with 1 when
// the form's is above 1.5.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "login/desktop/login_desktop.h"
#include "login/forms/form_engine.h"
#include "bench/support/pty_key_timing.h"
#include "platform/program.h"
#include "zrun/screen/screen.h"

namespace {

// The login side: the Login ID / Password form, run until Esc.
int LoginForm(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zrun::ClearScreen(15, 1);
  std::array<char, 49> name{};
  std::array<char, 15> password{};
  for (;;) {
    login::BeginForm(10, 10, 13, 70, 15, 1, 0, 7, 8, 0, "", "", 25);
    login::AddLabel(2, 2, "Login ID:");
    login::AddEditField(2, 12, 48, 48, name, "");
    login::AddLabel(3, 2, "Password:");
    login::AddEditField(3, 12, 14, 14, password, "*");
    if (login::RunForm(login::LoginIdleHook, true, false, 0) == -1) return 0;
  }
}

// The profile side: the input field of the profile program's login dialog.
int ProfileField(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zrun::ClearScreen(15, 1);
  for (;;) {
    auto text = zrun::ReadInputField(11, 30, 48, true, "", false);
    if (!text) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--form") == 0) return LoginForm(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) return ProfileField(argc, argv);
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  bench::KeyTiming profile = bench::MeasureKeys({"/proc/self/exe", "--profile"}, {}, keys);
  bench::KeyTiming form = bench::MeasureKeys({"/proc/self/exe", "--form"}, {}, keys);
  std::printf("key to redrawn screen over %d keys\n", keys);
  std::printf("profile program's input field: median %.0f us, 95th percentile %.0f us\n", profile.median, profile.p95);
  std::printf("login form's edit field: median %.0f us, 95th percentile %.0f us\n", form.median, form.p95);
  const double ratio = profile.median > 0 ? form.median / profile.median : 0;
  std::printf("ratio of the medians: %.2f (goal: at most 1.5)\n", ratio);
  return ratio <= 1.5 ? 0 : 1;
}
