// What the drive scan shows and asks while it walks a drive, answered by the
// progress dialog: its texts, its bar, the message pump and the cancel flag.
#pragma once

#include <string>

#include "appsweep/progress/progress_dialog.h"
#include "appsweep/scan/scan_progress.h"

namespace appsweep {

class ScanProgressDialog : public ScanProgress {
 public:
  void Text(int control, const std::string& text) override { ProgressText(control, text.c_str()); }
  void Step(int n) override { ProgressStep(n); }
  bool Pump() override { return PumpMessages() != 0; }
  bool Cancelled() override { return ScanCancelled(); }
};

}  // namespace appsweep
