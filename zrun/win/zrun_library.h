// A Windows tool's link to the Windows library ZRUN: loaded once by name, its
// exports resolved by ordinal. A tool that cannot load it, or misses an
// export, cannot start (as Windows refused to start a program whose library
// was missing).
#pragma once

#include "zrun/win/zrun_ordinals.h"

namespace zrun::win_library {

struct Exports {
  TrimFunction TrimRight = nullptr;
  TrimFunction Trim = nullptr;
  NetInitializeFunction NETINITIALIZE = nullptr;
  NetUninitializeFunction NETUNINITIALIZE = nullptr;
  NetTypeFunction NETTYPE = nullptr;
  GetStationFunction GetStation = nullptr;
  GetDeviceRedirectionFunction GetDeviceRedirection = nullptr;
  NetAccessFunction NETACCESS = nullptr;
  CenterDialogFunction CenterDialog = nullptr;
  DialogCtlColorFunction DialogCtlColor = nullptr;
  DefaultDialogProcFunction DefaultDialogProc = nullptr;
  ShowAboutBoxFunction ShowAboutBox = nullptr;
};

class ZrunLibrary {
 public:
  ZrunLibrary();
  ~ZrunLibrary();
  ZrunLibrary(const ZrunLibrary&) = delete;
  ZrunLibrary& operator=(const ZrunLibrary&) = delete;

  // True when the library was loaded and every export was found.
  bool Loaded() const { return loaded_; }
  const Exports& Get() const { return exports_; }

 private:
  win::HINSTANCE module_ = 0;
  bool loaded_ = false;
  Exports exports_;
};

}  // namespace zrun::win_library
