// Drawing the login desktop.
#include <algorithm>
#include <cstdio>

#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "zrun/nls/nls.h"

namespace login {

namespace {

// Centres on the 80-column screen: 20 characters start at column 30. Texts of 78 characters or
// more start at column 1, as the maximum keeps the column from falling below it.
int CentredColumn(const std::string& text) { return std::max(1, 40 - int(text.size()) / 2); }

}  // namespace

void DrawLoginDesktop() {
  const DesktopOptions& desk = Desktop();
  const zrun::ColorScheme& c = desk.colors;
  zrun::DrawBox(1, 1, 3, 80, c.headerFg, c.headerBg);
  zrun::WriteText(2, CentredColumn(desk.headerLine), desk.headerLine.substr(0, 79));

  IdleState& idle = Idle();
  if (!desk.clockOff) {
    // No hour, minute or second equals 0xFF, so UpdateLoginClock writes both the digits and the
    // separator.
    idle.lastHour = idle.lastMinute = idle.lastSecond = 0xFF;  // forces the first drawing
    UpdateLoginClock();
  }
  dos::Date date;
  dos::GetDate(date);
  // The year is printed as year - 1900, with as many digits as it has.
  char text[40];
  // 5 March 2024 becomes 05/03/124 here and 03/05/124 below; these nine characters fill columns 71
  // to 79.
  if (desk.intlDate) std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.day, date.month, date.year - 1900);
  else std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year - 1900);
  zrun::WriteText(2, 71, text);

  if (!desk.noBackground) {
    const std::string pattern(80, '\xB0');
    // Rows 4 to 23 lie between the header box and the message row; with noBackground set they keep
    // what they showed.
    for (int row = 4; row <= 23; ++row) zrun::WriteColoredText(row, 1, c.windowFg, c.windowBg, pattern);
  }
  const std::string blanks(80, ' ');
  // WriteText is given no colours, so the row's attributes are set separately, for all 80 columns.
  zrun::SetTextAttributes(24, 1, c.messageFg, c.messageBg, 80);
  zrun::WriteText(24, 1, blanks);
  zrun::WriteText(24, CentredColumn(desk.messageLine), desk.messageLine.substr(0, 79));
  zrun::SetTextAttributes(25, 1, c.headerFg, c.headerBg, 80);
  zrun::WriteText(25, 1, blanks);
  zrun::WriteText(25, 2, zrun::NlsText(desk.escAllowed ? "F1=Help  Enter  Esc=Cancel" : "F1=Help  Enter"));
}

}  // namespace login
