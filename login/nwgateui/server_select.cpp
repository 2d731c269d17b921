// The "Select Server" list.
#include "login/nwgateui/server_select.h"

#include <algorithm>

#include "login/desktop/login_desktop.h"
#include "zrun/nls/nls.h"
#include "zrun/screen/screen.h"
#include "zrun/strings/ascii_case.h"

namespace login {

// The page is at least one row, whatever pageRows says. A highlight outside 0 to servers - 1, such
// as the default -1, leaves row 1 of the first page lit.
ServerPager::ServerPager(int servers, int pageRows, int highlight) : count_(servers), page_(std::max(pageRows, 1)) {
  if (highlight >= 0 && highlight < count_) {
    // With 10 servers, a page of 6 and highlight 7, only 3 servers remain from it on, so first_
    // becomes 10 - 6 = 4 and row_ 7 - 4 + 1 = 4.
    first_ = highlight;
    // Fewer than a page from it to the end: the last page instead.
    if (count_ - highlight < page_) first_ = std::max(0, count_ - page_);
    row_ = highlight - first_ + 1;
  }
}

int ServerPager::FilledRows() const { return std::clamp(count_ - first_, 0, page_); }

// Key() may set row_ to page_ or move first_ without looking at how many servers the page holds;
// this brings the row back onto a listed server.
void ServerPager::PullBack() { row_ = std::max(1, std::min(row_, FilledRows())); }

void ServerPager::Key(int key) {
  if (count_ == 0) return;
  switch (key) {
    case kListUp:
      if (row_ > 1) --row_;
      else if (first_ > 0) --first_;
      break;
    case kListDown:
      // Scrolling needs a full page with its last row lit. On a short page the row simply stops at
      // the last server.
      if (row_ < FilledRows()) ++row_;
      else if (row_ == page_ && MoreBelow()) ++first_;
      break;
    case kListHome: row_ = 1; break;
    case kListEnd: row_ = page_; break;
    case kListPgUp:
      if (first_ == 0) row_ = 1;
      else first_ = std::max(0, first_ - page_);
      break;
    case kListPgDn:
      // Can leave a short page: from first_ 0 with 10 servers and 6 rows it goes to 6, where 4
      // rows are filled, and PullBack turns row 6 into 4.
      if (MoreBelow()) first_ += page_;
      else row_ = page_;
      break;
    case kListCtrlHome:
      first_ = 0;
      row_ = 1;
      break;
    case kListCtrlEnd:
      // The last server stands alone at the top of the page, with no full last page as PgDn or the
      // constructor may give.
      first_ = count_ - 1;
      row_ = 1;
      break;
    default: break;
  }
  PullBack();
}

std::optional<std::string> SelectServerDialog(ServerList& list, const std::string& highlight, int top, int left,
                                              int bottom, int fg, int bg, int hiFg, int hiBg, int shadowFg,
                                              int shadowBg) {
  const std::vector<FileServer>& servers = list.Servers();
  if (servers.empty()) return std::nullopt;
  size_t longest = 25;
  for (const FileServer& s : servers) longest = std::max(longest, s.name.size());
  // From 26 to 50 columns. The resize below cuts longer names to fit.
  const int width = std::min(int(longest) + 1, 50);
  if (left + width > 78) left = 78 - width;
  const int right = left + width + 1;
  const std::vector<uint8_t> saved = zrun::SaveScreenRect(1, 1, 25, 80);

  zrun::ZoomBox(top, left, bottom + 2, right, 1, fg, bg);
  zrun::DrawShadow(top, left, bottom + 2, right, shadowFg, shadowBg);
  const std::string title = zrun::NlsText("Select Server");
  zrun::WriteText(top + 1, left + std::max(0, (right - left + 1 - int(title.size())) / 2), title);
  zrun::WriteText(bottom + 1, left + 2, zrun::NlsText("Enter"));
  // The list fills screen rows top + 3 to bottom - 1.
  const int rows = bottom - top - 3;
  int highlighted = -1;
  if (!highlight.empty())
    for (size_t i = 0; i < servers.size(); ++i)
      if (servers[i].name == zrun::UpperCased(highlight)) highlighted = int(i);
  ServerPager pager(int(servers.size()), rows, highlighted);

  std::optional<std::string> picked;
  for (;;) {
    for (int r = 1; r <= rows; ++r) {
      const int index = pager.First() + r - 1;
      std::string text = index < int(servers.size()) ? servers[size_t(index)].name : std::string();
      text.resize(size_t(width), ' ');
      const bool lit = r == pager.Row();
      zrun::WriteColoredText(top + 2 + r, left + 1, lit ? hiFg : fg, lit ? hiBg : bg, text);
      // The right border doubles as a scroll bar: in code page 437 these are arrows up and down
      // where more servers lie beyond the page, else solid blocks, with light shading between.
      const char mark = r == 1      ? (pager.MoreAbove() ? '\x18' : '\xDB')
                        : r == rows ? (pager.MoreBelow() ? '\x19' : '\xDB')
                                    : '\xB0';
      zrun::WriteText(top + 2 + r, right, std::string(1, mark));
    }
    const int key = WaitKeyCode(LoginIdleHook);
    if (key == zrun::kKeyEnter) {
      // Selected() is a valid index here: the list is not empty and the pager keeps its row on a
      // filled one.
      picked = servers[size_t(pager.Selected())].name;
      break;
    }
    if (key == zrun::kKeyEsc) break;
    pager.Key(key);
  }
  zrun::RestoreScreenRect(1, 1, 25, 80, saved);
  return picked;
}

}  // namespace login
