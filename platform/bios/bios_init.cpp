// Start-up of the BIOS layer: the BIOS data area, vectors and video memory of
// a new image, and in every program the handlers, the terminal and the key
// script, with the drawing and screen dump at the points of a program's life.
#include <cstdlib>
#include <string>

#include "platform/bios/bios_area.h"
#include "platform/bios/console.h"
#include "platform/bios/keyboard_services.h"
#include "platform/bios/machine_facts.h"
#include "platform/bios/mouse.h"
#include "platform/bios/probe_services.h"
#include "platform/bios/terminal.h"
#include "platform/bios/video_hooks.h"
#include "platform/bios/video_services.h"
#include "platform/interrupts.h"
#include "platform/platform_init.h"
#include "platform/core/host_file.h"
#include "platform/core/session_hooks.h"
#include "platform/bios/video.h"

namespace zdos::bios {

namespace {

// Set only while InitialiseBiosInImage runs; null at other times, when BiosImage gives the current
// image.
MachineImage* g_initialising = nullptr;

// Head equal to tail means an empty ring. Its 32 bytes hold 16 two-byte entries, and the end
// pointer names the first byte after them.
void InitialiseKeyboardRing(MachineImage& im) {
  im.WriteWord(kBiosDataSegment, bda::kKeyboardStart, bda::kKeyboardRing);
  im.WriteWord(kBiosDataSegment, bda::kKeyboardEnd, uint16_t(bda::kKeyboardRing + 32));
  im.WriteWord(kBiosDataSegment, bda::kKeyboardHead, bda::kKeyboardRing);
  im.WriteWord(kBiosDataSegment, bda::kKeyboardTail, bda::kKeyboardRing);
  for (uint16_t i = 0; i < 32; ++i) im.WriteByte(kBiosDataSegment, uint16_t(bda::kKeyboardRing + i), 0);
  im.WriteByte(kBiosDataSegment, bda::kShiftFlags, 0);
}

void InitialiseVectors(MachineImage& im, const MachineFacts& m) {
  // A vector takes four bytes at segment 0, so interrupt 10h lies at offset 40h. The mouse, EMS
  // and NetBIOS vectors stay null when the machine lacks the service, which is how a program can
  // tell.
  auto set = [&](uint8_t n, FarPtr p) { im.WriteFarPtr(0, uint16_t(n * 4), p); };
  for (uint8_t n : {0x10, 0x11, 0x12, 0x15, 0x16, 0x2F}) set(n, PlatformVector(n));
  set(0x33, m.mouse ? PlatformVector(0x33) : FarPtr{});
  set(0x67, m.ems ? PlatformVector(0x67) : FarPtr{});
  set(0x5C, m.netbios ? PlatformVector(0x5C) : FarPtr{});
  if (m.vinesInterrupt) LayOutVinesEntry(im, m.vinesInterrupt);
}

// The last drawing comes before the terminal is restored, so the program's final screen still
// reaches it. The dump and the bell count are written only when their variables are set and not
// empty.
void AtExit() {
  DrawScreen();
  if (const char* screen = std::getenv("ZDOS_SCREEN"); screen && *screen) {
    if (!WriteScreenDump(screen)) WriteHost(2, std::string("zdos: cannot write the screen dump ") + screen + "\n");
  }
  if (const char* bells = std::getenv("ZDOS_BELLS"); bells && *bells) {
    ReplaceHostFile(bells, std::to_string(unsigned(Area().bellCount)) + "\n", {.flush = false});
  }
  RestoreTerminal();
}

}  // namespace

void LayOutVinesEntry(MachineImage& im, uint8_t number) {
  // The entry lies in the BIOS segment, with the resident software's
  // signature "BANV" in the four bytes before it.
  constexpr FarPtr kVinesEntry{0xF000, 0xF104};
  const char sig[4] = {'B', 'A', 'N', 'V'};
  // The signature fills F100h to F103h, directly below the entry at F104h.
  for (uint16_t i = 0; i < 4; ++i)
    im.WriteByte(kVinesEntry.segment, uint16_t(kVinesEntry.offset - 4 + i), uint8_t(sig[i]));
  HookDescriptorView gate(kVinesEntry);
  gate.Initialise(kHookChainOnly, PlatformVector(number), 0, FarPtr{}, 0);
  // The vector points at the entry rather than at the platform's own, so a program that follows it
  // finds the signature just before the address.
  im.WriteFarPtr(0, uint16_t(number * 4), kVinesEntry);
}

MachineImage& BiosImage() { return g_initialising ? *g_initialising : MachineImage::Current(); }
void SetImageBeingInitialised(MachineImage* image) { g_initialising = image; }

BiosArea& Area() {
  BiosArea& a = HostPage::As<BiosArea>(BiosImage().Host().BiosArea());
  // Sets the area up on first use. Once the magic is there the contents are kept, because other
  // processes of the session share them.
  if (a.magic != BiosArea::kMagic) {
    a = BiosArea{};
    a.magic = BiosArea::kMagic;
    a.mouse.installed = Machine().mouse;
  }
  return a;
}

void NoteFullScreenUse() { EnterFullScreen(); }

}  // namespace zdos::bios

namespace zdos {

void InitialiseBiosInImage(MachineImage& image) {
  using namespace bios;
  // Must come first: InitialiseVideo is given no image, and code that calls BiosImage or Area has
  // to reach the new one rather than the current one.
  SetImageBeingInitialised(&image);
  const MachineFacts& m = Machine();
  BiosArea& area = HostPage::As<BiosArea>(image.Host().BiosArea());
  // Cleared outright, whereas Area would keep old contents that already carry the magic.
  area = BiosArea{};
  area.magic = BiosArea::kMagic;
  area.mouse.installed = m.mouse;
  InitialiseKeyboardRing(image);
  InitialiseProbesInImage(image);
  InitialiseVideo(m.Monochrome());
  InitialiseVectors(image, m);
  // From here on BiosImage gives the current image again.
  SetImageBeingInitialised(nullptr);
}

// Needed in every program, since handlers are functions of this process, while the vectors were
// laid out once in the image. Handlers for absent devices are registered too; their vectors stay
// null.
void StartBiosServices() {
  using namespace bios;
  RegisterInterruptHandler(0x10, VideoInterrupt);
  RegisterInterruptHandler(0x11, EquipmentInterrupt);
  RegisterInterruptHandler(0x12, MemorySizeInterrupt);
  RegisterInterruptHandler(0x15, SystemServicesInterrupt);
  RegisterInterruptHandler(0x16, KeyboardInterrupt);
  RegisterInterruptHandler(0x2F, MultiplexInterrupt);
  RegisterInterruptHandler(0x33, MouseInterrupt);
  RegisterInterruptHandler(0x5C, NetbiosInterrupt);
  RegisterInterruptHandler(0x67, EmsInterrupt);
  // The port is captured by value because the handlers outlive the loop.
  for (uint16_t port : {0x3BA, 0x3DA, 0x61})
    RegisterPortHandler(
        port, [port] { return ReadPort(port); }, [port](uint8_t v) { WritePort(port, v); });
  // Writes to these ports are accepted and dropped.
  for (uint16_t port : {0x42, 0x43}) RegisterPortHandler(port, nullptr, [](uint8_t) {});
  RegisterVideoHookKinds();
  RegisterConsoleFunctions();
  StartTerminal();
  StartKeyboard();
  RegisterVectorGuard();
  // Drawing on both sides of a child brings the terminal up to date before the child starts and
  // again when its parent goes on.
  OnSessionEvent(SessionEvent::kBeforeChild, DrawScreen);
  OnSessionEvent(SessionEvent::kAfterChild, DrawScreen);
  OnSessionEvent(SessionEvent::kProgramExit, AtExit);
}

}  // namespace zdos
