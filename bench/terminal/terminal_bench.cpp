// Runs a full-screen DOS program (this same binary with --app) on a pseudo
// terminal of 80x25, and measures what the platform sends to the terminal:
// the bytes of the first full drawing, the bytes of the redraw after a key
// that changes one cell, and the time from writing the key to the end of that
// redraw.
//
//   terminal_bench [keys]        (default 500 keys)
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/pty_key_timing.h"
#include "bench/support/timing.h"
#include "platform/interrupts.h"
#include "platform/program.h"
#include "platform/bios/video.h"

namespace {

// The program under test: a desk pattern with a framed box, then every key is
// shown as one cell at row 10, column 41, until Esc.
int App(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  zdos::Regs clear;
  clear.ax = 0x0600;
  clear.bx = 0x1700;
  clear.dx = 0x184F;
  zdos::Int86(0x10, clear);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) zdos::WriteCell(row, col, 0x17B0);
  for (int row = 5; row < 15; ++row)
    for (int col = 20; col < 60; ++col) {
      uint8_t ch = (row == 5 || row == 14) ? 0xCD : (col == 20 || col == 59) ? 0xBA : ' ';
      zdos::WriteCell(row, col, uint16_t(0x1E00 | ch));
    }
  for (;;) {
    zdos::Regs key;
    key.ax = 0x0000;
    zdos::Int86(0x16, key);
    if ((key.ax & 0xFF) == 27) return 0;
    zdos::WriteCell(9, 40, uint16_t(0x4F00 | (key.ax & 0xFF)));
  }
}

using bench::Clock;
using bench::ReadUntilQuiet;

// Reads until `glyph` and the cursor move after it arrived; returns the bytes.
std::string ReadRedraw(int fd, char glyph) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return out;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, size_t(n));
    size_t at = out.find(glyph);
    if (at != std::string::npos && out.find('H', at) != std::string::npos) return out;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--app") == 0) return App(argc, argv);
  int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

  int pid = -1;
  const int master = bench::StartOnTerminal({"/proc/self/exe", "--app"}, {}, pid);
  if (master < 0) {
    std::perror("forkpty");
    return 1;
  }
  // The app draws its screen once it waits for the first key.
  std::string first = ReadUntilQuiet(master, 300);

  std::vector<double> micros;
  std::vector<size_t> bytes;
  for (int i = 0; i < keys; ++i) {
    char c = char('a' + i % 26);
    auto start = Clock::now();
    if (::write(master, &c, 1) != 1) break;
    std::string redraw = ReadRedraw(master, c);
    micros.push_back(bench::UsSince(start));
    bytes.push_back(redraw.size());
  }
  char esc = 27;
  (void)!::write(master, &esc, 1);
  ReadUntilQuiet(master, 200);
  int status = 0;
  ::waitpid(pid, &status, 0);

  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double q) { return sorted.empty() ? 0.0 : sorted[size_t(q * double(sorted.size() - 1))]; };
  size_t maxBytes = bytes.empty() ? 0 : *std::max_element(bytes.begin(), bytes.end());
  size_t steady = bytes.size() > 1 ? bytes[1] : maxBytes;
  std::printf("full redraw (first drawing, desk pattern and box): %zu bytes\n", first.size());
  std::printf("one-cell change: first %zu bytes (colour set), then %zu bytes, at most %zu bytes\n",
              bytes.empty() ? size_t(0) : bytes[0], steady, maxBytes);
  std::printf("key to redrawn screen over %zu keys: median %.0f us, 95th percentile %.0f us, max %.0f us\n",
              micros.size(), pct(0.5), pct(0.95), sorted.empty() ? 0.0 : sorted.back());
  return maxBytes < 32 ? 0 : 1;
}
