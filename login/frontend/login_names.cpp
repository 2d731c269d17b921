/*
 * Checks names and passwords for forbidden characters; an empty string passes both tests, "a/b"
 * only the password's.
 */
#include "login/frontend/login_names.h"

namespace login {

bool IsSafeLoginName(std::string_view name) { return name.find_first_of(" \t\"<>|%/") == std::string_view::npos; }

bool PassesAsOneWord(std::string_view password) {
  return password.find_first_of(" \t\"<>|%") == std::string_view::npos;
}

}  // namespace login
