// The session as the platform's own programs see it (the launcher, the command
// interpreter stand-in, the test fixture): making a new image, the DOS state
// the core keeps in the host page, and the process bookkeeping of exec.
// The system's code never includes this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/host_page.h"
#include "platform/machine_image.h"

namespace zdos {

// Where DOS keeps its list of lists; the word before it holds the first MCB.
inline constexpr uint16_t kDosDataSegment = 0x0070;
inline constexpr uint16_t kListOfListsOffset = 0x0026;
inline constexpr uint16_t kFirstMcbSegment = 0x0200;
inline constexpr uint16_t kPlatformBiosSegment = 0xF000;
inline constexpr uint16_t kPlatformVectorBase = 0xE000;

// Exit codes the platform gives a program that did not end by itself.
inline constexpr int kExitCrashed = 255;  // ended by a signal (crash, kill)
inline constexpr int kExitNoImage = 254;  // could not attach its session's image

// Default and limits of an environment block.
inline constexpr uint16_t kDefaultRootEnvironmentBytes = 1024;
inline constexpr uint16_t kMinEnvironmentBytes = 160;
inline constexpr uint16_t kMaxEnvironmentBytes = 32768;

// The core's record in HostPage::DosArea().
struct DosState {
  uint32_t magic;  // HostPage::kMagic once the image is laid out
  uint32_t layoutVersion;
  uint16_t currentPsp;      // INT 21h 51h/62h
  uint16_t interpreterPsp;  // the primary command interpreter (owner of the root environment)
  uint16_t lastExitCode;    // INT 21h 4Dh: AL exit code, AH 0 normal / 1 ended by the platform
  uint16_t reserved0;
  int32_t launchPid;  // the host process exec is starting, and the PSP made for it
  uint16_t launchPsp;
  uint16_t reserved1;
  uint32_t programsStarted;  // statistics for inspection
  char workstation[1024];    // the workstation directory the session was booted from
};
static_assert(sizeof(DosState) <= HostPage::kDosAreaBytes);

DosState& Dos();

// Makes a new session image: a memory file (imageFile empty) or the file
// `imageFile`, written complete under a temporary name and then renamed. The
// image is laid out (vectors, list of lists, an empty arena, the other parts'
// records) with no program in it; ZDOS_IMAGE is set in this process's host
// environment so that children attach it. False with `error` on failure.
bool CreateSessionImage(const std::string& imageFile, std::string& error);
// Attaches an existing image file (for inspection); false with `error`.
bool AttachImageFile(const std::string& imageFile, std::string& error);
// The descriptor of the attached image (inherited by children), or -1 when the
// image is a file that children open by name.
int ImageDescriptor();
// The value a child gets in ZDOS_IMAGE.
std::string ImageReference();

// The PSP of this process's program (0 when no DosProgram runs in it: then the
// current PSP stands in).
uint16_t OwnPsp();

// Frees every block owned by `psp` and by any PSP whose parent chain leads to
// it (children that crashed before they could free their own).
void FreeProcessTree(uint16_t psp);

// True when a DOS function (INT 21h, AH) has a registered handler.
bool IsDosFunctionRegistered(uint8_t ah);

}  // namespace zdos
