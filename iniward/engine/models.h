// The two file models of INIWARD: the workstation's .INI file as it stands,
// and the administrator's definition file (.DEF), with their readers.
//
// A .DEF line may be preceded by ";*" lines that carry its revision tag and
// its qualifier lists:
//
//   ;* REV=3 GROUPS=ACCOUNTING,STAFF
//   [Accounting]
//   ;* REV=ALWAYS
//   Server=F:\ACCT
//   ;* BEGIN HARDWARE=VGA
//   Resolution=640x480
//   ;* ELSE
//   Resolution=320x200
//   ;* END
//
// Names are compared ignoring the case of ASCII letters. Lines, names and
// values are taken whole (no length cuts), so a user's own lines pass through
// a merge unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace iniward {

// A REV field: absent (""), the ALWAYS marker, or the tag text.
inline constexpr std::string_view kAlwaysMarker = "\xFF";
inline constexpr size_t kIniTagMax = 29;  // tags of ";* REV=" lines in the .INI (upper-cased)
inline constexpr size_t kDefTagMax = 10;  // tags of the .DEF (case kept)

// The REV field of a tag text: "" absent, "ALWAYS" (any case) the marker, else the text.
std::string RevField(std::string_view tag);
inline bool IsAlways(std::string_view rev) { return rev == kAlwaysMarker; }

// Hash and equality of names ignoring ASCII case, for the name indexes
// (looked up by std::string_view without a copy).
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept;
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};
// Name -> index of the first entry of that name.
using NameIndex = std::unordered_map<std::string, size_t, NameHash, NameEqual>;

struct IniKey {
  std::string name;  // device lines: "device_<value>" (see device_line.h)
  std::string value;
  std::string rev;
  bool deviceLine = false;
  // Index of the next key of this name in the section, 0 for none (set
  // when the section's keys are indexed).
  mutable size_t nextSameName = 0;
};

struct IniSection {
  std::string name;
  std::string rev;
  std::vector<IniKey> keys;
  const IniKey* FindKey(std::string_view name) const;
  bool HasKey(std::string_view name) const { return FindKey(name) != nullptr; }
  // The next key of the same name after `key` (a user may repeat a key, as
  // SYSTEM.INI's EMMExclude=), or null.
  const IniKey* NextSameName(const IniKey& key) const {
    IndexKeys();
    return key.nextSameName ? &keys[key.nextSameName] : nullptr;
  }

 private:
  // The name index is built at the first lookup, and extended by the keys
  // added since: most sections of a large .INI are only copied through.
  void IndexKeys() const;
  mutable NameIndex firstKey_;
  mutable NameIndex lastKey_;  // names given more than once -> their last key
  mutable size_t indexed_ = 0;
};

struct IniModel {
  std::vector<IniSection> sections;
  NameIndex firstSection;
  size_t keysRead = 0;
  const IniSection* FindSection(std::string_view name) const;
};

struct DefKey {
  std::string name;
  std::string value;
  std::string rev;
  bool excluded = false;
  bool replaceOnly = false;  // the device=NAME=VALUE form: only replaces an existing key
  bool deviceLine = false;
};

struct DefSection {
  std::string name;
  std::string rev;
  bool excluded = false;
  std::vector<DefKey> keys;
  NameIndex firstKey;
  bool HasKey(std::string_view name) const;  // excluded keys included
};

struct DefModel {
  std::vector<DefSection> sections;
  NameIndex firstSection;
  size_t keysRead = 0;
  bool HasSection(std::string_view name) const;  // excluded sections included
};

// The eight qualifier lists of the ";*" lines before one .DEF line, each absent
// or its items joined with ','.
struct QualifierLists {
  std::optional<std::string> users, groups, stations, hardware, network, context, file, dir;
  bool given = false;
  void Clear() { *this = QualifierLists(); }
};

// What the .DEF reader asks of its program.
struct DefReaderHooks {
  // Whether the lists hold for this workstation.
  std::function<bool(const QualifierLists&)> qualifiersHold;
  // A variable of the program's environment, for %NAME% in values.
  std::function<std::optional<std::string>(const std::string&)> getEnv;
};

// Progress of a reader through its text, 0..100 of its own part.
using ProgressHook = std::function<void(uint64_t position, uint64_t length)>;

// The readers take the file's text with LF line ends (DOS text mode).
void ReadIniText(std::string_view text, IniModel& model, const ProgressHook& progress = {});
void ReadDefText(std::string_view text, const DefReaderHooks& hooks, DefModel& model,
                 const ProgressHook& progress = {});

// %NAME% in a .DEF value: a set variable is replaced by its value; "%%" gives
// one '%'; any other '%' (an unset name, "50%", "%1") stays as it stands.
// Returns the number of names replaced.
int ExpandDefValue(std::string& value, const std::function<std::optional<std::string>(const std::string&)>& getEnv);

}  // namespace iniward
