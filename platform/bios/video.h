// Text video as the BIOS keeps it: the mode and cursor in the BIOS data area,
// the cells in video memory (B800h, or B000h in mode 7), INT 10h hooks that a
// program installs while its child runs, and the screen dump.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine_image.h"

namespace zdos {

// ---- Video memory and the BIOS data area ------------------------------------

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// BIOS data area offsets (segment 0040h) that the video services keep.
namespace bda {
inline constexpr uint16_t kEquipment = 0x10;        // word
inline constexpr uint16_t kMemoryKb = 0x13;         // word
inline constexpr uint16_t kShiftFlags = 0x17;       // byte
inline constexpr uint16_t kKeyboardHead = 0x1A;     // word, offset in segment 0040h
inline constexpr uint16_t kKeyboardTail = 0x1C;     // word
inline constexpr uint16_t kKeyboardRing = 0x1E;     // 16 words, 001Eh-003Dh
inline constexpr uint16_t kVideoMode = 0x49;        // byte
inline constexpr uint16_t kVideoColumns = 0x4A;     // word
inline constexpr uint16_t kVideoPageBytes = 0x4C;   // word
inline constexpr uint16_t kVideoPageOffset = 0x4E;  // word
inline constexpr uint16_t kCursorPositions = 0x50;  // 8 pages x (column, row)
inline constexpr uint16_t kCursorEndLine = 0x60;    // byte
inline constexpr uint16_t kCursorStartLine = 0x61;  // byte
inline constexpr uint16_t kActivePage = 0x62;       // byte
inline constexpr uint16_t kCrtcPort = 0x63;         // word
inline constexpr uint16_t kKeyboardStart = 0x80;    // word
inline constexpr uint16_t kKeyboardEnd = 0x82;      // word
inline constexpr uint16_t kVideoRowsLess1 = 0x84;   // byte
}  // namespace bda

// The segment of text video memory for the current mode (B000h in mode 7).
uint16_t VideoSegment();
// The cell (0-based row and column) of the active page: character | attribute << 8.
uint16_t ReadCell(int row, int column);
void WriteCell(int row, int column, uint16_t cell);

// ---- INT 10h hooks ----------------------------------------------------------

// Kinds of hook descriptor that the BIOS layer interprets (interrupts.h).
enum HookKind : uint16_t {
  // Copies what is written (AH=09h, 0Ah, 0Eh: AL, one per call) into the buffer
  // while `used` < `capacity`, and a line feed (10) when AH=02h moves the cursor
  // to a row other than the one in `state`; then chains.
  kHookCaptureVideo = 1,
  // Swallows every call: nothing is written, nothing chained.
  kHookMuteVideo = 2,
  // Only chains (a vector entry with bytes of its own in front, such as a
  // resident program's signature).
  kHookChainOnly = 3,
};

// A typed view of a hook descriptor in the image (layout in interrupts.h).
class HookDescriptorView {
 public:
  explicit HookDescriptorView(FarPtr at) : at_(at) {}
  FarPtr Address() const { return at_; }
  bool IsValid() const;  // carries the signature
  uint16_t Kind() const;
  FarPtr Previous() const;
  uint16_t OwnerPsp() const;
  FarPtr Buffer() const;
  uint16_t Capacity() const;
  uint16_t Used() const;
  void SetUsed(uint16_t n);
  uint16_t State() const;
  void SetState(uint16_t s);
  // Writes a whole descriptor: signature, kind, previous vector, owner, buffer.
  void Initialise(uint16_t kind, FarPtr previous, uint16_t ownerPsp, FarPtr buffer, uint16_t capacity);

 private:
  uint16_t Word(uint16_t off) const;
  void SetWord(uint16_t off, uint16_t v);
  FarPtr at_;
};

// Points INT `number` at the descriptor (which must already hold the vector it
// chains to) and returns the vector it replaced.
FarPtr InstallHook(uint8_t number, HookDescriptorView descriptor);
// Puts a saved vector back.
void RestoreVector(uint8_t number, FarPtr saved);

// ---- Screen dumps -----------------------------------------------------------

// 25 lines of 80 UTF-8 characters (CP437 mapped), a line "#attr", then 25
// lines of 80 two-digit hexadecimal attributes; each line ends in '\n'.
std::string ScreenDumpText();
// Writes the dump to a host path; false when it cannot be written.
bool WriteScreenDump(const std::string& hostPath);

// ---- The speaker ------------------------------------------------------------

// How often the session rang the bell (teletype BEL, or the speaker gate of
// port 61h switched on).
uint32_t BellCount();

}  // namespace zdos
