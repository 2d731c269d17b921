/*
 * Finds out what hardware the machine has and decides whether a comma-separated list of
 * requirements fits it. ComputeHardwareFlags runs the probes and keeps the result in one survey
 * for the whole program: a 16-bit word of packed facts and the free memory in KB. GetHardwareInfo,
 * HardwareFlagsWord and FreeMemoryKb only read that survey, so it has to be taken before them.
 * MatchHardware takes it when needed and passes it to MatchHardwareWith, which works from its
 * arguments alone.
 */
#include "zrun/hardware/hardware.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "platform/probes.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

#ifdef ZRUN_HARDWARE_EARLIER
// In this build the processor class stops at 4, and PENTIUM is neither listed nor accepted as a
// processor name.
constexpr bool kKnowsPentium = false;
#else
constexpr bool kKnowsPentium = true;
#endif

// Bit 15 is outside the packed facts, so a finished survey that found nothing still differs from
// one never taken.
constexpr uint16_t kSurveyDone = 0x8000;

struct Survey {
  uint16_t flags = 0;
  uint16_t freeKb = 0;
};

Survey& Current() {
  static Survey survey;
  return survey;
}

// ---- The probes --------------------------------------------------------------

uint8_t ProcessorClass() {
  // FLAGS bits 12-15 stuck at 1: 8086/8088; stuck at 0: 80286.
  if ((zdos::ProcessorFlagsAfterLoad(0x0FFF) & 0xF000) == 0xF000) return 0;
  // This has to be settled before the tests below, because a processor older than the 80386 has no
  // 32-bit flags register to load.
  if ((zdos::ProcessorFlagsAfterLoad(0xF000) & 0xF000) == 0) return 2;
  // A flag exists when it reads back differently after loading 0 and 1; one the processor lacks
  // keeps the same value both times.
  auto toggles = [](uint32_t bit) {
    const uint32_t off = zdos::ProcessorEflagsAfterLoad(0) & bit;
    const uint32_t on = zdos::ProcessorEflagsAfterLoad(bit) & bit;
    return off != on;
  };
  if (!toggles(1u << 18)) return 3;  // alignment check
  if (!kKnowsPentium) return 4;
  if (!toggles(1u << 21)) return 4;  // identification
  // Bits 8-11 of the CPUID signature are the processor family: 0x0525 gives 5.
  return uint8_t((zdos::ProcessorCpuid(1).eax >> 8) & 0x0F);
}

uint16_t Equipment() {
  zdos::Regs regs;
  zdos::Int86(0x11, regs);
  return regs.ax;
}

// Asks the newest interface first and falls back to older ones: the VGA display combination call,
// then the EGA information call, then the equipment word. The order matters because an older
// interface cannot tell newer adapters apart.
uint8_t VideoCode(uint16_t equipment) {
  uint8_t code;
  zdos::Regs regs;
  regs.ax = 0x1A00;
  zdos::Int86(0x10, regs);
  // A BIOS that knows the call returns its number, 1A, in AL; any other value means BL holds no
  // display code.
  if (regs.al() == 0x1A) {
    code = VideoCodeFromDisplayCombination(regs.bl());
  } else {
    zdos::Regs ega;
    ega.set_ah(0x12);
    ega.set_bl(0x10);
    zdos::Int86(0x10, ega);
    // BL still holding the 10 that was passed in means no EGA BIOS answered.
    if (ega.bl() == 0x10) {
      code = VideoCodeFromEquipment(equipment);
    } else {
      code = ega.bh() != 0 ? kVideoEgaMono : kVideoEga;
    }
  }
  if (code == kVideoMda) {
    // A Hercules card toggles bit 7 of its status port; an MDA does not.
    const uint8_t first = zdos::InPort(0x3BA) & 0x80;
    // The bit changes with time, not with each read, so many reads are needed before a steady
    // value counts as an MDA.
    for (int i = 0; i < 32767; ++i) {
      if ((zdos::InPort(0x3BA) & 0x80) != first) {
        code = VideoCodeFromHerculesModel(zdos::InPort(0x3BA));
        break;
      }
    }
  }
  return code;
}

// Each vector is a four-byte far pointer in segment 0, so interrupt 33h is at 0x33 * 4 = 0xCC. A
// null vector has no handler behind it, and the callers must not raise that interrupt.
bool VectorSet(uint8_t number) { return !zdos::MachineImage::Current().ReadFarPtr(0, uint16_t(number * 4)).IsNull(); }

bool MousePresent() {
  if (!VectorSet(0x33)) return false;
  zdos::Regs regs;
  // Function 0 also resets the mouse driver, so taking the survey is not free of side effects.
  regs.ax = 0;
  zdos::Int86(0x33, regs);
  return regs.ax != 0;
}

bool EmsPresent() {
  uint16_t info = 0;
  // Bit 7 of the device information tells a driver from an ordinary file that happens to have this
  // name.
  if (zdos::ProbeDevice("EMMXXXX0", info) != 0 || (info & 0x80) == 0) return false;
  if (!VectorSet(0x67)) return false;
  zdos::Regs regs;
  regs.set_ah(0x40);
  zdos::Int86(0x67, regs);
  // Function 40h returns the memory manager's status in AH, and 0 means it is working.
  return regs.ah() == 0;
}

bool ExtendedPresent() {
  zdos::Regs regs;
  regs.set_ah(0x88);
  zdos::Int86(0x15, regs);
  // A BIOS without this call reports an error through carry, and then AX is no memory size.
  return !regs.carry() && regs.ax != 0;
}

uint16_t FreeKb() {
  zdos::Regs regs;
  zdos::Int86(0x12, regs);
  // Counts from the program's own segment to the end of conventional memory, so the program itself
  // is included. With 640 KB and a PSP at 0x1000 this is 655360 - 65536 bytes, or 576 KB.
  const int64_t bytes = int64_t(regs.ax) * 1024 - int64_t(dos::CurrentPsp()) * 16;
  return bytes > 0 ? uint16_t(bytes / 1024) : 0;
}

// ---- Names ------------------------------------------------------------------------

struct HardwareNameRow {
  // False for names that IsKnownHardwareName accepts but EnumHardwareNames leaves out.
  bool listed;
  const char* name;
  const char* category;
  int16_t code;
};

constexpr HardwareNameRow kHardwareNameTable[] = {
    {true, "8088", "CPU", 1},       {true, "80286", "CPU", 1},     {true, "80386", "CPU", 1},
    {true, "80486", "CPU", 1},      {true, "PENTIUM", "CPU", 1},   {true, "EGAMONO", "VIDEO", 2},
    {true, "MCGAMONO", "VIDEO", 2}, {true, "VGAMONO", "VIDEO", 2}, {true, "HGC", "VIDEO", 2},
    {true, "HGCPLUS", "VIDEO", 2},  {true, "CGA", "VIDEO", 2},     {true, "EGA", "VIDEO", 2},
    {true, "MCGA", "VIDEO", 2},     {true, "VGA", "VIDEO", 2},     {true, "MATH", "OTHER", 3},
    {true, "GAME", "OTHER", 3},     {true, "MOUSE", "OTHER", 3},   {false, "8086", nullptr, 0},
    {false, "80186", nullptr, 0},
};

bool RowInThisBuild(const HardwareNameRow& row) { return kKnowsPentium || std::string_view(row.name) != "PENTIUM"; }

// The processor class a processor item names, or -1 when it is not one.
int ProcessorItemClass(std::string_view item) {
  // The probe cannot tell these two apart and gives class 0 for both.
  if (item == "8086" || item == "8088") return 0;
  if (item == "80286") return 2;
  if (item == "80386") return 3;
  if (item == "80486") return 4;
  if (kKnowsPentium && item == "PENTIUM") return 5;
  return -1;
}

// Whether a video item holds for `code`; nothing when the item is not a video name.
std::optional<bool> VideoItemHolds(std::string_view item, uint8_t code) {
  struct Row {
    const char* name;
    uint8_t code;
    // A second code that also satisfies the name. Only HERC uses it, to accept both Hercules
    // models; the other rows repeat their own code.
    uint8_t alsoCode;
  };
  static constexpr Row kVideoNames[] = {
      {"MONO", kVideoMda, kVideoMda},
      {"EGAMONO", kVideoEgaMono, kVideoEgaMono},
      {"MCGAMONO", kVideoMcgaMono, kVideoMcgaMono},
      {"VGAMONO", kVideoVgaMono, kVideoVgaMono},
      {"HGC", kVideoHercules, kVideoHercules},
      {"HGCPLUS", kVideoHerculesPlus, kVideoHerculesPlus},
      {"HERC", kVideoHercules, kVideoHerculesPlus},
      {"CGA", kVideoCga, kVideoCga},
      {"EGA", kVideoEga, kVideoEga},
      {"MCGA", kVideoMcga, kVideoMcga},
      {"VGA", kVideoVga, kVideoVga},
  };
  for (const Row& row : kVideoNames) {
    // A known name that does not fit the card gives false, which the caller must keep apart from
    // no value, meaning not a video name.
    if (item == row.name) return code == row.code || code == row.alsoCode;
  }
  return std::nullopt;
}

std::vector<std::string> SplitTrimmed(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = TrimmedView(text.substr(start, end - start));
    // Empty items are dropped, so "a,,b" gives two, and callers may look at the first character of
    // any item.
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

// The item read as a decimal number from its first 10 characters; 0 when it is not one.
long ItemNumber(std::string_view item) {
  std::string head(item.substr(0, 10));
  char* end = nullptr;
  // Reading stops at the first character that is not a digit, so "640K" counts as 640.
  long value = std::strtol(head.c_str(), &end, 10);
  return end == head.c_str() ? 0 : value;
}

}  // namespace

uint8_t VideoCodeFromDisplayCombination(uint8_t displayCode) {
  switch (displayCode) {
    case 0: return kVideoNone;
    case 1: return kVideoMda;
    case 4: return kVideoEga;
    case 5: return kVideoEgaMono;
    case 7: return kVideoVgaMono;
    case 8: return kVideoVga;
    case 10:
    case 12: return kVideoMcga;
    case 11: return kVideoMcgaMono;
    // Display code 2 and the values not listed above all count as CGA.
    default: return kVideoCga;
  }
}

uint8_t VideoCodeFromEquipment(uint16_t equipment) {
  // Bits 4-5 hold the initial video mode: 1 and 2 are the colour modes with 40 and 80 columns, 3
  // is monochrome. An equipment word of 0x0030 therefore gives the MDA code.
  switch ((equipment >> 4) & 3) {
    case 1:
    case 2: return kVideoCga;
    case 3: return kVideoMda;
    default: return kVideoNone;
  }
}

uint8_t VideoCodeFromHerculesModel(uint8_t status) {
  // Bits 4-6 of the status port carry the model number, so a status of 0x10 gives 1, the Plus.
  switch ((status >> 4) & 7) {
    case 0: return kVideoHercules;
    case 1: return kVideoHerculesPlus;
    default: return kVideoHerculesOther;
  }
}

uint16_t PackHardwareFlags(const HardwareFacts& f) {
  // Bits 0-4 are the yes/no facts, bits 5-7 the processor class and bits 8-11 the video code.
  // Math, mouse and class 4 with video code 0 make 0x8000 + 1 + 16 + 0x80 = 0x8091.
  // UnpackHardwareFlags must keep to the same layout.
  return uint16_t(kSurveyDone | (f.math ? 1 : 0) | (f.game ? 2 : 0) | (f.extended ? 4 : 0) | (f.ems ? 8 : 0) |
                  (f.mouse ? 16 : 0) | ((f.processorClass & 7) << 5) | ((f.video & 0x0F) << 8));
}

HardwareFacts UnpackHardwareFlags(uint16_t flags) {
  HardwareFacts f;
  f.math = flags & 1;
  f.game = flags & 2;
  f.extended = flags & 4;
  f.ems = flags & 8;
  f.mouse = flags & 16;
  f.processorClass = uint8_t((flags >> 5) & 7);
  f.video = uint8_t((flags >> 8) & 0x0F);
  return f;
}

void ComputeHardwareFlags() {
  HardwareFacts facts;
  facts.processorClass = ProcessorClass();
  const uint16_t equipment = Equipment();
  facts.video = VideoCode(equipment);
  facts.game = equipment & 0x1000;
  facts.math = equipment & 0x0002;
  facts.mouse = MousePresent();
  facts.ems = EmsPresent();
  // The BIOS is asked only from the 80286 up, as older processors cannot address extended memory.
  facts.extended = facts.processorClass >= 2 && ExtendedPresent();
  Current().flags = PackHardwareFlags(facts);
  Current().freeKb = FreeKb();
}

int GetHardwareInfo(int16_t& math, int16_t& game, int16_t& mouse, int16_t& ems, int16_t& extended, int16_t& video,
                    int16_t& processorClass, uint16_t& freeKb) {
  const Survey& s = Current();
  // Without a survey the caller's variables are left as they were, so the return value has to be
  // checked before they are used.
  if ((s.flags & kSurveyDone) == 0) return 0;
  const HardwareFacts f = UnpackHardwareFlags(s.flags);
  math = f.math;
  game = f.game;
  mouse = f.mouse;
  ems = f.ems;
  extended = f.extended;
  video = f.video;
  processorClass = f.processorClass;
  freeKb = s.freeKb;
  return 1;
}

// Zero until a survey has been taken.
uint16_t HardwareFlagsWord() { return Current().flags; }
uint16_t FreeMemoryKb() { return Current().freeKb; }

int EnumHardwareNames(HardwareNameCallback callback, void* userData) {
  for (const auto& row : kHardwareNameTable) {
    if (row.listed && RowInThisBuild(row)) callback(row.name, row.category, row.code, userData);
  }
  return 1;
}

int IsKnownHardwareName(const char* name) {
  for (const auto& row : kHardwareNameTable) {
    // The null test is part of the condition, so a null name matches no row and gives 0.
    if (name && RowInThisBuild(row) && EqualsIgnoreCase(row.name, name)) return 1;
  }
  return 0;
}

// Processor items are alternatives to each other, and so are video items, while each remaining
// item must hold by itself. "80386,80486,VGA,MOUSE,512" asks for either processor, a VGA, a mouse
// and at least 512 KB free. A "!" item that does apply fails the whole list at once.
int MatchHardwareWith(const char* list, uint16_t flags, uint16_t freeKb, std::string_view monitorSetting) {
  if (list == nullptr || *list == '\0') return 1;
  const HardwareFacts facts = UnpackHardwareFlags(flags);
  std::string monitorText(TrimmedView(monitorSetting).substr(0, 48));
  const std::vector<std::string> monitors = SplitTrimmed(UpperCased(TrimmedView(monitorText)));
  const std::vector<std::string> items = SplitTrimmed(UpperCased(TrimmedView(list)));
  // A list of nothing but commas and blanks asks for nothing, like an empty one.
  if (items.empty()) return 1;

  bool processorPart = false, processorSatisfied = false;
  bool videoPart = false, videoSatisfied = false;
  for (std::string item : items) {
    bool negated = false;
    if (item[0] == '!') {
      negated = true;
      // Trimmed again so that "! VGA" works like "!VGA".
      item = std::string(TrimmedView(std::string_view(item).substr(1)));
    }
    bool holds;
    enum class Kind { kProcessor, kVideo, kOther } kind;
    const int cpu = ProcessorItemClass(item);
    if (cpu >= 0) {
      kind = Kind::kProcessor;
      holds = facts.processorClass == cpu;
    } else if (const std::optional<bool> video = VideoItemHolds(item, facts.video);
               video || std::find(monitors.begin(), monitors.end(), item) != monitors.end()) {
      kind = Kind::kVideo;
      // A name in the monitor setting holds whatever the adapter probe found. It also makes a word
      // that is no video name a video item, so it joins the alternatives instead of being required
      // by itself.
      holds = std::find(monitors.begin(), monitors.end(), item) != monitors.end() || video.value_or(false);
    } else {
      kind = Kind::kOther;
      // A word that is no number gives 0, which is outside 1 to 1000, so an unknown name fails the
      // list unless it is negated.
      const long kb = ItemNumber(item);
      if (item == "MATH") holds = facts.math;
      else if (item == "MOUSE") holds = facts.mouse;
      else if (item == "GAME") holds = facts.game;
      else if (item == "EMS") holds = facts.ems;
      else if (item == "EXTENDED") holds = facts.extended;
      else holds = kb >= 1 && kb <= 1000 && freeKb >= kb;
    }
    if (negated && holds) return 0;
    switch (kind) {
      case Kind::kProcessor:
        processorPart = true;
        // Past the check above, a negated item is one that does not apply, so it satisfies its
        // group: "!80286" alone passes on an 80386.
        if (holds != negated) processorSatisfied = true;
        break;
      case Kind::kVideo:
        videoPart = true;
        if (holds != negated) videoSatisfied = true;
        break;
      case Kind::kOther:
        if (!holds && !negated) return 0;
        break;
    }
  }
  // A group counts only if the list named something from it; a list with just "MOUSE" accepts any
  // processor and adapter.
  if (processorPart && !processorSatisfied) return 0;
  if (videoPart && !videoSatisfied) return 0;
  return 1;
}

int MatchHardware(const char* list) {
  // The probes run on the first call only, and later calls reuse the stored survey. The monitor
  // setting is read again each time, so a change to Z_MONITOR takes effect at once.
  if ((Current().flags & kSurveyDone) == 0) ComputeHardwareFlags();
  const std::string monitor = dos::GetEnv("Z_MONITOR").value_or("");
  return MatchHardwareWith(list, Current().flags, Current().freeKb, monitor);
}

}  // namespace zrun
