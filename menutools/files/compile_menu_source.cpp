#include "menutools/files/compile_menu_source.h"

#include "menutools/compiler/source_checks.h"
#include "menutools/files/menu_paths.h"
#include "platform/dos.h"

namespace menutools {

CompileRun CompileMenuSource(const std::string& name, const CompileOptions& options, const MessageSink& show) {
  CompileRun run;
  run.sourcePath = LowerCase(WithDefaultExtension(WithCurrentDirectory(name), ".src"));
  run.outputPath = WithExtension(run.sourcePath, ".DAT");

  std::string source;
  if (dos::ReadFile(run.sourcePath, source, dos::Translation::kText) != dos::kOk) {
    run.result = kSourceNotFound;
    return run;
  }

  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  const menudata::format::HeaderStamp stamp{date.month, date.day, date.year, time.hour, time.minute, time.second};

  CompileOutput output = CompileMenuText(source, FileNamePart(run.sourcePath), options, stamp);
  if (show)
    for (const std::string& line : output.messages) show(line);
  if (output.errorCount > 0) {
    run.result = kSourceErrors;
    return run;
  }

  // A source that is itself named .DAT would be overwritten by its own output.
  if (EqualsIgnoringCase(run.outputPath, run.sourcePath)) {
    run.result = kCannotDeleteDat;
    return run;
  }
  switch (dos::ReplaceFile(run.outputPath, output.bytes)) {
    case dos::kOk: run.result = kCompiled; break;
    case dos::kAccessDenied:
      // A read-only .DAT (or a directory of that name) cannot be replaced; with
      // no old .DAT the new file itself could not be made.
      run.result = dos::Exists(run.outputPath) ? kCannotDeleteDat : kCannotCreateTmp;
      break;
    default: run.result = kCannotCreateTmp; break;
  }
  return run;
}

}  // namespace menutools
