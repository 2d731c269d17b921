// Typed views of the DOS records in the machine image: memory control blocks,
// program segment prefixes and environment blocks. A view holds a segment and
// reads or writes the image in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine_image.h"

namespace zdos {

// A memory control block: one paragraph before the block it describes.
//   +0 type 'M' (more follow) or 'Z' (last), +1 owner PSP (0 = free),
//   +3 size in paragraphs, +8 owner's name (8 bytes, DOS 4+).
class McbView {
 public:
  explicit McbView(uint16_t segment) : seg_(segment) {}
  uint16_t Segment() const { return seg_; }
  uint16_t BlockSegment() const { return uint16_t(seg_ + 1); }
  char Type() const;
  void SetType(char t);
  uint16_t Owner() const;
  void SetOwner(uint16_t psp);
  uint16_t Paragraphs() const;
  void SetParagraphs(uint16_t n);
  std::string OwnerName() const;
  void SetOwnerName(const std::string& name);
  bool IsLast() const { return Type() == 'Z'; }
  bool IsValid() const { return Type() == 'M' || Type() == 'Z'; }
  McbView Next() const { return McbView(uint16_t(seg_ + 1 + Paragraphs())); }

 private:
  uint16_t seg_;
};

// A program segment prefix (256 bytes); the offsets of its fields below.
class PspView {
 public:
  static constexpr uint16_t kBytes = 256;
  static constexpr uint16_t kTerminateCall = 0x00;        // INT 20h
  static constexpr uint16_t kTopOfMemory = 0x02;          // segment after the program's memory
  static constexpr uint16_t kTerminateVector = 0x0A;      // INT 22h as the parent found it
  static constexpr uint16_t kBreakVector = 0x0E;          // INT 23h
  static constexpr uint16_t kCriticalErrorVector = 0x12;  // INT 24h
  static constexpr uint16_t kParentPspField = 0x16;
  static constexpr uint16_t kHandleTable = 0x18;  // the job file table
  static constexpr uint16_t kHandleTableSize = 20;
  static constexpr uint16_t kEnvironmentField = 0x2C;
  static constexpr uint16_t kHandleCount = 0x32;
  static constexpr uint16_t kHandleTablePointer = 0x34;
  static constexpr uint16_t kDosCall = 0x50;           // INT 21h; RETF
  static constexpr uint16_t kCommandTailField = 0x80;  // length byte, characters, CR

  explicit PspView(uint16_t segment) : seg_(segment) {}
  uint16_t Segment() const { return seg_; }
  uint16_t ParentPsp() const;
  void SetParentPsp(uint16_t psp);
  uint16_t EnvironmentSegment() const;
  void SetEnvironmentSegment(uint16_t seg);
  std::string CommandTail() const;               // without the length byte and the CR
  void SetCommandTail(const std::string& tail);  // cut at 126 characters
  void Initialise(uint16_t parent, uint16_t environment, uint16_t topOfMemory);

  static constexpr uint16_t kParagraphs = 16;
  static constexpr int kMaxTail = 126;

 private:
  uint16_t seg_;
};

// A command tail as DOS keeps it at `at` (in a PSP, or one a program hands to
// exec): a length byte, the characters, a CR. At most `limit` characters, up
// to the first CR.
std::string ReadCommandTail(FarPtr at, int limit);

// An environment block: NAME=value strings each ending in NUL, an empty string,
// then (DOS 3+) a word count of 1 and the program's full DOS path.
class EnvironmentView {
 public:
  EnvironmentView(uint16_t segment, uint16_t sizeBytes) : seg_(segment), size_(sizeBytes) {}
  // Size taken from the block's MCB.
  static EnvironmentView OfBlock(uint16_t segment);
  uint16_t Segment() const { return seg_; }
  uint16_t SizeBytes() const { return size_; }
  std::vector<std::string> Entries() const;
  std::optional<std::string> Get(const std::string& name) const;  // name compared ignoring case
  std::string ProgramPath() const;
  // Rewrites the block; false (block unchanged) when the result does not fit.
  bool Write(const std::vector<std::string>& entries, const std::string& programPath);

 private:
  uint16_t seg_;
  uint16_t size_;
};

// The MCB chain: allocate, free and resize in the arena that starts at the
// segment in the word before DOS's list of lists.
namespace arena {
uint16_t FirstMcb();
// Returns the block segment (MCB + 1) or 0; on failure, *largest gets the largest free block.
uint16_t Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest = nullptr);
bool Free(uint16_t blockSegment);
bool Resize(uint16_t blockSegment, uint16_t paragraphs, uint16_t* largest = nullptr);
// Frees every block that the PSP owns (its environment and the PSP itself too).
void FreeOwnedBy(uint16_t psp);
// Every MCB in chain order; stops at a broken chain.
std::vector<McbView> Walk();
}  // namespace arena

}  // namespace zdos
