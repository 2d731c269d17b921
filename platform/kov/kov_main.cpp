// KOV, the host reporting program: loads a data agent (NWAGENT by default),
// walks the views and reports asked for, and shows the report in its window
// and writes it as text and as CSV. It runs in a Windows session:
//
//   KOV [/VIEW:a,b] [/REPORT:a,b] [/FILTER:type:field:op:value] [/TEXT:file]
//       [/CSV:file] [/EXPORTS:file] [/ABOUT] [/AUTO] [/AGENT:library]
//
// Types are named by their number or their name without blanks, ignoring
// case ("Users", "GroupSupervisors", "16"); without /VIEW and /REPORT every
// browse type and every report type is walked. /AUTO runs the report at once
// and ends; otherwise "Report" runs it and "Close" ends. /QUITAFTER:n (for
// tests) makes the host post itself n messages before the first walk, the
// last of which is a quit, as when the session closes during a collection.
//
// Exit codes: 0 done, 1 bad command line or a library missing, 2 the agent
// refused to start, 3 the session quit during the reports, 4 a walk was
// cancelled, 5 a report file could not be written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/kov/agent_link.h"
#include "platform/kov/host_report.h"
#include "platform/win_program.h"

const win::ResourceTable& ZavelResources_KOV();

namespace {

using namespace win;

constexpr int kReportList = 101, kAboutButton = 102;
constexpr UINT kQuitChain = WM_USER + 7;

struct Options {
  std::vector<std::string> views, reports;
  std::vector<kov::HostFilter> filters;
  std::vector<std::string> filterTypes;
  std::string text, csv, exports, agent = "NWAGENT.DLL";
  bool autoRun = false, about = false;
  int quitAfter = 0;
  std::string error;
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string Upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return s;
}

Options Parse(const std::string& line) {
  Options o;
  for (const std::string& word : Split(line, ' ')) {
    if (word.empty()) continue;
    const size_t colon = word.find(':');
    const std::string key = Upper(word.substr(0, colon));
    const std::string value = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (key == "/VIEW") {
      for (auto& v : Split(value, ',')) o.views.push_back(v);
    } else if (key == "/REPORT") {
      for (auto& v : Split(value, ',')) o.reports.push_back(v);
    } else if (key == "/FILTER") {
      auto p = Split(value, ':');
      if (p.size() < 4) {
        o.error = "a filter is /FILTER:type:field:op:value";
        return o;
      }
      kov::HostFilter f;
      f.field = int16_t(std::atoi(p[1].c_str()));
      f.op = int16_t(std::atoi(p[2].c_str()));
      f.data = value.substr(p[0].size() + p[1].size() + p[2].size() + 3);
      o.filters.push_back(f);
      o.filterTypes.push_back(p[0]);
    } else if (key == "/TEXT") {
      o.text = value;
    } else if (key == "/CSV") {
      o.csv = value;
    } else if (key == "/EXPORTS") {
      o.exports = value;
    } else if (key == "/AGENT") {
      o.agent = value;
    } else if (key == "/AUTO") {
      o.autoRun = true;
    } else if (key == "/ABOUT") {
      o.about = true;
    } else if (key == "/QUITAFTER") {
      o.quitAfter = std::atoi(value.c_str());
    } else {
      o.error = "unknown option " + word;
      return o;
    }
  }
  return o;
}

struct Host {
  Options options;
  kov::AgentLink* agent = nullptr;
  const char* (*callLog)() = nullptr;
  HWND window = 0;
  bool started = false;
  int exitCode = 0;
  int quitChain = 0;
  std::string name;
};

// The type of a name or number in a type table; 0 when none.
int16_t TypeOf(const kov::TypeEntry* table, const std::string& wanted, std::string& name) {
  for (const kov::TypeEntry* e = table; e && e->name[0]; ++e) {
    std::string n(e->name, strnlen(e->name, sizeof e->name)), squeezed;
    for (char c : n)
      if (c != ' ') squeezed += c;
    if (Upper(squeezed) == Upper(wanted) || std::to_string(e->type) == wanted) {
      name = n;
      return e->type;
    }
  }
  return 0;
}

void Show(Host& h, const std::string& text) {
  SendDlgItemMessage(h.window, kReportList, LB_RESETCONTENT, 0, 0);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    SendDlgItemMessage(h.window, kReportList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    start = end + 2;
  }
}

bool Write(const std::string& path, const std::string& content) {
  return path.empty() || dos::ReplaceFile(path, content) == dos::kOk;
}

bool QuitWaiting() {
  MSG m;
  return PeekMessage(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) && m.message == WM_QUIT;
}

void RunReports(Host& h) {
  const kov::AgentExports& a = h.agent->Get();
  const Options& o = h.options;
  struct Wanted {
    int16_t type;
    std::string name;
    bool report;
  };
  std::vector<Wanted> wanted;
  const kov::TypeEntry* browse = a.GetBrowseTypes(0);
  const kov::TypeEntry* reports = a.GetReportTypes(0);
  if (o.views.empty() && o.reports.empty()) {
    for (const kov::TypeEntry* e = browse; e->name[0]; ++e) wanted.push_back({e->type, e->name, false});
    for (const kov::TypeEntry* e = reports; e->name[0]; ++e) wanted.push_back({e->type, e->name, true});
  }
  for (const std::string& v : o.views) {
    std::string name;
    int16_t t = TypeOf(browse, v, name);
    if (!t) {
      Show(h, "No browse type " + v + ".");
      h.exitCode = 1;
      return;
    }
    wanted.push_back({t, name, false});
  }
  for (const std::string& r : o.reports) {
    std::string name;
    int16_t t = TypeOf(reports, r, name);
    if (!t) {
      Show(h, "No report type " + r + ".");
      h.exitCode = 1;
      return;
    }
    char label[64] = {};
    a.InitReportLabels(0, t, label);
    wanted.push_back({t, label, true});
  }
  std::vector<kov::HostFilter> filters = o.filters;
  for (size_t i = 0; i < filters.size(); ++i) {
    std::string name;
    filters[i].type = TypeOf(browse, o.filterTypes[i], name);
    if (!filters[i].type) filters[i].type = TypeOf(reports, o.filterTypes[i], name);
  }

  if (o.quitAfter > 0) {
    h.quitChain = o.quitAfter;
    PostMessage(h.window, kQuitChain, 0, 0);
  }
  kov::HostReport report(a, filters);
  std::vector<kov::WalkResult> walks;
  for (const Wanted& w : wanted) {
    walks.push_back(report.Walk(w.type, w.name, w.report));
    if (QuitWaiting()) {
      // The session is closing: nothing more is walked or written.
      h.exitCode = 3;
      return;
    }
    if (walks.back().result != 1) h.exitCode = 4;
  }
  // The agent's views by their index, 1 up to the first that has no name.
  std::string views;
  for (int16_t i = 1; i < 100; ++i) {
    char view[64] = {};
    a.GetBrowseInfo(0, i, view);
    if (!view[0]) break;
    views += (views.empty() ? "" : ", ") + std::string(view);
  }
  std::string text = kov::HostReport::Text(walks, a, "Host Reporting: " + h.name + "\r\nViews: " + views);
  text += "\r\nHost calls\r\n";
  std::string log = h.callLog ? h.callLog() : "";
  for (const std::string& line : Split(log, '\n'))
    if (!line.empty()) text += "  " + line + "\r\n";
  Show(h, text);
  if (!Write(o.text, text) || !Write(o.csv, kov::HostReport::Csv(walks))) h.exitCode = 5;
}

BOOL HostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Host* h = reinterpret_cast<Host*>(GetWindowPointer(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      h = reinterpret_cast<Host*>(lParam);
      SetWindowPointer(dialog, DWL_USER, lParam);
      h->window = dialog;
      const kov::AgentExports& a = h->agent->Get();
      char name[64] = {};
      uint16_t picture = 0, info[2] = {};
      h->started = a.Init(dialog, name, &picture, info) == 1;
      h->name = name;
      if (!h->started) {
        Show(*h, "The agent did not start.");
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        h->exitCode = 2;
        if (h->options.autoRun) EndDialog(dialog, 2);
        return TRUE;
      }
      Show(*h, "Agent \"" + h->name + "\" ready; Report walks its views.");
      if (h->options.about) a.About(0);
      if (h->options.autoRun) PostMessage(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
    case kQuitChain:
      if (--h->quitChain > 0) PostMessage(dialog, kQuitChain, 0, 0);
      else PostQuitMessage(0);
      return TRUE;
    case WM_COMMAND:
      if (!h) return FALSE;
      if (wParam == IDOK && h->started) {
        SetCursor(LoadCursor(0, IDC_WAIT));
        RunReports(*h);
        SetCursor(LoadCursor(0, IDC_ARROW));
        if (h->options.autoRun || h->exitCode == 3) EndDialog(dialog, h->exitCode);
        return TRUE;
      }
      if (wParam == kAboutButton && h->started) {
        h->agent->Get().About(0);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, h->exitCode);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, h ? h->exitCode : 0);
      return TRUE;
    default: return FALSE;
  }
}

int HostMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  Host host;
  host.options = Parse(commandLine ? commandLine : "");
  if (!host.options.error.empty()) {
    MessageBox(0, host.options.error.c_str(), "Host Reporting", MB_OK | MB_ICONSTOP);
    return 1;
  }
  HINSTANCE misc = LoadLibrary("KOVMISC.DLL");
  if (misc < 32) return 1;
  host.callLog = reinterpret_cast<const char* (*)()>(GetProcAddress(misc, MAKEINTRESOURCE(100)));
  int exitCode = 1;
  {
    kov::AgentLink agent(host.options.agent);
    if (!Write(host.options.exports, agent.ExportTable()) || !agent.Loaded()) {
      MessageBox(0, agent.Loaded() ? "The export table could not be written." : agent.Error().c_str(),
                 "Host Reporting", MB_OK | MB_ICONSTOP);
    } else {
      host.agent = &agent;
      DialogBoxParam(instance, "KOV", 0, &HostProc, reinterpret_cast<LPARAM>(&host));
      if (host.started) agent.Get().Uninitialize(0);
      exitCode = host.exitCode;
    }
  }
  FreeLibrary(misc);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  return win::RunWindowsProgram(argc, argv, &HostMain, ZavelResources_KOV());
}
