/*
 * Searches conventional memory for an environment block that begins with the same eight bytes as
 * the program's own and is named by its owner's PSP, then reads variables out of it. RootEnvLocate
 * runs the search and keeps a success in g_location; a failure is not kept, so the next call walks
 * the chain again. The getters reach the block through RootEnvBytes, which starts that search
 * itself, so no set-up call has to come first. LocateRootEnvironmentIn and EnvironmentBlockGet
 * work on the spans they are given and share no state.
 */
#include "zrun/rootenv/root_environment.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "platform/machine_image.h"

namespace zrun {
namespace {

// A memory control block read from a copy of the real-mode megabyte.
class McbRecord {
 public:
  McbRecord(std::span<const uint8_t> memory, uint16_t segment) : memory_(memory), seg_(segment) {}
  // Must hold before Type, Owner or Paragraphs is called: they index the span unchecked.
  bool InMemory() const { return Linear() + 16 <= memory_.size(); }
  char Type() const { return char(memory_[Linear()]); }
  uint16_t Owner() const { return Word(1); }
  uint16_t Paragraphs() const { return Word(3); }
  uint16_t DataSegment() const { return uint16_t(seg_ + 1); }

 private:
  uint32_t Linear() const { return uint32_t(seg_) << 4; }
  uint16_t Word(uint32_t off) const { return uint16_t(memory_[Linear() + off] | (memory_[Linear() + off + 1] << 8)); }
  std::span<const uint8_t> memory_;
  uint16_t seg_;
};

constexpr uint32_t kPspEnvironmentOffset = 0x2C;
// Only a prefix is compared, so blocks that both start with "COMSPEC=" match even when later
// variables differ.
constexpr size_t kCompareBytes = 8;

uint16_t ReadWordAt(std::span<const uint8_t> memory, uint32_t linear) {
  if (linear + 2 > memory.size()) return 0;
  return uint16_t(memory[linear] | (memory[linear + 1] << 8));
}

RootEnvLocation g_location;  // found once per process

}  // namespace

int LocateRootEnvironmentIn(std::span<const uint8_t> memory, uint16_t pspSegment, uint16_t firstMcb,
                            RootEnvLocation& found) {
  const uint16_t ownEnvironment = ReadWordAt(memory, (uint32_t(pspSegment) << 4) + kPspEnvironmentOffset);
  const uint32_t ownStart = uint32_t(ownEnvironment) << 4;
  if (ownStart + kCompareBytes > memory.size()) return -1;
  const uint8_t* own = memory.data() + ownStart;

  uint32_t segment = firstMcb;
  while (true) {
    if (segment > 0xFFFF) return -2;
    McbRecord mcb(memory, uint16_t(segment));
    if (!mcb.InMemory()) return -2;
    const char type = mcb.Type();
    if (type != 'M' && type != 'Z') return -2;
    if (type == 'Z') return -1;
    if (mcb.Owner() != 0) {
      const uint32_t data = uint32_t(mcb.DataSegment()) << 4;
      const uint16_t ownerEnvironment = ReadWordAt(memory, (uint32_t(mcb.Owner()) << 4) + kPspEnvironmentOffset);
      // The prefix alone would accept any block that starts alike, and the PSP test alone any
      // program's environment. The program's own environment passes both, so the interpreter's
      // block must come earlier in the chain.
      if (data + kCompareBytes <= memory.size() && std::memcmp(memory.data() + data, own, kCompareBytes) == 0 &&
          ownerEnvironment == mcb.DataSegment()) {
        found.address = data;
        // 1000h paragraphs are 65536 bytes, one more than 16 bits hold, and become 65535.
        found.sizeBytes = uint16_t(std::min<uint32_t>(uint32_t(mcb.Paragraphs()) * 16, 0xFFFF));
        return 0;
      }
    }
    // The extra paragraph is the header: 0110h + 10h + 1 = 0121h. The 32-bit sum cannot wrap back
    // to a low segment, so the walk ends even on a damaged chain.
    segment += uint32_t(mcb.Paragraphs()) + 1;
  }
}

// An empty entry or the end of the span ends the list, and an entry without '=' never matches.
// With a null buffer only the presence of the name is reported.
int EnvironmentBlockGet(std::span<const uint8_t> block, std::string_view name, char* buffer, int max) {
  if (buffer && max >= 0) buffer[0] = '\0';
  const std::string wanted = UpperCased(TrimmedView(name));
  size_t pos = 0;
  const size_t size = block.size();
  while (pos < size && block[pos] != 0) {
    size_t nameStart = pos;
    while (pos < size && block[pos] != 0 && block[pos] != '=') ++pos;
    const bool hasValue = pos < size && block[pos] == '=';
    std::string_view entryName(reinterpret_cast<const char*>(block.data()) + nameStart, pos - nameStart);
    if (hasValue && EqualsIgnoreCase(TrimmedView(entryName), wanted)) {
      ++pos;
      int n = 0;
      while (buffer && pos < size && block[pos] != 0 && n < max) buffer[n++] = char(block[pos++]);
      if (buffer && max >= 0) buffer[n] = '\0';
      return 0;
    }
    while (pos < size && block[pos] != 0) ++pos;
    ++pos;  // past the entry's zero byte
  }
  return -1;
}

int RootEnvLocate() {
  if (g_location.address != 0) return 0;
  zdos::MachineImage& image = zdos::MachineImage::Current();
  std::span<const uint8_t> memory = image.Conventional();
  const zdos::FarPtr lists = dos::ListOfLists();
  if (lists.Linear() < 2) return -2;
  // DOS keeps the first MCB's segment in the word just before its list of lists.
  const uint16_t firstMcb = ReadWordAt(memory, lists.Linear() - 2);
  RootEnvLocation found;
  int result = LocateRootEnvironmentIn(memory, dos::CurrentPsp(), firstMcb, found);
  if (result == 0) g_location = found;
  return result;
}

RootEnvLocation RootEnvBlock() {
  RootEnvLocate();
  return g_location;
}

std::span<uint8_t> RootEnvBytes() {
  RootEnvLocation where = RootEnvBlock();
  if (where.address == 0) return {};
  return {zdos::MachineImage::Current().Linear(where.address), where.sizeBytes};
}

int RootEnvGet(const char* name, char* buffer, int max) {
  std::span<uint8_t> block = RootEnvBytes();
  if (block.empty()) return -2;
  return EnvironmentBlockGet(block, name ? name : "", buffer, max);
}

int RootEnvLookup(const char* name, std::span<char> buffer) {
  if (buffer.empty()) return RootEnvBytes().empty() ? -2 : -1;
  buffer[0] = '\0';
  int result = RootEnvGet(name, buffer.data(), int(buffer.size() - 1));
  if (result != 0) buffer[0] = '\0';
  return result;
}

std::string RootEnvValue(const char* name, size_t size) {
  // At least one byte, so that size 0 still leaves room for the terminator.
  std::string buffer(std::max<size_t>(size, 1), '\0');
  RootEnvLookup(name, buffer);
  return std::string(buffer.c_str());
}

void ExpandRootEnvVars(std::span<char> text) {
  if (RootEnvBytes().empty()) return;
  // 254 cuts a value to 253 characters, the most the expanded text may hold.
  ExpandVariables(text, [](const std::string& name) { return RootEnvValue(name.c_str(), 254); });
}

}  // namespace zrun
