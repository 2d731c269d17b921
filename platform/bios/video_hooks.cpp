#include "platform/bios/bios_area.h"
#include "platform/bios/video_hooks.h"

#include <array>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/core/session_hooks.h"
#include "platform/bios/video.h"

namespace zdos {

namespace {
// Offsets of the descriptor's fields (layout in interrupts.h).
constexpr uint16_t kSignatureAt = 0, kKindAt = 4, kPreviousAt = 6, kOwnerAt = 10, kBufferAt = 12, kCapacityAt = 16,
                   kUsedAt = 18, kStateAt = 20;

MachineImage& Image() { return bios::BiosImage(); }

bool SameVector(FarPtr a, FarPtr b) { return a.segment == b.segment && a.offset == b.offset; }
}  // namespace

uint16_t HookDescriptorView::Word(uint16_t off) const {
  return Image().ReadWord(at_.segment, uint16_t(at_.offset + off));
}
void HookDescriptorView::SetWord(uint16_t off, uint16_t v) {
  Image().WriteWord(at_.segment, uint16_t(at_.offset + off), v);
}
bool HookDescriptorView::IsValid() const {
  if (at_.IsNull()) return false;
  uint32_t sig = uint32_t(Word(kSignatureAt)) | (uint32_t(Word(kSignatureAt + 2)) << 16);
  return sig == HookDescriptorLayout::kSignature;
}
uint16_t HookDescriptorView::Kind() const { return Word(kKindAt); }
FarPtr HookDescriptorView::Previous() const {
  return Image().ReadFarPtr(at_.segment, uint16_t(at_.offset + kPreviousAt));
}
uint16_t HookDescriptorView::OwnerPsp() const { return Word(kOwnerAt); }
FarPtr HookDescriptorView::Buffer() const { return Image().ReadFarPtr(at_.segment, uint16_t(at_.offset + kBufferAt)); }
uint16_t HookDescriptorView::Capacity() const { return Word(kCapacityAt); }
uint16_t HookDescriptorView::Used() const { return Word(kUsedAt); }
void HookDescriptorView::SetUsed(uint16_t n) { SetWord(kUsedAt, n); }
uint16_t HookDescriptorView::State() const { return Word(kStateAt); }
void HookDescriptorView::SetState(uint16_t s) { SetWord(kStateAt, s); }

void HookDescriptorView::Initialise(uint16_t kind, FarPtr previous, uint16_t ownerPsp, FarPtr buffer,
                                    uint16_t capacity) {
  for (uint16_t i = 0; i < HookDescriptorLayout::kBytes; ++i)
    Image().WriteByte(at_.segment, uint16_t(at_.offset + i), 0);
  SetWord(kSignatureAt, uint16_t(HookDescriptorLayout::kSignature & 0xFFFF));
  SetWord(kSignatureAt + 2, uint16_t(HookDescriptorLayout::kSignature >> 16));
  SetWord(kKindAt, kind);
  Image().WriteFarPtr(at_.segment, uint16_t(at_.offset + kPreviousAt), previous);
  SetWord(kOwnerAt, ownerPsp);
  Image().WriteFarPtr(at_.segment, uint16_t(at_.offset + kBufferAt), buffer);
  SetWord(kCapacityAt, capacity);
}

FarPtr InstallHook(uint8_t number, HookDescriptorView descriptor) {
  FarPtr old = Image().ReadFarPtr(0, uint16_t(number * 4));
  Image().WriteFarPtr(0, uint16_t(number * 4), descriptor.Address());
  return old;
}

void RestoreVector(uint8_t number, FarPtr saved) { Image().WriteFarPtr(0, uint16_t(number * 4), saved); }

}  // namespace zdos

namespace zdos::bios {

namespace {

bool CaptureVideo(FarPtr at, Regs& r) {
  HookDescriptorView hook(at);
  auto store = [&](uint8_t ch) {
    uint16_t used = hook.Used();
    if (used >= hook.Capacity()) return;
    FarPtr buf = hook.Buffer();
    Image().WriteByte(buf.segment, uint16_t(buf.offset + used), ch);
    hook.SetUsed(uint16_t(used + 1));
  };
  switch (r.ah()) {
    case 0x09:
    case 0x0A:
    case 0x0E: store(r.al()); break;
    case 0x02:
      if (r.dh() != hook.State()) {
        hook.SetState(r.dh());
        store(10);
      }
      break;
    default: break;
  }
  return false;  // always chain, registers untouched
}

bool MuteVideo(FarPtr, Regs&) { return true; }
bool ChainOnly(FarPtr, Regs&) { return false; }

// The vectors as they were when each running child was started (a stack: a
// program may start a child from inside a child's... own exec only, but a
// nested Exec in one process is harmless).
std::vector<std::array<FarPtr, 256>>& SavedTables() {
  static std::vector<std::array<FarPtr, 256>> saved;
  return saved;
}

void SaveVectors() {
  std::array<FarPtr, 256> table;
  for (int i = 0; i < 256; ++i) table[size_t(i)] = Image().ReadFarPtr(0, uint16_t(i * 4));
  SavedTables().push_back(table);
}

// A vector that changed while the child ran and points at a hook that is not
// ours (the child's memory is freed by now) is put back as it was. INT 10h,
// the one vector the suite hooks, is put back whenever its new target is not a
// hook of this program.
void RepairVectors() {
  if (SavedTables().empty()) return;
  std::array<FarPtr, 256> table = SavedTables().back();
  SavedTables().pop_back();
  uint16_t self = dos::CurrentPsp();
  for (int i = 0; i < 256; ++i) {
    FarPtr now = Image().ReadFarPtr(0, uint16_t(i * 4));
    if (SameVector(now, table[size_t(i)])) continue;
    HookDescriptorView hook(now);
    bool ours = hook.IsValid() && hook.OwnerPsp() == self;
    bool foreignHook = hook.IsValid() && !ours;
    if (foreignHook || (i == 0x10 && !ours)) RestoreVector(uint8_t(i), table[size_t(i)]);
  }
}

}  // namespace

static_assert(kHookCaptureVideo == HookDescriptorLayout::kCaptureVideoKind);
static_assert(kHookMuteVideo == HookDescriptorLayout::kMuteVideoKind);

void RegisterVideoHookKinds() {
  RegisterHookKind(kHookCaptureVideo, CaptureVideo);
  RegisterHookKind(kHookMuteVideo, MuteVideo);
  RegisterHookKind(kHookChainOnly, ChainOnly);
}

void RegisterVectorGuard() {
  OnSessionEvent(SessionEvent::kBeforeChild, SaveVectors);
  OnSessionEvent(SessionEvent::kAfterChild, RepairVectors);
}

}  // namespace zdos::bios
