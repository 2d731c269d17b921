#include "zrun/rootenv/root_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace zrun {
namespace {

// A real-mode megabyte with a small MCB chain: DOS's block, the command
// interpreter's environment, a block that only looks like it, the program's own
// environment, then the last block.
class McbChain {
 public:
  McbChain() : memory_(0x100000, 0) {}

  void Block(uint16_t mcb, char type, uint16_t owner, uint16_t paragraphs, const std::string& data = "") {
    uint8_t* p = &memory_[uint32_t(mcb) << 4];
    p[0] = uint8_t(type);
    p[1] = uint8_t(owner);
    p[2] = uint8_t(owner >> 8);
    p[3] = uint8_t(paragraphs);
    p[4] = uint8_t(paragraphs >> 8);
    std::memcpy(p + 16, data.data(), data.size());
  }
  void Psp(uint16_t psp, uint16_t environment) {
    memory_[(uint32_t(psp) << 4) + 0x2C] = uint8_t(environment);
    memory_[(uint32_t(psp) << 4) + 0x2D] = uint8_t(environment >> 8);
  }
  std::span<const uint8_t> Memory() const { return memory_; }

 private:
  std::vector<uint8_t> memory_;
};

const std::string kRootBlock("COMSPEC=C:\\COMMAND.COM\0Z_USER=JOHN\0\0", 36);
const std::string kOwnBlock("COMSPEC=C:\\COMMAND.COM\0Z_USER=COPY\0\0", 36);

McbChain StandardChain() {
  McbChain chain;
  chain.Block(0x0100, 'M', 0x0008, 0x000F);
  chain.Block(0x0110, 'M', 0x0200, 0x0010, kRootBlock);  // the interpreter's environment
  chain.Block(0x0121, 'M', 0x0300, 0x0010, kOwnBlock);   // starts alike, but not an environment
  chain.Block(0x0132, 'M', 0x0400, 0x0010, kOwnBlock);   // the program's own environment
  chain.Block(0x0143, 'Z', 0x0000, 0x1000);
  chain.Psp(0x0200, 0x0111);
  chain.Psp(0x0300, 0x0999);
  chain.Psp(0x0400, 0x0133);
  return chain;
}

TEST(RootEnvironment, FindsTheInterpretersBlock) {
  McbChain chain = StandardChain();
  RootEnvLocation found;
  ASSERT_EQ(LocateRootEnvironmentIn(chain.Memory(), 0x0400, 0x0100, found), 0);
  EXPECT_EQ(found.address, 0x1110u);
  EXPECT_EQ(found.sizeBytes, 0x100);
}

TEST(RootEnvironment, ChainErrors) {
  McbChain broken = StandardChain();
  broken.Block(0x0121, 'X', 0x0300, 0x0010);
  broken.Block(0x0110, 'M', 0x0200, 0x0010, "OTHER=1");  // makes the broken block reachable
  RootEnvLocation found;
  EXPECT_EQ(LocateRootEnvironmentIn(broken.Memory(), 0x0400, 0x0100, found), -2);
  EXPECT_EQ(found.address, 0u);

  McbChain none;  // only the program's block comes after 'Z'
  none.Block(0x0100, 'Z', 0x0008, 0x0010);
  none.Psp(0x0400, 0x0133);
  none.Block(0x0132, 'M', 0x0400, 0x0010, kOwnBlock);
  EXPECT_EQ(LocateRootEnvironmentIn(none.Memory(), 0x0400, 0x0100, found), -1);
}

int Get(const std::string& block, const char* name, std::string& value, int max = 128) {
  std::vector<char> buffer(max + 1, 'x');
  int result = EnvironmentBlockGet(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(block.data()), block.size()), name, buffer.data(), max);
  value = buffer.data();
  return result;
}

TEST(RootEnvironment, Lookup) {
  std::string value;
  EXPECT_EQ(Get(kRootBlock, "  z_user ", value), 0);
  EXPECT_EQ(value, "JOHN");
  EXPECT_EQ(Get(kRootBlock, "Z_USE", value), -1);
  EXPECT_EQ(value, "");
  EXPECT_EQ(Get(std::string("\0\0Z_USER=X\0", 11), "Z_USER", value), -1);  // empty block

  std::string longBlock = std::string("A=B\0Z_LONG=", 11) + std::string(300, 'v') + std::string("\0\0", 2);
  EXPECT_EQ(Get(longBlock, "Z_LONG", value, 127), 0);
  EXPECT_EQ(value, std::string(127, 'v'));

  // A block without its closing empty entry ends at its size.
  std::string cut("X=1\0Z_USER=AN", 13);
  EXPECT_EQ(Get(cut, "Z_USER", value), 0);
  EXPECT_EQ(value, "AN");
}

std::string Expand(const std::string& text, const std::map<std::string, std::string>& vars, size_t bufferSize = 256) {
  std::vector<char> buffer(bufferSize, 0);
  std::memcpy(buffer.data(), text.c_str(), std::min(text.size() + 1, bufferSize - 1));
  ExpandVariables(buffer, [&](const std::string& name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  });
  return buffer.data();
}

TEST(RootEnvironment, ExpandReferences) {
  const std::map<std::string, std::string> vars = {{"Z_USER", "JOHN"},
                                                   {"Z_A", "x%Z_A%"},
                                                   {"Z_NEST", "[%Z_USER%]"},
                                                   {"Z_BIG", std::string(200, 'b')},
                                                   {"Z_X", "ABCDEFGHIJ"}};
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"%Z_USER%", "JOHN"},       {"%z_user%\\HOME", "JOHN\\HOME"}, {"% Z_USER%", "% Z_USER%"},
      {"%Z_USER %", "%Z_USER %"}, {"%UNSET%", "%UNSET%"},           {"%Z_NEST%", "[JOHN]"},
      {"100%Z_USER%", "100JOHN"}, {"%UNSET%Z_USER%", "%UNSETJOHN"},  // the closing '%' of an unexpanded pair opens the next
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, vars), c.expected) << c.text;

  // A value that refers to itself stops within the work area.
  std::string grown = Expand("%Z_A%", vars);
  EXPECT_LE(grown.size(), 253u);
  EXPECT_EQ(grown.substr(0, 10), "xxxxxxxxxx");

  // A replacement that would not fit leaves the reference.
  EXPECT_EQ(Expand("%Z_BIG%%Z_BIG%", vars), std::string(200, 'b') + "%Z_BIG%");
  EXPECT_EQ(Expand("%Z_X%", vars, 8), "%Z_X%");
  EXPECT_EQ(Expand("%Z_USER%", vars, 9), "JOHN");
}

}  // namespace
}  // namespace zrun
