// Loading a data agent and resolving its exports.
#include "platform/kov/agent_link.h"

namespace kov {

// The position is the ordinal less one: "_AGNTINIT" is ordinal 1 and "WEP" ordinal 25. Loading
// goes by ordinal alone; the names serve ExportTable.
const char* const kAgentExportNames[25] = {
    "_AGNTINIT",           "_AGNTBROWSEENUMRECORDS", "_AGNTCREATEDBAPPS",     "_AGNTDELETE",
    "_AGNTFIELDMATCH",     "_AGNTGETBROWSEFIELDTEXT", "_AGNTGETBROWSEINFO",   "_AGNTGETBROWSERECLEN",
    "_AGNTGETBROWSETYPES", "_AGNTGETFIELDNAME",      "_AGNTGETREPORTTYPES",   "_AGNTINITBROWSEFIELDS",
    "_AGNTINITREPORTLABELS", "_AGNTGETREPORTSPEC",   "_AGNTMOUSEDBLCLK",      "_AGNTABOUT",
    "_AGNTQFIELDCOUNT",    "_AGNTQFIELDTYPE",        "_AGNTRESET",            "_AGNTSANITYCHECK",
    "_AGNTVALUECVTTOSTRING", "_AGNTDATASETMERGE",    "_AGNTUNINITIALIZE",     "_AGNTFIELDCOMPARE",
    "WEP"};

namespace {
// F is deduced from the field passed in, so the address is cast to that field's signature with no
// check that the export really has it. A missing export leaves the field null.
template <typename F>
bool Resolve(win::HINSTANCE module, uint16_t ordinal, F& into) {
  into = reinterpret_cast<F>(win::GetProcAddress(module, win::MAKEINTRESOURCE(ordinal)));
  return into != nullptr;
}
}  // namespace

AgentLink::AgentLink(const std::string& libraryName) {
  win::HINSTANCE h = win::LoadLibrary(libraryName.c_str());
  // LoadLibrary returns an error code below 32 in place of a handle. module_ then stays 0 and the
  // destructor has nothing to free.
  if (h < 32) {
    error_ = "cannot load " + libraryName + " (" + std::to_string(h) + ")";
    return;
  }
  // Stored before the exports are resolved, so the library is freed even when one of them is
  // missing.
  module_ = h;
  AgentExports& e = exports_;
  // The chain stops at the first export not found, and the fields after it stay null. Each ordinal
  // must be paired with its own field, since the compiler cannot notice a swap.
  loaded_ = Resolve(h, 1, e.Init) && Resolve(h, 2, e.BrowseEnumRecords) && Resolve(h, 3, e.CreateDbApps) &&
            Resolve(h, 4, e.Delete) && Resolve(h, 5, e.FieldMatch) && Resolve(h, 6, e.GetBrowseFieldText) &&
            Resolve(h, 7, e.GetBrowseInfo) && Resolve(h, 8, e.GetBrowseRecLen) && Resolve(h, 9, e.GetBrowseTypes) &&
            Resolve(h, 10, e.GetFieldName) && Resolve(h, 11, e.GetReportTypes) &&
            Resolve(h, 12, e.InitBrowseFields) && Resolve(h, 13, e.InitReportLabels) &&
            Resolve(h, 14, e.GetReportSpec) && Resolve(h, 15, e.MouseDblClk) && Resolve(h, 16, e.About) &&
            Resolve(h, 17, e.QFieldCount) && Resolve(h, 18, e.QFieldType) && Resolve(h, 19, e.Reset) &&
            Resolve(h, 20, e.SanityCheck) && Resolve(h, 21, e.ValueCvtToString) && Resolve(h, 22, e.DataSetMerge) &&
            Resolve(h, 23, e.Uninitialize) && Resolve(h, 24, e.FieldCompare) && Resolve(h, 25, e.Wep);
  if (!loaded_) error_ = libraryName + " misses an agent export";
}

AgentLink::~AgentLink() {
  if (module_) win::FreeLibrary(module_);
}

std::string AgentLink::ExportTable() const {
  std::string table;
  for (uint16_t ordinal = 1; ordinal <= 25; ++ordinal) {
    const bool byOrdinal = win::GetProcAddress(module_, win::MAKEINTRESOURCE(ordinal)) != nullptr;
    const char* name = kAgentExportNames[ordinal - 1];
    // An entry gets no remark only if name and ordinal lead to the same address. An ordinal that
    // resolves while its name does not, or leads elsewhere, is marked "(other name)".
    const bool sameByName = byOrdinal && win::GetProcAddress(module_, name) ==
                                             win::GetProcAddress(module_, win::MAKEINTRESOURCE(ordinal));
    table += std::to_string(ordinal) + " " + name + (sameByName ? "" : byOrdinal ? " (other name)" : " (missing)") +
             "\n";
  }
  return table;
}

}  // namespace kov
