// What the drive scan needs of the program around it: the progress dialog's
// texts and bar, the message pump with its cancel flag, and message boxes.
// The program connects these to its progress dialog; tests record them.
#pragma once

#include <string>

#include "appsweep/progress/progress_dialog.h"
#include "platform/windows.h"

namespace appsweep {

// Language-library texts the scan shows (caption kTextCaption).
inline constexpr win::UINT kTextCaption = 13010, kTextNoMemory = 13080, kTextKnowledgeBase = 13100,
                           kTextNoMkmenus = 13120, kTextInventoryStops = 13140, kTextInventoryOff = 13150,
                           kTextOtherWindowsApps = 13160;

class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // ProgressText: the text of control kProgressHeadline, kProgressSecondLine
  // or kProgressFileLine.
  virtual void Text(int control, const std::string& text) = 0;
  // ProgressStep: advance the bar by n.
  virtual void Step(int n) = 0;
  // PumpMessages: false when a quit message came.
  virtual bool Pump() = 0;
  // The cancel flag (the dialog's Cancel or F3).
  virtual bool Cancelled() = 0;
  // A message box with language text `textId` under caption 13010; the
  // answer. By default through appsweep::MessageText with no owner.
  virtual int Message(win::UINT textId, win::UINT style);
  // The menu name of unknown Windows programs (language text 13160).
  virtual std::string OtherWindowsMenu();
};

}  // namespace appsweep
