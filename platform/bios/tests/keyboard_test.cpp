// The BIOS keyboard ring, INT 16h and the console input functions of INT 21h.
#include <gtest/gtest.h>

#include "platform/bios/tests/bios_test_support.h"

using namespace bios_test;

namespace {

uint16_t Head() { return Image().ReadWord(0x40, zdos::bda::kKeyboardHead); }
uint16_t Tail() { return Image().ReadWord(0x40, zdos::bda::kKeyboardTail); }

TEST(KeyboardRing, HoldsOneKeyFewerThanItHasSlots) {
  ClearRing();
  int kept = 0;
  for (int i = 0; i < 16; ++i) kept += zdos::PushKey(uint16_t(0x1E00 | ('a' + i)));
  EXPECT_EQ(kept, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(zdos::PopKey(), uint16_t(0x1E00 | ('a' + i)));
  EXPECT_FALSE(zdos::PopKey().has_value());
}

TEST(KeyboardRing, WrapsAroundNonDefaultBoundsAndZeroesReadSlots) {
  struct Case {
    uint16_t start, end;
    int rounds;
  };
  for (Case c : {Case{0x1E, 0x3E, 40}, Case{0x1E, 0x26, 9}, Case{0x20, 0x2A, 7}}) {
    SCOPED_TRACE(c.start);
    ClearRing();
    Image().WriteWord(0x40, zdos::bda::kKeyboardStart, c.start);
    Image().WriteWord(0x40, zdos::bda::kKeyboardEnd, c.end);
    Image().WriteWord(0x40, zdos::bda::kKeyboardHead, c.start);
    Image().WriteWord(0x40, zdos::bda::kKeyboardTail, c.start);
    int slots = (c.end - c.start) / 2;
    uint16_t next = 1;
    for (int round = 0; round < c.rounds; ++round) {
      // Fill to the full-ring limit, then read everything back in order.
      uint16_t first = next;
      for (int i = 0; i < slots - 1; ++i) ASSERT_TRUE(zdos::PushKey(next++));
      EXPECT_FALSE(zdos::PushKey(0xFFFF));
      for (int i = 0; i < slots - 1; ++i) {
        uint16_t at = Head();
        ASSERT_EQ(zdos::PopKey(), uint16_t(first + i));
        EXPECT_EQ(Image().ReadWord(0x40, at), 0) << "a read slot keeps its key";
        EXPECT_GE(Head(), c.start);
        EXPECT_LT(Head(), c.end);
      }
      EXPECT_EQ(Head(), Tail());
      zdos::PushKey(next++);  // shift the start point for the next round
      zdos::PopKey();
    }
    for (uint16_t off = c.start; off < c.end; off += 2) EXPECT_EQ(Image().ReadWord(0x40, off), 0);
  }
}

TEST(KeyboardRing, BrokenPointersAreEmptiedNotWalkedForever) {
  // A broken program may leave head or tail on an odd byte or off the ring, or
  // the ring's own bounds upside down; reading and flushing must still end.
  struct Case {
    uint16_t start, end, head, tail;
  };
  for (Case c : {Case{0x1E, 0x3E, 0x1F, 0x1E}, Case{0x1E, 0x3E, 0x1E, 0x41}, Case{0x3E, 0x1E, 0x1E, 0x20},
                 Case{0x1E, 0x1F, 0x1E, 0x1E}}) {
    SCOPED_TRACE(c.head);
    Image().WriteWord(0x40, zdos::bda::kKeyboardStart, c.start);
    Image().WriteWord(0x40, zdos::bda::kKeyboardEnd, c.end);
    Image().WriteWord(0x40, zdos::bda::kKeyboardHead, c.head);
    Image().WriteWord(0x40, zdos::bda::kKeyboardTail, c.tail);
    zdos::FlushKeys();
    EXPECT_FALSE(zdos::PopKey().has_value());
    EXPECT_TRUE(zdos::PushKey(0x1C0D));
    EXPECT_EQ(zdos::PopKey(), uint16_t(0x1C0D));
  }
  ClearRing();
}

TEST(KeyboardServices, ExtendedKeyComesAsZeroThenScanCode) {
  ClearRing();
  zdos::PushKey(0x3B00);  // F1
  zdos::PushKey(0x1E61);  // a
  zdos::Regs first = Int(0x21, 0x06FF, 0, 0, 0x00FF);
  EXPECT_FALSE(first.zero());
  EXPECT_EQ(first.al(), 0);
  zdos::Regs second = Int(0x21, 0x06FF, 0, 0, 0x00FF);
  EXPECT_FALSE(second.zero());
  EXPECT_EQ(second.al(), 0x3B);
  EXPECT_EQ(Int(0x21, 0x0700).al(), 'a');
  zdos::Regs none = Int(0x21, 0x0600, 0, 0, 0x00FF);
  EXPECT_TRUE(none.zero());
  EXPECT_EQ(Int(0x21, 0x0B00).al(), 0x00);

  zdos::PushKey(0x4800);  // Up through INT 16h: the whole word, peek first
  zdos::Regs peek = Int(0x16, 0x0100);
  EXPECT_FALSE(peek.zero());
  EXPECT_EQ(peek.ax, 0x4800);
  EXPECT_EQ(Int(0x21, 0x0B00).al(), 0xFF);
  EXPECT_EQ(Int(0x16, 0x0000).ax, 0x4800);
  EXPECT_TRUE(Int(0x16, 0x0100).zero());
}

TEST(KeyboardServices, BufferedInputEditsAndStopsAtItsLimit) {
  ClearRing();
  // "ab", Backspace, "cdef" into a buffer of 5 (4 characters and the CR).
  for (uint16_t k : {0x1E61, 0x3062, 0x0E08, 0x2E63, 0x2064, 0x1265, 0x2166, 0x1C0D}) zdos::PushKey(k);
  const uint16_t seg = 0x9000;
  Image().WriteByte(seg, 0, 5);
  uint32_t bellsBefore = zdos::BellCount();
  zdos::Regs r;
  r.ax = 0x0A00;
  r.ds = seg;
  r.dx = 0;
  zdos::Int86(0x21, r);
  EXPECT_EQ(Image().ReadByte(seg, 1), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Image().At(seg, 2)), 5), "acde\r");
  EXPECT_EQ(zdos::BellCount(), bellsBefore + 1) << "the character past the limit beeps";
}

TEST(KeyboardServices, FlushBeforeReadDropsTypedAhead) {
  ClearRing();
  zdos::PushKey(0x1E61);
  zdos::PushKey(0x3062);
  zdos::Regs r = Int(0x21, 0x0C06, 0, 0, 0x00FF);
  EXPECT_TRUE(r.zero());
  EXPECT_FALSE(zdos::PeekKey().has_value());
}

}  // namespace

#include "platform/bios/bios_area.h"
#include "platform/bios/mouse.h"

namespace {

// The driver itself; the private image of these tests has no INT 33h vector.
zdos::Regs Mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  zdos::Regs r = zdos_test::Registers(ax, bx, cx, dx);
  zdos::bios::MouseInterrupt(r);
  return r;
}

TEST(Mouse, AbsentDriverAnswersNothing) {
  zdos::bios::Area().mouse.installed = 0;
  EXPECT_EQ(Int(0x33, 0x0000).ax, 0) << "status 0: no driver (null vector)";
  EXPECT_EQ(Mouse(0x0000).ax, 0);
}

TEST(Mouse, ScriptClickIsSeenOnceThenReleased) {
  zdos::bios::Area().mouse.installed = 1;
  zdos::Regs reset = Mouse(0x0000);
  EXPECT_EQ(reset.ax, 0xFFFF);
  Mouse(0x0007, 0, 16, 400);               // columns 3..51
  Mouse(0x0008, 0, 8, 80);                 // rows 2..11
  zdos::bios::MouseScriptClick(9, 19, 1);  // row 10, column 20
  zdos::Regs pressed = Mouse(0x0003);
  EXPECT_EQ(pressed.bx, 1);
  EXPECT_EQ(pressed.cx / 8 + 1, 20);
  EXPECT_EQ(pressed.dx / 8 + 1, 10);
  EXPECT_EQ(Mouse(0x0003).bx, 0) << "released after one read";

  zdos::bios::MouseScriptClick(20, 70, 2);  // outside the window: held at its edge
  zdos::Regs right = Mouse(0x0003);
  EXPECT_EQ(right.bx, 2);
  EXPECT_EQ(right.cx, 400);
  EXPECT_EQ(right.dx, 80);
  Mouse(0x0004, 0, 24, 8);
  zdos::Regs moved = Mouse(0x0003);
  EXPECT_EQ(moved.cx, 24);
  EXPECT_EQ(moved.dx, 8);
  zdos::bios::Area().mouse.installed = 0;
}

// Button press information (AX=5): every press is counted, with where it
// happened, also when two clicks come between two reads.
TEST(Mouse, PressesAreCountedWhereTheyHappened) {
  using zdos::bios::MouseReport;
  zdos::bios::Area().mouse.installed = 1;
  Mouse(0x0000);
  zdos::bios::MouseScriptClick(2, 3, 1);
  Mouse(0x0003);
  zdos::bios::MouseScriptClick(4, 10, 1);
  zdos::Regs left = Mouse(0x0005, 0);
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 80);
  EXPECT_EQ(left.dx, 32);
  EXPECT_EQ(Mouse(0x0005, 0).bx, 0) << "the count starts again";
  MouseReport(1, 1, 2);
  MouseReport(1, 1, 2);  // held: one press
  MouseReport(1, 1, 0);
  EXPECT_EQ(Mouse(0x0005, 1).bx, 1);
  EXPECT_EQ(Mouse(0x0005, 0).bx, 0);
  zdos::bios::Area().mouse.installed = 0;
}

// Terminal reports: a press is seen by the next read of the buttons, however
// soon its release follows; a release after the program saw the press is
// seen at once.
TEST(Mouse, QuickTerminalClicksAreSeen) {
  using zdos::bios::MouseReport;
  zdos::bios::Area().mouse.installed = 1;
  Mouse(0x0000);
  struct Case {
    const char* what;
    std::vector<uint8_t> reports;  // buttons held after each report
    std::vector<uint16_t> reads;   // what the next reads answer
  } cases[] = {
      {"press and release in one read", {1, 0}, {1, 0}},
      {"right press and release", {2, 0}, {2, 0}},
      {"held", {1}, {1, 1}},
      {"pressed again before the read", {1, 0, 1}, {1, 1}},
      {"two buttons, one let go", {3, 2}, {3, 2}},
  };
  for (const Case& c : cases) {
    Mouse(0x0000);
    for (uint8_t b : c.reports) MouseReport(5, 5, b);
    for (size_t i = 0; i < c.reads.size(); ++i) EXPECT_EQ(Mouse(0x0003).bx, c.reads[i]) << c.what << " read " << i;
  }
  Mouse(0x0000);
  MouseReport(5, 5, 1);
  EXPECT_EQ(Mouse(0x0003).bx, 1);
  MouseReport(5, 5, 0);
  EXPECT_EQ(Mouse(0x0003).bx, 0) << "released after it was seen";
  zdos::bios::Area().mouse.installed = 0;
}

}  // namespace
