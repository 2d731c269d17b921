// The session's clock, country information, free space, the redirector
// within one session, and the INT 21h register forms of these services.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/files/clock.h"
#include "platform/dos.h"
#include "platform/files/disk_space.h"
#include "platform/files/files_state.h"
#include "platform/files/tests/files_fixture.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "platform/testing/registers.h"

using namespace files_test;

namespace {

// A scratch buffer in conventional memory for register-form calls.
constexpr uint16_t kBufferSegment = 0x9000;

// AH selects the function and AL the subfunction, so 0x5F03 is function 5Fh, subfunction 03h. With
// `r` left out the other registers are zero, which a call such as Dos(0x3600) relies on for DL=0.
zdos::Regs Dos(uint16_t ax, zdos::Regs r = {}) { return zdos_test::Interrupt(0x21, ax, r); }

// Reads up to the first zero byte. The result is a copy, so later calls may reuse the buffer.
std::string Asciz(uint16_t seg, uint16_t off) {
  return reinterpret_cast<const char*>(zdos::MachineImage::Current().At(seg, off));
}

// The extra byte in the length is the terminating zero, without which Asciz or a DOS call would
// read on into older buffer contents.
void PutAsciz(uint16_t seg, uint16_t off, const std::string& text) {
  std::memcpy(zdos::MachineImage::Current().At(seg, off), text.c_str(), text.size() + 1);
}

TEST(DosClock, VirtualClockStandsStillUntilAdvanced) {
  FreshDirectory("CLOCK");
  ASSERT_TRUE(zdos::VirtualClockActive());  // ZDOS_CLOCK=2026-03-04T05:06:07
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  EXPECT_EQ(std::vector<int>({date.year, date.month, date.day, date.dayOfWeek}), std::vector<int>({2026, 3, 4, 3}));
  EXPECT_EQ(std::vector<int>({time.hour, time.minute, time.second, time.hundredths}), std::vector<int>({5, 6, 7, 0}));
  zdos::Regs r = Dos(0x2C00);
  // Hour in CH and minute in CL: 05:06 gives 0506h. DX holds seconds and hundredths the same way,
  // so 7 seconds give 0700h.
  EXPECT_EQ(r.cx, 0x0506);
  EXPECT_EQ(r.dx, 0x0700);
  // 05:06:07 plus 19 hours is 00:06:07 on 5 March, so the date has to roll over along with the
  // time.
  zdos::AdvanceVirtualClock(19 * 3600);  // into the next day
  r = Dos(0x2A00);
  EXPECT_EQ(r.cx, 2026);
  // Month in DH and day in DL.
  EXPECT_EQ(r.dx, 0x0305);
  EXPECT_EQ(r.al(), 4);  // Thursday
  dos::GetTime(time);
  EXPECT_EQ(time.hour, 0);
  EXPECT_EQ(time.minute, 6);
  // Any advance, however large ({advance S} of a key script), only moves the clock on.
  int64_t& advanced = zdos::files::State().advancedSeconds;
  // `advanced` is a reference into the session's state. The count is saved here and written back
  // at the end, or the tests that run later in this process would get the huge advance.
  int64_t kept = advanced;
  int64_t before = zdos::SessionClockSeconds();
  // Two such advances cannot be added in an int64_t, so a plain sum would overflow on the second
  // call at the latest.
  zdos::AdvanceVirtualClock(INT64_MAX);
  zdos::AdvanceVirtualClock(INT64_MAX);
  EXPECT_GT(zdos::SessionClockSeconds(), before);
  // The result is not compared; the call only has to cope with a clock this far ahead.
  dos::GetDate(date);
  advanced = kept;
}

TEST(DosCountry, ExtendedInformationRecord) {
  FreshDirectory("COUNTRY");
  zdos::Regs in;
  // FFFFh in BX and DX asks for the current code page and the current country. CX gives the buffer
  // size.
  in.bx = 0xFFFF;
  in.dx = 0xFFFF;
  in.cx = 41;
  in.es = kBufferSegment;
  in.di = 0;
  zdos::Regs r = Dos(0x6501, in);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(r.cx, 41);
  const uint8_t* rec = zdos::MachineImage::Current().At(kBufferSegment, 0);
  EXPECT_EQ(rec[0], 1);
  // The length word counts what follows it: 41 bytes less the id byte and the word itself leaves
  // 38. Words are stored low byte first.
  EXPECT_EQ(rec[1] | rec[2] << 8, 38);
  EXPECT_EQ(rec[3] | rec[4] << 8, 1);    // country
  EXPECT_EQ(rec[5] | rec[6] << 8, 437);  // code page
  // The currency text has five bytes, 9 to 13. From 14 on each separator takes two bytes, the
  // character and a zero, hence the even offsets below.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 9)), "$");
  EXPECT_EQ(rec[14], ',');
  EXPECT_EQ(rec[16], '.');
  EXPECT_EQ(rec[18], '-');
  EXPECT_EQ(rec[20], ':');
  in.dx = 49;  // a country the workstation is not set for
  EXPECT_TRUE(Dos(0x6501, in).carry());
}

TEST(DosFreeSpace, ClampedAsDosReportsIt) {
  FreshDirectory("SPACE");
  // Free bytes come first, then the total. 500 GB does not fit 16-bit cluster counts, so the
  // result stops at 65535 clusters of 64 sectors.
  zdos::files::DiskGeometry big = zdos::files::GeometryFor(uint64_t(500) << 30, uint64_t(900) << 30);
  EXPECT_EQ(big.sectorsPerCluster, 64);
  EXPECT_EQ(big.freeClusters, 65535);
  zdos::files::DiskGeometry small = zdos::files::GeometryFor(10 << 20, 20 << 20);
  // 10 MB is a whole number of clusters, so the product has to give it back with no rounding loss.
  EXPECT_EQ(uint64_t(small.freeClusters) * small.sectorsPerCluster * small.bytesPerSector, uint64_t(10) << 20);
  uint64_t freeBytes = 0, total = 0;
  ASSERT_EQ(dos::GetFreeSpace('C', freeBytes, total), dos::kOk);
  // The largest amount the registers can report here: 65535 clusters * 64 sectors * 512 bytes =
  // 2147450880.
  EXPECT_LE(freeBytes, 2147450880u);
  EXPECT_GT(total, 0u);
  zdos::Regs r = Dos(0x3600);  // DL=0: the current drive
  // AX is sectors per cluster, BX free clusters and CX bytes per sector.
  EXPECT_EQ(uint64_t(r.ax) * r.bx * r.cx, freeBytes);
  zdos::Regs q;
  q.dx = 17;  // Q:
  // Function 36h reports a bad drive with FFFFh in AX, not with the carry flag.
  EXPECT_EQ(Dos(0x3600, q).ax, 0xFFFF);
  EXPECT_EQ(dos::GetFreeSpace('Q', freeBytes, total), dos::kInvalidDrive);
}

TEST(DosDriveRegisters, DriveAndDirectory) {
  std::string dir = FreshDirectory("REGS");
  std::filesystem::create_directories(Root() + "/C/REGS/Inner");
  // Functions 19h and 0Eh count drives from 0 (A: is 0, C: is 2). Functions 47h and 4409h further
  // down count from 1 and take 0 as the current drive, so Q: is 16 in one place and 17 in the
  // other.
  EXPECT_EQ(Dos(0x1900).al(), 2);  // C:
  zdos::Regs d;
  d.dx = 3;  // D:
  // AL returns the number of drive letters, not the drive selected.
  EXPECT_EQ(Dos(0x0E00, d).al(), 26);
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  d.dx = 16;  // Q: stays unselected
  Dos(0x0E00, d);
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  // The current drive is session state, so C: is selected again before the directory checks, which
  // ask for the current drive with DL=0.
  ASSERT_EQ(dos::SetCurrentDrive('C'), dos::kOk);
  ASSERT_EQ(dos::ChangeDirectory("C:\\REGS\\INNER"), dos::kOk);
  zdos::Regs in;
  in.dx = 0;
  in.ds = kBufferSegment;
  in.si = 0x100;
  zdos::Regs r = Dos(0x4700, in);
  ASSERT_FALSE(r.carry());
  // The answer has neither drive nor leading backslash, and is in upper case although the host
  // directory is called Inner.
  EXPECT_EQ(Asciz(kBufferSegment, 0x100), "REGS\\INNER");
  ASSERT_EQ(dos::ChangeDirectory("\\"), dos::kOk);
  in.dx = 17;
  EXPECT_TRUE(Dos(0x4700, in).carry());
  zdos::Regs remote;
  remote.bx = 3;
  r = Dos(0x4409, remote);
  ASSERT_FALSE(r.carry());
  // Bit 12 of DX marks a remote drive; C: is local.
  EXPECT_EQ(r.dx & 0x1000, 0);
  remote.bx = 17;
  EXPECT_TRUE(Dos(0x4409, remote).carry());
}

TEST(DosRedirector, DriveReachesTheShareWithinTheSession) {
  FreshDirectory("REDIR");
  std::filesystem::create_directories(Root() + "/net/SRV/VOL/Public");
  WriteHost(Root() + "/net/SRV/VOL/Public/Zavel.Cfg", "colours");
  EXPECT_FALSE(dos::DriveExists('F'));

  // A network path reaches the share without a drive.
  std::string content, full;
  ASSERT_EQ(dos::ReadFile("\\\\srv\\vol\\public\\zavel.cfg", content), dos::kOk);
  EXPECT_EQ(content, "colours");
  // Forward slashes, lower case and ".." are all normalised, and the file itself need not exist.
  ASSERT_EQ(dos::FullPath("//srv/vol/public/../public/x.txt", full), dos::kOk);
  EXPECT_EQ(full, "\\\\SRV\\VOL\\PUBLIC\\X.TXT");
  dos::FindData found;
  ASSERT_EQ(dos::FindFirst("\\\\SRV\\VOL\\PUBLIC\\*.*", 0, found), dos::kOk);
  EXPECT_EQ(found.name, "ZAVEL.CFG");
  EXPECT_EQ(dos::ReadFile("\\\\SRV\\NOSUCH\\X", content), dos::kPathNotFound);
  EXPECT_EQ(dos::ReadFile("\\\\SRV", content), dos::kPathNotFound);
  // The directory exists and was just searched, yet a network path cannot become a current
  // directory.
  EXPECT_EQ(dos::ChangeDirectory("\\\\SRV\\VOL\\PUBLIC"), dos::kPathNotFound);

  // 5F03h: F: -> \\SRV\VOL, the password after the network name is ignored.
  zdos::Regs in;
  // BL is the device type, 4 for a disk drive and 3 for a printer. CX is a value of the caller's
  // own that 5F02h has to hand back unchanged.
  in.bx = 4;
  in.cx = 0x1234;
  in.ds = kBufferSegment;
  in.si = 0x200;
  in.es = kBufferSegment;
  in.di = 0x300;
  PutAsciz(kBufferSegment, 0x200, "f:");
  PutAsciz(kBufferSegment, 0x300, "\\\\SRV\\VOL");
  // The network name takes nine characters and a zero, so the password starts right behind it at
  // 300h + 0Ah.
  PutAsciz(kBufferSegment, 0x30A, "secret");
  ASSERT_FALSE(Dos(0x5F03, in).carry());
  EXPECT_TRUE(dos::IsRemoteDrive('F'));
  ASSERT_EQ(dos::ReadFile("F:\\PUBLIC\\ZAVEL.CFG", content), dos::kOk);
  EXPECT_EQ(content, "colours");
  ASSERT_EQ(dos::ReadFile("F:\\..\\..\\PUBLIC\\ZAVEL.CFG", content), dos::kOk);  // the share is the root
  zdos::Regs q;
  q.bx = 6;
  EXPECT_EQ(Dos(0x4409, q).dx & 0x1000, 0x1000);

  // 5F02h lists it.
  zdos::Regs list;
  // BX is the index into the list, from 0. A caller counts up until the call fails with
  // kNoMoreFiles, as index 1 does below.
  list.bx = 0;
  list.ds = kBufferSegment;
  list.si = 0x400;
  list.es = kBufferSegment;
  list.di = 0x500;
  zdos::Regs r = Dos(0x5F02, list);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(Asciz(kBufferSegment, 0x400), "F:");
  EXPECT_EQ(Asciz(kBufferSegment, 0x500), "\\\\SRV\\VOL");
  EXPECT_EQ(r.bl(), 4);
  EXPECT_EQ(r.cx, 0x1234);
  list.bx = 1;
  r = Dos(0x5F02, list);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, dos::kNoMoreFiles);

  // Each entry here must be refused with its own error and leave the list as it was.
  struct Case {
    dos::Redirection entry;
    int error;
  } cases[] = {
      {{"G:", "\\\\SRV\\NOSUCH", 4, 0}, dos::kNetworkNameNotFound},
      {{"G:", "\\\\OTHER\\VOL", 4, 0}, dos::kNetworkNameNotFound},
      {{"G:", "SRV\\VOL", 4, 0}, dos::kNetworkNameNotFound},
      {{"G:", "\\\\SRV\\VOL\\NODIR", 4, 0}, dos::kPathNotFound},
      {{"F:", "\\\\SRV\\VOL", 4, 0}, dos::kDuplicateRedirection},
      {{"GG", "\\\\SRV\\VOL", 4, 0}, dos::kInvalidDrive},
      {{"G:", "\\\\SRV\\VOL", 9, 0}, dos::kInvalidParameter},
      // A line end would add a line to the stored list.
      {{"LPT2", "\\\\SRV\\P\nG: 4 0 \\\\SRV\\VOL", 3, 0}, dos::kNetworkNameNotFound},
      {{"LPT2 G:", "\\\\SRV\\P", 3, 0}, dos::kInvalidParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::Redirect(c.entry), c.error) << c.entry.local << " " << c.entry.remote;

  // A whole path may be redirected: G: is rooted at PUBLIC.
  ASSERT_EQ(dos::Redirect({"G:", "\\\\srv\\vol\\public", 4, 0}), dos::kOk);
  ASSERT_EQ(dos::ReadFile("G:\\ZAVEL.CFG", content), dos::kOk);
  ASSERT_EQ(dos::Redirect({"LPT1", "\\\\SRV\\PRINTER", 3, 0}), dos::kOk);
  dos::Redirection entry;
  // F: and G: hold indexes 0 and 1, so LPT1 is third; no refused entry took a place before it.
  ASSERT_EQ(dos::GetRedirection(2, entry), dos::kOk);
  EXPECT_EQ(entry.local, "LPT1");
  EXPECT_EQ(entry.type, 3);

  // 5F04h cancels.
  PutAsciz(kBufferSegment, 0x200, "F:");
  // `in` still points DS:SI at offset 200h, which now holds the name to cancel. The same call
  // repeated below fails because F: is gone by then.
  ASSERT_FALSE(Dos(0x5F04, in).carry());
  EXPECT_FALSE(dos::DriveExists('F'));
  EXPECT_EQ(dos::ReadFile("F:\\PUBLIC\\ZAVEL.CFG", content), dos::kInvalidDrive);
  r = Dos(0x5F04, in);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, dos::kInvalidDrive);
  EXPECT_EQ(dos::CancelRedirection("g:"), dos::kOk);
  EXPECT_EQ(dos::CancelRedirection("LPT1"), dos::kOk);
  // The list is empty again, so no redirection is left in the session for later tests.
  EXPECT_EQ(dos::GetRedirection(0, entry), dos::kNoMoreFiles);
}

}  // namespace
