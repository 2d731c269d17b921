// CLOCKOK run as a program on the session clock, and with its message data
// missing or damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/testing/fault_injection.h"
#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

// The DOS path stays the same whichever host program is linked under it, so a test can swap the
// build and still expect messages that name F:\PUBLIC\CLOCKOK.EXE.
Workstation ClockStation(const std::string& program = "clockok") {
  auto ws = Workstation::WithDrives({'C', 'F'});
  ws.LinkProgram("F:\\PUBLIC\\CLOCKOK.EXE", program);
  return ws;
}

RunResult ClockOk(const Workstation& ws, const std::vector<std::string>& args, const std::string& clock = "") {
  RunOptions options;
  options.clock = clock;
  return ws.Run("F:\\PUBLIC\\CLOCKOK.EXE", args, options);
}

// The window works in whole minutes and includes its end minute: with 08:00-17:00, 17:00:59 is
// still inside and 17:01:00 is out. A begin later than the end runs over midnight, so 22:00-06:00
// holds at 23:30 and at 00:00 but not at noon. Equal times give a window of one minute.
TEST(ClockOkRun, WindowTableOnTheSessionClock) {
  const auto ws = ClockStation();
  struct Case {
    const char* begin;
    const char* end;
    const char* now;
    int exitCode;
  } cases[] = {
      {"08:00", "17:00", "17:00:59", 1}, {"08:00", "17:00", "17:01:00", 0}, {"08:00", "17:00", "08:00:00", 1},
      {"08:00", "17:00", "07:59:59", 0}, {"22:00", "06:00", "23:30:00", 1}, {"22:00", "06:00", "05:59:00", 1},
      {"22:00", "06:00", "12:00:00", 0}, {"22:00", "06:00", "00:00:00", 1}, {"12:00", "12:00", "12:00:30", 1},
      {"12:00", "12:00", "12:01:00", 0}, {"8", "17", "16:59:00", 1},        {"8", "17", "17:01:00", 0},
  };
  for (const Case& c : cases) {
    const RunResult r = ClockOk(ws, {c.begin, c.end}, std::string("1996-03-01T") + c.now);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.begin << "-" << c.end << " at " << c.now << "\n" << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(ClockOkRun, UsageForAnyOtherNumberOfArguments) {
  const auto ws = ClockStation();
  // The first element spells out its type because the braced ones after it have none of their own
  // to deduce the list from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"08:00"}, {"1", "2", "3"}}) {
    const RunResult r = ClockOk(ws, args);
    // Usage ends with 0, the same code as a time outside the window.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Usage: CLOCKOK begintime endtime\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("v5.00b"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("       Sets DOS Errorlevel to 1 if current time is between begin and end times"),
              std::string::npos);
  }
}

TEST(ClockOkRun, WithoutMessageDataItSaysSoAndEndsWith255) {
  const auto ws = ClockStation("clockok_unbound");
  const RunResult r = ClockOk(ws, {"08:00", "17:00"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, "F:\\PUBLIC\\CLOCKOK.EXE: Unable to locate program messages.\n");
}

// An open of its own executable that fails with another error than "not
// found": the number is shown, and the exit code is not 1, which a batch file
// would read as "inside the window".
TEST(ClockOkRun, AnOpenErrorIsReportedWith255) {
  const auto ws = ClockStation();
  RunOptions options;
  zdos_test::InjectFaults(options, {{.call = "open", .pattern = "CLOCKOK.EXE", .program = "clockok"}});
  // The window covers the whole day, so a run that got past the failed open would end with 1
  // instead of 255.
  const RunResult r = ws.Run("F:\\PUBLIC\\CLOCKOK.EXE", {"00:00", "23:59"}, options);
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_NE(r.out.find("Error "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" initializing message system\n"), std::string::npos) << r.out;
}

// A copy of the bound executable with its message data changed.
TEST(ClockOkRun, DamagedMessageDataIsRefused) {
  const std::string bound = zdos_test::ReadHostFile(Workstation::BinDir() + "/clockok");
  // The length of 9 is given because the NUL after the equals sign is part of the tag; without it
  // the string would end before that NUL.
  const size_t tag = bound.find(std::string("MsGtAcK=\0", 9));
  ASSERT_NE(tag, std::string::npos);
  size_t data = 0;
  // The four bytes after the tag hold the block's file offset, lowest byte first, so the loop
  // takes them from the last to the first: 10 20 00 00 reads as 0x2010.
  for (int i = 3; i >= 0; --i) data = data << 8 | uint8_t(bound[tag + 9 + size_t(i)]);
  // Every change below is placed relative to this offset, so a zero or an offset past the end
  // stops the test here.
  ASSERT_GT(data, 0u);
  ASSERT_LT(data, bound.size());

  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::vector<Damage> damages;
  // The header is 114 bytes long; these are its first byte, one from the middle and its last.
  for (size_t at : {size_t(0), size_t(60), size_t(113)}) {  // one byte of the header
    std::string b = bound;
    // The exclusive-or flips one bit, so the byte differs from the original whatever its value
    // was.
    b[data + at] ^= 0x20;
    damages.push_back({"header byte", b});
  }
  // The block runs to the end of the file, so dropping the file's last byte takes the NUL of the
  // last text.
  damages.push_back({"last text without its NUL", bound.substr(0, bound.size() - 1)});
  // Five bytes after the header leave room for one four-byte table entry and a single byte more.
  damages.push_back({"block too short", bound.substr(0, data + 114 + 5)});
  {
    std::string b = bound;
    // Offsets count from the end of the header, where the table starts, so 2 falls inside the
    // first entry.
    b[data + 114] = 2;  // the first offset points into the table
    b[data + 115] = b[data + 116] = b[data + 117] = 0;
    damages.push_back({"text inside the table", b});
  }
  {
    std::string b = bound;
    const uint32_t past = uint32_t(bound.size() + 10);
    // Written back lowest byte first, the order in which the loop above read it.
    for (int i = 0; i < 4; ++i) b[tag + 9 + size_t(i)] = char(past >> (8 * i));
    damages.push_back({"offset past the end", b});
  }
  for (const Damage& d : damages) {
    auto ws = Workstation::WithDrives({'C', 'F'});
    ws.WriteFile("F:\\PUBLIC\\CLOCKOK.EXE", d.bytes);
    // The copy is written as a data file instead of linked, so it needs the execute permission
    // before it can run.
    ASSERT_EQ(chmod(ws.HostPath("F:\\PUBLIC\\CLOCKOK.EXE").c_str(), 0755), 0);
    // With a window of the whole day, damage that went unnoticed would show as exit code 1.
    const RunResult r = ClockOk(ws, {"00:00", "23:59"});
    EXPECT_EQ(r.exitCode, 255) << d.name << "\n" << r.err;
    EXPECT_EQ(r.out, "F:\\PUBLIC\\CLOCKOK.EXE: Unable to locate program messages.\n") << d.name;
  }
}

}  // namespace
