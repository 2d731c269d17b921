/*
 * Carries each named file through the same chain: find the definition, read the .INI, read the
 * definition, merge in memory, then replace the .INI in one call. Settings are read and the
 * qualifier expression is checked once, before the first file, and are shared by all of them. Any
 * failure ends the program on the spot through the fatal report, so files earlier on the command
 * line are already replaced and later ones are not reached. The status window is drawn on only
 * when it was asked for.
 */
#include "iniward/program/iniward_main.h"

#include <new>
#include <optional>

#include "iniward/engine/merge.h"
#include "iniward/engine/models.h"
#include "iniward/program/command_line.h"
#include "iniward/program/line_qualifiers.h"
#include "iniward/program/status_window.h"
#include "platform/dos.h"
#include "zrun/fatal/fatal.h"
#include "zrun/net/network.h"
#include "zrun/qualify/qualifier_expression.h"
#include "zrun/screen/screen.h"

namespace iniward {
namespace {

// The name is passed on only when it is not empty, so a format containing %s must be given a
// non-empty name. Otherwise the report would format an argument that is not there.
[[noreturn]] void Fail(int code, const char* format, const std::string& name = "") {
  if (name.empty()) {
    zrun::FatalError(code, 1, format);
  } else {
    zrun::FatalError(code, 1, format, name.c_str());
  }
  dos::Exit(code);  // not reached: the report ends the program
}

// Part `base`..`base`+25 of the bar for a reader at `position` of `length`.
int ReaderPercent(int base, uint64_t position, uint64_t length) {
  // An empty text would divide by zero, so it counts as fully read. With base 25, position 50 of
  // 200 gives 25 + 1250/200 = 31, rounded down.
  return length == 0 ? base + 25 : int(base + position * 25 / length);
}

MergeStamp Now() {
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  return {date.year, date.month, date.day, time.hour, time.minute};
}

// A failure to write the .INI: one of opening or creating it, or of writing it.
int WriteFailureCode(int error) {
  switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
    case dos::kTooManyOpenFiles:
    case dos::kAccessDenied:
    case dos::kInvalidDrive:
    case dos::kCannotMake: return kExitCreateIni;
    default: return kExitWriteIni;
  }
}

// One run over all files: Start, then ProcessFile for each, then Finish. It keeps references to
// the options and settings, so both must outlive it, and its progress hooks capture `this`.
class IniwardRun {
 public:
  IniwardRun(const IniwardOptions& options, const profile::QualifierSettings& settings)
      : options_(options), settings_(settings), window_(options.monochrome) {}

  void Start() {
    if (options_.status) window_.Show();
  }
  void Finish() {
    if (options_.status) zrun::ClearScreen(7, 0);
  }

  // The steps are ordered so that the .INI is written last: both texts are read and the merge is
  // complete before the first write.
  void ProcessFile(const std::string& argument) {
    // The typed directory is kept here because the search uses it for its last try; the listed
    // directories are joined with the bare file name only.
    const std::string defName = ForceExtension(argument, ".DEF", true, true);
    const std::string defPath = FindDefFile(kDefSearchList, defName, true, true);
    if (defPath.empty()) Fail(kExitNetworkOrNoDef, "Could not locate .DEF file \"%s.\"", defName);
    const std::string iniPath = PlaceInCwd(ForceExtension(argument, ".INI", true, true), true);

    if (options_.status) {
      window_.ClearSteps();
      window_.ShowStep(1, false, iniPath);
    }
    IniModel ini;
    ReadIni(iniPath, ini);
    if (options_.status) window_.ShowStep(2, false, defPath);
    DefModel def;
    ReadDef(defPath, def);

    std::string merged;
    // The catch covers building the text alone, so running out of memory here is reported while
    // the .INI is still untouched.
    try {
      MergeOptions merge;
      merge.rewrite = options_.rewrite;
      if (options_.status) merge.progress = [this](int p) { window_.ShowProgress(p); };
      merged = BuildMergedIni(ini, def, iniPath, Now(), merge);
    } catch (const std::bad_alloc&) {
      Fail(kExitNoMemory, "Insufficient memory");
    }
    if (options_.status) window_.ShowStep(3, true, iniPath);
    // Zero is success; any other value is the DOS error, which picks both the exit code and the
    // wording.
    if (const int error = dos::ReplaceFile(iniPath, merged, dos::Translation::kText)) {
      Fail(WriteFailureCode(error),
           WriteFailureCode(error) == kExitCreateIni ? "Could not open/create .INI file \"%s.\""
                                                     : "Error writing to .INI file \"%s.\"",
           iniPath);
    }
  }

 private:
  // The .INI reader fills 0 to 25 percent and the .DEF reader 25 to 50. Without the status switch
  // the hook is empty, so nothing is drawn on a screen that was never set up.
  ProgressHook ReaderProgress(int base) {
    if (!options_.status) return {};
    return [this, base](uint64_t position, uint64_t length) {
      window_.ShowProgress(ReaderPercent(base, position, length));
    };
  }

  // A missing .INI is an empty one; one that is there but does not read
  // stops the run before anything is written.
  void ReadIni(const std::string& path, IniModel& ini) {
    bool exists = false;
    std::string text;
    // A failed existence test is treated like a failed read, since taking the file for missing
    // would replace it with a merge of nothing. A file that is truly missing leaves `text` empty
    // and goes through the reader as usual.
    if (dos::Exists(path, exists) != dos::kOk ||
        (exists && dos::ReadFile(path, text, dos::Translation::kText) != dos::kOk)) {
      Fail(kExitReadIni, "Could not read .INI file \"%s.\"", path);
    }
    try {
      ReadIniText(text, ini, ReaderProgress(0));
    } catch (const std::bad_alloc&) {
      Fail(kExitNoMemoryIni, "Insufficient memory reading .INI file");
    }
  }

  void ReadDef(const std::string& path, DefModel& def) {
    std::string text;
    if (dos::ReadFile(path, text, dos::Translation::kText) != dos::kOk) {
      Fail(kExitOpenDef, "Could not open .DEF file \"%s.\"", path);
    }
    DefReaderHooks hooks;
    // The verdict is worked out while the .DEF is being read, so `settings_` must be complete
    // before this point.
    hooks.qualifiersHold = [this](const QualifierLists& lists) { return EvalQualifierLists(lists, settings_); };
    hooks.getEnv = [](const std::string& name) { return dos::GetEnv(name); };
    try {
      ReadDefText(text, hooks, def, ReaderProgress(25));
    } catch (const std::bad_alloc&) {
      Fail(kExitNoMemoryDef, "Insufficient memory reading .DEF file");
    }
  }

  const IniwardOptions& options_;
  const profile::QualifierSettings& settings_;
  StatusWindow window_;
};

}  // namespace

int IniwardMain(const std::vector<std::string>& args) {
  zrun::SetProgramName("iniward");
  // The style is set before anything can fail, because the messages below rely on printf
  // formatting.
  zrun::SetFatalReportStyle({false, zrun::FatalMessageFormat::kPrintf, false});
  const IniwardOptions options =
      ParseIniwardArgs(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  // The usage needs no network: it comes first.
  if (options.files.empty()) {
    dos::WriteConsole(UsageText(zrun::GetBuildDate()));
    return 0;
  }
  if (zrun::NETINITIALIZE() != 1) Fail(kExitNetworkOrNoDef, "Unable to initialize network module");
  const profile::QualifierSettings settings = ReadIniwardSettings();
  if (const int error = CheckQualifierExpression(settings)) {
    const char* message = zrun::QualifierErrorMessage(error);
    zrun::FatalError(kExitBadExpression, 1, "ExprEval of DIVUZEDA.INI: %s",
                     message ? message : "the expression is not valid.");
  }

  IniwardRun run(options, settings);
  run.Start();
  for (const std::string& file : options.files) run.ProcessFile(file);
  run.Finish();
  return 0;
}

}  // namespace iniward
