// The hardware survey and the HARDWARE= qualifier.
//
// The survey packs what it finds into one flags word:
//   bit 0 coprocessor, 1 game port, 2 extended memory, 3 EMS, 4 mouse driver,
//   bits 5-7 processor class (0 8086/8088, 2 80286, 3 80386, 4 80486, else
//   the processor's family number, low 3 bits), bits 8-11 video adapter code,
//   bit 15 set once the survey has run;
// and the free conventional memory in KB.
//
// This library comes in two builds from one source: zrun_hardware (the
// current one) and zrun_hardware_earlier (the build INIWARD links: its
// processor survey ends at the 80486 and it knows no PENTIUM).
#pragma once

#include <cstdint>
#include <string_view>

namespace zrun {

// Video adapter codes.
inline constexpr uint8_t kVideoNone = 0;
inline constexpr uint8_t kVideoMda = 1;
inline constexpr uint8_t kVideoEgaMono = 2;
inline constexpr uint8_t kVideoMcgaMono = 3;
inline constexpr uint8_t kVideoVgaMono = 4;
inline constexpr uint8_t kVideoHercules = 5;
inline constexpr uint8_t kVideoHerculesPlus = 6;
inline constexpr uint8_t kVideoHerculesOther = 7;
inline constexpr uint8_t kVideoCga = 8;  // also every display the survey cannot place
inline constexpr uint8_t kVideoEga = 9;
inline constexpr uint8_t kVideoMcga = 10;
inline constexpr uint8_t kVideoVga = 11;

// What the survey found, unpacked.
struct HardwareFacts {
  bool math = false;
  bool game = false;
  bool extended = false;
  bool ems = false;
  bool mouse = false;
  uint8_t processorClass = 0;
  uint8_t video = 0;
};

uint16_t PackHardwareFlags(const HardwareFacts& facts);  // with bit 15 set
HardwareFacts UnpackHardwareFlags(uint16_t flags);

// Runs the survey and keeps its flags word and free-memory count.
void ComputeHardwareFlags();
// 0 before the survey (the out-parameters stay as they were), else fills them and returns 1.
int GetHardwareInfo(int16_t& math, int16_t& game, int16_t& mouse, int16_t& ems, int16_t& extended, int16_t& video,
                    int16_t& processorClass, uint16_t& freeKb);
uint16_t HardwareFlagsWord();
uint16_t FreeMemoryKb();

// The hardware names tools offer: name, category text ("CPU", "VIDEO",
// "OTHER") and category code (1, 2, 3), for each listed row.
using HardwareNameCallback = int (*)(const char* name, const char* category, int16_t code, void* userData);
int EnumHardwareNames(HardwareNameCallback callback, void* userData);
int IsKnownHardwareName(const char* name);

// HARDWARE= on this machine (the survey runs first when it has not run):
// processor items are alternatives, video items are alternatives (a name the
// program's own Z_MONITOR declares counts as a video item that holds), every
// other item (MATH, GAME, MOUSE, EMS, EXTENDED, a KB count 1-1000 of free
// memory) must hold; an item with '!' must not hold. 1 true, 0 false.
int MatchHardware(const char* list);
// The same rule for given facts and a given Z_MONITOR text.
int MatchHardwareWith(const char* list, uint16_t flags, uint16_t freeKb, std::string_view monitorSetting);

// ---- Steps of the survey over the raw answers ---------------------------------

// INT 10h AX=1A00h's active display code to a video adapter code.
uint8_t VideoCodeFromDisplayCombination(uint8_t displayCode);
// The equipment list's initial video mode (bits 4-5) to a video adapter code.
uint8_t VideoCodeFromEquipment(uint16_t equipment);
// The Hercules model bits (4-6 of port 3BAh) to a video adapter code.
uint8_t VideoCodeFromHerculesModel(uint8_t status);

}  // namespace zrun
