// A private machine image with the BIOS services started, for tests that
// exercise the services in this process.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/machine_image.h"
#include "platform/platform_init.h"
#include "platform/testing/registers.h"
#include "platform/bios/video.h"

namespace bios_test {

inline zdos::MachineImage& Image() {
  static zdos::MachineImage& image = []() -> zdos::MachineImage& {
    // An empty key script: no key ever comes from the terminal running the tests.
    std::string script = testing::TempDir() + "/bios_test_empty.keys";
    std::ofstream(script).flush();
    setenv("ZDOS_KEYS", script.c_str(), 1);
    zdos::MachineImage& im = zdos::MachineImage::Current();
    zdos::StartBiosServices();
    return im;
  }();
  return image;
}

inline void ClearRing() {
  zdos::MachineImage& im = Image();
  im.WriteWord(0x40, zdos::bda::kKeyboardStart, 0x1E);
  im.WriteWord(0x40, zdos::bda::kKeyboardEnd, 0x3E);
  im.WriteWord(0x40, zdos::bda::kKeyboardHead, 0x1E);
  im.WriteWord(0x40, zdos::bda::kKeyboardTail, 0x1E);
}

inline zdos::Regs Int(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Image();
  return zdos_test::Interrupt(n, ax, bx, cx, dx);
}

// Row `row` (0-based) of the active page as CP437 bytes.
inline std::string RowText(int row) {
  Image();
  std::string s;
  for (int c = 0; c < zdos::kScreenColumns; ++c) s += char(zdos::ReadCell(row, c) & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace bios_test
