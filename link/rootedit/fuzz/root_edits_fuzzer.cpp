// Fuzzes the environment block edits: any block (malformed lists, no ending
// NUL, entries without '=') and any sequence of sets and deletes. Every edit
// stays inside the block; a set that answers 0 can be read back, and a set or
// delete that answers -1 leaves the block as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/rootedit/root_edits.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/ascii_case.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Text(size_t length) {
    std::string text;
    while (text.size() < length && pos_ < size_) {
      const char c = char(data_[pos_++]);
      if (c != 0) text += c;
    }
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const size_t blockSize = size_t(in.Byte()) + 1;
  std::vector<uint8_t> block(blockSize, 0);
  const size_t filled = in.Byte() % (blockSize + 1);
  for (size_t i = 0; i < filled; ++i) block[i] = in.Byte();
  for (int op = 0; op < 16 && !in.Empty(); ++op) {
    const uint8_t kind = in.Byte();
    const std::string name = in.Text(in.Byte() % 12);
    const std::vector<uint8_t> before = block;
    if (kind & 1) {
      const std::string value = in.Text(in.Byte() % 40);
      const int result = linktool::EnvironmentBlockSet(block, name, value);
      Check(result == 0 || result == -1);
      if (result == 0) {
        std::string read(blockSize + 1, '\0');
        Check(zrun::EnvironmentBlockGet(block, name, read.data(), int(blockSize)) == 0);
        Check(std::string(read.c_str()) == value);
      } else {
        Check(block == before);
      }
    } else {
      const int result = linktool::EnvironmentBlockDelete(block, name);
      Check(result == 0 || result == -1);
      if (result == -1) Check(block == before);
    }
    Check(block.size() == blockSize);
  }
  // The search-path texts: never longer than the limit unless the path was.
  const std::string path = in.Text(300), entry = in.Text(8);
  const std::string without = linktool::SearchPathWithout(path, entry);
  Check(without.size() <= path.size());
  if (auto with = linktool::SearchPathWith(path, entry))
    Check(with->size() <= linktool::kMaxSearchPath || with->size() <= zrun::TrimmedView(path).size());
  return 0;
}
