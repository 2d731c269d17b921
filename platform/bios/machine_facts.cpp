/*
 * Turns the text settings of a workstation's [machine] section into a MachineFacts value.
 * ParseMachineFacts trims and lower-cases each key and value and then takes the branch for that
 * key; a branch that cannot read its value clears `ok`, which leads to a warning. Machine() runs
 * the parse on its first call and hands out that same result from then on, so the workstation has
 * to be in place before anything asks for the facts.
 */
#include "platform/bios/machine_facts.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/workstation.h"
#include "platform/core/ascii_text.h"

namespace zdos::bios {

namespace {

std::string Lower(std::string s) { return TrimSpace(AsciiLower(std::move(s))); }

// An unknown word leaves `out` alone, so the default already stored there survives.
bool ParseYesNo(const std::string& v, bool& out) {
  if (v == "yes" || v == "1" || v == "true" || v == "on") {
    out = true;
    return true;
  }
  if (v == "no" || v == "0" || v == "false" || v == "off") {
    out = false;
    return true;
  }
  return false;
}

// Both limits are included. The whole text must be a number: "640k" stops strtol at the 'k' and is
// refused.
bool ParseNumber(const std::string& v, int base, long lo, long hi, long& out) {
  // Without this test strtol would return 0 for empty text with `end` on the terminator, and an
  // empty extended_kb would count as 0.
  if (v.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, base);
  if (*end != '\0' || n < lo || n > hi) return false;
  out = n;
  return true;
}

// Knows lower-case letters only, so the text must have gone through Lower() first.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool MachineFacts::Monochrome() const {
  switch (video) {
    case VideoAdapter::kMda:
    case VideoAdapter::kHercules:
    case VideoAdapter::kHerculesPlus:
    case VideoAdapter::kHerculesInColor:
    case VideoAdapter::kEgaMono:
    case VideoAdapter::kMcgaMono:
    case VideoAdapter::kVgaMono: return true;
    default: return false;
  }
}

MachineFacts ParseMachineFacts(const std::map<std::string, std::string>& section, std::string* warnings) {
  MachineFacts f;
  auto warn = [&](const std::string& key, const std::string& value) {
    if (warnings) *warnings += "[machine] " + key + "=" + value + ": not understood, default kept\n";
  };
  for (const auto& [rawKey, rawValue] : section) {
    std::string key = Lower(rawKey);
    std::string v = Lower(rawValue);
    bool ok = true;
    long n = 0;
    if (key == "processor") {
      if (v == "8086" || v == "8088") f.processorClass = 0;
      else if (v == "80286") f.processorClass = 2;
      else if (v == "80386") f.processorClass = 3;
      else if (v == "80486") f.processorClass = 4;
      else if (v == "pentium") f.processorClass = 5;
      else if ((ok = ParseNumber(v, 10, 5, 15, n))) f.processorClass = int(n);
    } else if (key == "coprocessor") {
      ok = ParseYesNo(v, f.coprocessor);
    } else if (key == "video") {
      static const std::map<std::string, VideoAdapter> kNames = {{"none", VideoAdapter::kNone},
                                                                 {"mda", VideoAdapter::kMda},
                                                                 {"hercules", VideoAdapter::kHercules},
                                                                 {"hercules-plus", VideoAdapter::kHerculesPlus},
                                                                 {"hercules-incolor", VideoAdapter::kHerculesInColor},
                                                                 {"cga", VideoAdapter::kCga},
                                                                 {"ega", VideoAdapter::kEga},
                                                                 {"ega-mono", VideoAdapter::kEgaMono},
                                                                 {"mcga", VideoAdapter::kMcga},
                                                                 {"mcga-mono", VideoAdapter::kMcgaMono},
                                                                 {"vga", VideoAdapter::kVga},
                                                                 {"vga-mono", VideoAdapter::kVgaMono}};
      auto it = kNames.find(v);
      // The iterator may be used only when the name was found; `ok` takes the result of that test.
      if ((ok = it != kNames.end())) f.video = it->second;
    } else if (key == "conventional_kb") {
      if ((ok = ParseNumber(v, 10, 64, 640, n))) f.conventionalKb = uint16_t(n);
    } else if (key == "extended_kb") {
      if ((ok = ParseNumber(v, 10, 0, 65535, n))) f.extendedKb = uint16_t(n);
    } else if (key == "ems") {
      ok = ParseYesNo(v, f.ems);
    } else if (key == "mouse") {
      ok = ParseYesNo(v, f.mouse);
    } else if (key == "game_port") {
      ok = ParseYesNo(v, f.gamePort);
    } else if (key == "ipx") {
      ok = ParseYesNo(v, f.ipx);
    } else if (key == "vines_interrupt") {
      if (v == "none" || v.empty()) f.vinesInterrupt = 0;
      else {
        // Accepts "61h" as well as "61". A lone "h" keeps its letter and is then refused by
        // ParseNumber.
        if (v.size() > 1 && v.back() == 'h') v.pop_back();
        if ((ok = ParseNumber(v, 16, 0x60, 0x66, n))) f.vinesInterrupt = uint8_t(n);
      }
    } else if (key == "netbios_address") {
      std::string hex;
      for (char c : v)
        if (c != ':' && c != '-') hex += c;
      // The length is checked before the loop because the loop reads up to hex[11]. In
      // "00:11:22:aa:bb:cc" the pair at i = 3 is "aa", which gives 10 * 16 + 10 = 170.
      ok = hex.size() == 12;
      for (size_t i = 0; ok && i < 6; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        else f.netbiosAddress[i] = uint8_t(hi * 16 + lo);
      }
      f.netbios = ok;
    }
    // Reports the value as it was written, not the lower-cased copy. A key that matches no branch
    // leaves `ok` true and passes silently.
    if (!ok) warn(key, rawValue);
  }
  return f;
}

const MachineFacts& Machine() {
  // Initialised once, on the first call; a workstation that appears later does not change it. No
  // warnings string is passed, so values that are not understood fall back quietly here.
  static const MachineFacts facts = [] {
    const Workstation* ws = Workstation::Current();
    if (!ws) return MachineFacts{};
    return ParseMachineFacts(ws->Section("machine"));
  }();
  return facts;
}

}  // namespace zdos::bios
