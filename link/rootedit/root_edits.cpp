#include "link/rootedit/root_edits.h"

#include <cstring>

#include "platform/interrupts.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/ascii_case.h"

namespace linktool {
namespace {

// Where the entries of an environment block lie: entries NAME=value, each
// ended by a NUL, and one more NUL after the last (an empty list is a lone NUL).
struct EntrySpan {
  size_t start = 0;
  size_t nul = 0;  // the entry's ending NUL (the block's size when it has none)
};

class EnvironmentList {
 public:
  explicit EnvironmentList(std::span<uint8_t> block) : block_(block) {}

  // The first entry named `wanted` (already trimmed and upper-cased).
  std::optional<EntrySpan> Find(std::string_view wanted) const {
    std::optional<EntrySpan> found;
    ForEachNamed(wanted, [&](const EntrySpan& entry) {
      found = entry;
      return false;
    });
    return found;
  }

  // The bytes that the entries named `wanted` take, their NULs included.
  size_t BytesNamed(std::string_view wanted) const {
    size_t bytes = 0;
    ForEachNamed(wanted, [&](const EntrySpan& entry) {
      bytes += entry.nul + 1 - entry.start;
      return true;
    });
    return bytes;
  }

  // The offset of the NUL that ends the list, where a new entry goes; the
  // block's size when the list runs to its end without one.
  size_t End() const {
    size_t pos = 0;
    while (pos < block_.size() && block_[pos] != 0) {
      while (pos < block_.size() && block_[pos] != 0) ++pos;
      ++pos;
    }
    return std::min(pos, block_.size());
  }

  void Remove(const EntrySpan& entry) {
    const size_t end = End();
    const size_t next = entry.nul + 1;
    if (next >= end) {  // the last entry: the list now ends at its first byte
      WriteNul(entry.start);
      WriteNul(entry.start + 1);
      return;
    }
    // The entries after it, with the list's ending NUL, move down over it.
    const size_t moved = std::min(end + 1, block_.size()) - next;
    std::memmove(block_.data() + entry.start, block_.data() + next, moved);
    if (end >= block_.size()) {  // the list ran to the block's end: it ends here now
      WriteNul(entry.start + moved);
      WriteNul(entry.start + moved + 1);
    }
  }

 private:
  // Calls `visit` for each entry named `wanted` while it answers true.
  template <typename Visit>
  void ForEachNamed(std::string_view wanted, Visit&& visit) const {
    size_t pos = 0;
    while (pos < block_.size() && block_[pos] != 0) {
      EntrySpan entry{pos, pos};
      while (entry.nul < block_.size() && block_[entry.nul] != 0) ++entry.nul;
      const std::string_view text = Text(entry);
      const size_t equals = text.find('=');
      if (equals != std::string_view::npos &&
          zrun::EqualsIgnoreCase(zrun::TrimmedView(text.substr(0, equals)), wanted) && !visit(entry))
        return;
      pos = entry.nul + 1;
    }
  }
  std::string_view Text(const EntrySpan& entry) const {
    return {reinterpret_cast<const char*>(block_.data()) + entry.start, entry.nul - entry.start};
  }
  void WriteNul(size_t at) {
    if (at < block_.size()) block_[at] = 0;
  }
  std::span<uint8_t> block_;
};

std::string NormalisedName(std::string_view name) { return zrun::UpperCased(zrun::TrimmedView(name)); }

// The trimmed entry of a search-path edit, at most 255 characters.
std::string SearchEntry(const char* entry) {
  std::string_view text = zrun::TrimmedView(entry ? entry : "");
  return std::string(text.substr(0, kMaxSearchPath));
}

// The whole PATH of the root environment, never cut ("" when unset).
std::string RootSearchPath(std::span<uint8_t> block) {
  std::string value(block.size() + 1, '\0');
  zrun::EnvironmentBlockGet(block, "PATH", value.data(), int(block.size()));
  value.resize(std::strlen(value.c_str()));
  return value;
}

}  // namespace

int EnvironmentBlockDelete(std::span<uint8_t> block, std::string_view name) {
  const std::string wanted = NormalisedName(name);
  EnvironmentList list(block);
  // Every entry of the name goes: a second one would otherwise be found
  // in its place.
  std::optional<EntrySpan> entry = list.Find(wanted);
  if (!entry) return -1;
  for (; entry; entry = list.Find(wanted)) list.Remove(*entry);
  return 0;
}

int EnvironmentBlockSet(std::span<uint8_t> block, std::string_view name, std::string_view value) {
  const std::string wanted = NormalisedName(name);
  if (wanted.empty() || wanted.find('=') != std::string::npos) return -1;
  EnvironmentList list(block);
  const size_t end = list.End();
  if (end >= block.size()) return -1;  // no room: the list fills the block
  // Where the new entry starts once the old one is gone; it needs its own NUL
  // and the list's ending NUL after it. Checked before anything is deleted.
  const size_t start = end - list.BytesNamed(wanted);
  const std::string text = wanted + "=" + std::string(value);
  if (start + text.size() + 2 > block.size()) return -1;
  EnvironmentBlockDelete(block, wanted);
  std::memcpy(block.data() + start, text.data(), text.size());
  block[start + text.size()] = 0;
  block[start + text.size() + 1] = 0;
  return 0;
}

std::string SearchPathWithout(std::string_view path, std::string_view entry) {
  const std::string upperPath = zrun::UpperCased(zrun::TrimmedView(path));
  const std::string upperEntry = zrun::UpperCased(zrun::TrimmedView(entry));
  std::string kept;
  // Every element holds the empty text: an empty entry removes nothing.
  auto holdsEntry = [&](std::string_view element) {
    return !upperEntry.empty() && element.find(upperEntry) != std::string_view::npos;
  };
  size_t pos = 0;
  while (pos <= upperPath.size()) {
    size_t semicolon = upperPath.find(';', pos);
    if (semicolon == std::string::npos) semicolon = upperPath.size();
    const std::string_view element = zrun::TrimmedView(std::string_view(upperPath).substr(pos, semicolon - pos));
    if (!element.empty() && !holdsEntry(element)) {
      if (!kept.empty()) kept += ';';
      kept += element;
    }
    pos = semicolon + 1;
  }
  return kept;
}

std::optional<std::string> SearchPathWith(std::string_view path, std::string_view entry) {
  const std::string_view added = zrun::TrimmedView(entry);
  if (added.empty()) return std::nullopt;
  std::string result = SearchPathWithout(path, added);
  if (!result.empty() && result.back() != ';') result += ';';
  result += added;
  if (result.size() > kMaxSearchPath && result.size() > zrun::TrimmedView(path).size()) return std::nullopt;
  return result;
}

int RootEnvDelete(const char* name) {
  std::span<uint8_t> block = zrun::RootEnvBytes();
  if (block.empty()) return -2;
  return EnvironmentBlockDelete(block, name ? name : "");
}

int RootEnvSet(const char* name, const char* value) {
  std::span<uint8_t> block = zrun::RootEnvBytes();
  if (block.empty()) return -2;
  return EnvironmentBlockSet(block, name ? name : "", value ? value : "");
}

int SearchPathAdd(const char* entry) {
  std::span<uint8_t> block = zrun::RootEnvBytes();
  if (block.empty()) return -2;
  const std::optional<std::string> path = SearchPathWith(RootSearchPath(block), SearchEntry(entry));
  if (!path) return -2;
  return EnvironmentBlockSet(block, "PATH", *path) == 0 ? 0 : -2;
}

int SearchPathRemove(const char* entry) {
  std::span<uint8_t> block = zrun::RootEnvBytes();
  if (block.empty()) return -2;
  const std::string removed = SearchEntry(entry);
  if (removed.empty()) return -2;  // every element contains the empty text
  return EnvironmentBlockSet(block, "PATH", SearchPathWithout(RootSearchPath(block), removed)) == 0 ? 0 : -2;
}

void DosPrint(const char* text) {
  if (!text) return;
  auto put = [](char c) {
    zdos::Regs regs;
    regs.set_ah(0x02);
    regs.set_dl(uint8_t(c));
    zdos::Int86(0x21, regs);
  };
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') put('\r');
    put(*p);
  }
}

}  // namespace linktool
