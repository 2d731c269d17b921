/*
 * Writes text to the DOS console, reads a password key by key and expands wildcards through the
 * DOS directory search. The password reader echoes through Print, because the key call itself
 * shows nothing.
 */
#include "menutools/console/console_output.h"

#include "menutools/files/menu_paths.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "zrun/screen/screen.h"

namespace menutools {

void Print(std::string_view text) { dos::WriteConsole(text); }

namespace {

// DOS function 08h: one key without echo; an extended key comes as 0 and
// then its scan code.
uint8_t ReadKeyWithoutEcho() {
  zdos::Regs regs;
  regs.set_ah(0x08);
  zdos::Int86(0x21, regs);
  return regs.al();
}

}  // namespace

std::string ReadMaskedPassword() {
  Print("Enter Password:  ");
  std::string typed;
  while (true) {
    uint8_t key = ReadKeyWithoutEcho();
    if (key == 0) {
      // Without this second read the scan code would pass for a typed character: F1 sends 0 and
      // then 3Bh, which is ';'.
      ReadKeyWithoutEcho();  // the scan code of an extended key
      zrun::Beep();
    } else if (key == '\r') {
      Print("\r\n");
      return typed;
    } else if (key == '\b') {
      if (typed.empty()) {
        zrun::Beep();
      } else {
        typed.pop_back();
        // Steps back, blanks the star and steps back again.
        Print("\b \b");
      }
    } else if (key >= 0x21 && key <= 0x7E && typed.size() < kMaxTypedPassword) {
      typed.push_back(char(key));
      Print("*");
    } else {
      zrun::Beep();
    }
  }
}

std::vector<std::string> ExpandFileArgument(const std::string& pattern) {
  if (pattern.find_first_of("*?") == std::string::npos) return {pattern};
  std::vector<std::string> files;
  dos::FindData found;
  const std::string directory = DirectoryPart(pattern);
  for (int error = dos::FindFirst(pattern, dos::kAttrReadOnly, found); error == dos::kOk; error = dos::FindNext(found))
    files.push_back(directory + found.name);
  // Keeps the result from ever being empty, so callers run their loop at least once.
  if (files.empty()) files.push_back(pattern);
  return files;
}

}  // namespace menutools
