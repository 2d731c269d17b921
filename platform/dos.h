// DOS services for the system's programs: files and directories on the
// session's drives, the program's environment, the clock, country information,
// memory blocks, console output, program execution and the redirector.
// Every call answers with a DOS error code (0 = success) as INT 21h would.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_image.h"

namespace dos {

enum Error : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kArenaTrashed = 7,
  kNotEnoughMemory = 8,
  kInvalidBlock = 9,
  kBadEnvironment = 10,
  kBadFormat = 11,
  kInvalidAccess = 12,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kDiskFull = 39,  // reported by writes that came up short
  kNetworkNameNotFound = 67,
  kFileExists = 80,
  kCannotMake = 82,
  kDuplicateRedirection = 85,  // the device is already redirected
  kInvalidParameter = 87,
};

// File attributes.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// ---- Paths and drives ----------------------------------------------------

// Drive letters are 'A'..'Z'; numbers 1 = A: (0 = current, as INT 21h).
char CurrentDrive();
int SetCurrentDrive(char letter);  // kInvalidDrive for an unmapped drive
bool DriveExists(char letter);
bool IsRemoteDrive(char letter);                         // redirected through the redirector
int GetCurrentDirectory(char letter, std::string& dir);  // "\\PUBLIC", no drive
int ChangeDirectory(const std::string& path);
// Full DOS form of a path: "F:\\PUBLIC\\ZAVEL.CFG" (upper case, no "." or "..").
int FullPath(const std::string& path, std::string& full);
// The host path behind a DOS path (for the platform's tools and tests).
int HostPath(const std::string& path, std::string& host);
int MakeDirectory(const std::string& path);
int RemoveDirectory(const std::string& path);
// Free space on a drive in bytes (INT 21h 36h, clamped as DOS would report).
int GetFreeSpace(char letter, uint64_t& bytesFree, uint64_t& bytesTotal);

// ---- Files -----------------------------------------------------------------

int Delete(const std::string& path);
int Rename(const std::string& from, const std::string& to);  // kAccessDenied when `to` exists
int GetAttributes(const std::string& path, uint8_t& attributes);
int SetAttributes(const std::string& path, uint8_t attributes);
bool Exists(const std::string& path);  // a file or directory; false also when the lookup fails
// Whether a file or directory is there (`exists`), or the DOS error of a
// lookup that failed, such as a directory that could not be read: for callers
// to whom a wrong "not there" would cost data (a backup not made).
int Exists(const std::string& path, bool& exists);
struct FileStamp {
  uint16_t date = 0;  // DOS packed date: (year-1980)<<9 | month<<5 | day
  uint16_t time = 0;  // DOS packed time: hour<<11 | minute<<5 | second/2
};
int GetFileStamp(const std::string& path, FileStamp& stamp, uint32_t* size = nullptr);

// A unique new file in `directory` (INT 21h 5Ah); `created` gets its full path.
int CreateTempFile(const std::string& directory, std::string& created);

// Find first / find next with 8.3 wildcards. Names come in a stable order
// (sorted by name) and are upper case 8.3.
struct FindData {
  std::string name;  // "ZAVEL.CFG"
  uint8_t attributes = 0;
  uint32_t size = 0;
  FileStamp stamp;
  // Search state, owned by the platform.
  std::vector<std::string> pending;
  std::string directory;
  uint8_t searchAttributes = 0;
};
int FindFirst(const std::string& pattern, uint8_t attributes, FindData& data);
int FindNext(FindData& data);  // kNoMoreFiles at the end
// True when an 8.3 name matches an 8.3 wildcard pattern as DOS matches them.
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class OpenMode { kRead, kWrite, kReadWrite };
enum class Translation { kBinary, kText };

// An open DOS file. Text mode writes CR LF for LF and reads CR LF as LF;
// reading stops at 1Ah. Closing reports the error of the last flush.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file.
  int Open(const std::string& path, OpenMode mode, Translation t = Translation::kBinary);
  // Creates or truncates.
  int Create(const std::string& path, Translation t = Translation::kBinary, uint8_t attributes = 0);
  // Creates; kFileExists when it exists.
  int CreateNew(const std::string& path, Translation t = Translation::kBinary);
  // Opens for appending, creating when missing.
  int Append(const std::string& path, Translation t = Translation::kBinary);

  bool IsOpen() const { return fd_ >= 0; }
  // Bytes read into `buffer`; 0 at end of file; negative DOS error.
  long Read(std::span<uint8_t> buffer);
  // One line without its line end; false at end of file.
  bool ReadLine(std::string& line);
  int Write(std::string_view bytes);                            // kDiskFull when it came up short
  int Seek(long offset, int whence, long* position = nullptr);  // whence: 0 set, 1 current, 2 end
  long Size();
  int Close();

 private:
  int Flush();
  int fd_ = -1;
  Translation translation_ = Translation::kBinary;
  bool eof_ = false;
  std::string readBuffer_;
  size_t readPos_ = 0;
  std::string writeBuffer_;
  int writeError_ = 0;
};

// The whole content of a file; text mode applies the DOS text rules.
int ReadFile(const std::string& path, std::string& content, Translation t = Translation::kBinary);

// Writes a user's file safely: the bytes go to a new temporary file beside the
// target, which replaces the target only when every write and the close
// succeeded; otherwise the target is left as it was.
int ReplaceFile(const std::string& path, std::string_view content, Translation t = Translation::kBinary);

// Program search: a DOS program name as given, then along PATH; the extensions
// .COM, .EXE, .BAT are tried in that order when none is given. kFileNotFound
// when no candidate names a file; a lookup that fails on the way (a directory
// that cannot be read) ends the search with its error.
int FindProgram(const std::string& name, std::string& dosPath);

// ---- The program's environment ----------------------------------------

// The current program's own environment block (a copy of its parent's).
std::optional<std::string> GetEnv(const std::string& name);
std::vector<std::string> Environment();
// The DOS path of the running program (after its environment's strings).
std::string ProgramPath();
// The current PSP segment (INT 21h 62h) and DOS's list of lists (INT 21h 52h).
uint16_t CurrentPsp();
zdos::FarPtr ListOfLists();
uint8_t DosMajorVersion();  // 6
uint8_t DosMinorVersion();  // 22

// ---- Memory blocks (INT 21h 48h, 49h, 4Ah) ----------------------------------

int AllocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t* largest = nullptr);
int FreeMemory(uint16_t segment);
int ResizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest = nullptr);

// A block of DOS memory owned by the object and freed when it goes: the
// buffers a program keeps in the machine's memory, as DOS programs do, so
// that a machine short of memory is told apart.
class MemoryBlock {
 public:
  MemoryBlock() = default;
  explicit MemoryBlock(size_t bytes) { Allocate(bytes); }  // none when DOS has no room
  ~MemoryBlock() { Free(); }
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  // Frees the block held, then takes one of `bytes` (1 to 64 KB, rounded up
  // to paragraphs): kInvalidParameter outside that range, else as
  // AllocateMemory; on an error no block is held.
  int Allocate(size_t bytes);
  void Free();
  bool Valid() const { return segment_ != 0; }
  uint16_t Segment() const { return segment_; }
  size_t Size() const { return size_; }  // the bytes asked for
  std::span<uint8_t> Bytes();            // empty when no block is held

 private:
  uint16_t segment_ = 0;
  size_t size_ = 0;
};

// ---- Date, time, country -----------------------------------------------

struct Date {
  int year = 1980, month = 1, day = 1, dayOfWeek = 2;  // 0 = Sunday
};
struct Time {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
// The session's clock: the host clock, or the virtual clock of ZDOS_CLOCK.
void GetDate(Date& date);
void GetTime(Time& time);

// Extended country information (INT 21h 6501h).
struct CountryInfo {
  uint16_t country = 1;
  uint16_t codePage = 437;
  uint16_t dateFormat = 0;  // 0 USA m-d-y, 1 Europe d-m-y, 2 Japan y-m-d
  std::string currency = "$";
  char thousandsSeparator = ',';
  char decimalSeparator = '.';
  char dateSeparator = '-';
  char timeSeparator = ':';
  uint8_t currencyFormat = 0;
  uint8_t currencyDigits = 2;
  uint8_t timeFormat = 0;  // 0 12-hour, 1 24-hour
  char listSeparator = ',';
};
int GetCountryInfo(CountryInfo& info);

// ---- Console output -------------------------------------------------------

// Writes through INT 10h teletype one byte at a time (so hooks see it); when
// stdout is not a terminal the bytes are also written there as plain text.
void WriteConsole(std::string_view text);
// Same, for the standard error device: also written to the host's stderr.
void WriteError(std::string_view text);

// ---- Program execution (INT 21h 4Bh, 4Dh) ----------------------------------

// Runs a DOS program with a command tail (at most 126 characters) and waits.
// Returns 0 and sets `exitCode`, or a DOS error (2 not found, 5 access denied,
// 8 not enough memory, 11 bad format). A .BAT runs through the command interpreter.
int Exec(const std::string& program, const std::string& commandTail, int& exitCode);
// Like Exec, with an environment of its own in place of a copy of the caller's.
int ExecWithEnvironment(const std::string& program, const std::string& commandTail,
                        const std::vector<std::string>& environment, int& exitCode);

// Ends the program with an exit code (INT 21h 4Ch); runs the platform's exit work.
[[noreturn]] void Exit(int code);

// ---- Redirector (INT 21h 5F02h, 5F03h, 5F04h) ----------------------------------

struct Redirection {
  std::string local;   // "F:" or "LPT1"
  std::string remote;  // "\\\\SERVER\\SHARE"
  uint8_t type = 4;    // 3 printer, 4 drive
  uint16_t userValue = 0;
};
// Entry `index` of the redirection list; kNoMoreFiles past the end.
int GetRedirection(int index, Redirection& entry);
int Redirect(const Redirection& entry, const std::string& password = "");
int CancelRedirection(const std::string& local);

}  // namespace dos
