/*
 * Collects one line from standard input byte by byte, keeping terminal echo off until the saved
 * settings are put back.
 */
#include "platform/net/znet/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/crypto.h"

namespace zdos::net {

bool ReadPassword(const char* prompt, std::string& password) {
  SecureWipe(password);
  password.reserve(256);  // no reallocation leaves copies behind
  bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // ECHONL still echoes the Enter key, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  bool got = false;
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1) {
    // A bare Enter therefore returns true with an empty password; false means not one byte
    // arrived.
    got = true;
    if (c == '\n') break;
    if (c != '\r') password += c;
  }
  c = 0;
  if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (!got) SecureWipe(password);
  return got;
}

}  // namespace zdos::net
