// The MCB arena, environment blocks and command tails, on this process's private image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/process_state.h"
#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/program.h"

namespace {

using zdos::McbView;
namespace arena = zdos::arena;

uint16_t Largest() {
  uint16_t seg = 0, largest = 0;
  EXPECT_EQ(dos::AllocateMemory(0xFFFF, seg, &largest), dos::kNotEnoughMemory);
  return largest;
}

bool ChainIntact() {
  auto chain = arena::Walk();
  return !chain.empty() && chain.back().IsLast();
}

TEST(Arena, AllocateFreeResizeKeepTheChainWholeAndCoalesce) {
  uint16_t before = Largest();
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(dos::AllocateMemory(100, a), dos::kOk);
  ASSERT_EQ(dos::AllocateMemory(200, b), dos::kOk);
  ASSERT_EQ(dos::AllocateMemory(300, c), dos::kOk);
  EXPECT_EQ(b, a + 101);
  EXPECT_EQ(c, b + 201);
  EXPECT_EQ(McbView(uint16_t(b - 1)).Owner(), dos::CurrentPsp());

  // First fit reuses the hole that freeing b left.
  ASSERT_EQ(dos::FreeMemory(b), dos::kOk);
  uint16_t d = 0;
  ASSERT_EQ(dos::AllocateMemory(50, d), dos::kOk);
  EXPECT_EQ(d, b);
  // Growing d takes the free rest of the hole (149 paragraphs after its header)...
  EXPECT_EQ(dos::ResizeMemory(d, 200), dos::kOk);
  // ...but not past c: the answer names the most d can have.
  uint16_t largest = 0;
  EXPECT_EQ(dos::ResizeMemory(d, 201, &largest), dos::kNotEnoughMemory);
  EXPECT_EQ(largest, 200);
  EXPECT_EQ(dos::ResizeMemory(d, 10), dos::kOk);

  EXPECT_EQ(dos::FreeMemory(0x1234), dos::kInvalidBlock);
  EXPECT_EQ(dos::FreeMemory(d), dos::kOk);
  EXPECT_EQ(dos::FreeMemory(d), dos::kInvalidBlock);  // twice
  EXPECT_EQ(dos::FreeMemory(a), dos::kOk);
  EXPECT_EQ(dos::FreeMemory(c), dos::kOk);
  EXPECT_TRUE(ChainIntact());
  EXPECT_EQ(Largest(), before);  // every hole joined again
}

TEST(Arena, ABrokenChainIsReportedNotFollowed) {
  uint16_t a = 0;
  ASSERT_EQ(dos::AllocateMemory(10, a), dos::kOk);
  McbView mcb(uint16_t(a - 1));
  mcb.SetType('X');
  uint16_t b = 0;
  EXPECT_EQ(dos::AllocateMemory(10, b), dos::kArenaTrashed);
  EXPECT_EQ(dos::FreeMemory(a), dos::kArenaTrashed);
  EXPECT_FALSE(ChainIntact());
  mcb.SetType('M');
  EXPECT_EQ(dos::FreeMemory(a), dos::kOk);
}

TEST(Arena, FreeProcessTreeTakesTheChildrenOfACrashedProgramToo) {
  uint16_t before = Largest();
  uint16_t me = dos::CurrentPsp();
  auto env = dos::Environment();
  // A child, its own block, and a grandchild with a block: as a crash leaves them.
  uint16_t child = zdos::MakeProgramBlocks(me, env, "C:\\CHILD.EXE");
  uint16_t grandchild = zdos::MakeProgramBlocks(child, env, "C:\\GRAND.EXE");
  ASSERT_NE(child, 0);
  ASSERT_NE(grandchild, 0);
  ASSERT_NE(arena::Allocate(40, child), 0);
  ASSERT_NE(arena::Allocate(40, grandchild), 0);
  uint16_t mine = 0;
  ASSERT_EQ(dos::AllocateMemory(5, mine), dos::kOk);

  zdos::FreeProcessTree(child);
  for (McbView m : arena::Walk()) {
    EXPECT_NE(m.Owner(), child);
    EXPECT_NE(m.Owner(), grandchild);
  }
  EXPECT_EQ(McbView(uint16_t(mine - 1)).Owner(), me);  // the parent's own block stays
  EXPECT_EQ(dos::FreeMemory(mine), dos::kOk);
  EXPECT_EQ(Largest(), before);
}

TEST(MemoryBlock, HoldsItsBlockUntilItGoesAndRefusesWhatDoesNotFit) {
  const uint16_t before = Largest();
  {
    dos::MemoryBlock block(17);  // two paragraphs
    ASSERT_TRUE(block.Valid());
    EXPECT_EQ(block.Bytes().size(), 17u);
    EXPECT_EQ(block.Bytes().data(), zdos::MachineImage::Current().At(block.Segment(), 0));
    EXPECT_EQ(McbView(uint16_t(block.Segment() - 1)).Paragraphs(), 2);
    EXPECT_EQ(McbView(uint16_t(block.Segment() - 1)).Owner(), dos::CurrentPsp());

    // A second allocation frees the first block before it takes the new one.
    ASSERT_EQ(block.Allocate(0x10000), dos::kOk);
    EXPECT_EQ(McbView(uint16_t(block.Segment() - 1)).Paragraphs(), 0x1000);
    EXPECT_EQ(Largest(), before - 0x1001);
    for (size_t bytes : {size_t(0), size_t(0x10001)}) {
      EXPECT_EQ(block.Allocate(bytes), dos::kInvalidParameter) << bytes;
      EXPECT_FALSE(block.Valid());
      EXPECT_TRUE(block.Bytes().empty());
      EXPECT_EQ(Largest(), before);
    }
  }
  EXPECT_EQ(Largest(), before);

  // No room: no block, and nothing to free when it goes.
  std::vector<uint16_t> hogs;
  for (uint16_t largest = Largest(); largest != 0; largest = Largest()) {
    ASSERT_EQ(dos::AllocateMemory(largest, hogs.emplace_back()), dos::kOk);
  }
  {
    dos::MemoryBlock block(16);
    EXPECT_FALSE(block.Valid());
    EXPECT_EQ(block.Allocate(16), dos::kNotEnoughMemory);
  }
  for (uint16_t hog : hogs) EXPECT_EQ(dos::FreeMemory(hog), dos::kOk);
  EXPECT_EQ(Largest(), before);
  EXPECT_TRUE(ChainIntact());
}

TEST(EnvironmentBlock, WriteReadAndRefuseWhatDoesNotFit) {
  uint16_t seg = 0;
  ASSERT_EQ(dos::AllocateMemory(4, seg), dos::kOk);  // 64 bytes
  zdos::EnvironmentView env = zdos::EnvironmentView::OfBlock(seg);
  EXPECT_EQ(env.SizeBytes(), 64);
  ASSERT_TRUE(env.Write({"PATH=C:\\DOS", "Z_USER=JDOE"}, "C:\\TOOL.EXE"));
  EXPECT_EQ(env.Entries(), (std::vector<std::string>{"PATH=C:\\DOS", "Z_USER=JDOE"}));
  EXPECT_EQ(env.Get("z_user"), "JDOE");
  EXPECT_EQ(env.Get("Z_USE"), std::nullopt);
  EXPECT_EQ(env.ProgramPath(), "C:\\TOOL.EXE");

  EXPECT_FALSE(env.Write({std::string(70, 'X') + "=1"}, ""));
  EXPECT_EQ(env.Get("PATH"), "C:\\DOS");  // unchanged

  // No strings at all: two zero bytes, as the root environment may be.
  ASSERT_TRUE(env.Write({}, ""));
  EXPECT_TRUE(env.Entries().empty());
  EXPECT_EQ(env.ProgramPath(), "");
  // A block without its end marker yields what is whole and no program path.
  std::memset(zdos::MachineImage::Current().At(seg, 0), 'A', 64);
  EXPECT_TRUE(env.Entries().empty());
  EXPECT_EQ(env.ProgramPath(), "");
  EXPECT_EQ(dos::FreeMemory(seg), dos::kOk);
}

TEST(CommandTail, SplitsLikeTheCStartUp) {
  struct Case {
    std::string tail;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {" a b", {"a", "b"}},
      {"\ta  \t b ", {"a", "b"}},
      {" \"two words\" x", {"two words", "x"}},
      {" pre\"fix here\"post", {"prefix herepost"}},
      {" \"\" x", {"", "x"}},
      {" /S:F:\\X", {"/S:F:\\X"}},
  };
  for (const Case& c : cases) EXPECT_EQ(zdos::SplitCommandTail(c.tail), c.args) << "tail: [" << c.tail << "]";
}

TEST(CommandTail, PspKeepsAtMost126Characters) {
  uint16_t seg = 0;
  ASSERT_EQ(dos::AllocateMemory(16, seg), dos::kOk);
  zdos::PspView psp(seg);
  psp.Initialise(dos::CurrentPsp(), 0, 0xA000);
  psp.SetCommandTail(" " + std::string(200, 'x'));
  EXPECT_EQ(psp.CommandTail().size(), 126u);
  EXPECT_EQ(zdos::MachineImage::Current().ReadByte(seg, 0x80), 126);
  EXPECT_EQ(zdos::MachineImage::Current().ReadByte(seg, 0x81 + 126), '\r');
  EXPECT_EQ(dos::FreeMemory(seg), dos::kOk);
}

}  // namespace
