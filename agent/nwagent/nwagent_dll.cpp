// The Windows library NWAGENT: its entry and exit and its 25 exports, by
// which a host reporting program lists the agent's views and reports, walks
// them row by row and asks for the text, match and order of a row's fields.
#include <cstring>
#include <vector>

#include "agent/nwagent/agent_state.h"
#include "agent/nwagent/row_walk.h"
#include "platform/win_program.h"

// Declared outside the namespace to match its global definition. Resources() copies its entries
// once and adds one of its own.
const win::ResourceTable& ZavelResources_NWAGENT();

namespace nwagent {

// The one state that the exports and the progress dialog share. It is built on the first call, so
// it does not depend on the order in which static objects are set up.
AgentState& Agent() {
  static AgentState state;
  return state;
}

// Reads from the library's own string table, so LibMain must have stored the instance first. The
// buffer is zeroed and one byte longer than the limit, so the text is ended in any case and is
// empty when nothing was loaded.
std::string AgentString(unsigned id, int limit) {
  std::vector<char> buffer(size_t(limit) + 1, 0);
  win::LoadString(Agent().instance, win::UINT(id), buffer.data(), limit);
  return buffer.data();
}

namespace {

using RowCallback = int16_t (*)(uint8_t* row, void* user);

// Cuts the text to size - 1 bytes and ends it with a zero: 70 characters into 64 bytes leave 63
// and the zero. Bytes after the zero keep their old content, and a null output is ignored.
void CopyOut(char* out, const std::string& text, size_t size) {
  if (!out || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// The table needs room for one entry more than there are sources. AgntInitReportLabels finds the
// end of its table by the empty name in that last entry.
void FillTypeTable(BrowseTypeEntry* table, std::span<const TypeSource> sources) {
  size_t i = 0;
  for (const TypeSource& s : sources) {
    // CopyOut leaves the bytes behind the text alone, and the host gets a pointer to this table,
    // so the whole entry is cleared first.
    std::memset(&table[i], 0, sizeof table[i]);
    CopyOut(table[i].name, AgentString(s.stringId, 64), sizeof table[i].name);
    table[i].type = s.type;
    ++i;
  }
  std::memset(&table[i], 0, sizeof table[i]);  // the empty end entry
}

void ReportInvalidFree() {
  if (Agent().host.MessageBox) Agent().host.MessageBox(0, "xfree", "invalid pointer", 0);
}

// ---- Library entry and exit ----

int LibMain(win::HINSTANCE instance) {
  // The instance must be set before the first AgentString call below. The return value 0 refuses
  // the load; LoadImports has by then released whatever it had loaded.
  AgentState& a = Agent();
  a.instance = instance;
  if (!LoadImports(a.nw, a.host)) return 0;
  FillTypeTable(a.browseTypes, kBrowseTypes);
  FillTypeTable(a.reportTypes, kReportTypes);
  // Strings 1031 to 1035 replace the five built-in version names, in the order of the server type
  // index 0 to 4.
  for (size_t i = 0; i < a.fieldTexts.versions.size(); ++i) a.fieldTexts.versions[i] = AgentString(1031 + unsigned(i));
  a.collectorTexts.servers = AgentString(1023);
  a.collectorTexts.userInformation = AgentString(1024);
  a.collectorTexts.groupInfo = AgentString(1025);
  SetInvalidFreeReport(&ReportInvalidFree);
  return 1;
}

// The collected lists go with the library.
int16_t Wep(int16_t) {
  // The order matters: the invalid-free report shows its message through VEXRTL, so it is
  // withdrawn before the libraries are freed, and the call tables are emptied afterwards so that
  // no pointer into an unloaded library remains. A second call finds nothing left to release.
  AgentState& a = Agent();
  a.lists.servers.clear();
  SetInvalidFreeReport(nullptr);
  FreeImports();
  a.nw = NwCalls{};
  a.host = HostCalls{};
  return 1;
}
int WepEntry(int exitType) { return Wep(int16_t(exitType)); }

// ---- Exports ----

int16_t AgntInit(uint16_t hostWindow, char* nameOut, uint16_t* pictureOut, uint16_t* infoOut) {
  // Returns 1 only if the network type is 1 or 5 and the default connection yields at least one
  // bindery object. NetInitialize comes first, and the failing path takes it back before returning
  // 0.
  AgentState& a = Agent();
  a.host.NetInitialize();
  a.hostWindow = hostWindow;
  CopyOut(nameOut, AgentString(1021, 50), 50);
  a.picture = win::LoadIcon(a.instance, "NWAGENT");
  if (pictureOut) *pictureOut = a.picture;
  // The caller must provide two words here, not one.
  if (infoOut) infoOut[0] = 21, infoOut[1] = 0;
  char module[129] = {};
  win::GetModuleFileName(a.instance, module, 128);
  std::string path(module, strnlen(module, 128));
  const size_t dot = path.rfind('.');
  // Replaces the extension of the module's own path, so NWAGENT.DLL gives NWAGENT.HLP in the same
  // directory. AgntAbout passes this path to HelpBegin.
  a.helpPath = (dot == std::string::npos ? path + "." : path.substr(0, dot + 1)) + "HLP";

  const int16_t kind = a.host.NetType();
  bool bindery = false;
  if (kind == 1 || kind == 5) {
    NwConnection c = 0;
    // 0xFFFFFFFF starts the scan at the first object. One hit of any name and type is enough,
    // since the call only tests whether the bindery answers.
    uint32_t last = 0xFFFFFFFF;
    char name[49] = {};
    bindery = a.nw.GetDefaultConnection(&c) == 0 &&
              a.nw.ScanObject(c, "*", 0xFFFF, &last, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr) == 0;
  }
  if (bindery) return 1;
  a.host.MessageById(a.instance, 1026, 0, 0);
  a.host.NetUninitialize();
  return 0;
}

// Collects anew on each call, under the progress dialog, and then hands out the rows. A cancelled
// collection returns 0, and any other dialog result except 1 is passed on unchanged. Without a
// callback the collection still runs and the result is 1.
int16_t AgntBrowseEnumRecords(uint16_t, uint32_t, int16_t hostType, RowCallback callback, void* user) {
  const ViewSpec& layout = ViewOfHostType(hostType);
  const int result = RunCollection(layout.view);
  if (result != 1) return int16_t(result);
  if (layout.view == View::kNone || !callback) return 1;
  // One buffer of the view's row length serves the whole walk, so the host must copy whatever it
  // wants to keep after its callback returns.
  std::vector<uint8_t> row(layout.rowLength);
  return WalkRows(Agent().lists, layout.view, row, [&] { return callback(row.data(), user) != 0; }) ? 1 : 0;
}

int16_t AgntOne(uint16_t) { return 1; }
int16_t AgntZero(uint16_t) { return 0; }
int16_t AgntValueCvtToString(uint16_t, int16_t) { return 0; }

int16_t AgntFieldMatch(uint16_t, uint16_t, int16_t hostType, const uint8_t* filter, const uint8_t* row) {
  return MatchField(ViewOfHostType(hostType), row, filter, Agent().host, Agent().fieldTexts);
}

int16_t AgntGetBrowseFieldText(uint16_t, int16_t hostType, const uint8_t* row, int16_t field, int16_t mode, char* out,
                               int16_t* kind) {
  FieldText(ViewOfHostType(hostType), row, field, mode, out, kind, Agent().host, Agent().fieldTexts);
  return 0;
}

// The index counts from 1, so 1 reads browseTypes[0]. An index outside the range gives an empty
// name, but the icon is returned all the same.
uint16_t AgntGetBrowseInfo(uint16_t, int16_t index, char* nameOut) {
  AgentState& a = Agent();
  const int16_t count = int16_t(std::size(kBrowseTypes));
  if (nameOut) nameOut[0] = 0;
  if (index >= 1 && index <= count) CopyOut(nameOut, a.browseTypes[index - 1].name, 64);
  return a.picture;
}

// The same rowLength sizes the buffer in AgntBrowseEnumRecords, so the two agree on how many bytes
// a row has.
int16_t AgntGetBrowseRecLen(uint16_t, int16_t hostType) { return int16_t(ViewOfHostType(hostType).rowLength); }
const BrowseTypeEntry* AgntGetBrowseTypes(uint16_t) { return Agent().browseTypes; }
const BrowseTypeEntry* AgntGetReportTypes(uint16_t) { return Agent().reportTypes; }

// Returns the length of the caption as copied, at most 31. 0 stands for a null output, an unknown
// field or an empty caption.
int16_t AgntGetFieldName(uint16_t, int16_t hostType, int16_t field, char* out) {
  if (!out) return 0;
  out[0] = 0;
  const FieldSpec* f = FieldOf(ViewOfHostType(hostType), field);
  if (!f) return 0;
  CopyOut(out, AgentString(f->captionId, 32), 32);
  return int16_t(std::strlen(out));
}

// Clears all count descriptors but fills only as many as the view has fields: with a count of 5 on
// the trustee view, the fifth stays zero. The index stored is the one FieldOf takes, counted from
// 0.
int16_t AgntInitBrowseFields(uint16_t, int16_t hostType, FieldDescriptor* descriptors, int16_t count) {
  if (!descriptors || count <= 0) return 0;
  std::memset(descriptors, 0, sizeof(FieldDescriptor) * size_t(count));
  const ViewSpec& layout = ViewOfHostType(hostType);
  for (int16_t i = 0; i < count && size_t(i) < layout.fields.size(); ++i) {
    const FieldSpec& f = layout.fields[size_t(i)];
    FieldDescriptor& d = descriptors[i];
    d.one = 1;
    CopyOut(d.caption, AgentString(f.captionId, 32), sizeof d.caption);
    d.twenty = 20;
    d.index = i;
    d.width = f.width;
    d.dataType = f.dataType;
  }
  return 0;
}

// An unknown report type leaves the output untouched, and the result is 0 either way.
int16_t AgntInitReportLabels(uint16_t, int16_t reportType, char* out) {
  for (const BrowseTypeEntry* e = Agent().reportTypes; e->name[0]; ++e) {
    if (e->type == reportType) {
      CopyOut(out, e->name, 64);
      break;
    }
  }
  return 0;
}

const ReportSpecEntry* AgntGetReportSpec(uint16_t, int16_t reportType) { return ReportSpecOf(reportType); }

int16_t AgntAbout(uint16_t) {
  AgentState& a = Agent();
  // The texts are held in named strings because ShowAboutBox gets bare pointers to them, which
  // must last until it returns.
  const std::string product = AgentString(1001), notice = AgentString(1002), rights = AgentString(1027);
  const std::string caption = AgentString(1028, 40), flag = AgentString(1029, 2), version = AgentString(1030, 20);
  // Fetched once, so that HelpBegin and HelpEnd get the same window even if the active window
  // changes in between.
  const win::HWND active = win::GetActiveWindow();
  a.host.HelpBegin(active, 0, 1, a.helpPath.c_str());
  a.host.ShowAboutBox(a.instance, product.c_str(), version.c_str(), notice.c_str(), rights.c_str(), caption.c_str(),
                      flag[0] == '0' ? 1 : 0);
  return a.host.HelpEnd(active);
}

int16_t AgntQFieldCount(uint16_t, int16_t hostType) { return int16_t(ViewOfHostType(hostType).fields.size()); }

int16_t AgntQFieldType(uint16_t, int16_t hostType, int16_t field) {
  const FieldSpec* f = FieldOf(ViewOfHostType(hostType), field);
  return f ? f->dataType : 0;
}

// Setting the picture to 0 keeps a second call from destroying the icon again. The collected lists
// stay until Wep.
int16_t AgntUninitialize(uint16_t) {
  AgentState& a = Agent();
  if (a.picture) win::DestroyIcon(a.picture);
  a.picture = 0;
  a.host.NetUninitialize();
  return 1;
}

int16_t AgntFieldCompare(uint16_t, int16_t hostType, int16_t field, const uint8_t* row1, const uint8_t* row2) {
  return CompareField(ViewOfHostType(hostType), field, row1, row2);
}

// The table holds a single pointer type, so the compiler no longer checks signatures: a changed
// parameter list still compiles here and would break the host's calls.
template <typename F>
win::FARPROC Far(F f) {
  return reinterpret_cast<win::FARPROC>(f);
}

// Exports with the same fixed answer share a function: AgntOne serves ordinals 3, 4, 19 and 20,
// and AgntZero serves 15 and 22.
const win::ExportEntry kExports[] = {
    {1, "_AGNTINIT", Far(&AgntInit)},
    {2, "_AGNTBROWSEENUMRECORDS", Far(&AgntBrowseEnumRecords)},
    {3, "_AGNTCREATEDBAPPS", Far(&AgntOne)},
    {4, "_AGNTDELETE", Far(&AgntOne)},
    {5, "_AGNTFIELDMATCH", Far(&AgntFieldMatch)},
    {6, "_AGNTGETBROWSEFIELDTEXT", Far(&AgntGetBrowseFieldText)},
    {7, "_AGNTGETBROWSEINFO", Far(&AgntGetBrowseInfo)},
    {8, "_AGNTGETBROWSERECLEN", Far(&AgntGetBrowseRecLen)},
    {9, "_AGNTGETBROWSETYPES", Far(&AgntGetBrowseTypes)},
    {10, "_AGNTGETFIELDNAME", Far(&AgntGetFieldName)},
    {11, "_AGNTGETREPORTTYPES", Far(&AgntGetReportTypes)},
    {12, "_AGNTINITBROWSEFIELDS", Far(&AgntInitBrowseFields)},
    {13, "_AGNTINITREPORTLABELS", Far(&AgntInitReportLabels)},
    {14, "_AGNTGETREPORTSPEC", Far(&AgntGetReportSpec)},
    {15, "_AGNTMOUSEDBLCLK", Far(&AgntZero)},
    {16, "_AGNTABOUT", Far(&AgntAbout)},
    {17, "_AGNTQFIELDCOUNT", Far(&AgntQFieldCount)},
    {18, "_AGNTQFIELDTYPE", Far(&AgntQFieldType)},
    {19, "_AGNTRESET", Far(&AgntOne)},
    {20, "_AGNTSANITYCHECK", Far(&AgntOne)},
    {21, "_AGNTVALUECVTTOSTRING", Far(&AgntValueCvtToString)},
    {22, "_AGNTDATASETMERGE", Far(&AgntZero)},
    {23, "_AGNTUNINITIALIZE", Far(&AgntUninitialize)},
    {24, "_AGNTFIELDCOMPARE", Far(&AgntFieldCompare)},
    {25, "WEP", Far(&Wep)},
};

// The resource table: the compiled script and the custom "ZAVELDLL" resource
// of type 256 (a word 5, "ZAVEL", "Zavel Bindery Handler").
constexpr uint8_t kZavelDll[] = {5, 0, 'Z', 'A', 'V', 'E', 'L', 0, 'Z', 'a', 'v', 'e', 'l', ' ', 'B', 'i', 'n',
                                 'd', 'e', 'r', 'y', ' ', 'H', 'a', 'n', 'd', 'l', 'e', 'r', 0};

// The table points into the static vector, so the vector must not change once it is built.
const win::ResourceTable& Resources() {
  static const std::vector<win::ResourceEntry> entries = [] {
    const win::ResourceTable& compiled = ZavelResources_NWAGENT();
    std::vector<win::ResourceEntry> all(compiled.entries, compiled.entries + compiled.count);
    all.push_back({256, "ZAVELDLL", 0, kZavelDll, uint32_t(sizeof kZavelDll)});
    return all;
  }();
  static const win::ResourceTable table{entries.data(), entries.size()};
  return table;
}

}  // namespace

}  // namespace nwagent

// C linkage keeps the name plain, so it can be found without C++ name decoration. The definition
// is static, so the returned pointer stays valid.
extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  using namespace nwagent;
  static const win::ModuleDefinition definition{"NWAGENTH", kExports,   sizeof kExports / sizeof kExports[0],
                                                &LibMain,   &WepEntry, Resources()};
  return &definition;
}
