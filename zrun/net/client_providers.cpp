// Start-up of the providers whose network client software is a separate
// product: NetWare (bindery and Directory Services), VINES and the LAN Manager
// family. Each starts only when its client software answers.
#include "platform/netware.h"
#include "zrun/net/detect.h"
#include "zrun/net/lanman_provider.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/net/vines_provider.h"

namespace zrun {

int InstallNetWareProvider(NetProviderTable& table) {
  // The NetWare shell needs IPX first, then the client kit must start.
  if (!IpxPresent()) return 0;
  if (nw::InitializeClient() != nw::kSuccess) return 0;
  InstallNetWareSharedSlots(table);
  InstallBinderySlots(table);
  // A station authenticated to Directory Services identifies and matches its
  // user through the directory (kind 5); enumerations and messages are still
  // answered by the bindery slots beneath.
  if (nw::NWIsDSAuthenticated() == 1) InstallDirectorySlots(table);
  return 1;
}

int InstallVinesProvider(NetProviderTable& table) {
  // The slots ask StreetTalk when they are called; nothing to start first.
  InstallVinesSlots(table);
  return 1;
}

int InstallLanManProvider(NetProviderTable& table) {
  // The LAN Manager API needs no set-up of its own: its calls answer for the
  // workstation whenever they are made.
  InstallLanManSlots(table);
  return 1;
}

}  // namespace zrun
