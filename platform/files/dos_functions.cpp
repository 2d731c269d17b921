// The INT 21h functions of the file services in their register form, for the
// system's code that calls DOS by registers:
//   0Eh select drive, 19h current drive, 2Ah date, 2Ch time, 36h free space,
//   44h AL=09h drive remote?, 47h current directory, 5Fh AL=02h/03h/04h the
//   redirector, 65h AL=01h extended country information.
// Buffers named by DS:SI and ES:DI are read and written in the image.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/files/disk_space.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "platform/platform_init.h"

namespace zdos::files {

namespace {

void Fail(Regs& r, int error) {
  r.ax = uint16_t(error);
  r.set_carry(true);
}

void Succeed(Regs& r) { r.set_carry(false); }

// An ASCIZ string of at most `limit` bytes at seg:off (stops at the end of
// the megabyte).
std::string ReadAsciz(uint16_t seg, uint16_t off, size_t limit) {
  MachineImage& image = MachineImage::Current();
  uint32_t at = (uint32_t(seg) << 4) + off;
  std::string out;
  while (out.size() < limit && at < kConventionalBytes) {
    char c = char(*image.Linear(at++));
    if (c == 0) break;
    out += c;
  }
  return out;
}

// Writes `text` and a NUL into a buffer of `size` bytes (cut to fit).
void WriteAsciz(uint16_t seg, uint16_t off, size_t size, const std::string& text) {
  MachineImage& image = MachineImage::Current();
  uint32_t at = (uint32_t(seg) << 4) + off;
  size_t n = std::min(text.size(), size - 1);
  for (size_t i = 0; i <= n && at + i < kConventionalBytes; ++i)
    *image.Linear(uint32_t(at + i)) = i < n ? uint8_t(text[i]) : 0;
}

char DriveFromNumber(uint8_t number) { return number == 0 ? dos::CurrentDrive() : char('A' + number - 1); }

void SelectDrive(Regs& r) {  // 0Eh
  if (r.dl() < 26) dos::SetCurrentDrive(char('A' + r.dl()));
  r.set_al(26);
}

void CurrentDriveNumber(Regs& r) { r.set_al(uint8_t(dos::CurrentDrive() - 'A')); }  // 19h

void GetDateRegs(Regs& r) {  // 2Ah
  dos::Date d;
  dos::GetDate(d);
  r.cx = uint16_t(d.year);
  r.set_dh(uint8_t(d.month));
  r.set_dl(uint8_t(d.day));
  r.set_al(uint8_t(d.dayOfWeek));
}

void GetTimeRegs(Regs& r) {  // 2Ch
  dos::Time t;
  dos::GetTime(t);
  r.set_ch(uint8_t(t.hour));
  r.set_cl(uint8_t(t.minute));
  r.set_dh(uint8_t(t.second));
  r.set_dl(uint8_t(t.hundredths));
}

void FreeSpaceRegs(Regs& r) {  // 36h: AX = FFFFh for an invalid drive
  DiskGeometry g;
  if (r.dl() > 26 || GetDiskGeometry(DriveFromNumber(r.dl()), g) != dos::kOk) {
    r.ax = 0xFFFF;
    return;
  }
  r.ax = g.sectorsPerCluster;
  r.bx = g.freeClusters;
  r.cx = g.bytesPerSector;
  r.dx = g.totalClusters;
}

void IoctlRegs(Regs& r) {  // 44h: only AL=09h (is the drive remote?) lives here
  if (r.al() != 0x09) return Fail(r, dos::kInvalidFunction);
  if (r.bl() > 26) return Fail(r, dos::kInvalidDrive);
  char drive = DriveFromNumber(r.bl());
  if (!dos::DriveExists(drive)) return Fail(r, dos::kInvalidDrive);
  r.dx = dos::IsRemoteDrive(drive) ? 0x1000 : 0x0000;
  Succeed(r);
}

void CurrentDirectoryRegs(Regs& r) {  // 47h: 64-byte buffer at DS:SI, no leading '\'
  if (r.dl() > 26) return Fail(r, dos::kInvalidDrive);
  std::string dir;
  if (int error = dos::GetCurrentDirectory(DriveFromNumber(r.dl()), dir)) return Fail(r, error);
  if (!dir.empty() && dir[0] == '\\') dir.erase(0, 1);
  if (dir.size() > 63) return Fail(r, dos::kPathNotFound);  // deeper than DOS can show
  WriteAsciz(r.ds, r.si, 64, dir);
  r.ax = 0x0100;
  Succeed(r);
}

void RedirectorRegs(Regs& r) {  // 5Fh
  switch (r.al()) {
    case 0x02: {
      dos::Redirection entry;
      if (int error = dos::GetRedirection(r.bx, entry)) return Fail(r, error);
      WriteAsciz(r.ds, r.si, 16, entry.local);
      WriteAsciz(r.es, r.di, 128, entry.remote);
      r.set_bh(0);  // valid
      r.set_bl(entry.type);
      r.cx = entry.userValue;
      return Succeed(r);
    }
    case 0x03: {
      dos::Redirection entry;
      entry.type = r.bl();
      entry.userValue = r.cx;
      entry.local = ReadAsciz(r.ds, r.si, 16);
      entry.remote = ReadAsciz(r.es, r.di, 128);
      // The password follows the network name; the shares need none, and
      // it is not kept.
      if (int error = dos::Redirect(entry)) return Fail(r, error);
      return Succeed(r);
    }
    case 0x04: {
      if (int error = dos::CancelRedirection(ReadAsciz(r.ds, r.si, 16))) return Fail(r, error);
      return Succeed(r);
    }
    default: return Fail(r, dos::kInvalidFunction);
  }
}

// The 41-byte answer of 6501h: info id 1, length 38, country, code page and
// the 34-byte country record.
void CountryRegs(Regs& r) {  // 65h
  if (r.al() != 0x01) return Fail(r, dos::kInvalidFunction);
  if (r.cx < 5) return Fail(r, dos::kInvalidFunction);
  dos::CountryInfo info;
  dos::GetCountryInfo(info);
  if ((r.bx != 0xFFFF && r.bx != info.codePage) || (r.dx != 0xFFFF && r.dx != info.country))
    return Fail(r, dos::kFileNotFound);
  uint8_t record[41] = {};
  auto word = [&](size_t at, uint16_t v) {
    record[at] = uint8_t(v);
    record[at + 1] = uint8_t(v >> 8);
  };
  record[0] = 0x01;
  word(1, 38);
  word(3, info.country);
  word(5, info.codePage);
  word(7, info.dateFormat);
  std::memcpy(record + 9, info.currency.data(), std::min<size_t>(info.currency.size(), 4));
  record[14] = uint8_t(info.thousandsSeparator);
  record[16] = uint8_t(info.decimalSeparator);
  record[18] = uint8_t(info.dateSeparator);
  record[20] = uint8_t(info.timeSeparator);
  record[22] = info.currencyFormat;
  record[23] = info.currencyDigits;
  record[24] = info.timeFormat;
  // 25..28: the case-map routine (none), 29: data-list separator, 31..40 reserved.
  record[29] = uint8_t(info.listSeparator);
  size_t n = std::min<size_t>(r.cx, sizeof record);
  MachineImage& image = MachineImage::Current();
  uint32_t at = (uint32_t(r.es) << 4) + r.di;
  for (size_t i = 0; i < n && at + i < kConventionalBytes; ++i) *image.Linear(uint32_t(at + i)) = record[i];
  r.cx = uint16_t(n);
  Succeed(r);
}

}  // namespace

}  // namespace zdos::files

namespace zdos {

void StartFileServices() {
  using namespace files;
  RegisterDosFunction(0x0E, SelectDrive);
  RegisterDosFunction(0x19, CurrentDriveNumber);
  RegisterDosFunction(0x2A, GetDateRegs);
  RegisterDosFunction(0x2C, GetTimeRegs);
  RegisterDosFunction(0x36, FreeSpaceRegs);
  RegisterDosFunction(0x44, IoctlRegs);
  RegisterDosFunction(0x47, CurrentDirectoryRegs);
  RegisterDosFunction(0x5F, RedirectorRegs);
  RegisterDosFunction(0x65, CountryRegs);
}

}  // namespace zdos
