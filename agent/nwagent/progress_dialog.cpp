// The progress dialog "PROGRESS" that a collection runs under, and the
// message pump the collector calls between its steps.
#include "agent/nwagent/agent_state.h"

namespace nwagent {

namespace {

struct ProgressRun {
  View view = View::kNone;
  win::HWND dialog = 0;
  bool cancel = false;
  bool running = false;
};

class DialogProgress : public Progress {
 public:
  explicit DialogProgress(ProgressRun& run) : run_(run) {}

  void SetText(int id, std::string_view text) override {
    win::SetDlgItemText(run_.dialog, id, std::string(text).c_str());
  }

  // Runs every waiting message: the dialog's through its own handling. A
  // quit (the host is closing) ends the collection and is posted again, so
  // that the host's own loop still sees it.
  bool Pump() override {
    win::MSG m;
    while (win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE)) {
      if (m.message == win::WM_QUIT) {
        run_.cancel = true;
        win::PostQuitMessage(int(m.wParam));
        break;
      }
      if (run_.dialog && win::IsWindow(run_.dialog) && win::IsDialogMessage(run_.dialog, &m)) continue;
      win::TranslateMessage(&m);
      win::DispatchMessage(&m);
    }
    return run_.cancel;
  }

 private:
  ProgressRun& run_;
};

constexpr win::WPARAM kCommandCollect = 1, kCommandCancel = 2;

win::BOOL ProgressProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  AgentState& agent = Agent();
  auto* run = reinterpret_cast<ProgressRun*>(win::GetWindowPointer(dialog, win::DWL_USER));
  switch (message) {
    case win::WM_INITDIALOG:
      run = reinterpret_cast<ProgressRun*>(lParam);
      win::SetWindowPointer(dialog, win::DWL_USER, lParam);
      for (int id : {kTextWhat, kTextServer, kTextAccount}) win::SetDlgItemText(dialog, id, "");
      run->dialog = dialog;
      run->cancel = false;
      agent.host.CenterDialog(dialog, agent.hostWindow);
      win::PostMessage(dialog, win::WM_COMMAND, kCommandCollect, 0);
      return win::TRUE;
    case win::WM_COMMAND:
      if (!run) return win::FALSE;
      if (wParam == kCommandCollect) {
        if (run->running) return win::TRUE;  // Enter during the collection
        run->running = true;
        DialogProgress progress(*run);
        Collector(agent.nw, agent.host, agent.lists, progress, agent.collectorTexts).Run(run->view);
        run->running = false;
        win::EndDialog(dialog, run->cancel ? 0 : 1);
        return win::TRUE;
      }
      if (wParam == kCommandCancel) {
        run->cancel = true;
        return win::TRUE;
      }
      return win::FALSE;
    case win::WM_CLOSE:  // closing the dialog cancels the collection like its button
      if (run) run->cancel = true;
      return win::TRUE;
    default: return agent.host.DefaultDialogProc(agent.instance, dialog, message, wParam, lParam);
  }
}

}  // namespace

int RunCollection(View view) {
  ProgressRun run;
  run.view = view;
  AgentState& agent = Agent();
  return win::DialogBoxParam(agent.instance, "PROGRESS", agent.hostWindow, &ProgressProc,
                             reinterpret_cast<win::LPARAM>(&run));
}

}  // namespace nwagent
