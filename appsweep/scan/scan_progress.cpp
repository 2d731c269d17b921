/*
 * Supplies the scan's default message box and menu name from language texts; a null text becomes
 * an empty string.
 */
#include "appsweep/scan/scan_progress.h"

#include "appsweep/language_library.h"

namespace appsweep {

int ScanProgress::Message(win::UINT textId, win::UINT style) { return MessageText(0, textId, kTextCaption, style); }

std::string ScanProgress::OtherWindowsMenu() {
  const char* text = LoadText(kTextOtherWindowsApps);
  return text ? text : "";
}

}  // namespace appsweep
