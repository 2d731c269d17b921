#include "menutools/files/decompile_menu_data.h"

#include "menudata/format/menu_file_format.h"
#include "menutools/compiler/source_checks.h"
#include "menutools/files/menu_paths.h"
#include "platform/dos.h"

namespace menutools {

namespace {

namespace fmt = menudata::format;

// Reads the menu data file into `bytes`: kDecompiled, kCannotOpen, or
// kNotMenuFile for a file of 64 KB or more. The size is checked before
// anything is read, and the read is bounded as well, should the file grow
// meanwhile.
int ReadMenuDataFile(const std::string& path, std::string& bytes) {
  dos::File file;
  if (file.Open(path, dos::OpenMode::kRead) != dos::kOk) return kCannotOpen;
  const long size = file.Size();
  if (size < 0) return kCannotOpen;
  if (size > long(fmt::kMaxFileSize)) return kNotMenuFile;
  bytes.assign(size_t(fmt::kMaxFileSize) + 1, '\0');
  size_t have = 0;
  while (have < bytes.size()) {
    const long n = file.Read({reinterpret_cast<uint8_t*>(bytes.data()) + have, bytes.size() - have});
    if (n < 0) return kCannotOpen;
    if (n == 0) break;
    have += size_t(n);
  }
  if (have > fmt::kMaxFileSize) return kNotMenuFile;
  bytes.resize(have);
  return kDecompiled;
}

}  // namespace

DecompileRun DecompileMenuData(const std::string& name, const PasswordPrompt& prompt) {
  DecompileRun run;
  run.inputPath = UpperCase(WithDefaultExtension(WithCurrentDirectory(name), ".DAT"));
  run.sourcePath = WithExtension(run.inputPath, ".SRC");
  const std::string backupPath = WithExtension(run.inputPath, ".BAK");

  std::string bytes;
  run.result = ReadMenuDataFile(run.inputPath, bytes);
  if (run.result != kDecompiled) return run;

  DecompileOutput output =
      DecompileMenuBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, run.sourcePath, prompt);
  run.result = output.result;
  if (output.result != kDecompiled) return run;

  // A data file named X.SRC or X.BAK would be replaced by its own output.
  if (EqualsIgnoringCase(run.sourcePath, run.inputPath) || EqualsIgnoringCase(backupPath, run.inputPath)) {
    run.result = kOutputFailed;
    return run;
  }
  // A source that cannot be looked up is not taken for a missing one: it
  // would be replaced without its backup.
  bool keptSource = false;
  if (dos::Exists(run.sourcePath, keptSource) != dos::kOk) {
    run.result = kOutputFailed;
    return run;
  }
  if (keptSource) {
    dos::Delete(backupPath);
    if (dos::Rename(run.sourcePath, backupPath) != dos::kOk) {
      run.result = kOutputFailed;
      return run;
    }
  }
  if (dos::ReplaceFile(run.sourcePath, output.source, dos::Translation::kText) != dos::kOk) {
    // The new source could not be written (disk full, ...): the user's source
    // goes back under its own name instead of staying behind as X.BAK.
    if (keptSource) dos::Rename(backupPath, run.sourcePath);
    run.result = kOutputFailed;
  }
  return run;
}

}  // namespace menutools
