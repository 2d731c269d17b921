// KERNEL's modules and tasks: the program's module, libraries loaded from
// shared objects by the Windows search order with their ordinal tables,
// resource-only libraries written as resource scripts, resources, string
// tables, the Windows directory, drives and atoms.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/dos.h"
#include "platform/win/resource_script.h"
#include "platform/win/win_state.h"
#include "platform/core/workstation.h"

namespace win {

namespace detail {

// The resources of a library read from a resource script, and the table over them.
struct OwnedResources {
  // The entries hold raw pointers to the names and bytes in here, so this vector must not change
  // once they are filled.
  std::vector<resources::CompiledResource> compiled;
  std::vector<ResourceEntry> entries;
};

namespace {

std::map<HINSTANCE, Module>& Modules() {
  static auto* modules = new std::map<HINSTANCE, Module>();  // never destroyed: exit work may still use it
  return *modules;
}
// Stays 0 until SetProgramModule; calls that take module 0 to mean the program find nothing before
// that.
HINSTANCE g_program = 0;
HINSTANCE g_nextModule = 0x2000;

// Cuts at the first dot, not the last, and uppercases: "C:\APPS\lang.eng.dll" becomes "LANG".
// Module names are compared in this form.
std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  size_t dot = name.find('.');
  return zdos::AsciiUpper(dot == std::string::npos ? name : name.substr(0, dot));
}

// For "C:\APP.EXE" this gives "C:", and SearchFile adds the backslash that makes it the root
// again. A name without a slash gives an empty string, which SearchFile skips.
std::string Directory(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool IsFile(const std::string& dosPath) {
  uint8_t attributes = 0;
  return dos::GetAttributes(dosPath, attributes) == dos::kOk && !(attributes & dos::kAttrDirectory);
}

}  // namespace

// The pointer holds until the module is erased; adding other modules does not move it.
Module* FindModule(HINSTANCE handle) {
  auto it = Modules().find(handle);
  return it == Modules().end() ? nullptr : &it->second;
}

const ResourceEntry* FindResourceEntry(HINSTANCE module, uint16_t type, LPCSTR name) {
  Module* m = FindModule(module ? module : g_program);
  if (!m || !name) return nullptr;
  for (size_t i = 0; i < m->resources.count; ++i) {
    const ResourceEntry& e = m->resources.entries[i];
    if (e.type != type) continue;
    if (IS_INTRESOURCE(name)) {
      // An entry matches by number only if it has no name, so a named entry's id is never taken
      // for a match.
      if (!e.name && e.id == RESOURCE_ID(name)) return &e;
    } else if (name[0] == '#') {
      // "#12" is the text form of id 12. Digits are compared as text, so "#012" does not match.
      if (!e.name && std::to_string(e.id) == name + 1) return &e;
    } else if (e.name && EqualNoCase(e.name, name)) {
      return &e;
    }
  }
  return nullptr;
}

// Where Windows looks for a file given by a bare name.
std::vector<std::string> SearchDirectories() {
  // The order of the pushes is the search order: current directory, Windows directory, system
  // directory, the program's own directory, then PATH. The first hit wins in SearchFile.
  std::vector<std::string> dirs;
  std::string current;
  char drive = dos::CurrentDrive();
  if (dos::GetCurrentDirectory(drive, current) == dos::kOk) dirs.push_back(std::string(1, drive) + ":" + current);
  char buffer[260];
  GetWindowsDirectory(buffer, sizeof buffer);
  dirs.push_back(buffer);
  GetSystemDirectory(buffer, sizeof buffer);
  dirs.push_back(buffer);
  if (Module* program = FindModule(g_program)) dirs.push_back(Directory(program->fileName));
  if (auto path = dos::GetEnv("PATH")) {
    size_t start = 0;
    while (start <= path->size()) {
      size_t end = path->find(';', start);
      if (end == std::string::npos) end = path->size();
      // Empty parts are dropped: "C:\DOS;;D:\BIN" adds two directories. At the last part end
      // equals the length, so start moves past it and the loop ends.
      if (end > start) dirs.push_back(path->substr(start, end - start));
      start = end + 1;
    }
  }
  return dirs;
}

std::string SearchFile(const std::string& name) {
  // A name with a slash, backslash or colon is taken as it stands and never searched for, so
  // "C:FOO.DLL" is tried in that one place. An empty result means not found.
  if (name.find_first_of("\\/:") != std::string::npos) return IsFile(name) ? name : std::string();
  for (std::string dir : SearchDirectories()) {
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    if (IsFile(dir + name)) return dir + name;
  }
  return std::string();
}

HINSTANCE ProgramHandle() { return g_program; }

// Handles rise by 0x10 from 0x2000, which keeps them clear of the small error codes that
// LoadLibrary returns.
HINSTANCE AddModule(Module module) {
  HINSTANCE h = g_nextModule;
  g_nextModule = HINSTANCE(g_nextModule + 0x10);
  module.handle = h;
  Modules()[h] = std::move(module);
  return h;
}

std::map<HINSTANCE, Module>& AllModules() { return Modules(); }
void SetProgramModule(HINSTANCE h) { g_program = h; }

}  // namespace detail

using namespace detail;

// Makes the program's module the one that a module handle of 0 stands for in the resource calls,
// so it has to run before those are used. It has neither a shared object nor owned resources,
// which is how LoadLibrary and FreeLibrary tell it from a library.
HINSTANCE RegisterProgramModule(const std::string& name, const ResourceTable& resources) {
  Module m;
  m.name = zdos::AsciiUpper(name);
  m.fileName = dos::ProgramPath();
  if (m.fileName.empty()) m.fileName = m.name + ".EXE";
  m.resources = resources;
  m.useCount = 1;
  HINSTANCE h = AddModule(std::move(m));
  SetProgramModule(h);
  return h;
}

HINSTANCE ProgramInstance() { return ProgramHandle(); }

HTASK GetCurrentTask() { return 0x0E00; }  // one task per session process

namespace {

// A file that is no shared object but a resource script is a resource-only
// library (a language library): no exports, no entry, its resources. 11 when
// it is neither.
HINSTANCE LoadResourceLibrary(const std::string& dosPath, const std::string& moduleName) {
  dos::File file;
  if (file.Open(dosPath, dos::OpenMode::kRead, dos::Translation::kBinary) != dos::kOk) return 11;
  std::string text;
  uint8_t buffer[4096];
  for (;;) {
    long got = file.Read(buffer);
    if (got < 0) return 11;
    if (got == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), size_t(got));
    if (text.size() > (1u << 20)) return 11;  // no language library is that large
  }
  // Held by shared pointer so that the vectors stay at one address while the Module that refers to
  // them is moved into the map.
  auto owned = std::make_shared<OwnedResources>();
  std::string error;
  if (!resources::CompileResourceScript(text, owned->compiled, error)) return 11;
  // The reference matters: name and bytes are taken from the element itself, and pointers into a
  // loop copy would dangle.
  for (const auto& r : owned->compiled) {
    ResourceEntry e;
    e.type = r.type;
    e.name = r.name.empty() ? nullptr : r.name.c_str();
    e.id = r.id;
    e.bytes = r.bytes.data();
    e.size = uint32_t(r.bytes.size());
    owned->entries.push_back(e);
  }
  Module m;
  m.name = moduleName;
  std::string full;
  m.fileName = dos::FullPath(dosPath, full) == dos::kOk ? full : dosPath;
  // Has to be filled before owned is moved away on the next line, since it reads the entries
  // through it.
  m.resources = ResourceTable{owned->entries.data(), owned->entries.size()};
  m.owned = std::move(owned);
  m.useCount = 1;
  return AddModule(std::move(m));
}

}  // namespace

// Returns a module handle or a small code: 2 when the file is not found, 11 when it is neither a
// library nor a resource script, 20 when its entry refuses. Each successful call needs its own
// FreeLibrary.
HINSTANCE LoadLibrary(LPCSTR name) {
  if (!name || !*name) return 2;
  std::string wanted = name;
  size_t lastPart = wanted.find_last_of("\\/:");
  std::string file = lastPart == std::string::npos ? wanted : wanted.substr(lastPart + 1);
  // Only the last part of the path is checked for a dot, so "C:\LIB.OLD\FOO" still becomes
  // "C:\LIB.OLD\FOO.DLL".
  if (file.find('.') == std::string::npos) wanted += ".DLL";
  // A module already loaded under that name is shared.
  std::string moduleName = BaseName(wanted);
  for (auto& [h, m] : AllModules()) {
    // The directory plays no part in this match, and libMain does not run again for a shared
    // module. The program's own module is excluded, so a library may have the program's name.
    if ((m.library || m.owned) && m.name == moduleName) {
      ++m.useCount;
      return h;
    }
  }
  std::string dosPath = SearchFile(wanted);
  if (dosPath.empty()) return 2;
  std::string hostPath;
  if (dos::HostPath(dosPath, hostPath) != dos::kOk) return 2;
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps one
  // library's symbols from satisfying another's. A file that cannot be opened this way is tried as
  // a resource script.
  void* library = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return LoadResourceLibrary(dosPath, moduleName);
  using DefinitionFunction = const ModuleDefinition* (*)();
  auto definitionOf = reinterpret_cast<DefinitionFunction>(::dlsym(library, kModuleDefinitionSymbol));
  const ModuleDefinition* definition = definitionOf ? definitionOf() : nullptr;
  if (!definition) {
    ::dlclose(library);
    return 11;
  }
  Module m;
  m.name = definition->moduleName ? zdos::AsciiUpper(definition->moduleName) : moduleName;
  std::string full;
  m.fileName = dos::FullPath(dosPath, full) == dos::kOk ? full : dosPath;
  m.library = library;
  m.definition = definition;
  m.resources = definition->resources;
  m.useCount = 1;
  // Registered before libMain runs, so that the entry can already use its handle to find its own
  // resources.
  HINSTANCE h = AddModule(std::move(m));
  if (definition->libMain && !definition->libMain(h)) {
    // The module goes first, because its definition and resource table come from the shared object
    // that is about to be closed.
    AllModules().erase(h);
    ::dlclose(library);
    return 20;  // the library's entry refused
  }
  return h;
}

BOOL FreeLibrary(HINSTANCE library) {
  Module* m = FindModule(library);
  if (!m || (!m->library && !m->owned)) return FALSE;
  // Other users remain, so the library stays loaded and its exit procedure does not run yet.
  if (--m->useCount > 0) return TRUE;
  if (!m->library) {
    AllModules().erase(library);
    return TRUE;
  }
  // The exit procedure is code inside the library, so it has to run before dlclose.
  if (m->definition->wep) m->definition->wep(0);
  // Copied out because erasing the module destroys what m points to, and the object must still be
  // closed afterwards.
  void* shared = m->library;
  AllModules().erase(library);
  ::dlclose(shared);
  return TRUE;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR procedure) {
  Module* m = FindModule(module);
  // Resource-only libraries and the program itself have no definition, so they export nothing.
  if (!m || !m->definition || !procedure) return nullptr;
  for (size_t i = 0; i < m->definition->exportCount; ++i) {
    const ExportEntry& e = m->definition->exports[i];
    // A procedure is asked for by ordinal or by name, and names ignore case.
    if (IS_INTRESOURCE(procedure) ? e.ordinal == RESOURCE_ID(procedure) : (e.name && EqualNoCase(e.name, procedure)))
      return e.address;
  }
  return nullptr;
}

// Path and extension are ignored, so "C:\X\FOO.DLL" and "foo" find the same module. The use count
// does not change, so the result must not be paired with FreeLibrary.
HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) return ProgramHandle();
  std::string wanted = BaseName(name);
  for (auto& [h, m] : AllModules())
    if (m.name == wanted) return h;
  return 0;
}

int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
  Module* m = FindModule(module ? module : ProgramHandle());
  if (!m || size <= 0) return 0;
  // A longer path is cut to fit, and the length returned is that of the cut text.
  std::snprintf(buffer, size_t(size), "%s", m->fileName.c_str());
  return int(std::strlen(buffer));
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::string dir = "C:\\WINDOWS";
  if (const zdos::Workstation* ws = zdos::Workstation::Current()) dir = ws->Get("windows", "Directory", dir);
  if (size == 0) return UINT(dir.size() + 1);
  std::snprintf(buffer, size, "%s", dir.c_str());
  // If the text fits, this is its length without the terminator, otherwise the buffer size needed.
  // For "C:\WINDOWS", 10 characters, a size of 11 returns 10, while a size of 10 stores 9
  // characters and returns 11.
  return dir.size() < size ? UINT(dir.size()) : UINT(dir.size() + 1);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  char windows[260];
  GetWindowsDirectory(windows, sizeof windows);
  std::string dir = std::string(windows) + "\\SYSTEM";
  if (size == 0) return UINT(dir.size() + 1);
  std::snprintf(buffer, size, "%s", dir.c_str());
  return dir.size() < size ? UINT(dir.size()) : UINT(dir.size() + 1);
}

// Drive 0 is A. An existing drive is tested for being remote before its letter is looked at, so a
// network drive under A or B is not called removable.
UINT GetDriveType(int drive) {
  if (drive < 0 || drive > 25) return 0;
  char letter = char('A' + drive);
  if (!dos::DriveExists(letter)) return 0;
  if (dos::IsRemoteDrive(letter)) return DRIVE_REMOTE;
  return letter < 'C' ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// ---- Resources ---------------------------------------------------------------------------

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!IS_INTRESOURCE(type)) return 0;
  const ResourceEntry* e = FindResourceEntry(module, RESOURCE_ID(type), name);
  if (!e) return 0;
  Module* m = FindModule(module ? module : ProgramHandle());
  // The handle is the entry's index plus 0x100, so index 3 gives 0x103 and 0 stays free to mean
  // failure.
  return HRSRC(0x100 + (e - m->resources.entries));
}

// Turns a FindResource handle back into its entry. The handle is only an index, so it must be used
// with the module it came from.
static const ResourceEntry* EntryOf(HINSTANCE module, HRSRC resource) {
  Module* m = FindModule(module ? module : ProgramHandle());
  if (!m || resource < 0x100 || size_t(resource - 0x100) >= m->resources.count) return nullptr;
  return &m->resources.entries[resource - 0x100];
}

// Gives the caller a global block holding a copy of the resource, to be released with
// FreeResource. The block is left unlocked and discardable, so its bytes can vanish until
// LockResource holds them.
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource) {
  const ResourceEntry* e = EntryOf(module, resource);
  if (!e) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, e->size);
  if (!block) return 0;
  void* bytes = GlobalLock(block);
  // Also taken for an empty resource: a discardable block of size 0 is allocated discarded and
  // cannot be locked.
  if (!bytes) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(bytes, e->bytes, e->size);
  GlobalUnlock(block);
  return block;
}

void* LockResource(HGLOBAL loaded) { return GlobalLock(loaded); }
// FALSE means the block was freed; TRUE means the handle was unknown.
BOOL FreeResource(HGLOBAL loaded) { return GlobalFree(loaded) == 0 ? FALSE : TRUE; }
DWORD SizeofResource(HINSTANCE module, HRSRC resource) {
  const ResourceEntry* e = EntryOf(module, resource);
  return e ? e->size : 0;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  // Each string is looked up as an entry of its own under its id, not in a block of several
  // strings.
  const ResourceEntry* e = FindResourceEntry(module, RESOURCE_ID(RT_STRING), MAKEINTRESOURCE(WORD(id)));
  if (!e) return 0;
  // One byte is kept for the terminator: with a size of 5, a 7-byte string is cut to 4 bytes and 4
  // is returned.
  size_t n = std::min<size_t>(e->size, size_t(size - 1));
  std::memcpy(buffer, e->bytes, n);
  buffer[n] = 0;
  return int(n);
}

// ---- Atoms -----------------------------------------------------------------------------

namespace {
struct AtomEntry {
  std::string name;
  int references = 0;
};
std::map<ATOM, AtomEntry>& Atoms() {
  static auto* atoms = new std::map<ATOM, AtomEntry>();  // never destroyed: exit work may still use it
  return *atoms;
}
}  // namespace

// Case is ignored, so "Icons" and "ICONS" share one atom, which keeps the spelling it was first
// added with.
ATOM GlobalFindAtom(LPCSTR name) {
  if (!name) return 0;
  for (auto& [a, e] : Atoms())
    if (EqualNoCase(e.name, name)) return a;
  return 0;
}

ATOM GlobalAddAtom(LPCSTR name) {
  if (!name || !*name || std::strlen(name) > 255) return 0;
  // Adding a known name returns the same atom with one more reference, so each add needs its own
  // GlobalDeleteAtom.
  if (ATOM a = GlobalFindAtom(name)) {
    ++Atoms()[a].references;
    return a;
  }
  // Takes the lowest free number from 0xC000, so the number of a deleted atom can soon stand for
  // another name.
  ATOM a = 0xC000;
  while (Atoms().count(a)) ++a;
  Atoms()[a] = AtomEntry{name, 1};
  return a;
}

// Returns 0 when a reference was dropped and the atom itself when it is unknown. The name
// disappears only with the last reference.
ATOM GlobalDeleteAtom(ATOM atom) {
  auto it = Atoms().find(atom);
  if (it == Atoms().end()) return atom;
  if (--it->second.references <= 0) Atoms().erase(it);
  return 0;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  auto it = Atoms().find(atom);
  if (it == Atoms().end() || size <= 0) return 0;
  std::snprintf(buffer, size_t(size), "%s", it->second.name.c_str());
  return UINT(std::strlen(buffer));
}

// ---- TOOLHELP --------------------------------------------------------------------------

BOOL TaskFindHandle(TASKENTRY* entry, HTASK task) {
  // The session has a single task, so any other handle is refused and the entry is left untouched.
  if (!entry || task != GetCurrentTask()) return FALSE;
  Module* m = FindModule(ProgramHandle());
  entry->hTask = task;
  entry->hInst = ProgramHandle();
  entry->hModule = ProgramHandle();
  std::snprintf(entry->szModule, sizeof entry->szModule, "%s", m ? m->name.c_str() : "");
  return TRUE;
}

}  // namespace win
