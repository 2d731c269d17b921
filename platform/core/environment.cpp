// The program's environment, PSP, list of lists, DOS version and memory blocks.
#include "platform/core/process_state.h"
#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"

namespace dos {

namespace {
// The session's current PSP stands in while the process has none of its own; the result is 0 when
// neither is set.
uint16_t ProgramPsp() {
  uint16_t own = zdos::OwnPsp();
  return own != 0 ? own : zdos::Dos().currentPsp;
}
zdos::EnvironmentView OwnEnvironment() {
  uint16_t psp = ProgramPsp();
  if (psp == 0) return zdos::EnvironmentView(0, 0);
  return zdos::EnvironmentView::OfBlock(zdos::PspView(psp).EnvironmentSegment());
}
}  // namespace

std::optional<std::string> GetEnv(const std::string& name) { return OwnEnvironment().Get(name); }

std::vector<std::string> Environment() { return OwnEnvironment().Entries(); }

std::string ProgramPath() {
  std::string path = OwnEnvironment().ProgramPath();
  return path.empty() ? zdos::Process().programPath : path;
}

uint16_t CurrentPsp() { return zdos::Dos().currentPsp; }

zdos::FarPtr ListOfLists() { return zdos::FarPtr{zdos::kDosDataSegment, zdos::kListOfListsOffset}; }

uint8_t DosMajorVersion() { return 6; }
uint8_t DosMinorVersion() { return 22; }

namespace {
bool ArenaIntact() {
  auto chain = zdos::arena::Walk();
  return !chain.empty() && chain.back().IsLast();
}
}  // namespace

int AllocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t* largest) {
  segment = 0;
  // Checked here because Allocate returns 0 both for a broken chain and for a lack of memory.
  if (!ArenaIntact()) return kArenaTrashed;
  uint16_t owner = ProgramPsp();
  // Owner 0 would mark the new block free, so without a PSP it gets 8, the owner DOS gives its own
  // blocks.
  segment = zdos::arena::Allocate(paragraphs, owner == 0 ? 8 : owner, largest);
  return segment != 0 ? kOk : kNotEnoughMemory;
}

int FreeMemory(uint16_t segment) {
  if (!ArenaIntact()) return kArenaTrashed;
  return zdos::arena::Free(segment) ? kOk : kInvalidBlock;
}

int ResizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  if (!ArenaIntact()) return kArenaTrashed;
  bool known = false;
  // Looked up first because Resize answers false both for an unknown block and for one that cannot
  // grow.
  for (zdos::McbView mcb : zdos::arena::Walk())
    if (mcb.BlockSegment() == segment && mcb.Owner() != 0) known = true;
  if (!known) return kInvalidBlock;
  return zdos::arena::Resize(segment, paragraphs, largest) ? kOk : kNotEnoughMemory;
}

int MemoryBlock::Allocate(size_t bytes) {
  // The old block goes before the size is checked, so a failed call leaves the object empty.
  Free();
  if (bytes == 0 || bytes > 0x10000) return kInvalidParameter;
  uint16_t segment = 0;
  // Rounds up to whole paragraphs: 17 bytes take 2, and the limit of 0x10000 takes 0x1000. `size_`
  // keeps the byte count asked for.
  if (int e = AllocateMemory(uint16_t((bytes + 15) / 16), segment); e != kOk) return e;
  segment_ = segment;
  size_ = bytes;
  return kOk;
}

void MemoryBlock::Free() {
  if (segment_ != 0) FreeMemory(segment_);
  segment_ = 0;
  size_ = 0;
}

// The span looks straight into the image, so it must not be used after Free.
std::span<uint8_t> MemoryBlock::Bytes() {
  if (segment_ == 0) return {};
  return {zdos::MachineImage::Current().At(segment_, 0), size_};
}

}  // namespace dos
