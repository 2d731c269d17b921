// NETACCESS without a provider: the DOS access test on files of the host drive C:.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zrun/net/network.h"

namespace zrun {
namespace {

TEST(NetAccess, DosAccessTest) {
  char name[16];
  std::snprintf(name, sizeof name, "ZA%06d", int(getpid() % 1000000));
  const std::string host = std::string("/tmp/") + name;
  const std::string dos = std::string("C:\\TMP\\") + name;
  std::filesystem::create_directories(host);
  std::ofstream(host + "/MENU.DAT") << "x";
  std::ofstream(host + "/LOCKED.DAT") << "x";
  std::filesystem::permissions(host + "/LOCKED.DAT", std::filesystem::perms::owner_read);
  InstallProviderTable(NetProviderTable{});

  const struct {
    std::string path;
    uint16_t mode;
    int16_t expected;
  } cases[] = {
      {dos + "\\MENU.DAT", 0, 1},
      {dos + "\\MENU.DAT", 2, 1},
      {dos + "\\MENU.DAT", 6, 1},
      {dos + "\\LOCKED.DAT", 4, 1},
      {dos + "\\LOCKED.DAT", 2, 0},
      {dos + "\\LOCKED.DAT", 6, 0},
      {dos + "\\NONE.DAT", 0, 0},
      {dos, 2, 0},
      {"", 0, 0},
      // A path longer than 128 characters is refused, never tested cut short.
      {dos + "\\" + std::string(140, 'A') + "\\..\\MENU.DAT", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NETACCESS(c.path.c_str(), c.mode), c.expected) << c.path << " " << c.mode;
  std::filesystem::remove_all(host);
}

}  // namespace
}  // namespace zrun
