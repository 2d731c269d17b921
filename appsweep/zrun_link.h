// The scanner's link to ZRUN: loaded once at start-up and freed at shut-down;
// every part of the program (progress dialog, scan, inventory, dialogs) takes
// ZRUN's exports from here.
#pragma once

#include "zrun/win/zrun_library.h"

namespace appsweep {

// Loads ZRUN; false when it or one of its exports is missing.
bool OpenZrunLink();
void CloseZrunLink();
// ZRUN's exports while the link is open, else nullptr.
const zrun::win_library::Exports* Zrun();

}  // namespace appsweep
