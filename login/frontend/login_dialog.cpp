/*
 * Asks for a login name and password in a two-field form and copies them to the caller when Enter
 * ends it. The form edits the buffers of LoginFields in place, so these must live until RunForm
 * returns; their destructor wipes them on both ways out. On Esc the caller's strings are left as
 * they were.
 */
#include "login/frontend/login_dialog.h"

#include <algorithm>
#include <array>

#include "login/desktop/login_desktop.h"
#include "login/forms/form_engine.h"
#include "platform/crypto.h"
#include "zrun/nls/nls.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

// The fields' buffers, wiped when the dialog ends.
struct LoginFields {
  std::array<char, 49> name{};
  std::array<char, 15> password{};
  ~LoginFields() {
    zdos::SecureWipe(name.data(), name.size());
    zdos::SecureWipe(password.data(), password.size());
  }
};

}  // namespace

int LoginLabelWidth() {
  return int(std::max(zrun::NlsText("Login ID:").size(), zrun::NlsText("Password:").size()));
}

bool RunLoginDialog(const LoginDialogLayout& layout, const std::string& presetName, std::string& name,
                    std::string& password) {
  const zrun::ColorScheme& c = Desktop().colors;
  LoginFields fields;
  // The copy stops at 48 characters and adds no terminator; the zeroed array supplies it.
  presetName.copy(fields.name.data(), fields.name.size() - 1);
  if (!presetName.empty()) StuffKey(13);  // the cursor starts in the password field
  BeginForm(10, layout.left, 13, layout.right, c.windowFg, c.windowBg, c.inputFg, c.inputBg, c.shadowFg, c.deskBg, "",
            "", 25);
  AddLabel(2, 2, zrun::NlsText("Login ID:"));
  AddEditField(2, layout.fieldColumn, layout.nameWidth, 48, fields.name, "");
  AddLabel(3, 2, zrun::NlsText("Password:"));
  AddEditField(3, layout.fieldColumn, layout.passwordWidth, 14, fields.password, "*");
  if (RunForm(LoginIdleHook, layout.escAllowed, true, layout.shadowKind) == -1) return false;
  name = fields.name.data();
  zrun::Trim(name);
  // Wiped before the assignment, which could otherwise leave old characters in memory that the
  // string gives up or no longer uses.
  zdos::SecureWipe(password);
  password = fields.password.data();
  zrun::Trim(password);
  return true;
}

}  // namespace login
