// ReadInputField: a free-text field, or a field of option letters whose
// options are listed on rows 10 onwards and can be clicked with the mouse.
#include <algorithm>

#include "platform/interrupts.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

// Option i stands on row 10 + i. Clicks count up to row 19, so the mouse reaches the first ten
// options.
constexpr int kFirstOptionRow = 10;
constexpr int kLastOptionRow = 19;
constexpr int kOptionFirstColumn = 19;
constexpr int kOptionLastColumn = 61;
constexpr int kOptionLetterColumn = 20;
constexpr int kOptionWidth = kOptionLastColumn - kOptionFirstColumn + 1;  // 43

// What the idle loop brought: a key code, or a mouse click.
struct Event {
  int key = 0;
  bool click = false;
  MouseState mouse;
};

// Returns 0 at once when no key is ready, but after a zero byte waits for the second half. F1,
// scan code 59, becomes 314.
int PollKeyCode() {
  std::optional<uint8_t> key = PollKey();
  if (!key) return 0;
  if (*key != 0) return *key;
  for (;;) {  // an extended key: its scan code follows
    if (std::optional<uint8_t> scan = PollKey()) return 255 + *scan;
    PauseMilliseconds(1);
  }
}

// Polls about every 10 ms and runs the clock hook on each round. A key wins over a click found in
// the same round.
Event WaitForEvent(bool mouse) {
  ScreenHooks& hooks = ProgramHooks();
  for (;;) {
    if (hooks.clockOn && hooks.updateClock) hooks.updateClock();
    PauseMilliseconds(10);
    Event e;
    e.key = PollKeyCode();
    if (e.key != 0) return e;
    if (mouse) {
      e.mouse = GetMouseState();
      if (e.mouse.left || e.mouse.right) {
        e.click = true;
        return e;
      }
    }
  }
}

// Without this wait, one press held over several polls would toggle an option again and again. It
// gives up after 100000 polls, at least 1000 seconds of pauses.
void WaitForButtonsReleased() {
  for (int i = 0; i < 100000; ++i) {
    MouseState m = GetMouseState();
    if (!m.left && !m.right) return;
    PauseMilliseconds(10);
  }
}

// Holds the entered text and keeps the screen in step with it. An empty `allowed` means free text;
// otherwise text_ holds only letters from that list, each at most once, and their option lines are
// highlighted.
class InputField {
 public:
  InputField(int row, int column, int maxLength, bool echo, std::string_view allowed)
      : row_(row), column_(column), maxLength_(maxLength), echo_(echo), allowed_(allowed) {}

  bool OptionMode() const { return !allowed_.empty(); }

  // Colours the option lines of `letter`: highlighted or back to the window colours.
  void MarkOption(char letter, bool selected) {
    const ColorScheme& colors = ProgramHooks().colors;
    for (size_t i = 0; i < allowed_.size(); ++i) {
      if (allowed_[i] != letter) continue;
      const int row = kFirstOptionRow + int(i);
      if (selected) SetTextAttributes(row, kOptionFirstColumn, colors.inputFg, colors.inputBg, kOptionWidth);
      else SetTextAttributes(row, kOptionFirstColumn, colors.windowFg, colors.windowBg, kOptionWidth);
    }
  }

  // The blanks wipe characters left over from a longer text.
  void Redraw(size_t blanks) {
    std::string shown = echo_ ? text_ : std::string(text_.size(), '*');
    WriteText(row_, column_, shown + std::string(blanks, ' '));
  }

  void RemoveLast() {
    if (text_.empty()) return;
    const char letter = text_.back();
    text_.pop_back();
    if (OptionMode()) MarkOption(letter, false);
    // After the pop, size() is the offset of the removed character: "ABC" becomes "AB", and
    // column_ + 2 is blanked.
    WriteText(row_, column_ + int(text_.size()), " ");
  }

  // The letter may stand in the middle, which shifts those after it, so the whole field is
  // redrawn.
  void RemoveLetter(char letter) {
    size_t at = text_.find(letter);
    if (at == std::string::npos) return;
    text_.erase(at, 1);
    MarkOption(letter, false);
    Redraw(1);
  }

  void Type(int key) {
    // A full field ignores the key without a beep.
    if (int(text_.size()) >= maxLength_) return;
    if (OptionMode() && key > 90) key -= 32;  // lower-case letters become upper-case
    // Extended codes are 255 or more, so even after the subtraction above they fail this test and
    // never get cut down to a char.
    const bool acceptable = key == ' ' || (key >= '0' && key <= '9') || (key >= 65 && key <= 124);
    const char c = char(key);
    // In option mode a letter already chosen beeps too; only a click or a deletion takes it away.
    if (!acceptable ||
        (OptionMode() && (allowed_.find(c) == std::string::npos || text_.find(c) != std::string::npos))) {
      Beep();
      return;
    }
    text_ += c;
    if (echo_) WriteText(row_, column_, text_);
    else WriteText(row_, column_ + int(text_.size()) - 1, "*");
    if (OptionMode()) MarkOption(c, true);
  }

  // A left click on an option line: that option's letter is toggled.
  void ClickOption(int row) {
    // The letter is read back from the screen, so the option list must already be drawn with its
    // letters in this column. Anything else found there goes to Type, which beeps.
    const char letter = char(ScreenCharAt(row, kOptionLetterColumn));
    if (text_.find(letter) != std::string::npos) RemoveLetter(letter);
    else Type(static_cast<unsigned char>(letter));
  }

  const std::string& Text() const { return text_; }

 private:
  int row_, column_, maxLength_;
  bool echo_;
  std::string allowed_;
  std::string text_;
};

}  // namespace

// Returns the text on Enter, possibly empty, and nullopt on Esc or a right click.
std::optional<std::string> ReadInputField(int row, int column, int maxLength, bool echo, std::string_view allowed,
                                          bool mouse) {
  ScreenHooks& hooks = ProgramHooks();
  InputField field(row, column, maxLength, echo, allowed);
  SetCursorPosition(row, column);
  ShowCursor();
  if (mouse) {
    ShowMouseCursor(true);
    (void)VideoMode();  // the active page
  }
  std::optional<std::string> result;
  bool done = false;
  while (!done) {
    Event e = WaitForEvent(mouse);
    int key = e.key;
    if (e.click) {
      key = 0;
      if (e.mouse.right && !e.mouse.left) {
        key = kKeyEsc;
      } else {
        // A row of 0 means there is no Enter zone. The middle button sets both flags, so it can
        // hit the zone or an option before it counts as Esc.
        const ClickZone& zone = hooks.enterZone;
        if (zone.row > 0 && e.mouse.row == zone.row && e.mouse.column >= zone.firstColumn &&
            e.mouse.column <= zone.lastColumn) {
          key = kKeyEnter;
        } else if (field.OptionMode() && e.mouse.row >= kFirstOptionRow && e.mouse.row <= kLastOptionRow &&
                   e.mouse.column >= kOptionFirstColumn && e.mouse.column <= kOptionLastColumn) {
          // key stays 0, since the click has already been carried out.
          field.ClickOption(e.mouse.row);
        } else if (e.mouse.right) {
          key = kKeyEsc;  // both buttons (the middle one) act as the right one
        }
      }
    }
    switch (key) {
      case 0: break;
      case kKeyEsc:
        result.reset();
        done = true;
        break;
      case kKeyF1:
        HideCursor();
        if (mouse) ShowMouseCursor(false);
        if (hooks.showHelp) hooks.showHelp();
        // The help hook may have moved the cursor, so it is put back at the start of the field.
        SetCursorPosition(row, column);
        ShowCursor();
        if (mouse) ShowMouseCursor(true);
        break;
      case kKeyBackspace:
      case kKeyLeft: field.RemoveLast(); break;
      case kKeyEnter:
        result = field.Text();
        done = true;
        break;
      default: field.Type(key); break;
    }
    // Runs before the loop is left as well, so the click that ended the field is not still held
    // when the caller continues.
    if (mouse) WaitForButtonsReleased();
  }
  HideCursor();
  if (mouse) ShowMouseCursor(false);
  return result;
}

}  // namespace zrun
