// The scanner's language library and its text buffers.
#include "appsweep/language_library.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace appsweep {

namespace {

// Picks a resource library by the [intl] country and language, loads the first candidate file that
// works, and serves its strings. The settings select a row of this table, the row's three codes
// become a list of full paths, and the first path that exists and loads fills g_library. Later
// load calls return that same instance until FreeLanguageLibrary. LoadText copies strings from it
// into a separately owned ring of buffers, which FreeTextBuffers releases.
const CountryRow kCountries[kCountryRows] = {
    {"Australia", "eng", "061", "044", "001"},
    {"Austria", "deu", "043", "049", "001"},
    {"Belgium (Dutch)", "nld", "032", "031", "001"},
    {"Belgium (French)", "fra", "032", "033", "001"},
    {"Brazil", "ptg", "055", "351", "001"},
    {"Canada (English)", "eng", "002", "044", "001"},
    {"Canada (French)", "frc", "002", "033", "001"},
    {"Denmark", "dan", "045", "001", "001"},
    {"Finland", "fin", "358", "001", "001"},
    {"France", "fra", "033", "001", "001"},
    {"Germany", "deu", "049", "001", "001"},
    {"Iceland", "isl", "354", "001", "001"},
    {"Ireland", "eng", "353", "044", "001"},
    {"Italy", "ita", "039", "001", "001"},
    {"Mexico", "esp", "052", "034", "001"},
    {"Netherlands", "nld", "031", "001", "001"},
    {"New Zealand", "eng", "064", "044", "001"},
    {"Norway", "nor", "047", "001", "001"},
    {"Portugal", "ptg", "351", "001", "001"},
    {"South Korea", "kor", "082", "001", "001"},
    {"Spain", "esp", "034", "001", "001"},
    {"Sweden", "sve", "046", "001", "001"},
    {"Switzerland (French)", "fra", "041", "033", "001"},
    {"Switzerland (German)", "deu", "041", "049", "001"},
    {"Switzerland (Italian)", "ita", "041", "039", "001"},
    {"Taiwan", "eng", "886", "044", "001"},
    {"United Kingdom", "eng", "044", "001", "001"},
    {"United States", "enu", "001", "001", "001"},
    {"Other Country", "enu", "001", "001", "001"},
};

// The length test keeps b[i] in range in the loop. The casts are needed because tolower is not
// defined for negative char values.
bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string WithBackslash(std::string dir) {
  // An empty directory stays empty instead of becoming the root, and "C:" keeps meaning the
  // drive's current directory.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

// The language directory beside the program: its directory's parent + "lang\".
std::string LanguageDirectory(const std::string& programPath) {
  std::string path = programPath.substr(0, 94);
  size_t last = path.rfind('\\');
  if (last == std::string::npos) return path + "\\lang\\";
  path.resize(last);  // the program's directory
  size_t parent = path.rfind('\\');
  if (parent == std::string::npos) return path + "\\lang\\";
  // Keeps the parent's own backslash: C:\SCAN\X.EXE was cut to C:\SCAN, whose parent part is C:\,
  // giving C:\lang\.
  return path.substr(0, parent + 1) + "lang\\";
}

// A nonzero instance means loaded; path and code then belong to it, and all three are reset
// together.
struct LibraryState {
  win::HINSTANCE instance = 0;
  std::string path;
  std::string code;
};
LibraryState g_library;

// The block stays locked as long as it exists, so the pointers handed out do not move. next is the
// index, 0 to 7, of the buffer to give out next.
struct TextBuffers {
  win::HGLOBAL block = 0;
  char* memory = nullptr;
  int next = 0;
};
TextBuffers g_texts;
constexpr size_t kTextBufferSize = 256;
constexpr int kTextBuffers = 8;

bool FileExists(const std::string& path) {
  // OF_EXIST closes the file again after the test, so no handle is left open.
  win::OFSTRUCT info;
  return win::OpenFile(path.c_str(), &info, win::OF_EXIST) != win::HFILE_ERROR;
}

}  // namespace

const CountryRow& CountryTableRow(int row) {
  // An index outside 0 to 28, such as -1 or 29, gives row 28, so the reference is valid for every
  // argument.
  return kCountries[row >= 0 && row < kCountryRows ? row : kOtherCountryRow];
}

// Country 41 becomes "041", which three rows share, and "deu" then picks row 23. Country 49 with
// "enu" matches nothing and gets row 28. Row 28 repeats the code and language of row 27, so the
// search stops before it and it serves only as the default.
int ChooseCountryRow(int country, const std::string& language) {
  char code[16];
  std::snprintf(code, sizeof code, "%03d", country);
  for (int row = 0; row < kCountryRows; ++row)
    if (EqualNoCase(code, kCountries[row].code) && EqualNoCase(language, kCountries[row].language)) return row;
  return kOtherCountryRow;
}

std::vector<std::string> LanguageLibraryPaths(const CountryRow& row, const std::string& langDir,
                                              const std::string& programPath, const std::string& windowsDir) {
  // The order is the preference, since the loader stops at its first success. Codes may repeat:
  // Germany gives 049, 001, 001, so TAV001.RSL is listed twice.
  const char* codes[] = {row.code, row.fallback1, row.fallback2};
  std::vector<std::string> paths;
  for (const char* code : codes) {
    std::string file = std::string("TAV") + code + ".RSL";
    if (!langDir.empty()) paths.push_back(WithBackslash(langDir) + file);
    else paths.push_back(LanguageDirectory(programPath) + code + "\\" + file);
  }
  // In place of a search by bare name (which would take a library planted in
  // the current directory or along PATH): the program's directory and the
  // Windows directory, by full path.
  size_t last = programPath.rfind('\\');
  // Without a backslash there is no directory to name; the entries are then left out rather than
  // becoming bare file names.
  std::string programDir = last == std::string::npos ? std::string() : programPath.substr(0, last + 1);
  for (const char* code : codes) {
    std::string file = std::string("TAV") + code + ".RSL";
    if (!programDir.empty()) paths.push_back(programDir + file);
    if (!windowsDir.empty()) paths.push_back(WithBackslash(windowsDir) + file);
  }
  return paths;
}

std::string ProgramFileName() {
  char program[260] = {};
  win::TASKENTRY task;
  // Module handle 0 is asked only when no task entry or module is found. program starts zeroed, so
  // a lookup that writes nothing gives an empty name.
  if (win::TaskFindHandle(&task, win::GetCurrentTask()) && task.hModule)
    win::GetModuleFileName(task.hModule, program, sizeof program);
  else win::GetModuleFileName(0, program, sizeof program);
  return program;
}

static std::string g_programDirectory;  // set by tests

void SetProgramDirectory(const std::string& directory) {
  // An empty value is how ProgramDirectory knows there is no override. LoadLanguageLibrary works
  // from ProgramFileName and does not see this setting.
  g_programDirectory = directory;
  if (!g_programDirectory.empty() && g_programDirectory.back() != '\\') g_programDirectory += '\\';
}

std::string ProgramDirectory() {
  if (!g_programDirectory.empty()) return g_programDirectory;
  std::string program = ProgramFileName();
  size_t last = program.rfind('\\');
  return last == std::string::npos ? std::string() : program.substr(0, last + 1);
}

win::HINSTANCE LoadLanguageLibrary() {
  if (g_library.instance) return g_library.instance;
  // Missing entries give 1 and "enu", which is row 27. The language buffer holds three letters and
  // the null, so a longer sLanguage is cut.
  int country = int(win::GetProfileInt("intl", "iCountry", 1));
  char language[4] = {};
  win::GetProfileString("intl", "sLanguage", "enu", language, sizeof language);
  const CountryRow& row = CountryTableRow(ChooseCountryRow(country, language));

  std::string langDir;
  if (auto v = dos::GetEnv("Z_LANGDIR")) langDir = *v;
  std::string program = ProgramFileName();
  char windows[260] = {};
  win::GetWindowsDirectory(windows, sizeof windows);
  return LoadLanguageLibraryFrom(LanguageLibraryPaths(row, langDir, program, windows), row);
}

win::HINSTANCE LoadLanguageLibraryFrom(const std::vector<std::string>& paths, const CountryRow& row) {
  if (g_library.instance) return g_library.instance;
  const char* codes[] = {row.code, row.fallback1, row.fallback2};
  for (const std::string& path : paths) {
    if (!FileExists(path)) continue;
    win::HINSTANCE h = win::LoadLibrary(path.c_str());
    // Results below 32 are error codes, not instances; the search goes on with the next path.
    if (h < 32) continue;
    g_library.instance = h;
    g_library.path = path;
    // Finds which code succeeded: C:\SCAN\TAV001.RSL with row 28 records "001". The match is
    // case-sensitive, and code stays empty when nothing matches.
    for (const char* code : codes)
      if (path.find(std::string("TAV") + code + ".RSL") != std::string::npos) {
        g_library.code = code;
        break;
      }
    return h;
  }
  return 0;
}

void FreeLanguageLibrary() {
  if (g_library.instance) win::FreeLibrary(g_library.instance);
  // The cleared state makes a second call do nothing and lets the next load choose again. Texts
  // already in the buffers are copies and stay readable.
  g_library = LibraryState{};
}

win::HINSTANCE LanguageInstance() { return g_library.instance; }
const std::string& LanguageLibraryPath() { return g_library.path; }
const std::string& LanguageLibraryCode() { return g_library.code; }

char* NextTextBuffer() {
  // Made on first use. A failed lock frees the block and clears the handle, so the next call
  // starts over.
  if (!g_texts.memory) {
    g_texts.block = win::GlobalAlloc(win::GHND, kTextBufferSize * kTextBuffers);
    if (!g_texts.block) return nullptr;
    g_texts.memory = static_cast<char*>(win::GlobalLock(g_texts.block));
    if (!g_texts.memory) {
      win::GlobalFree(g_texts.block);
      g_texts.block = 0;
      return nullptr;
    }
  }
  char* buffer = g_texts.memory + kTextBufferSize * size_t(g_texts.next);
  // Buffer 0 follows buffer 7, so the ninth call reuses the first text's place.
  g_texts.next = (g_texts.next + 1) % kTextBuffers;
  // Ends the old text, so a string that cannot be loaded reads as empty.
  buffer[0] = '\0';
  return buffer;
}

const char* LoadText(win::UINT id) {
  char* buffer = NextTextBuffer();
  if (!buffer) return nullptr;
  win::LoadString(g_library.instance, id, buffer, int(kTextBufferSize - 1));
  return buffer;
}

int MessageText(win::HWND owner, win::UINT textId, win::UINT captionId, win::UINT style) {
  // The two calls take different buffers, so the caption does not overwrite the text.
  const char* text = LoadText(textId);
  const char* caption = LoadText(captionId);
  return win::MessageBox(owner, text ? text : "", caption ? caption : "", style);
}

// Pointers from NextTextBuffer and LoadText are invalid after this; the next request allocates a
// new block and starts at buffer 0.
void FreeTextBuffers() {
  if (g_texts.block) {
    win::GlobalUnlock(g_texts.block);
    win::GlobalFree(g_texts.block);
  }
  g_texts = TextBuffers{};
}

}  // namespace appsweep
