/*
 * Builds the name and text of the session batch file and writes it to disk. The paired data and
 * broadcast scratch names are derived from the batch name, so all three stay in one directory and
 * differ by user when the batch name does. The functions share no state: a caller makes the name,
 * composes the text from its parts and passes both to the writer.
 */
#include "profile/batch/session_batch.h"

#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"

namespace profile {
namespace {

int ReplaceAsText(const std::string& path, std::string_view text) {
  return dos::ReplaceFile(path, text, dos::Translation::kText);
}

}  // namespace

// The directory is joined as it stands, with no separator added: "F:\TMP" without its final
// backslash would give F:\TMP$ANN.bat.
std::string MakeSessionBatchName(const std::optional<std::string>& fileDir, const std::optional<std::string>& file) {
  const std::string dir = fileDir.value_or(std::string());
  if (file) return dir + "$" + *file + ".bat";
  return dir + "zavel_o.bat";
}

std::string MakeSessionBatchName() { return MakeSessionBatchName(dos::GetEnv("Z_FILEDIR"), dos::GetEnv("Z_FILE")); }

std::string MakePairedDataName(const std::string& batchName) {
  std::string name = zrun::UpperCased(batchName);
  const size_t lastSlash = name.rfind('\\');
  if (name.find("ZAVEL_O.BAT") != std::string::npos) {
    if (lastSlash == std::string::npos) return "zavel$$$.dat";
    return name.substr(0, lastSlash) + "\\zavel$$$.dat";
  }
  // The last three characters are taken as the extension, so the name must end in one of that
  // length.
  if (name.size() >= 3) name.replace(name.size() - 3, 3, "dat");
  const size_t fileStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
  const size_t dollar = name.find('$', fileStart);
  if (dollar != std::string::npos) name[dollar] = '#';
  return name;
}

std::string MakeBroadcastScratchName(const std::string& batchName) {
  const size_t lastSlash = batchName.rfind('\\');
  const size_t dot = batchName.rfind('.');
  std::string name = batchName;
  // A dot before the last backslash belongs to a directory and is kept: F:\TMP.D\X gives
  // F:\TMP.D\X.brt.
  if (dot != std::string::npos && (lastSlash == std::string::npos || dot > lastSlash)) name.resize(dot);
  return name + ".brt";
}

std::string ComposeSessionBatch(const SessionBatchParts& parts) {
  std::string text(kBatchRemLine);
  text += parts.loginLines;
  text += parts.workstationLines;
  text += parts.userLines;
  text += parts.programLoadLines;
  // The test is whether the option is set, not whether it has text: a set but empty value leaves
  // the file with no ending.
  text += parts.environmentLines ? *parts.environmentLines : std::string(kDefaultEnding);
  return text;
}

int WriteSessionBatch(const std::string& path, std::string_view text, ReplaceFunction replace) {
  // A null `replace` selects ReplaceAsText. The value returned is the write's error, whatever the
  // deletion gives.
  const int error = (replace ? replace : ReplaceAsText)(path, text);
  if (error != dos::kOk) dos::Delete(path);
  return error;
}

}  // namespace profile
