/*
 * Writes the emulated screen as text, first the characters row by row in UTF-8, then after an
 * "#attr" line the colour attributes of the same cells.
 */
#include "platform/bios/bios_area.h"
#include "platform/bios/cp437.h"
#include "platform/core/host_file.h"
#include "platform/bios/video.h"

namespace zdos {

std::string ScreenDumpText() {
  std::string text;
  text.reserve(kScreenRows * (kScreenColumns * 3 + 1) * 2 + 8);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) bios::AppendCp437AsUtf8(uint8_t(ReadCell(row, col)), text);
    text += '\n';
  }
  text += "#attr\n";
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      // The attribute is the high byte of the cell and becomes two hex digits: 0x1F gives "1F".
      uint8_t a = uint8_t(ReadCell(row, col) >> 8);
      text += kHex[a >> 4];
      text += kHex[a & 15];
    }
    text += '\n';
  }
  return text;
}

bool WriteScreenDump(const std::string& hostPath) {
  // Rewritten at every exit and on request; a lost dump is simply made again.
  return ReplaceHostFile(hostPath, ScreenDumpText(), {.flush = false}) == 0;
}

}  // namespace zdos
