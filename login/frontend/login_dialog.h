// The Login ID / Password dialog of GNGATE and TCGATE: a form of two labels
// and two fields on rows 10 to 13 (a login name of at most 48 characters, a
// password of at most 14 shown as "*"), run with the desktop's idle hook.
#pragma once

#include <string>

namespace login {

// The longer of the two translated labels, "Login ID:" and "Password:".
int LoginLabelWidth();

struct LoginDialogLayout {
  int left = 0, right = 0;  // the form's columns
  int fieldColumn = 0;      // of both fields, relative to the form
  int nameWidth = 48, passwordWidth = 14;
  bool escAllowed = false;
  int shadowKind = 0;  // 0 block characters, 1 darkened cells
};

// Shows the dialog, grown from the centre, with the login name field set to
// `presetName` (when it is not empty an Enter is typed ahead, so that the
// cursor starts in the password field) and the password field empty. False
// when Esc ended it; else the two fields, trimmed. The dialog's own copies of
// the password are wiped; the caller wipes `password` once it is used.
bool RunLoginDialog(const LoginDialogLayout& layout, const std::string& presetName, std::string& name,
                    std::string& password);

}  // namespace login
