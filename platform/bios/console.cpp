#include <unistd.h>

#include <string_view>

#include "platform/dos.h"

namespace dos {

namespace {
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(size_t(n));
  }
}
}  // namespace

void WriteConsole(std::string_view text) { WriteAll(1, text); }
void WriteError(std::string_view text) { WriteAll(2, text); }

}  // namespace dos
