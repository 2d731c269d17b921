// INT n through the vector table: platform entries, hook descriptors, INT 21h functions.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/interrupts.h"

namespace {

using zdos::FarPtr;
using zdos::Regs;

// Writes a hook descriptor of `kind` chaining to `previous` into a new block.
FarPtr MakeHook(uint16_t kind, FarPtr previous) {
  uint16_t seg = 0;
  EXPECT_EQ(dos::AllocateMemory(2, seg), dos::kOk);
  auto& image = zdos::MachineImage::Current();
  uint32_t sig = zdos::HookDescriptorLayout::kSignature;
  std::memcpy(image.At(seg, 0), &sig, 4);
  image.WriteWord(seg, 4, kind);
  image.WriteFarPtr(seg, 6, previous);
  return FarPtr{seg, 0};
}

TEST(Dispatch, VectorsReachHostHandlersHooksAndChains) {
  auto& image = zdos::MachineImage::Current();
  const uint8_t n = 0x60;
  EXPECT_EQ(image.ReadFarPtr(0, n * 4).segment, zdos::PlatformVector(n).segment);

  // No handler yet: registers come back unchanged, as from an IRET.
  Regs r;
  r.ax = 0x1234;
  zdos::Int86(n, r);
  EXPECT_EQ(r.ax, 0x1234);

  int hostCalls = 0;
  zdos::RegisterInterruptHandler(n, [&](Regs& regs) {
    ++hostCalls;
    regs.bx = 0xBEEF;
  });
  zdos::Int86(n, r);
  EXPECT_EQ(hostCalls, 1);
  EXPECT_EQ(r.bx, 0xBEEF);

  // A hook that passes on, in front of one that swallows: both seen in order,
  // the platform handler not reached.
  std::vector<int> seen;
  zdos::RegisterHookKind(0x7001, [&](FarPtr, Regs&) {
    seen.push_back(1);
    return false;
  });
  zdos::RegisterHookKind(0x7002, [&](FarPtr, Regs&) {
    seen.push_back(2);
    return true;
  });
  FarPtr saved = image.ReadFarPtr(0, n * 4);
  FarPtr swallow = MakeHook(0x7002, saved);
  FarPtr pass = MakeHook(0x7001, swallow);
  image.WriteFarPtr(0, n * 4, pass);
  zdos::Int86(n, r);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(hostCalls, 1);

  // Chaining past a passing hook ends at the platform's handler.
  image.WriteFarPtr(pass.segment, 6, saved);
  zdos::Int86(n, r);
  EXPECT_EQ(hostCalls, 2);

  // A hook that points at itself does not hang the dispatcher.
  image.WriteFarPtr(pass.segment, 6, pass);
  zdos::Int86(n, r);
  image.WriteFarPtr(0, n * 4, saved);
}

TEST(Dispatch, DosFunctionsOfTheCore) {
  Regs v;
  v.ax = 0x3000;
  zdos::Int86(0x21, v);
  EXPECT_EQ(v.al(), 6);
  EXPECT_EQ(v.ah(), 22);

  Regs p;
  p.ax = 0x6200;
  zdos::Int86(0x21, p);
  EXPECT_EQ(p.bx, dos::CurrentPsp());
  Regs p51;
  p51.ax = 0x5100;
  zdos::Int86(0x21, p51);
  EXPECT_EQ(p51.bx, p.bx);

  Regs l;
  l.ax = 0x5200;
  zdos::Int86(0x21, l);
  auto& image = zdos::MachineImage::Current();
  EXPECT_EQ(image.ReadWord(l.es, uint16_t(l.bx - 2)), zdos::arena::FirstMcb());

  Regs a;
  a.ax = 0x4800;
  a.bx = 10;
  zdos::Int86(0x21, a);
  ASSERT_FALSE(a.carry());
  Regs big;
  big.ax = 0x4800;
  big.bx = 0xFFFF;
  zdos::Int86(0x21, big);
  EXPECT_TRUE(big.carry());
  EXPECT_EQ(big.ax, dos::kNotEnoughMemory);
  EXPECT_GT(big.bx, 0);
  Regs f;
  f.ax = 0x4900;
  f.es = a.ax;
  zdos::Int86(0x21, f);
  EXPECT_FALSE(f.carry());
  zdos::Int86(0x21, f);  // freed already
  EXPECT_TRUE(f.carry());
  EXPECT_EQ(f.ax, dos::kInvalidBlock);

  Regs unknown;
  unknown.ax = 0xEE00;
  zdos::Int86(0x21, unknown);
  EXPECT_TRUE(unknown.carry());
  EXPECT_EQ(unknown.ax, zdos::kInvalidFunctionCode);
}

}  // namespace
