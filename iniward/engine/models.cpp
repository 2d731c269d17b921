/*
 * Reads .INI and .DEF text into sections and keys kept in file order, and finds them by name in
 * any case. Both readers take trimmed lines one at a time: a ";*" line only leaves pending state,
 * which the next section or key stored takes up and clears. The .DEF reader also decides about
 * exclusion before it stores a line, and keeps what is excluded, flagged. The indexes hold
 * positions in the vectors, so they stay good while the vectors grow, but entries must be appended
 * and not moved or removed.
 */
#include "iniward/engine/models.h"

#include <array>
#include <cstring>

#include "iniward/engine/device_line.h"
#include "zrun/strings/ascii_case.h"

namespace iniward {
namespace {

// Calls `each` with every line of `text`, trimmed (LF ends, a last line
// without one too), and the offset after it.
template <typename Each>
void ForEachLine(std::string_view text, Each&& each) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // For "A\nB" the calls are ("A", 2) and ("B", 3). A final LF adds no empty line, and empty
    // text makes no call.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    each(zrun::TrimmedView(text.substr(at, end - at)), next);
    at = next;
  }
}

std::string Trimmed(std::string_view text) { return std::string(zrun::TrimmedView(text)); }

// "[name]..." -> name, or nullopt without ']'.
std::optional<std::string_view> SectionName(std::string_view line) {
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The callers have checked that the line begins with '[', so `close` is at least 1; "[]" gives
  // an empty name.
  return zrun::TrimmedView(line.substr(1, close - 1));
}

// "name=value" -> name and value trimmed, or false without '='.
bool SplitKey(std::string_view line, std::string& name, std::string& value) {
  // The first '=' divides: "A=B=C" is A with the value "B=C".
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  name = Trimmed(line.substr(0, equals));
  value = Trimmed(line.substr(equals + 1));
  return true;
}

template <typename Section>
void AddSection(std::vector<Section>& sections, NameIndex& index, Section section) {
  // try_emplace keeps the position already there, so of several sections with one name the index
  // finds the earliest.
  index.try_emplace(section.name, sections.size());
  sections.push_back(std::move(section));
}

template <typename Section, typename Key>
void AddKey(Section& section, Key key) {
  section.firstKey.try_emplace(key.name, section.keys.size());
  section.keys.push_back(std::move(key));
}

// An .INI section indexes its keys when it is first asked.
void AddKey(IniSection& section, IniKey key) { section.keys.push_back(std::move(key)); }

// A device line rewritten into a copy when it is one; `line` then views the copy.
DeviceLine RewriteIfDevice(std::string_view& line, std::string& copy) {
  // A cheap test that spares most lines the copy; it relies on the line being trimmed and on the
  // keyword having six letters.
  if (line.size() < 6 || zrun::AsciiUpper(line[0]) != 'D') return DeviceLine::kNone;
  copy.assign(line);
  const DeviceLine kind = RewriteDeviceLine(copy);
  if (kind != DeviceLine::kNone) line = copy;
  return kind;
}

}  // namespace

std::string RevField(std::string_view tag) {
  if (zrun::EqualsIgnoreCase(tag, "ALWAYS")) return std::string(kAlwaysMarker);
  return std::string(tag);
}

// Eight bytes at a time, with bit 5 of every byte cleared: names that differ
// only in the case of ASCII letters hash alike (a few other bytes collide
// too, which the equality settles).
size_t NameHash::operator()(std::string_view name) const noexcept {
  constexpr uint64_t kCaseBits = 0xDFDFDFDFDFDFDFDFull, kMix = 0x9E3779B97F4A7C15ull;
  // The length is mixed in because a blank and the tail's zero padding are equal once bit 5 is
  // cleared: without it "AB" and "AB " would hash alike.
  uint64_t hash = 1469598103934665603ull ^ name.size();
  size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    uint64_t word = 0;
    // memcpy reads at any alignment. The word has the machine's byte order, so the hash is not one
    // to store or exchange.
    std::memcpy(&word, name.data() + at, 8);
    hash = (hash ^ (word & kCaseBits)) * kMix;
    // A multiplication carries only upwards, so the high half is folded down before the next word.
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  if (at < name.size()) std::memcpy(&tail, name.data() + at, name.size() - at);
  hash = (hash ^ (tail & kCaseBits)) * kMix;
  return size_t(hash ^ (hash >> 29));
}
bool NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return zrun::EqualsIgnoreCase(a, b);
}

// Each key joins the chain of the keys of its name.
void IniSection::IndexKeys() const {
  // Resumes at the first key not yet indexed, so keys added after a lookup are picked up by the
  // next one. With keys A, B, A, A the index gives 0 for A, and nextSameName leads from 0 to 2 and
  // from 2 to 3; lastKey_ holds the chain's end, and only for names that repeat.
  for (; indexed_ < keys.size(); ++indexed_) {
    const size_t index = indexed_;
    const auto [it, first] = firstKey_.try_emplace(keys[index].name, index);
    if (first) continue;
    const auto last = lastKey_.try_emplace(keys[index].name, it->second).first;
    keys[last->second].nextSameName = index;
    last->second = index;
  }
}

// Returns the first key of the name; its namesakes follow through nextSameName. The pointer holds
// until a key is added.
const IniKey* IniSection::FindKey(std::string_view name) const {
  IndexKeys();
  const auto it = firstKey_.find(name);
  return it == firstKey_.end() ? nullptr : &keys[it->second];
}

const IniSection* IniModel::FindSection(std::string_view name) const {
  const auto it = firstSection.find(name);
  return it == firstSection.end() ? nullptr : &sections[it->second];
}

// Excluded keys and sections count as present too, since the reader indexes them with the rest.
bool DefSection::HasKey(std::string_view name) const { return firstKey.contains(name); }
bool DefModel::HasSection(std::string_view name) const { return firstSection.contains(name); }

void ReadIniText(std::string_view text, IniModel& model, const ProgressHook& progress) {
  std::string pendingTag, device;
  IniSection* current = nullptr;
  ForEachLine(text, [&](std::string_view line, size_t next) {
    if (progress) progress(next, text.size());
    if (line.starts_with(";*")) {
      // The tag is taken from the upper-cased line, so ";* rev=3.1a" is stored as "3.1A"; the .DEF
      // reader keeps the case as written.
      const std::string upper = zrun::UpperCased(line);
      if (const size_t rev = upper.find("REV="); rev != std::string::npos) {
        pendingTag = Trimmed(std::string_view(upper).substr(rev + 4, kIniTagMax));
      }
      return;
    }
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      const auto name = SectionName(line);
      if (!name) return;
      IniSection section;
      section.name = std::string(*name);
      section.rev = RevField(pendingTag);
      AddSection(model.sections, model.firstSection, std::move(section));
      // Adding a section may move the vector's elements, so the pointer is taken afresh after each
      // one.
      current = &model.sections.back();
      pendingTag.clear();
      return;
    }
    IniKey key;
    // The rewrite must come before the split, or every device line would become a key named
    // "device". `line` may view `device` afterwards, which is why that string lives outside the
    // loop.
    key.deviceLine =
        current && SectionHasDeviceLines(current->name) && RewriteIfDevice(line, device) != DeviceLine::kNone;
    if (!SplitKey(line, key.name, key.value)) return;
    if (!current) return;  // keys before the first section belong to none
    key.rev = RevField(pendingTag);
    AddKey(*current, std::move(key));
    ++model.keysRead;
    pendingTag.clear();
  });
}

namespace {

// Ties the prefix of a word to the list it fills; another qualifier takes a row below and a larger
// array size.
struct QualifierWord {
  std::string_view prefix;
  std::optional<std::string> QualifierLists::*list;
};
constexpr std::array<QualifierWord, 8> kQualifierWords = {{
    {"USERS=", &QualifierLists::users},
    {"GROUPS=", &QualifierLists::groups},
    {"STATIONS=", &QualifierLists::stations},
    {"HARDWARE=", &QualifierLists::hardware},
    {"NETWORK=", &QualifierLists::network},
    {"FILE=", &QualifierLists::file},
    {"DIR=", &QualifierLists::dir},
    {"CONTEXT=", &QualifierLists::context},
}};

// The state the .DEF reader carries from line to line.
struct DefPending {
  std::string tag;
  QualifierLists lists;
  bool beginSeen = false, elseSeen = false, endSeen = false;
  // These outlast a single line: `excluded` is the verdict for the lines that follow, and
  // `blockAlways` gives the whole block the ALWAYS tag.
  bool inBlock = false, excluded = false, blockAlways = false;
};

// Adds the ','-separated items of `items` to `list` (empty items are skipped).
void AddItems(std::optional<std::string>& list, std::string_view items, bool blanksForTildes, bool& given) {
  // Items are appended to what earlier words left: "GROUPS=A,,B" and then "GROUPS=C" give "A,B,C".
  // A word with no items leaves both the list and `given` as they were.
  size_t at = 0;
  while (at <= items.size()) {
    size_t comma = items.find(',', at);
    if (comma == std::string_view::npos) comma = items.size();
    std::string item(items.substr(at, comma - at));
    at = comma + 1;
    if (item.empty()) continue;
    if (blanksForTildes) {
      for (char& c : item) c = c == '~' ? ' ' : c;
    }
    if (list) {
      *list += ',';
      *list += item;
    } else {
      list = std::move(item);
    }
    given = true;
  }
}

void ReadQualifierLine(std::string_view line, DefPending& pending) {
  line.remove_prefix(2);  // the ";*"
  size_t at = 0;
  while (at < line.size()) {
    size_t blank = line.find(' ', at);
    if (blank == std::string_view::npos) blank = line.size();
    const std::string_view word = line.substr(at, blank - at);
    at = blank + 1;
    if (word.empty()) continue;
    if (zrun::StartsWithIgnoreCase(word, "REV=")) {
      pending.tag = std::string(word.substr(4, kDefTagMax));
    } else if (zrun::EqualsIgnoreCase(word, "BEGIN")) {
      pending.beginSeen = true;
    } else if (zrun::EqualsIgnoreCase(word, "ELSE")) {
      pending.elseSeen = true;
    } else if (zrun::EqualsIgnoreCase(word, "END")) {
      pending.endSeen = true;
    } else {
      for (const QualifierWord& q : kQualifierWords) {
        if (zrun::StartsWithIgnoreCase(word, q.prefix)) {
          // Words end at a blank, so a user name with a blank in it is written with '~':
          // "USERS=A~B,C" becomes "A B,C". The other lists keep their tildes.
          AddItems(pending.lists.*q.list, word.substr(q.prefix.size()), q.list == &QualifierLists::users,
                   pending.lists.given);
          break;
        }
      }
    }
  }
}

// Decides, before a section or key line, whether that line is excluded.
void SettleBlock(DefPending& p, const DefReaderHooks& hooks) {
  // Without a hook the qualifiers hold.
  const auto holds = [&] { return hooks.qualifiersHold ? hooks.qualifiersHold(p.lists) : true; };
  if (p.inBlock) {
    if (p.elseSeen) {
      // With a BEGIN whose qualifiers fail, `excluded` is true, and the first line after ELSE
      // turns it to false without asking the hook again.
      p.excluded = !p.excluded;
    } else if (p.endSeen) {
      p.endSeen = p.blockAlways = p.inBlock = p.excluded = false;
    }
  }
  // Comes after END, so that an END and a BEGIN standing between the same two keys close one block
  // and open the next; the other way round, END would close the new one.
  if (p.beginSeen) {
    p.excluded = !holds();
    p.blockAlways = zrun::EqualsIgnoreCase(p.tag, "ALWAYS");
    p.inBlock = true;
  }
  // Outside a block the qualifiers speak for the next line alone. Inside one, the verdict reached
  // at BEGIN stands and further qualifiers are not evaluated.
  if (!p.inBlock && p.lists.given) p.excluded = !holds();
  // LineCreated clears the tag after each line, so it is set again here for every line of the
  // block, over any tag of the line's own.
  if (p.blockAlways) p.tag = "ALWAYS";
}

// Called once a section or key is stored, so blank lines and comments do not use up what a ";*"
// line said.
void LineCreated(DefPending& p) {
  p.lists.Clear();
  p.beginSeen = p.elseSeen = p.endSeen = false;
  if (!p.inBlock) p.excluded = false;
  p.tag.clear();
}

}  // namespace

// Returns how many names were replaced; "%%" does not count. Inserted text is not scanned again.
int ExpandDefValue(std::string& value, const std::function<std::optional<std::string>(const std::string&)>& getEnv) {
  if (value.find('%') == std::string::npos) return 0;
  std::string out;
  out.reserve(value.size());
  int replaced = 0;
  size_t at = 0;
  while (at < value.size()) {
    const char c = value[at];
    if (c != '%') {
      out += c;
      ++at;
      continue;
    }
    const size_t close = value.find('%', at + 1);
    if (close == at + 1) {  // "%%"
      out += '%';
      at = close + 1;
      continue;
    }
    if (close != std::string::npos) {
      std::string name = Trimmed(std::string_view(value).substr(at + 1, close - at - 1));
      const bool plainName = !name.empty() && name.find_first_of(" =\t") == std::string::npos;
      if (plainName && getEnv) {
        if (const auto set = getEnv(zrun::UpperCased(name))) {
          out += *set;
          ++replaced;
          at = close + 1;
          continue;
        }
      }
    }
    // Moving on by one character lets the next '%' open a name. In "50% of %TEMP%" the first pair
    // encloses "of"; when OF is not set, that '%' stays and %TEMP% is still found.
    out += c;  // not a set %NAME%: the '%' stays as written
    ++at;
  }
  value = std::move(out);
  return replaced;
}

void ReadDefText(std::string_view text, const DefReaderHooks& hooks, DefModel& model, const ProgressHook& progress) {
  DefPending pending;
  DefSection* current = nullptr;
  std::string device;
  ForEachLine(text, [&](std::string_view line, size_t next) {
    if (progress) progress(next, text.size());
    if (line.starts_with(";*")) {
      ReadQualifierLine(line, pending);
      return;
    }
    if (line.empty() || line[0] == ';') return;
    SettleBlock(pending, hooks);
    if (line[0] == '[') {
      const auto name = SectionName(line);
      if (!name) return;
      DefSection section;
      section.name = std::string(*name);
      section.rev = RevField(pending.tag);
      // Flags the section alone: its keys are still read, each with its own verdict.
      section.excluded = pending.excluded;
      AddSection(model.sections, model.firstSection, std::move(section));
      current = &model.sections.back();
      LineCreated(pending);
      return;
    }
    DefKey key;
    DeviceLine kind = DeviceLine::kNone;
    if (current && SectionHasDeviceLines(current->name)) kind = RewriteIfDevice(line, device);
    if (!SplitKey(line, key.name, key.value)) return;
    if (!current) return;  // keys before the first section belong to none
    key.deviceLine = kind != DeviceLine::kNone;
    key.replaceOnly = kind == DeviceLine::kNameValue;
    key.excluded = pending.excluded;
    // Expansion comes before the tag because the count decides it: an untagged key such as
    // "T=%TEMP%", with TEMP set, becomes ALWAYS, so the merge takes the expanded value over the
    // one in the .INI. A tag given explicitly stays.
    const int replaced = ExpandDefValue(key.value, hooks.getEnv);
    key.rev = RevField(pending.tag.empty() && replaced > 0 ? std::string("ALWAYS") : pending.tag);
    AddKey(*current, std::move(key));
    ++model.keysRead;
    LineCreated(pending);
  });
}

}  // namespace iniward
