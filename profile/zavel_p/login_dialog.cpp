#include "profile/zavel_p/login_dialog.h"

#include <algorithm>

#include "platform/crypto.h"
#include "profile/datafiles/login_entries.h"
#include "zrun/nls/nls.h"
#include "zrun/screen/screen.h"

namespace profile {

std::string ProfileLoginDialog(const std::vector<std::string>& entryLines, int zoomDelay) {
  const zrun::ColorScheme& c = zrun::ProgramHooks().colors;
  const std::string idLabel = zrun::NlsText("Login ID:");
  const std::string passwordLabel = zrun::NlsText("Password:");
  const int d = int(std::max(idLabel.size(), passwordLabel.size()));
  const int e = d + 52;
  const int left = 41 - e / 2;
  const int right = left + e;
  zrun::ZoomBox(9, left, 14, right, zoomDelay, c.windowFg, c.windowBg);
  zrun::DrawShadow(9, left, 14, right, c.shadowFg, c.deskBg);
  zrun::WriteColoredText(11, left + 2, c.windowFg, c.windowBg, idLabel);
  zrun::WriteColoredText(12, left + 2, c.windowFg, c.windowBg, passwordLabel);
  const int fieldColumn = left + d + 3;
  zrun::ProgramHooks().enterZone = {};
  // Every attempt starts on blank fields. Esc in either field cannot cancel
  // the dialog: like a wrong password it beeps and starts a new attempt, so
  // no text of the abandoned one stays on the screen.
  for (;;) {
    zrun::WriteColoredText(11, fieldColumn, c.inputFg, c.inputBg, std::string(kLoginIdInput, ' '));
    zrun::WriteColoredText(12, fieldColumn, c.inputFg, c.inputBg, std::string(kPasswordInput, ' '));
    const std::optional<std::string> id = zrun::ReadInputField(11, fieldColumn, int(kLoginIdInput), true, "", false);
    std::optional<std::string> password;
    if (id) password = zrun::ReadInputField(12, fieldColumn, int(kPasswordInput), false, "", false);
    if (password) {
      const std::optional<std::string> matched = CheckLogin(entryLines, *id, *password);
      zdos::SecureWipe(*password);
      if (matched) return *matched;
    }
    zrun::Beep();
  }
}

}  // namespace profile
