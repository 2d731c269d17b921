// The "Select Server" list: a page of file servers with a highlighted row,
// paged with the cursor keys.
#pragma once

#include <optional>
#include <string>

#include "login/nwgateui/server_list.h"

namespace login {

// Key codes as the desktop's WaitKeyCode gives them (256 + scan code).
inline constexpr int kListUp = 256 + 0x48, kListDown = 256 + 0x50;
inline constexpr int kListHome = 256 + 0x47, kListEnd = 256 + 0x4F;
inline constexpr int kListPgUp = 256 + 0x49, kListPgDn = 256 + 0x51;
inline constexpr int kListCtrlHome = 256 + 0x77, kListCtrlEnd = 256 + 0x75;

// The page of the list: `first` is the index of the first server shown, `row`
// the highlighted row (1-based) within the page.
class ServerPager {
 public:
  ServerPager(int servers, int pageRows, int highlight = -1);
  // Acts on a movement key; other keys change nothing.
  void Key(int key);
  int First() const { return first_; }
  int Row() const { return row_; }
  int Selected() const { return first_ + row_ - 1; }
  int FilledRows() const;
  bool MoreAbove() const { return first_ > 0; }
  bool MoreBelow() const { return first_ + page_ < count_; }

 private:
  void PullBack();
  int count_, page_, first_ = 0, row_ = 1;
};

// Shows the list and returns the name of the server picked with Enter, or
// nullopt after Esc. The caller shows no empty list: with no server there is
// nothing to pick and the user could only go back to the dialog.
std::optional<std::string> SelectServerDialog(ServerList& list, const std::string& highlight, int top, int left,
                                              int bottom, int fg, int bg, int hiFg, int hiBg, int shadowFg,
                                              int shadowBg);

}  // namespace login
