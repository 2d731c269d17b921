// znet's Directory Services commands:
//
//   znet directory NETWORK TREE              check a directory tree file whole and install it as directory.ini
//   znet directory-password NETWORK OBJECT   set a directory user's password (terminal or stdin)
//   znet directory-login NETWORK STATION NAME   log the station in to the directory through its preferred server
#include "platform/net/znet/directory_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/nds.h"
#include "platform/net/directory.h"
#include "platform/net/network.h"
#include "platform/net/znet/password_input.h"
#include "platform/netware.h"
#include "platform/platform_init.h"
#include "platform/store/state_store.h"

namespace zdos::net {

// Dispatches the directory commands by name and argument count to three handlers that return an
// exit code, with -1 left for arguments that fit none. Installing a tree and setting a password
// work on the network directory itself, and a password can be set only once a tree is installed,
// because the object is looked up in the stored tree. Logging in instead goes through the NetWare
// client as the named station. Failures print one message to stderr and return 1, and clear
// passwords are wiped as soon as they have been used.
const char* const kDirectoryUsage =
    "       znet directory NETWORK TREE\n"
    "       znet directory-password NETWORK OBJECT\n"
    "       znet directory-login NETWORK STATION NAME\n";

namespace {

constexpr const char* kTreeFile = "directory.ini";

int Fail(const std::string& message) {
  std::fprintf(stderr, "znet: %s\n", message.c_str());
  return 1;
}

// An empty file still succeeds, with empty text, so judging the contents is left to the parser.
bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::optional<Directory> InstalledTree(const std::string& dir, std::string& error) {
  std::string text;
  if (!ReadWhole(dir + "/" + kTreeFile, text)) {
    error = dir + " has no directory tree (znet directory)";
    return std::nullopt;
  }
  std::optional<Directory> tree = Directory::Parse(text, error);
  // The parser's message is kept and put below the path, so a malformed installed tree is told
  // apart from a missing one.
  if (!tree) error = dir + "/" + kTreeFile + ":\n" + error;
  return tree;
}

int InstallTree(const std::string& dir, const std::string& file) {
  std::string error;
  // The opened network is dropped at once; opening it only proves that `dir` is a network before a
  // tree is put there.
  if (!Network::Open(dir, error)) return Fail(error);
  std::string text;
  if (!ReadWhole(file, text)) return Fail("cannot read " + file);
  // Parsing comes before the store is touched, so a malformed file leaves the installed tree as it
  // was. The parsed result is discarded and the file's own text is stored.
  if (!Directory::Parse(text, error)) return Fail(file + ":\n" + error);
  StateStore store(dir + "/" + kTreeFile);
  const int e = store.Update([&](std::string& content) {
    content = text;
    return 0;
  });
  if (e) return Fail(std::string("cannot write the directory tree: ") + std::strerror(e));
  std::printf("directory tree of %s set from %s\n", dir.c_str(), file.c_str());
  return 0;
}

// A user object by its typed full name or its typeless one.
const DirectoryObject* FindUser(const Directory& tree, const std::string& name) {
  std::string_view n = name;
  // One leading dot is dropped: ".Ann.Sales" is compared as "Ann.Sales", without regard to case,
  // with both forms of each name. The first match wins.
  if (!n.empty() && n.front() == '.') n.remove_prefix(1);
  for (const DirectoryObject& o : tree.Objects())
    if (EqualsIgnoreCase(o.dn, n) || EqualsIgnoreCase(TypelessName(o.dn), n)) return &o;
  return nullptr;
}

int SetPassword(const std::string& dir, const std::string& object) {
  std::string error;
  auto network = Network::Open(dir, error);
  if (!network) return Fail(error);
  std::optional<Directory> tree = InstalledTree(dir, error);
  if (!tree) return Fail(error);
  const DirectoryObject* o = FindUser(*tree, object);
  if (!o) return Fail("no object " + object + " in the directory of " + dir);
  // FindUser matches objects of every class, so this check is what refuses a group or a container.
  if (!EqualsIgnoreCase(o->classes.front(), "User")) return Fail(o->dn + " is no user");
  std::string password, hash;
  if (!ReadPassword("New password: ", password)) return Fail("no password given");
  const int e = MakePasswordHash(password, hash);
  // Wiped before `e` is tested, so the clear text is gone on the failure path too.
  SecureWipe(password);
  if (e) return Fail(std::string("no random salt: ") + std::strerror(e));
  // The key is built from the object's own name, not the typed one, so typed and typeless
  // spellings set the same password.
  if (network->SetPasswordHash(kDirectoryPasswords, DirectoryPasswordKey(o->dn), hash, error)) return Fail(error);
  std::printf("password of %s set\n", o->dn.c_str());
  return 0;
}

std::string Code(uint16_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%04Xh", code);
  return text;
}

int LogIn(const std::string& dir, const std::string& station, const std::string& name) {
  setenv("ZDOS_NETWORK", dir.c_str(), 1);
  setenv("ZDOS_STATION", station.c_str(), 1);
  StartFileServices();
  StartNetworkServices();
  std::string error;
  // When the client does not start, SessionNetwork is called only for its error text; if that
  // stays empty, the message blames the station's missing client.
  if (nw::InitializeClient() != nw::kSuccess) {
    SessionNetwork(&error);
    return Fail(error.empty() ? "station " + station + " runs no NetWare client on " + dir : error);
  }
  const Station* s = SessionStation();
  // Without a preferred server the first one in the network's description is used, so the
  // description must list at least one.
  const std::string server = s->server.empty() ? SessionNetwork()->Describe().Servers().front().name : s->server;
  std::string password;
  if (!ReadPassword("Password: ", password)) return Fail("no password given");
  nw::ConnectionHandle c = 0;
  const uint16_t attached = nw::NWAttachToFileServer(server, c);
  // An existing attachment is as good as a new one, but the difference matters when the login is
  // refused.
  if (attached != nw::kSuccess && attached != nw::kAlreadyAttached) {
    SecureWipe(password);
    return Fail("cannot attach to " + server + " (" + Code(attached) + ")");
  }
  const int32_t e = nds::LoginConnection(c, name, password);
  SecureWipe(password);
  if (e) {
    // Only an attachment made by this command is undone; one the station already had stays.
    if (attached == nw::kSuccess) nw::DetachFromFileServer(c);
    return Fail("directory login of " + name + " refused (" + std::to_string(e) + ")");
  }
  nw::SetDefaultConnection(c);
  nds::ContextHandle context = 0;
  std::string me;
  nds::CreateContext(context);
  nds::WhoAmI(context, me);
  nds::FreeContext(context);
  std::printf("%s logged in to the directory as %s through %s\n", station.c_str(), me.c_str(), server.c_str());
  return 0;
}

}  // namespace

int RunDirectoryCommand(const std::vector<std::string>& a) {
  // The sizes tested below count the command itself, so `directory NETWORK TREE` is 3. A wrong
  // count gives -1 rather than 1, leaving the usage text to the caller.
  if (a.empty()) return -1;
  if (a[0] == "directory" && a.size() == 3) return InstallTree(a[1], a[2]);
  if (a[0] == "directory-password" && a.size() == 3) return SetPassword(a[1], a[2]);
  if (a[0] == "directory-login" && a.size() == 4) return LogIn(a[1], a[2], a[3]);
  return -1;
}

}  // namespace zdos::net
