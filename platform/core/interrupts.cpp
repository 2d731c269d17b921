// The interrupt dispatcher: INT n follows the vector table of the image. A
// vector at the platform's own entry reaches the host handler registered in
// this process; a vector at a hook descriptor is interpreted by kind and then
// chains to the vector the hook saved.
#include "platform/interrupts.h"

#include <array>
#include <cstring>
#include <map>

#include "platform/core/session.h"

namespace zdos {

namespace {

struct Handlers {
  std::array<InterruptHandler, 256> interrupts;
  std::array<InterruptHandler, 256> dosFunctions;
  std::map<uint16_t, HookInterpreter> hookKinds;
  std::map<uint16_t, std::function<uint8_t()>> portReads;
  std::map<uint16_t, std::function<void(uint8_t)>> portWrites;
};

// Never destroyed, so that exit work running after static destruction still dispatches.
Handlers& Table() {
  static Handlers* table = new Handlers();
  return *table;
}

// INT 21h: one handler per function in AH.
void DosDispatcher(Regs& regs) {
  InterruptHandler& handler = Table().dosFunctions[regs.ah()];
  if (handler) {
    handler(regs);
    return;
  }
  regs.ax = kInvalidFunctionCode;
  regs.set_carry(true);
}

bool IsHookDescriptor(MachineImage& image, FarPtr p) {
  uint32_t sig;
  std::memcpy(&sig, image.At(p), 4);
  return sig == HookDescriptorLayout::kSignature;
}

}  // namespace

FarPtr PlatformVector(uint8_t number) {
  return FarPtr{kPlatformBiosSegment, uint16_t(kPlatformVectorBase + number * 4)};
}

void Int86(uint8_t number, Regs& regs) {
  MachineImage& image = MachineImage::Current();
  FarPtr vector = image.ReadFarPtr(0, uint16_t(number * 4));
  // A chain of hooks ends at the platform's entry; a loop or a vector into
  // nowhere ends it like an IRET stub would.
  for (int hops = 0; hops < 32; ++hops) {
    if (vector.segment == kPlatformBiosSegment && vector.offset == PlatformVector(number).offset) {
      if (number == 0x21) {
        DosDispatcher(regs);
        return;
      }
      InterruptHandler& handler = Table().interrupts[number];
      if (handler) handler(regs);
      return;
    }
    if (vector.IsNull() || !IsHookDescriptor(image, vector)) return;
    uint16_t kind = image.ReadWord(vector.segment, uint16_t(vector.offset + 4));
    auto it = Table().hookKinds.find(kind);
    if (it != Table().hookKinds.end() && it->second(vector, regs)) return;
    vector = image.ReadFarPtr(vector.segment, uint16_t(vector.offset + 6));
  }
}

void RegisterInterruptHandler(uint8_t number, InterruptHandler handler) {
  Table().interrupts[number] = std::move(handler);
}

void RegisterDosFunction(uint8_t ah, InterruptHandler handler) { Table().dosFunctions[ah] = std::move(handler); }

bool IsDosFunctionRegistered(uint8_t ah) { return bool(Table().dosFunctions[ah]); }

void RegisterHookKind(uint16_t kind, HookInterpreter interpreter) { Table().hookKinds[kind] = std::move(interpreter); }

void RegisterPortHandler(uint16_t port, std::function<uint8_t()> read, std::function<void(uint8_t)> write) {
  if (read) Table().portReads[port] = std::move(read);
  if (write) Table().portWrites[port] = std::move(write);
}

uint8_t InPort(uint16_t port) {
  auto it = Table().portReads.find(port);
  return it == Table().portReads.end() ? 0xFF : it->second();  // nothing answers: floating bus
}

void OutPort(uint16_t port, uint8_t value) {
  auto it = Table().portWrites.find(port);
  if (it != Table().portWrites.end()) it->second(value);
}

}  // namespace zdos
