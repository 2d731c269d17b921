// Typed views of MCBs, PSPs and environment blocks, and the MCB arena.
#include "platform/core/dos_memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "platform/core/session.h"
#include "platform/core/ascii_text.h"

namespace zdos {

namespace {
MachineImage& Image() { return MachineImage::Current(); }

}  // namespace

// ---- McbView --------------------------------------------------------------------

char McbView::Type() const { return char(Image().ReadByte(seg_, 0)); }
void McbView::SetType(char t) { Image().WriteByte(seg_, 0, uint8_t(t)); }
uint16_t McbView::Owner() const { return Image().ReadWord(seg_, 1); }
void McbView::SetOwner(uint16_t psp) { Image().WriteWord(seg_, 1, psp); }
uint16_t McbView::Paragraphs() const { return Image().ReadWord(seg_, 3); }
void McbView::SetParagraphs(uint16_t n) { Image().WriteWord(seg_, 3, n); }

std::string McbView::OwnerName() const {
  std::string name;
  for (uint16_t i = 0; i < 8; ++i) {
    char c = char(Image().ReadByte(seg_, uint16_t(8 + i)));
    if (c == '\0') break;
    name += c;
  }
  return name;
}

// The whole field is written, so a short name is padded with NULs over any earlier one; a longer
// name is cut at eight characters, with no NUL after it.
void McbView::SetOwnerName(const std::string& name) {
  for (uint16_t i = 0; i < 8; ++i) Image().WriteByte(seg_, uint16_t(8 + i), i < name.size() ? uint8_t(name[i]) : 0);
}

// ---- PspView ----------------------------------------------------------------------

uint16_t PspView::ParentPsp() const { return Image().ReadWord(seg_, kParentPspField); }
void PspView::SetParentPsp(uint16_t psp) { Image().WriteWord(seg_, kParentPspField, psp); }
uint16_t PspView::EnvironmentSegment() const { return Image().ReadWord(seg_, kEnvironmentField); }
void PspView::SetEnvironmentSegment(uint16_t seg) { Image().WriteWord(seg_, kEnvironmentField, seg); }

std::string ReadCommandTail(FarPtr at, int limit) {
  MachineImage& image = Image();
  int length = std::min<int>(image.ReadByte(at.segment, at.offset), limit);
  std::string tail;
  for (int i = 0; i < length; ++i) {
    char c = char(image.ReadByte(at.segment, uint16_t(at.offset + 1 + i)));
    if (c == '\r') break;
    tail += c;
  }
  return tail;
}

std::string PspView::CommandTail() const { return ReadCommandTail(FarPtr{seg_, kCommandTailField}, kMaxTail + 1); }

void PspView::SetCommandTail(const std::string& tail) {
  // With the full 126 characters the text fills 0x81 to 0xFE and the CR lands on 0xFF, the last
  // byte of the PSP; one more would write into the memory after it.
  size_t n = std::min<size_t>(tail.size(), kMaxTail);
  const uint16_t text = kCommandTailField + 1;
  Image().WriteByte(seg_, kCommandTailField, uint8_t(n));
  for (size_t i = 0; i < n; ++i) Image().WriteByte(seg_, uint16_t(text + i), uint8_t(tail[i]));
  Image().WriteByte(seg_, uint16_t(text + n), '\r');
}

void PspView::Initialise(uint16_t parent, uint16_t environment, uint16_t topOfMemory) {
  MachineImage& image = Image();
  // Clearing comes first because the fields not set below must read as zero; done later, it would
  // wipe those already written.
  std::memset(image.At(seg_, 0), 0, kBytes);
  image.WriteByte(seg_, kTerminateCall, 0xCD);  // INT 20h
  image.WriteByte(seg_, kTerminateCall + 1, 0x20);
  image.WriteWord(seg_, kTopOfMemory, topOfMemory);
  // Saved vectors 22h/23h/24h as the parent found them.
  image.WriteFarPtr(seg_, kTerminateVector, image.ReadFarPtr(0, 0x22 * 4));
  image.WriteFarPtr(seg_, kBreakVector, image.ReadFarPtr(0, 0x23 * 4));
  image.WriteFarPtr(seg_, kCriticalErrorVector, image.ReadFarPtr(0, 0x24 * 4));
  SetParentPsp(parent);
  // Job file table: standard handles 0-4, the rest unused.
  const uint8_t jft[5] = {1, 1, 1, 0, 2};
  // In the usual DOS system file table entry 1 is CON, 0 is AUX and 2 is PRN, so input, output and
  // error share the console.
  for (uint16_t i = 0; i < kHandleTableSize; ++i)
    image.WriteByte(seg_, uint16_t(kHandleTable + i), i < 5 ? jft[i] : 0xFF);
  SetEnvironmentSegment(environment);
  image.WriteWord(seg_, kHandleCount, kHandleTableSize);
  image.WriteFarPtr(seg_, kHandleTablePointer, FarPtr{seg_, kHandleTable});
  image.WriteByte(seg_, kDosCall, 0xCD);  // INT 21h; RETF
  image.WriteByte(seg_, kDosCall + 1, 0x21);
  image.WriteByte(seg_, kDosCall + 2, 0xCB);
  // The cleared bytes alone would lack the CR, so an empty tail is written: length 0 at 0x80, CR
  // at 0x81.
  SetCommandTail("");
}

// ---- EnvironmentView ------------------------------------------------------------

EnvironmentView EnvironmentView::OfBlock(uint16_t segment) {
  if (segment == 0) return EnvironmentView(0, 0);
  McbView mcb(uint16_t(segment - 1));
  // With size 0 the readers find nothing and Write refuses, since even an empty environment takes
  // some bytes.
  if (!mcb.IsValid()) return EnvironmentView(segment, 0);
  // Needs 32 bits: 0x1000 paragraphs are 65536 bytes, which would wrap to 0 in a uint16_t before
  // the cap applies.
  uint32_t bytes = uint32_t(mcb.Paragraphs()) * 16;
  return EnvironmentView(segment, uint16_t(std::min<uint32_t>(bytes, kMaxEnvironmentBytes)));
}

namespace {
// Position just after the empty string that ends the NAME=value strings, or
// `size` when the block never ends them.
uint32_t EndOfStrings(uint16_t seg, uint16_t size, std::vector<std::string>* entries) {
  // For "A=1", NUL, NUL the first pass leaves `pos` at 4 and the second, finding an empty string,
  // returns 5. `entries` may be null when just the position is wanted.
  MachineImage& image = Image();
  uint32_t pos = 0;
  while (pos < size) {
    std::string entry;
    while (pos < size && image.ReadByte(seg, uint16_t(pos)) != 0) entry += char(image.ReadByte(seg, uint16_t(pos++)));
    if (pos >= size) return size;  // unterminated: not a string
    ++pos;
    if (entry.empty()) return pos;
    if (entries) entries->push_back(std::move(entry));
  }
  return size;
}
}  // namespace

std::vector<std::string> EnvironmentView::Entries() const {
  std::vector<std::string> entries;
  if (seg_ != 0) EndOfStrings(seg_, size_, &entries);
  return entries;
}

std::optional<std::string> EnvironmentView::Get(const std::string& name) const {
  std::string wanted = zdos::AsciiUpper(name);
  for (const std::string& entry : Entries()) {
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    if (zdos::AsciiUpper(entry.substr(0, eq)) == wanted) return entry.substr(eq + 1);
  }
  return std::nullopt;
}

std::string EnvironmentView::ProgramPath() const {
  if (seg_ == 0) return "";
  uint32_t pos = EndOfStrings(seg_, size_, nullptr);
  MachineImage& image = Image();
  // Also catches strings that never end, where `pos` equals `size_`; otherwise the count word and
  // at least one byte of path must still fit.
  if (pos + 2 >= size_) return "";
  if (image.ReadWord(seg_, uint16_t(pos)) != 1) return "";
  pos += 2;
  std::string path;
  while (pos < size_) {
    char c = char(image.ReadByte(seg_, uint16_t(pos++)));
    if (c == '\0') return path;
    path += c;
  }
  return "";  // unterminated
}

bool EnvironmentView::Write(const std::vector<std::string>& entries, const std::string& programPath) {
  std::string bytes;
  for (const std::string& e : entries) {
    // An empty string would read back as the end of the list and hide the entries after it.
    if (e.empty()) continue;
    bytes += e;
    bytes += '\0';
  }
  bytes += '\0';
  if (entries.empty() && programPath.empty()) bytes += '\0';  // "\0\0": no strings
  if (!programPath.empty()) {
    // The entry "A=1" and the path "C:\X.EXE" take 4 bytes, 1 for the empty string, 2 for this
    // count word (low byte first) and 9: 16 in all, one paragraph.
    bytes += '\x01';
    bytes += '\0';
    bytes += programPath;
    bytes += '\0';
  }
  if (seg_ == 0 || bytes.size() > size_) return false;
  uint8_t* p = Image().At(seg_, 0);
  std::memcpy(p, bytes.data(), bytes.size());
  // Zeros remove what a longer environment left behind; when no path was written they also keep
  // ProgramPath from finding a count of 1.
  std::memset(p + bytes.size(), 0, size_ - bytes.size());
  return true;
}

// ---- The arena ------------------------------------------------------------------

namespace arena {

uint16_t FirstMcb() { return Image().ReadWord(kDosDataSegment, uint16_t(kListOfListsOffset - 2)); }

std::vector<McbView> Walk() {
  std::vector<McbView> chain;
  // 32 bits keep a corrupt size from wrapping the walk round to low memory; as each step adds at
  // least 1, the loop must reach its upper bound.
  uint32_t seg = FirstMcb();
  while (seg != 0 && seg < kTopOfConventional) {
    McbView mcb{uint16_t(seg)};
    if (!mcb.IsValid()) break;
    chain.push_back(mcb);
    if (mcb.IsLast()) break;
    seg += 1u + mcb.Paragraphs();
  }
  return chain;
}

namespace {

// The chain is whole: it ends in a 'Z' block.
bool ChainIntact(const std::vector<McbView>& chain) { return !chain.empty() && chain.back().IsLast(); }

// Joins runs of free blocks.
void Coalesce() {
  std::vector<McbView> chain = Walk();
  for (size_t i = 0; i + 1 < chain.size();) {
    McbView a = chain[i], b = chain[i + 1];
    if (a.Owner() == 0 && b.Owner() == 0) {
      uint32_t joined = uint32_t(a.Paragraphs()) + 1 + b.Paragraphs();
      if (joined > 0xFFFF) {
        ++i;
        continue;
      }
      a.SetParagraphs(uint16_t(joined));
      // If the second block was the last, the joined one must now carry the 'Z', or the chain
      // would have no end.
      a.SetType(b.Type());
      chain.erase(chain.begin() + long(i) + 1);
    } else {
      ++i;
    }
  }
}

// Cuts a block to `paragraphs`, the rest becoming a free block after it.
void Split(McbView mcb, uint16_t paragraphs) {
  uint16_t have = mcb.Paragraphs();
  if (have <= paragraphs) return;
  // Cutting 100 paragraphs to 40 leaves 59, as the new MCB takes one; cutting to 99 leaves a free
  // block of 0 paragraphs.
  McbView rest(uint16_t(mcb.Segment() + 1 + paragraphs));
  // The rest must take the old type before the block turns to 'M', so that a 'Z' moves to the new
  // end.
  rest.SetType(mcb.Type());
  rest.SetOwner(0);
  rest.SetParagraphs(uint16_t(have - paragraphs - 1));
  rest.SetOwnerName("");
  mcb.SetType('M');
  mcb.SetParagraphs(paragraphs);
}

std::optional<size_t> Find(const std::vector<McbView>& chain, uint16_t blockSegment) {
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i].BlockSegment() == blockSegment) return i;
  return std::nullopt;
}

}  // namespace

// Takes the first free block that is large enough, from the start of the chain. `owner` must not
// be 0, which would leave the block marked free.
uint16_t Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest) {
  if (largest) *largest = 0;
  Coalesce();
  std::vector<McbView> chain = Walk();
  if (!ChainIntact(chain)) return 0;
  uint16_t biggest = 0;
  for (McbView mcb : chain) {
    if (mcb.Owner() != 0) continue;
    biggest = std::max(biggest, mcb.Paragraphs());
    if (mcb.Paragraphs() < paragraphs) continue;
    Split(mcb, paragraphs);
    mcb.SetOwner(owner);
    mcb.SetOwnerName("");
    return mcb.BlockSegment();
  }
  if (largest) *largest = biggest;
  return 0;
}

bool Free(uint16_t blockSegment) {
  std::vector<McbView> chain = Walk();
  auto i = Find(chain, blockSegment);
  if (!i || chain[*i].Owner() == 0) return false;
  chain[*i].SetOwner(0);
  chain[*i].SetOwnerName("");
  Coalesce();
  return true;
}

bool Resize(uint16_t blockSegment, uint16_t paragraphs, uint16_t* largest) {
  if (largest) *largest = 0;
  // Joining free runs first lets a single look at the next block find the room behind this one.
  Coalesce();
  std::vector<McbView> chain = Walk();
  auto i = Find(chain, blockSegment);
  if (!i || chain[*i].Owner() == 0) return false;
  McbView mcb = chain[*i];
  if (paragraphs <= mcb.Paragraphs()) {
    Split(mcb, paragraphs);
    Coalesce();
    return true;
  }
  uint32_t reachable = mcb.Paragraphs();
  if (*i + 1 < chain.size() && chain[*i + 1].Owner() == 0) reachable += 1u + chain[*i + 1].Paragraphs();
  if (reachable < paragraphs || reachable > 0xFFFF) {
    if (largest) *largest = uint16_t(std::min<uint32_t>(reachable, 0xFFFF));
    return false;
  }
  // A next block exists here: the request exceeds the block's own size, so `reachable` could
  // suffice only with a free neighbour.
  McbView next = chain[*i + 1];
  mcb.SetType(next.Type());
  mcb.SetParagraphs(uint16_t(reachable));
  // A block of 10 paragraphs with 20 free behind it reaches 31; for a request of 16 the split
  // gives back 14.
  Split(mcb, paragraphs);
  return true;
}

void FreeOwnedBy(uint16_t psp) {
  if (psp == 0) return;
  for (McbView mcb : Walk()) {
    if (mcb.Owner() == psp) {
      mcb.SetOwner(0);
      mcb.SetOwnerName("");
    }
  }
  // Joining waits for the end of the loop, whose views would otherwise include MCBs already
  // swallowed by a neighbour.
  Coalesce();
}

}  // namespace arena

void FreeProcessTree(uint16_t psp) {
  if (psp == 0) return;
  std::set<uint16_t> tree{psp};
  // A PSP block is owned by itself; its parent word names the PSP that started it.
  for (bool grew = true; grew;) {
    grew = false;
    for (McbView mcb : arena::Walk()) {
      uint16_t block = mcb.BlockSegment();
      if (mcb.Owner() == block && !tree.count(block) && tree.count(PspView(block).ParentPsp())) {
        tree.insert(block);
        grew = true;
      }
    }
  }
  // Freeing waits until the tree is complete, because the search knows a PSP block by its owner
  // word, which this clears.
  for (McbView mcb : arena::Walk()) {
    if (mcb.Owner() != 0 && tree.count(mcb.Owner())) {
      mcb.SetOwner(0);
      mcb.SetOwnerName("");
    }
  }
  arena::Coalesce();
}

}  // namespace zdos
