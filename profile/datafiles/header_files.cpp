/*
 * Reads the first line of the title and message files, trims it and expands environment
 * references. The two readers share the profile file search and line reader but report a missing
 * file differently.
 */
#include "profile/datafiles/header_files.h"

#include "profile/datafiles/profile_file.h"
#include "zrun/screen/env_expand.h"
#include "zrun/strings/trim.h"

namespace profile {

std::optional<std::string> ReadHeaderTitle(bool expand) {
  std::string text;
  if (ReadProfileFile("ZAVEL.HDR", text) != ProfileFileStatus::kRead) return std::nullopt;
  ProfileLineReader reader(text, kShortLine);
  std::string title;
  // A file without lines gives an empty title, which the caller can tell from the missing file's
  // nullopt.
  if (!reader.Next(title)) title.clear();
  zrun::Trim(title);
  if (expand) zrun::ExpandEnvVars(title, kTitleMax + 1);
  return title;
}

// `message` is written only when 1 is returned, so the caller's text survives a missing or empty
// file.
int ReadMessageLine(std::string& message) {
  std::string text;
  if (ReadProfileFile("ZAVEL.MSG", text) != ProfileFileStatus::kRead) return 0;
  ProfileLineReader reader(text, kLongLine);
  std::string line;
  if (!reader.Next(line)) return 0;
  zrun::Trim(line);
  zrun::ExpandEnvVars(line, kLongLine + 1);
  // Cut after expansion, since a short %NAME% can grow into a long value.
  if (line.size() > kTitleMax) line.resize(kTitleMax);
  message = line;
  return 1;
}

}  // namespace profile
