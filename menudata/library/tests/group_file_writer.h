// A small writer of Program Manager group files for tests, fuzz seeds and
// benchmarks, made from the public description of the layout: the header,
// the item table, the items with their texts, the icon planes, then the tags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace group_writer {

struct ItemSpec {
  std::string name, command, iconPath;
  uint16_t iconIndex = 0;
};
struct TagSpec {
  uint16_t id, slot;
  std::string data;  // the bytes after the tag's 6
};
struct GroupSpec {
  std::string title;
  std::vector<std::optional<ItemSpec>> slots;  // none: an empty slot
  std::vector<TagSpec> tags;                   // after the first tag "PMCC"
};

inline void PutWord(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}
inline void AddWord(std::string& b, uint16_t v) {
  b += char(v & 0xFF);
  b += char(v >> 8);
}

inline std::string Write(const GroupSpec& g) {
  constexpr uint16_t kPlane = 8;
  std::string b(34 + 2 * g.slots.size(), '\0');
  b.replace(0, 4, "PMCC");
  PutWord(b, 32, uint16_t(g.slots.size()));
  auto text = [&](const std::string& t) {
    const uint16_t at = uint16_t(b.size());
    b += t;
    b += '\0';
    return at;
  };
  PutWord(b, 22, text(g.title));
  std::vector<size_t> headers(g.slots.size(), 0);
  for (size_t i = 0; i < g.slots.size(); ++i) {
    if (!g.slots[i]) continue;
    headers[i] = b.size();
    PutWord(b, 34 + 2 * i, uint16_t(b.size()));
    b.append(24, '\0');
    PutWord(b, headers[i] + 4, g.slots[i]->iconIndex);
    PutWord(b, headers[i] + 8, kPlane);
    PutWord(b, headers[i] + 10, kPlane);
    PutWord(b, headers[i] + 18, text(g.slots[i]->name));
    PutWord(b, headers[i] + 20, text(g.slots[i]->command));
    PutWord(b, headers[i] + 22, text(g.slots[i]->iconPath));
  }
  for (size_t i = 0; i < g.slots.size(); ++i) {  // the icon planes come last
    if (!headers[i]) continue;
    PutWord(b, headers[i] + 14, uint16_t(b.size()));
    b.append(kPlane, char(0xAA));
    PutWord(b, headers[i] + 16, uint16_t(b.size()));
    b.append(kPlane, char(0x55));
  }
  PutWord(b, 6, uint16_t(b.size()));  // cbGroup: where the tags start
  AddWord(b, 0x8000);
  AddWord(b, 0xFFFF);
  AddWord(b, 10);
  b += "PMCC";
  for (const TagSpec& t : g.tags) {
    AddWord(b, t.id);
    AddWord(b, t.slot);
    AddWord(b, uint16_t(6 + t.data.size()));
    b += t.data;
  }
  AddWord(b, 0xFFFF);
  AddWord(b, 0xFFFF);
  AddWord(b, 0);
  return b;
}

}  // namespace group_writer
