// Start-up of the providers whose network client software is a separate
// product: NetWare (bindery and Directory Services), VINES and the LAN Manager
// family. Each starts only when its client software answers.
#include "zrun/net/detect.h"
#include "zrun/net/network.h"

namespace zrun {

int InstallNetWareProvider(NetProviderTable&) {
  // The NetWare shell needs IPX first.
  if (!IpxPresent()) return 0;
  // The NetWare client kit (double-byte tables, then the requester) is not
  // part of this workstation's software, so it does not start.
  return 0;
}

int InstallVinesProvider(NetProviderTable&) {
  // The VINES client layer is not built into this library yet: without it
  // there is nothing to install, and the layer starts without a network.
  return 0;
}

int InstallLanManProvider(NetProviderTable&) {
  // The LAN Manager client kit's table set-up has nothing to set up without
  // the LAN Manager API, so the provider does not start.
  return 0;
}

}  // namespace zrun
