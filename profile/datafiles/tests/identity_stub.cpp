/*
 * Installs a provider table that answers with a fixed identity, so the tests need no network. The
 * match callbacks compare a comma list with fixed names, and the name callbacks copy a fixed text
 * into the caller's buffer. The callbacks take no context argument, so the station travels through
 * a global that each install overwrites.
 */
#include "profile/datafiles/tests/identity_stub.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "zrun/strings/ascii_case.h"

namespace profile_test {
namespace {

std::string g_station;

bool InList(const char* list, std::initializer_list<const char*> names) {
  std::string_view rest(list);
  // An empty list matches everyone.
  if (rest.empty()) return true;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    for (const char* name : names) {
      if (zrun::EqualsIgnoreCase(item, name)) return true;
    }
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // not end.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}
int16_t Users(const char* list) { return InList(list, {"SMITH"}); }
int16_t Groups(const char* list) { return InList(list, {"STAFF", "ADMIN"}); }
int16_t Context(const char* list) { return InList(list, {"OU=SALES.O=ACME"}); }
int16_t Copy(std::span<char> out, const std::string& text) {
  std::strncpy(out.data(), text.c_str(), out.size() - 1);
  // strncpy writes no terminator when the text fills the space. `out` must hold at least one
  // character.
  out[out.size() - 1] = '\0';
  return 1;
}
int16_t Station(std::span<char> out) { return Copy(out, g_station); }
int16_t Server(std::span<char> out) { return Copy(out, "FS1"); }

}  // namespace

void InstallTestIdentity(zrun::NetworkType type, const char* station) {
  g_station = station;
  zrun::NetProviderTable table;
  table.type = type;
  table.matchUsers = Users;
  table.matchGroups = Groups;
  if (type == zrun::kNetWareDirectory) table.matchContext = Context;
  table.station = Station;
  table.serverName = Server;
  zrun::InstallProviderTable(table);
}

}  // namespace profile_test
