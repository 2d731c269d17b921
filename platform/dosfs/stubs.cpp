// First versions of the file services so that the other parts link.
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/platform_init.h"

namespace dos {
char CurrentDrive() { return 'C'; }
int SetCurrentDrive(char) { return kInvalidFunction; }
bool DriveExists(char) { return false; }
bool IsRemoteDrive(char) { return false; }
// The output is cleared as well as the error returned, so a caller that ignores the code sees an
// empty path and not one left from an earlier call.
int GetCurrentDirectory(char, std::string& dir) { dir.clear(); return kInvalidFunction; }
int ChangeDirectory(const std::string&) { return kInvalidFunction; }
int FullPath(const std::string&, std::string&) { return kInvalidFunction; }
int HostPath(const std::string&, std::string&) { return kInvalidFunction; }
int MakeDirectory(const std::string&) { return kInvalidFunction; }
int RemoveDirectory(const std::string&) { return kInvalidFunction; }
// Both counts are set to zero before the error return, so they hold defined values even when the
// caller passed uninitialised variables.
int GetFreeSpace(char, uint64_t& f, uint64_t& t) { f = t = 0; return kInvalidFunction; }
int Delete(const std::string&) { return kInvalidFunction; }
int Rename(const std::string&, const std::string&) { return kInvalidFunction; }
int GetAttributes(const std::string&, uint8_t& a) { a = 0; return kInvalidFunction; }
int SetAttributes(const std::string&, uint8_t) { return kInvalidFunction; }
bool Exists(const std::string&) { return false; }
int GetFileStamp(const std::string&, FileStamp&, uint32_t*) { return kInvalidFunction; }
int CreateTempFile(const std::string&, std::string&) { return kInvalidFunction; }
int FindFirst(const std::string&, uint8_t, FindData&) { return kInvalidFunction; }
// This gives the end-of-search code where FindFirst gives an error: a loop that runs until
// kNoMoreFiles stops at its first call.
int FindNext(FindData&) { return kNoMoreFiles; }
bool WildcardMatch(std::string_view, std::string_view) { return false; }
File::~File() {}
// Nothing is taken over from the source, since no Open or Create here ever succeeds and so there
// is no handle to hand on.
File::File(File&&) noexcept {}
File& File::operator=(File&&) noexcept { return *this; }
int File::Open(const std::string&, OpenMode, Translation) { return kInvalidFunction; }
int File::Create(const std::string&, Translation, uint8_t) { return kInvalidFunction; }
int File::CreateNew(const std::string&, Translation) { return kInvalidFunction; }
int File::Append(const std::string&, Translation) { return kInvalidFunction; }
// The error code is negated because the same return value otherwise carries a byte count; Size
// follows the same rule, while Write and Seek return the plain code.
long File::Read(std::span<uint8_t>) { return -kInvalidHandle; }
bool File::ReadLine(std::string&) { return false; }
int File::Write(std::string_view) { return kInvalidHandle; }
int File::Seek(long, int, long*) { return kInvalidHandle; }
long File::Size() { return -kInvalidHandle; }
// Close and Flush report success: nothing can be open or buffered here, so clean-up code that
// checks them does not fail.
int File::Close() { return kOk; }
int File::Flush() { return kOk; }
// The content is emptied on failure, so old text in the caller's string cannot pass for the
// file's.
int ReadFile(const std::string&, std::string& c, Translation) { c.clear(); return kInvalidFunction; }
int ReplaceFile(const std::string&, std::string_view, Translation) { return kInvalidFunction; }
void GetDate(Date&) {}
void GetTime(Time&) {}
int GetCountryInfo(CountryInfo&) { return kOk; }
// Whatever the index, the list is already at its end, so a caller counting up from the first entry
// finds no redirections.
int GetRedirection(int, Redirection&) { return kNoMoreFiles; }
int Redirect(const Redirection&, const std::string&) { return kInvalidFunction; }
int CancelRedirection(const std::string&) { return kInvalidFunction; }
}  // namespace dos

namespace zdos {
// With no virtual clock active, moving it is a no-op and the session time below stays at zero.
bool VirtualClockActive() { return false; }
void AdvanceVirtualClock(int64_t) {}
int64_t SessionClockSeconds() { return 0; }
int SessionClockHundredths() { return 0; }
void InitialiseFilesInImage(MachineImage&) {}
void StartFileServices() {}
}  // namespace zdos
