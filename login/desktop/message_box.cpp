// The desktop's centred message box and its help viewer.
#include <algorithm>

#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "zrun/nls/nls.h"
#include "zrun/profstr/profile_string.h"
#include "zrun/viewer/viewer.h"

namespace login {

namespace {

// Rows 4-25 as (character, attribute) pairs.
constexpr int kSavedTop = 4;
// Sized for a full 80x25 screen; the 22 rows saved here take 22 * 80 * 2 = 3520 bytes, so they
// fit.
constexpr size_t kSaveBytes = 4000;

}  // namespace

std::vector<std::string> MessageBoxLines(std::string_view text) {
  std::vector<std::string> lines;
  bool cut = false;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Lines wider than the box can be are wrapped, so the box stays on the screen.
    size_t at = 0;
    // Runs once even for an empty line, so blank lines keep their row in the box; 160 characters
    // give pieces of 75, 75 and 10.
    do {
      // Tested before adding, so exactly ten lines get no dots; a line break after the tenth does
      // count as more text.
      if (lines.size() == kMessageLines) {
        cut = true;
        break;
      }
      lines.emplace_back(line.substr(at, kMessageWrap));
      at += kMessageWrap;
    } while (at < line.size());
    if (cut || end == std::string_view::npos) break;
    start = end + 1;
  }
  if (cut) {
    std::string& last = lines.back();
    // Cut to 72 characters so that the dots bring the line back to 75 at most and the box does not
    // grow.
    if (last.size() > kMessageWrap - 3) last.resize(kMessageWrap - 3);
    last += "...";
  }
  return lines;
}

BoxFrame MessageBoxFrame(const std::vector<std::string>& lines) {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int lineCount = int(lines.size());
  // The width is right minus left, one less than the columns covered. A 75-character line gives
  // 78, so left is 40 - 39 = 1 and right is 79, which leaves column 80 for the shadow.
  const int width = std::max(30, int(longest) + 3);
  BoxFrame frame;
  frame.left = 40 - width / 2;
  frame.right = frame.left + width;
  // Three lines give top 13 - 4 = 9 and bottom 17; the most, ten, give 6 and 21, inside the rows
  // the message box saves and puts back.
  frame.top = 13 - (lineCount + 5) / 2;
  frame.bottom = frame.top + lineCount + 5;
  return frame;
}

void ShowLoginMessage(std::string_view text) {
  dos::MemoryBlock buffer(kSaveBytes);
  if (!buffer.Valid()) return;
  const std::vector<uint8_t> saved = zrun::SaveScreenRect(kSavedTop, 1, 25, 80);
  std::copy(saved.begin(), saved.end(), buffer.Bytes().begin());

  const std::vector<std::string> lines = MessageBoxLines(text);
  const BoxFrame f = MessageBoxFrame(lines);
  const zrun::ColorScheme& c = Desktop().colors;
  zrun::HideCursor();
  zrun::ZoomBox(f.top, f.left, f.bottom, f.right, 1, c.inputFg, c.inputBg);
  zrun::DrawShadow(f.top, f.left, f.bottom, f.right, c.shadowFg, 0);
  std::string separator(size_t(f.right - f.left + 1), '\xC4');
  separator.front() = '\xC3';
  separator.back() = '\xB4';
  zrun::WriteText(f.bottom - 2, f.left, separator);
  zrun::WriteText(f.bottom - 1, f.left + 2, zrun::NlsText("Enter"));
  for (size_t k = 0; k < lines.size(); ++k) zrun::WriteText(f.top + 2 + int(k), f.left + 2, lines[k]);

  // Other keys are read and dropped. F1 arrives as 256 + 59 = 315 here, not as the 314 of the
  // forms.
  for (;;) {
    const int key = WaitKeyCode(LoginIdleHook);
    if (key == zrun::kKeyEnter || key == zrun::kKeyEsc) break;
  }
  zrun::RestoreScreenRect(kSavedTop, 1, 25, 80, buffer.Bytes().first(saved.size()));
  zrun::ShowCursor();
}

void ShowLoginHelp() {
  const DesktopOptions& desk = Desktop();
  zrun::ViewerLayout layout;
  layout.zoomDelay = 1;
  layout.boxFg = desk.colors.inputFg;
  layout.boxBg = desk.colors.inputBg;
  layout.shadowFg = desk.colors.shadowFg;
  layout.shadowBg = desk.colors.windowBg;
  switch (desk.frontEnd) {
    case FrontEnd::kNwGateUi: {
      // Only this front end looks for the file itself, so a missing one gets a message box; the
      // others hand the viewer a bare name.
      const std::optional<std::string> file = zrun::FindOnSearchPath("NWGATE.HLP");
      if (!file) {
        ShowLoginMessage(zrun::NlsText("Unable to locate NWGATE.HLP.\nHelp is not available."));
        return;
      }
      layout.title = zrun::NlsText("Zavel Login for NetWare Help");
      zrun::ViewTextFile(*file, layout, nullptr, zrun::ViewerEdition::kLogin);
      return;
    }
    case FrontEnd::kGnGate:
      layout.title = zrun::NlsText("Login Help");
      zrun::ViewTextFile("GNGATE.HLP", layout, nullptr, zrun::ViewerEdition::kLogin);
      return;
    case FrontEnd::kTcGate:
      layout.title = zrun::NlsText("3Com Login Help");
      zrun::ViewTextFile("TCGATE.HLP", layout, nullptr, zrun::ViewerEdition::kLoginLibraryPleaseWait);
      return;
  }
}

}  // namespace login
