// CREATEAPPDAT: the programs the application scanner found on a drive,
// added as menus to the user's MAINMENU.DAT in the Windows directory.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace mkmenus {

enum CreateAppDatResult : int16_t {
  kAppDatFailed = 0,  // nothing written: the old file (if any) is as it was
  kAppDatWritten = 1,
  kAppDatTooLarge = 2,  // the new file would reach FFF0h bytes; the old one stays
};
inline constexpr uint32_t kAppDatSizeLimit = 0xFFF0;

// `apps`: application records (app_record.h), ended by a null pointer.
// `iconDir`: the directory of the icon library ZAPPS.SIL. `bAdd` 1 adds to
// the existing file, 0 builds it anew.
int16_t CREATEAPPDAT(win::HWND hwnd, const char* const* apps, const char* iconDir, int16_t bAdd);

}  // namespace mkmenus
