// APPMENU: a small host that plays the application scanner's part towards
// MKMENUS. It reads a list of found programs, builds their application
// records, loads MKMENUS by name, calls its ordinal 4 (CREATEAPPDAT) and
// frees it at once, holding its own network start-up pair around the call as
// the scanner does. It prints what ZRUN reports at each step.
//
//   APPMENU list-file icon-directory [/ADD]
//
// Each line of the list file: file|W or D|description|menu|icon|directory
//   WRITE.EXE|W|Write|Windows Accessories|WRITE|C:\WINDOWS\  (the directory ends with '\')
#include <string>
#include <vector>

#include "menudata/mkmenus/mkmenus_ordinals.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "platform/win_program.h"
#include "zrun/win/zrun_library.h"

namespace {

void Say(const std::string& line) { dos::WriteConsole(line + "\r\n"); }

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

// One application record as the scanner lays it out.
std::string Record(const std::vector<std::string>& f) {
  std::string r(28, '\0');
  r.replace(0, std::min<size_t>(f[0].size(), 12), f[0].substr(0, 12));
  r[26] = f[1] == "W" ? 'T' : 'F';
  r[27] = 'F';
  for (const std::string* text : {&f[2], &f[3], &f[4]}) r += *text + '\0';
  r += '\0';  // the fourth text, not read by MKMENUS
  r += '\x01';
  r += f[5] + '\0';
  r += '\x02';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  win::RegisterProgramModule("APPMENU", {});
  if (argc < 3) {
    Say("usage: APPMENU list-file icon-directory [/ADD]");
    return 255;
  }
  const bool add = argc > 3 && (std::string(argv[3]) == "/ADD" || std::string(argv[3]) == "/add");
  std::string list;
  if (dos::ReadFile(argv[1], list, dos::Translation::kText) != dos::kOk) {
    Say("cannot read " + std::string(argv[1]));
    return 1;
  }
  std::vector<std::string> records;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? list.size() : end + 1;
    auto f = Fields(line);
    if (f.size() == 6) records.push_back(Record(f));
  }
  std::vector<const char*> apps;
  for (const std::string& r : records) apps.push_back(r.data());
  apps.push_back(nullptr);

  zrun::win_library::ZrunLibrary zrun;
  if (!zrun.Loaded()) {
    Say("ZRUN is missing");
    return 1;
  }
  const auto& z = zrun.Get();
  Say("before " + std::to_string(z.NETTYPE()));
  z.NETINITIALIZE();
  Say("started " + std::to_string(z.NETTYPE()));
  win::HINSTANCE library = win::LoadLibrary(mkmenus::kLibraryName);
  if (library < 32) {
    Say("load failed " + std::to_string(library));
    z.NETUNINITIALIZE();
    return 1;
  }
  auto create = reinterpret_cast<mkmenus::CreateAppDatFunction>(
      win::GetProcAddress(library, win::MAKEINTRESOURCE(mkmenus::kCreateAppDatOrdinal)));
  int16_t result = create ? create(0, apps.data(), argv[2], add ? 1 : 0) : -1;
  Say("result " + std::to_string(result) + " for " + std::to_string(records.size()) + " programs");
  win::FreeLibrary(library);
  Say("freed " + std::to_string(z.NETTYPE()));
  z.NETUNINITIALIZE();
  Say("stopped " + std::to_string(z.NETTYPE()));
  return result == 1 ? 0 : 2;
}
