// A workstation for LINK's end-to-end tests: drives C: and F:, LINK at
// F:\PUBLIC\LINK.EXE, the share \\FS1\SYS of the office server with a
// program in its PUBLIC directory, a message catalogue (so that LINK does not
// stop to say that there is none) and the probe program at C:\PROBE.EXE.
#pragma once

#include <filesystem>
#include <string>

#include "catalogue_writer.h"
#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace link_test {

inline constexpr const char* kLink = "F:\\PUBLIC\\LINK.EXE";

// The catalogue's one translation, for a message of LINK's own set.
inline constexpr const char* kTranslatedEnglish = "Drive does not exist";
inline constexpr const char* kTranslation = "Drive is not linked (translated)";

inline zdos_test::Workstation MakeWorkstation(const std::string& path = "C:\\DOS;F:\\PUBLIC") {
  zdos_test::Workstation ws = zdos_test::Workstation::WithDrives({'C', 'F'});
  ws.LinkProgram(kLink, "link");
  ws.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  ws.SetIni("session", "Path", path);
  ws.SetIni("shares", "\\\\FS1\\SYS", "net/FS1/SYS");
  const std::string publicDir = ws.Dir() + "/net/FS1/SYS/PUBLIC";
  std::filesystem::create_directories(publicDir);
  std::filesystem::create_symlink(zdos_test::Workstation::ToolsDir() + "/zdos_probe", publicDir + "/TOOL.EXE");
  zrun::testing::CatalogueContents catalogue;
  catalogue.texts = {{7, kTranslatedEnglish, kTranslation}};
  ws.WriteFile("F:\\PUBLIC\\LANG\\001\\TAVDEN.RSL", zrun::testing::CatalogueBytes(catalogue));
  return ws;
}

// Runs a batch file of the given lines (CR LF added) in a fresh session.
inline zdos_test::RunResult RunBatch(const zdos_test::Workstation& ws, const std::string& lines,
                                     const zdos_test::RunOptions& options = {}) {
  std::string text;
  size_t pos = 0;
  while (pos < lines.size()) {
    size_t end = lines.find('\n', pos);
    if (end == std::string::npos) end = lines.size();
    text += lines.substr(pos, end - pos) + "\r\n";
    pos = end + 1;
  }
  ws.WriteFile("C:\\TEST.BAT", text);
  return ws.Command("CALL C:\\TEST.BAT", options);
}

// The workstation's redirection list as its state file holds it.
inline std::string Redirections(const zdos_test::Workstation& ws) {
  return zdos_test::ReadHostFile(ws.Dir() + "/state/redirections");
}

}  // namespace link_test
