// Typing keys into the BIOS keyboard buffer, and emptying it.
#include "login/desktop/login_desktop.h"
#include "platform/machine_image.h"

namespace login {

namespace {

// The keyboard buffer's pointers in the BIOS data area (offsets in 0040h).
struct KeyboardRingView {
  static constexpr uint16_t kHead = 0x1A;
  static constexpr uint16_t kTail = 0x1C;
  static constexpr uint16_t kStart = 0x80;
  static constexpr uint16_t kEnd = 0x82;

  zdos::MachineImage& image = zdos::MachineImage::Current();
  uint16_t Read(uint16_t field) { return image.ReadWord(zdos::kBiosDataSegment, field); }
  void Write(uint16_t field, uint16_t value) { image.WriteWord(zdos::kBiosDataSegment, field, value); }
};

}  // namespace

bool StuffKey(uint16_t keyWord) {
  // The keyboard interrupt moves the same tail pointer; in this session the
  // ring is only filled between the program's own polls, so the read, test
  // and store below cannot be interleaved with it.
  KeyboardRingView ring;
  const uint16_t tail = ring.Read(KeyboardRingView::kTail);
  uint16_t next = uint16_t(tail + 2);
  if (next == ring.Read(KeyboardRingView::kEnd)) next = ring.Read(KeyboardRingView::kStart);
  if (next == ring.Read(KeyboardRingView::kHead)) return false;  // full: the key is dropped
  ring.image.WriteWord(zdos::kBiosDataSegment, tail, keyWord);
  ring.Write(KeyboardRingView::kTail, next);
  return true;
}

void DiscardWaitingKeys() {
  KeyboardRingView ring;
  const uint16_t start = ring.Read(KeyboardRingView::kStart);
  const uint16_t end = ring.Read(KeyboardRingView::kEnd);
  for (uint16_t slot = start; slot < end; slot = uint16_t(slot + 2))
    ring.image.WriteWord(zdos::kBiosDataSegment, slot, 0);
  ring.Write(KeyboardRingView::kHead, start);
  ring.Write(KeyboardRingView::kTail, start);
}

}  // namespace login
