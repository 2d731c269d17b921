// The four fields an installer may change in the NWGATE executable: each
// follows its marker text and the marker's NUL directly. They are read
// through volatile so that the bytes in the file, not a folded copy, count.
#include <cstring>

#include "login/nwgate/launcher.h"

namespace login {

// Marker, NUL, value bytes.
extern "C" {
const volatile char zavel_nwgate_login_command[] = " LoGiNcMd=\0LOGIN.EXE\0\0\0\0\0";
const volatile char zavel_nwgate_login_ui[] = "LoGiNuI=\0NWGATEUI.EXE\0\0";
const volatile char zavel_nwgate_allow_esc[] = "AlLoWeSc=\0";
const volatile char zavel_nwgate_max_retries[] = "MaXrEtRiEs=\0";
}

namespace {

constexpr size_t kNameBytes = 14;

std::string NameField(const volatile char* field, size_t markerLength) {
  std::string name;
  for (size_t i = 0; i < kNameBytes; ++i) {
    const char c = field[markerLength + 1 + i];
    if (c == '\0') break;
    name += c;
  }
  return name;
}

}  // namespace

NwgatePatches ReadPatches() {
  NwgatePatches p;
  p.loginCommand = NameField(zavel_nwgate_login_command, 10);
  p.loginUi = NameField(zavel_nwgate_login_ui, 8);
  p.allowEsc = static_cast<unsigned char>(zavel_nwgate_allow_esc[10]);
  p.maxRetries = static_cast<unsigned char>(zavel_nwgate_max_retries[12]);
  return p;
}

}  // namespace login
