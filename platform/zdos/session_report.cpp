// zdos inspect: reads a session image kept in a file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/bios/video.h"
#include "platform/zdos/launcher.h"

namespace zdos_launcher {

namespace {

// At most four characters are taken, so the result fits 16 bits; FFFF is the largest. The end
// pointer must reach the terminator, which refuses text such as "12G4". `value` is left unchanged
// on failure.
bool ParseHex(const std::string& text, uint16_t& value) {
  if (text.empty() || text.size() > 4) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0') return false;
  value = uint16_t(v);
  return true;
}

// what[1] is the address and what[2] the optional byte count. A missing address or colon fails in
// the same test as bad digits, before the image is read.
int Memory(const std::vector<std::string>& what) {
  size_t colon = what.size() >= 2 ? what[1].find(':') : std::string::npos;
  uint16_t seg = 0, off = 0;
  if (colon == std::string::npos || !ParseHex(what[1].substr(0, colon), seg) ||
      !ParseHex(what[1].substr(colon + 1), off)) {
    std::fprintf(stderr, "zdos: inspect mem wants SEG:OFF in hexadecimal, such as B800:0000\n");
    return 2;
  }
  // Base 0 accepts both 64 and 0x40 for the same count. Text without a number gives 0, which the
  // range check refuses.
  long count = what.size() >= 3 ? std::strtol(what[2].c_str(), nullptr, 0) : 128;
  if (count <= 0 || count > 65536) {
    std::fprintf(stderr, "zdos: inspect mem: N must be 1..65536\n");
    return 2;
  }
  zdos::MachineImage& image = zdos::MachineImage::Current();
  for (long row = 0; row < count; row += 16) {
    // The offset wraps at 16 bits and the segment stays fixed: a dump from B800:FFF0 goes on at
    // B800:0000.
    uint16_t o = uint16_t(off + row);
    std::printf("%04X:%04X ", seg, o);
    std::string text;
    for (long i = row; i < row + 16; ++i) {
      if (i < count) {
        uint8_t b = image.ReadByte(seg, uint16_t(off + i));
        std::printf(" %02X", b);
        text += b >= 32 && b < 127 ? char(b) : '.';
      } else {
        // Three blanks take the place of each absent byte, so the text column stays aligned. A
        // count of 20 leaves 12 such gaps in the second row.
        std::printf("   ");
      }
    }
    std::printf("  %s\n", text.c_str());
  }
  return 0;
}

}  // namespace

// `what` must hold at least one word, since what[0] is read unchecked. The image is attached
// before any branch reads from it. Returns 0 on success, 1 when the session has no interpreter and
// 2 for a bad request or image.
int Inspect(const std::string& imageFile, const std::vector<std::string>& what) {
  std::string error;
  if (!zdos::AttachImageFile(imageFile, error)) {
    std::fprintf(stderr, "zdos: %s\n", error.c_str());
    return 2;
  }
  zdos::DosState& state = zdos::Dos();
  // A workstation already named in the environment wins over the one recorded in the image.
  // strnlen bounds the read, because the fixed array need not hold a terminator.
  if (std::getenv("ZDOS_WORKSTATION") == nullptr && state.workstation[0] != '\0')
    setenv("ZDOS_WORKSTATION",
           std::string(state.workstation, strnlen(state.workstation, sizeof(state.workstation))).c_str(), 1);
  const std::string& kind = what[0];
  if (kind == "env") {
    if (state.interpreterPsp == 0) {
      std::fprintf(stderr, "zdos: no command interpreter ran in this session\n");
      return 1;
    }
    // The environment is reached through the interpreter's PSP, which holds the segment of its
    // block; hence the test for 0 above.
    auto env = zdos::EnvironmentView::OfBlock(zdos::PspView(state.interpreterPsp).EnvironmentSegment());
    for (const std::string& e : env.Entries()) std::printf("%s\n", e.c_str());
    return 0;
  }
  if (kind == "mem") return Memory(what);
  if (kind == "redirections") {
    dos::Redirection r;
    // Entries are asked for by index from 0 until a call returns something other than kOk, so no
    // count is needed.
    for (int i = 0; dos::GetRedirection(i, r) == dos::kOk; ++i)
      std::printf("%s %s\n", r.local.c_str(), r.remote.c_str());
    return 0;
  }
  if (kind == "screen") {
    std::fputs(zdos::ScreenDumpText().c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "zdos: inspect what? env, mem SEG:OFF [N], redirections or screen\n");
  return 2;
}

}  // namespace zdos_launcher
