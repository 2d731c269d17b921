// bench_login_keys [KEYS]: on a pseudo terminal of 80x25, the time from
// writing a key to the end of the redraw it causes, for a key typed into an
// edit field of the login form engine (this binary with --form, the form of
// NWGATEUI's login dialog with the login desktop's idle hook) and for a key
// typed into the DOS input field the profile program reads its answers with
// (this binary with --profile), in the same run. Each measured key is a
// letter; a Backspace after it (not measured) keeps the field short. Prints
// medians and 95th percentiles and the ratio of the medians; exits with 1 when
// the form's is above 1.5.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "login/desktop/login_desktop.h"
#include "login/forms/form_engine.h"
#include "platform/program.h"
#include "zrun/screen/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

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

std::string ReadUntilQuiet(int fd, int quietMs) {
  std::string out;
  char buf[8192];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quietMs) <= 0) return out;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, size_t(n));
  }
}

// Reads until `glyph` arrived, then what is already there behind it (the
// platform writes a redraw in one piece).
void ReadRedraw(int fd, char glyph) {
  std::string out;
  char buf[4096];
  for (int wait = 2000;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0) return;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    out.append(buf, size_t(n));
    if (out.find(glyph) != std::string::npos) wait = 0;
  }
}

struct Result {
  double median = 0, p95 = 0;
};

Result Measure(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               int keys) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::unsetenv("ZDOS_KEYS");
    ::unsetenv("ZDOS_IMAGE");
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ReadUntilQuiet(master, 500);
  std::vector<double> micros;
  const char backspace = 0x7F;
  for (int i = 0; i < keys; ++i) {
    char c = "zqjkvw"[i % 6];
    auto start = Clock::now();
    if (::write(master, &c, 1) != 1) break;
    ReadRedraw(master, c);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    (void)!::write(master, &backspace, 1);
    ReadUntilQuiet(master, 20);
  }
  // Esc ends both the form and the input field.
  const char esc = 27;
  (void)!::write(master, &esc, 1);
  ReadUntilQuiet(master, 300);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::sort(micros.begin(), micros.end());
  Result r;
  if (!micros.empty()) {
    r.median = micros[micros.size() / 2];
    r.p95 = micros[size_t(0.95 * double(micros.size() - 1))];
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--form") == 0) return LoginForm(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) return ProfileField(argc, argv);
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  Result profile = Measure({"/proc/self/exe", "--profile"}, {}, keys);
  Result form = Measure({"/proc/self/exe", "--form"}, {}, keys);
  std::printf("key to redrawn screen over %d keys\n", keys);
  std::printf("profile program's input field: median %.0f us, 95th percentile %.0f us\n", profile.median,
              profile.p95);
  std::printf("login form's edit field: median %.0f us, 95th percentile %.0f us\n", form.median, form.p95);
  const double ratio = profile.median > 0 ? form.median / profile.median : 0;
  std::printf("ratio of the medians: %.2f (goal: at most 1.5)\n", ratio);
  return ratio <= 1.5 ? 0 : 1;
}
