// The station id from the NetBIOS adapter's unit address (INT 5Ch).
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

// A Network Control Block (64 bytes) in DOS memory, read and written in place.
class NcbView {
 public:
  static constexpr uint16_t kBytes = 64;
  explicit NcbView(uint16_t segment) : seg_(segment) {}

  // The 0xFF return code matches neither answer tested later, so an interrupt handler that leaves
  // the block untouched fails the check. The setters must come after this call, since it zeroes
  // their fields.
  void Reset(uint8_t command) {
    zdos::MachineImage& image = zdos::MachineImage::Current();
    std::memset(image.At(seg_, 0), 0, kBytes);
    image.WriteByte(seg_, kCommand, command);
    image.WriteByte(seg_, kReturnCode, 0xFF);
  }
  void SetBuffer(zdos::FarPtr buffer, uint16_t length) {
    zdos::MachineImage& image = zdos::MachineImage::Current();
    image.WriteFarPtr(seg_, kBuffer, buffer);
    image.WriteWord(seg_, kLength, length);
  }
  void SetCallName(char first) { zdos::MachineImage::Current().WriteByte(seg_, kCallName, uint8_t(first)); }
  void SetAdapter(uint8_t lana) { zdos::MachineImage::Current().WriteByte(seg_, kAdapter, lana); }
  uint8_t ReturnCode() const { return zdos::MachineImage::Current().ReadByte(seg_, kReturnCode); }
  // The handler takes the block's address in ES:BX; BX is 0 because the block starts at its
  // segment.
  void Issue() {
    zdos::Regs regs;
    regs.es = seg_;
    regs.bx = 0;
    zdos::Int86(0x5C, regs);
  }

 private:
  static constexpr uint16_t kCommand = 0, kReturnCode = 1, kBuffer = 4, kLength = 8, kCallName = 10, kAdapter = 48;
  uint16_t seg_;
};

constexpr uint8_t kCommandInvalid = 0x7F;
constexpr uint8_t kCommandAdapterStatus = 0x33;
constexpr uint16_t kStatusBytes = 348;

}  // namespace

bool NetBiosStationAddress(std::span<char> out) {
  zdos::MachineImage& image = zdos::MachineImage::Current();
  // Vector 0x5C lies at 0000:0170 (0x5C * 4); issuing the interrupt through a null vector would
  // jump to address zero.
  if (image.ReadFarPtr(0, 0x5C * 4).IsNull()) return false;

  // One allocation of 64 + 348 = 412 bytes holds the control block at offset 0 and the status
  // reply at offset 64.
  dos::MemoryBlock block(NcbView::kBytes + kStatusBytes);
  if (!block.Valid()) return false;
  NcbView ncb(block.Segment());

  // A NetBIOS handler answers this bad command with 0x03, which tells it from some other handler
  // on the vector.
  ncb.Reset(kCommandInvalid);
  ncb.Issue();
  if (ncb.ReturnCode() != 0x03) return false;

  ncb.Reset(kCommandAdapterStatus);
  ncb.SetCallName('*');
  ncb.SetAdapter(0);
  const zdos::FarPtr status{block.Segment(), NcbView::kBytes};
  ncb.SetBuffer(status, kStatusBytes);
  ncb.Issue();
  if (ncb.ReturnCode() != 0x00) return false;

  const uint8_t* unit = image.At(status);
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", unit[0], unit[1], unit[2], unit[3], unit[4], unit[5]);
  // With an empty span the result just tells whether an address can be had; an 8-byte span gets 7
  // digits and the terminator.
  if (out.empty()) return true;
  const size_t n = std::min(sizeof text - 1, out.size() - 1);
  std::memcpy(out.data(), text, n);
  out[n] = '\0';
  return true;
}

}  // namespace zrun
