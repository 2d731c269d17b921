/*
 * Holds one library object in a file-level pointer: a failed load resets it to null, repeated
 * opens reuse it, and a second close deletes null.
 */
#include "appsweep/zrun_link.h"

namespace appsweep {

namespace {
zrun::win_library::ZrunLibrary* g_zrun = nullptr;
}  // namespace

bool OpenZrunLink() {
  if (g_zrun) return true;
  g_zrun = new zrun::win_library::ZrunLibrary();
  if (g_zrun->Loaded()) return true;
  delete g_zrun;
  g_zrun = nullptr;
  return false;
}

void CloseZrunLink() {
  delete g_zrun;
  g_zrun = nullptr;
}

const zrun::win_library::Exports* Zrun() { return g_zrun ? &g_zrun->Get() : nullptr; }

}  // namespace appsweep
