// Loads ZRUN and resolves its exports by ordinal.
#include "zrun/win/zrun_library.h"

namespace zrun::win_library {

namespace {
// F is deduced from the Exports field, so the field's declared type decides the cast; nothing
// checks it against the real export.
template <typename F>
bool Resolve(win::HINSTANCE module, uint16_t ordinal, F& into) {
  into = reinterpret_cast<F>(win::GetProcAddress(module, win::MAKEINTRESOURCE(ordinal)));
  return into != nullptr;
}
}  // namespace

ZrunLibrary::ZrunLibrary() {
  win::HINSTANCE h = win::LoadLibrary(kLibraryName);
  if (h < 32) return;
  // Stored before the exports are resolved, so the destructor also frees a library that lacks one.
  // After a failed load it stays 0 and nothing is freed.
  module_ = h;
  Exports& e = exports_;
  // The chain stops at the first missing ordinal and leaves later pointers null, so callers must
  // check Loaded() before using Get().
  loaded_ = Resolve(h, kTrimRight, e.TrimRight) && Resolve(h, kTrim, e.Trim) &&
            Resolve(h, kNetInitialize, e.NETINITIALIZE) && Resolve(h, kNetUninitialize, e.NETUNINITIALIZE) &&
            Resolve(h, kNetType, e.NETTYPE) && Resolve(h, kGetStation, e.GetStation) &&
            Resolve(h, kGetDeviceRedirection, e.GetDeviceRedirection) && Resolve(h, kNetAccess, e.NETACCESS) &&
            Resolve(h, kCenterDialog, e.CenterDialog) && Resolve(h, kDialogCtlColor, e.DialogCtlColor) &&
            Resolve(h, kDefaultDialogProc, e.DefaultDialogProc) && Resolve(h, kShowAboutBox, e.ShowAboutBox);
}

ZrunLibrary::~ZrunLibrary() {
  if (module_) win::FreeLibrary(module_);
}

}  // namespace zrun::win_library
