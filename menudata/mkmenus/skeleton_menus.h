// The utility menus of an installation: skeleton menu data files from the
// installation source (the current directory) whose items' drive, directory
// and program lines are pointed at the directory the suite was installed in.
//
//   CREATEZAVELINSTALLDAT  zskel.dat    -> ZUTILS.DAT in the Windows directory
//   CREATEDIVUZEDA         divuzeda.dat -> DIVUZEDA.DAT in the destination
//   CREATEWINUTILS         winutils.dat (and readmes.dat) -> WINUTILS.DAT
//                          (and READMES.DAT) in the destination's USER directory
//
// A skeleton item's first three script lines are EXEC lines: the drive, the
// directory and the program. A skeleton item that lacks them, an include
// list without its flags, or a write that fails gives 0 and writes nothing
// further; each file is replaced only when it was written whole.
#pragma once

#include <cstdint>

namespace mkmenus {

enum SkeletonResult : int16_t {
  kSkeletonFailed = 0,  // the skeleton could not be read or used, or a write failed
  kSkeletonWritten = 1,
};

int16_t CREATEZAVELINSTALLDAT(const char* dest);
// `include`: `count` flags, one per item of the skeleton's first menu in its
// order; 0 removes the item. Items past `count` are kept.
int16_t CREATEDIVUZEDA(const char* dest, const int16_t* include, int16_t count);
// As CREATEDIVUZEDA, the flags of the items of winutils.dat's first menu.
int16_t CREATEWINUTILS(const char* dest, const int16_t* include, int16_t count);

}  // namespace mkmenus
