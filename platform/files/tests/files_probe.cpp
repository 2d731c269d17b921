// A small host program for the file-service tests that need separate
// processes: redirect, cancel, list the redirections, read a file.
//   files_probe redirect F: \\SRV\VOL | cancel F: | list | read PATH | full PATH
//   | cd X:PATH (also makes X: current) | country
//   | exists PATH | write PATH TEXT | replace PATH TEXT | find PATTERN | mkdir PATH
#include <cstdio>
#include <string>

#include "platform/dos.h"

int main(int argc, char** argv) {
  // A host tool: the image is attached on first use, without a PSP of its own.
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() < 2) return 99;
  const std::string& command = args[1];
  if (command == "redirect" && args.size() == 4) {
    int error = dos::Redirect({args[2], args[3], 4, 0});
    std::printf("redirect %d\n", error);
    return error;
  }
  if (command == "cancel" && args.size() == 3) {
    int error = dos::CancelRedirection(args[2]);
    std::printf("cancel %d\n", error);
    return error;
  }
  if (command == "list") {
    dos::Redirection entry;
    for (int i = 0; dos::GetRedirection(i, entry) == dos::kOk; ++i)
      std::printf("%s %s %d\n", entry.local.c_str(), entry.remote.c_str(), dos::IsRemoteDrive(entry.local[0]) ? 1 : 0);
    return 0;
  }
  if (command == "country") {
    dos::CountryInfo info;
    dos::GetCountryInfo(info);
    std::printf("country %u %u %u %s %c%c%c%c %u\n", info.country, info.codePage, info.dateFormat,
                info.currency.c_str(), info.thousandsSeparator, info.decimalSeparator, info.dateSeparator,
                info.timeSeparator, info.timeFormat);
    return 0;
  }
  if (command == "cd" && args.size() == 3) {
    int error = dos::ChangeDirectory(args[2]);
    if (!error && args[2].size() > 1 && args[2][1] == ':') error = dos::SetCurrentDrive(args[2][0]);
    std::printf("cd %d\n", error);
    return error;
  }
  if (command == "full" && args.size() == 3) {
    std::string full;
    int error = dos::FullPath(args[2], full);
    std::printf("full %d %s\n", error, full.c_str());
    return error;
  }
  if (command == "read" && args.size() == 3) {
    std::string content;
    int error = dos::ReadFile(args[2], content);
    std::printf("read %d %s\n", error, content.c_str());
    return error;
  }
  if (command == "exists" && args.size() == 3) {
    bool exists = false;
    int error = dos::Exists(args[2], exists);
    std::printf("exists %d %d\n", error, exists ? 1 : 0);
    return error;
  }
  if (command == "write" && args.size() == 4) {
    dos::File file;
    int error = file.Create(args[2]);
    if (!error) error = file.Write(args[3]);
    if (int closing = file.Close(); !error) error = closing;
    std::printf("write %d\n", error);
    return error;
  }
  if (command == "replace" && args.size() == 4) {
    int error = dos::ReplaceFile(args[2], args[3]);
    std::printf("replace %d\n", error);
    return error;
  }
  if (command == "mkdir" && args.size() == 3) {
    int error = dos::MakeDirectory(args[2]);
    std::printf("mkdir %d\n", error);
    return error;
  }
  if (command == "find" && args.size() == 3) {
    dos::FindData data;
    int error = dos::FindFirst(args[2], 0, data);
    std::string names;
    for (; error == dos::kOk; error = dos::FindNext(data)) names += " " + data.name;
    std::printf("find %d%s\n", error, names.c_str());
    return 0;
  }
  return 99;
}
