// Loads NWCALLS, KOVMISC and VEXRTL and resolves the agent's imports by ordinal.
#include "agent/nwagent/imports.h"

namespace nwagent {

namespace {

// Handles in the order NWCALLS, KOVMISC, VEXRTL, with 0 for a library that is not held.
// LoadImports fills a slot only once that load has succeeded, so FreeImports can tell from the
// zeros what it has to skip.
win::HINSTANCE g_modules[3] = {};

// The cast takes its type from the member passed in, so the declarations in imports.h alone decide
// how an export is called. A missing ordinal leaves null in the member.
template <typename F>
bool Resolve(win::HINSTANCE module, uint16_t ordinal, F& into) {
  into = reinterpret_cast<F>(win::GetProcAddress(module, win::MAKEINTRESOURCE(ordinal)));
  return into != nullptr;
}

bool LoadNwCalls(win::HINSTANCE h, NwCalls& n) {
  // The chain stops at the first export that is missing and leaves the later members as they were,
  // so the tables are complete only when LoadImports returns true.
  return Resolve(h, 9, n.GetDefaultConnection) && Resolve(h, 15, n.GetDefaultConnectionForScan) &&
         Resolve(h, 27, n.ScanObject) && Resolve(h, 212, n.GetConnectionByName) && Resolve(h, 25, n.GetObjectId) &&
         Resolve(h, 19, n.ReadPropertyValue) && Resolve(h, 26, n.GetObjectName) && Resolve(h, 110, n.GetVolumeName) &&
         Resolve(h, 38, n.ScanObjectTrusteePaths) && Resolve(h, 74, n.GetServerDescription) &&
         Resolve(h, 116, n.GetServerDateTime) && Resolve(h, 120, n.GetServerVersionBytes) &&
         Resolve(h, 144, n.Swap16) && Resolve(h, 145, n.Swap32) && Resolve(h, 248, n.GetServerType) &&
         Resolve(h, 332, n.CheckConsolePrivileges) && Resolve(h, 344, n.GetObjectDiskRestriction) &&
         Resolve(h, 347, n.GetLoginsEnabled) && Resolve(h, 348, n.GetServerInformationBlock);
}

bool LoadKovmisc(win::HINSTANCE h, HostCalls& c) {
  return Resolve(h, 2, c.MatchText) && Resolve(h, 3, c.MatchValue) && Resolve(h, 19, c.MessageById) &&
         Resolve(h, 28, c.DateTimeText) && Resolve(h, 40, c.HelpBegin) && Resolve(h, 42, c.HelpEnd);
}

bool LoadVexrtl(win::HINSTANCE h, HostCalls& c) {
  return Resolve(h, 12, c.NetInitialize) && Resolve(h, 13, c.NetUninitialize) && Resolve(h, 14, c.NetType) &&
         Resolve(h, 41, c.CenterDialog) && Resolve(h, 43, c.DefaultDialogProc) && Resolve(h, 44, c.ShowAboutBox) &&
         Resolve(h, 32, c.GetAttachedServers) && Resolve(h, 33, c.SetCurrentServer) &&
         Resolve(h, 35, c.GetCurrentServer) && Resolve(h, 34, c.ScanBindery) && Resolve(h, 4, c.IsUserLoggedIn) &&
         Resolve(h, 88, c.MessageBox);
}

}  // namespace

bool LoadImports(NwCalls& nw, HostCalls& host) {
  const char* names[3] = {"NWCALLS.DLL", "KOVMISC.DLL", "VEXRTL.DLL"};
  for (int i = 0; i < 3; ++i) {
    win::HINSTANCE h = win::LoadLibrary(names[i]);
    // LoadLibrary reports failure as a value below 32, not just as 0.
    if (h < 32) {
      FreeImports();
      return false;
    }
    g_modules[i] = h;
  }
  if (LoadNwCalls(g_modules[0], nw) && LoadKovmisc(g_modules[1], host) && LoadVexrtl(g_modules[2], host)) return true;
  FreeImports();
  return false;
}

// Zeroing each slot lets this run again after a failed load or a second Wep without freeing a
// library twice. The resolved pointers are not cleared here; Wep does that.
void FreeImports() {
  for (win::HINSTANCE& h : g_modules) {
    if (h) win::FreeLibrary(h);
    h = 0;
  }
}

}  // namespace nwagent
