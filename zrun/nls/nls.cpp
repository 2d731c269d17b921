/*
 * Finds a tool's message catalogue on disk, loads it and answers translations and header data from
 * it. One shared state holds the open file, the reader, the last error and the path, and every
 * public call except the checksum works on it. NlsOpen closes what was open, gets the country,
 * searches the directories and loads the records. Only a complete success sets the open flag, and
 * until then NlsText answers the English text. After a failure the error and path stay for
 * NlsReportError, until NlsClose or the next NlsOpen clears them.
 */
#include "zrun/nls/nls.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "zrun/nls/catalogue_reader.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {

namespace {

// The open catalogue file as a CatalogueSource.
class DosFileSource : public CatalogueSource {
 public:
  explicit DosFileSource(dos::File file) : file_(std::move(file)) {}
  long Read(std::span<uint8_t> buffer) override { return file_.Read(buffer); }
  bool Seek(long offset) override { return file_.Seek(offset, 0) == dos::kOk; }
  // A seek by 0 from the current position moves nothing but yields the offset.
  long Position() override {
    long pos = 0;
    return file_.Seek(0, 1, &pos) == dos::kOk ? pos : -1;
  }
  long Size() override { return file_.Size(); }
  dos::File& File() { return file_; }

 private:
  dos::File file_;
};

struct CatalogueState {
  std::unique_ptr<DosFileSource> source;
  CatalogueReader reader;
  bool open = false;
  NlsError lastError = kNlsUndefined;
  std::string path;  // the file found, or the pattern searched for
  dos::CountryInfo country;
};

CatalogueState& State() {
  static CatalogueState state;
  return state;
}

std::string WithBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// The program's directory: its path up to the last '\', without a trailing "\.".
std::string ProgramDirectory(const std::string& programPath) {
  // "C:\ZEN\.\TAVD.EXE" gives "C:\ZEN\." and then "C:\ZEN"; a path without a backslash gives an
  // empty directory.
  size_t slash = programPath.find_last_of('\\');
  std::string dir = slash == std::string::npos ? std::string() : programPath.substr(0, slash);
  if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "\\.") == 0) dir.resize(dir.size() - 2);
  return dir;
}

// Tries the first file that matches `pattern`; true when it was opened.
bool OpenFirstMatch(const std::string& pattern, CatalogueState& state) {
  // The path is set before the search, so after a miss it still names what was looked for; a
  // successful open replaces it with the file's full path.
  state.path = zrun::UpperCased(pattern);
  dos::FindData found;
  if (dos::FindFirst(pattern, 0, found) != dos::kOk) return false;
  // The search result supplies just the file name, so the directory part of the pattern, up to the
  // last '\' or ':', is put back in front.
  size_t slash = pattern.find_last_of("\\:");
  std::string dir = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  std::string path = dir + found.name;
  dos::File file;
  if (file.Open(path, dos::OpenMode::kRead, dos::Translation::kBinary) != dos::kOk) return false;
  std::string full;
  state.path = zrun::UpperCased(dos::FullPath(path, full) == dos::kOk ? full : path);
  state.source = std::make_unique<DosFileSource>(std::move(file));
  return true;
}

// Candidates are tried in order and the first file that opens wins. For "C:\ZEN\WIN\TAVD.EXE" and
// country 49 these are the Z_LANGDIR directory, C:\ZEN\LANG\049 and C:\ZEN\WIN\LANG\049. A program
// directory without a backslash, such as "C:", has no parent to try.
bool FindCatalogue(const std::string& programPath, const std::string& pattern, CatalogueState& state) {
  if (auto langDir = dos::GetEnv("Z_LANGDIR"); langDir && !langDir->empty()) {
    if (OpenFirstMatch(WithBackslash(*langDir) + pattern, state)) return true;
  }
  char country[8];
  std::snprintf(country, sizeof country, "%03d", int(state.country.country));
  const std::string programDir = ProgramDirectory(programPath);
  const size_t parentSlash = programDir.find_last_of('\\');
  if (parentSlash != std::string::npos) {
    std::string parent = programDir.substr(0, parentSlash);
    if (OpenFirstMatch(parent + "\\LANG\\" + country + "\\" + pattern, state)) return true;
  }
  if (OpenFirstMatch(programDir + "\\LANG\\" + country + "\\" + pattern, state)) return true;
  return false;
}

// Waits for one key through DOS (direct console input, polled).
void WaitForAnyKey() {
  for (;;) {
    zdos::Regs r;
    r.ax = 0x0600;
    r.dx = 0x00FF;
    zdos::Int86(0x21, r);
    // The zero flag is set while no key is waiting.
    if (!r.zero()) {
      // The second call takes the scan code too; otherwise it would stay behind and look like
      // another key press to the next read.
      if (r.al() == 0) {  // an extended key: its scan code follows
        r.ax = 0x0600;
        r.dx = 0x00FF;
        zdos::Int86(0x21, r);
      }
      return;
    }
    zdos::Regs wait;  // BIOS wait, 10 ms
    wait.ax = 0x8600;
    wait.cx = 0;
    wait.dx = 10000;
    zdos::Int86(0x15, wait);
  }
}

}  // namespace

// Weights each byte by its position from 1, so swapped letters change the key: "ab" gives 97 +
// 2*98 + 2 = 295, "ba" gives 98 + 2*97 + 2 = 294. Bytes from 80h up count as negative, and the sum
// wraps at 32 bits. Both rules must stay, or the keys stored in catalogue files no longer match.
uint32_t NlsChecksum(std::string_view text) {
  uint32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t byte = static_cast<signed char>(text[i]);
    sum += uint32_t(i + 1) * uint32_t(byte);
  }
  return sum + uint32_t(text.size());
}

int NlsOpen(const std::string& programPath, const std::string& productCode, int messageSet, int fileKind,
            int loadMode) {
  CatalogueState& state = State();
  NlsClose();
  if (dos::GetCountryInfo(state.country) != dos::kOk) {
    state.lastError = kNlsNoCountry;
    return 0;
  }
  const char* extension = fileKind == kNlsKindRsu ? "RSU" : fileKind == kNlsKindRsa ? "RSA" : "RSL";
  const std::string pattern = productCode + "*." + extension;
  if (!FindCatalogue(programPath, pattern, state)) {
    // Several directories may have been tried, so the error names the bare pattern, not the last
    // place searched.
    state.path = zrun::UpperCased(pattern);
    state.lastError = kNlsNotFound;
    return 0;
  }
  std::optional<NlsError> error;
  try {
    error = state.reader.Load(*state.source, messageSet, loadMode);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an ordinary error code, so the exception does not reach the
    // tool.
    error = kNlsNoMemory;
  }
  if (error) {
    state.source.reset();
    // A fresh reader drops whatever a failed load had already gathered.
    state.reader = CatalogueReader();
    state.lastError = *error;
    return 0;
  }
  state.open = true;
  return 1;
}

std::string NlsText(std::string_view english) {
  CatalogueState& state = State();
  if (!state.open) return std::string(english);
  // The reader gets the source again because index mode reads the text from the file on each
  // lookup.
  if (auto text = state.reader.Lookup(*state.source, NlsChecksum(english))) return *text;
  return std::string(english);
}

void NlsReportError(int exitCode) {
  CatalogueState& state = State();
  std::string text;
  switch (state.lastError) {
    case kNlsNotFound: text = "NLS ERROR: UNABLE TO LOCATE '" + state.path + "'."; break;
    case kNlsCorrupt: text = "NLS ERROR: '" + state.path + "' IS CORRUPT."; break;
    case kNlsNoCountry: text = "NLS ERROR: DOS WAS UNABLE TO OBTAIN COUNTRY INFORMATION."; break;
    case kNlsNoMemory: text = "NLS ERROR: THERE IS INSUFFICIENT MEMORY TO CONTINUE."; break;
    default: text = "NLS ERROR: AN UNDEFINED ERROR HAS OCCURRED."; break;
  }
  dos::WriteConsole("\r\n" + text + "\r\n");
  // Just the missing catalogue lets the tool go on, in English; the other codes, including the
  // undefined one, end the program.
  if (state.lastError == kNlsNotFound) {
    WaitForAnyKey();
    return;
  }
  dos::Exit(exitCode & 0xFF);
}

void NlsGetInfo(NlsInfo& info) {
  info = NlsInfo();
  const CatalogueState& state = State();
  // The fixed-size view below needs 135 header bytes, which a reader without a catalogue does not
  // have.
  if (!state.open) return;
  const auto& bytes = state.reader.HeaderBytes();
  NlsHeaderView header{std::span<const uint8_t, NlsHeaderView::kBytes>(bytes.data(), NlsHeaderView::kBytes)};
  info.word81 = header.Word81();
  std::string name = header.Name();
  // The copy writes no terminator; the zeroed struct and the byte held back provide it.
  name.copy(info.name, sizeof info.name - 1);
  info.word113 = header.Word113();
  info.word115 = header.Word115();
  for (int i = 0; i < 4; ++i) {
    info.bytes117[i] = bytes[117 + i];
    info.bytes121[i] = bytes[121 + i];
  }
}

// The file stays owned by the state, so the pointer dies with NlsClose or the next NlsOpen.
dos::File* NlsCatalogueFile() {
  CatalogueState& state = State();
  return state.open ? &state.source->File() : nullptr;
}
uint16_t NlsCountry() { return State().country.country; }
uint16_t NlsCodePage() { return State().country.codePage; }
NlsError NlsLastError() { return State().lastError; }
const std::string& NlsCataloguePath() { return State().path; }
size_t NlsEntryCount() { return State().open ? State().reader.EntryCount() : 0; }

// The country data is kept, so NlsCountry and NlsCodePage still answer afterwards.
void NlsClose() {
  CatalogueState& state = State();
  state.source.reset();
  state.reader = CatalogueReader();
  state.open = false;
  state.lastError = kNlsUndefined;
  state.path.clear();
}

}  // namespace zrun
