// The form engine: the form's box, its items and the edit field's keys.
#include "login/forms/form_engine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/crypto.h"
#include "platform/interrupts.h"
#include "zrun/screen/screen.h"

namespace login {

namespace {

// There is one form at a time: BeginForm resets this state, the Add calls fill items in order and
// RunForm walks the first count of them. A hook that began another form would overwrite the one
// being edited.
struct FormState {
  int top = 0, left = 0, bottom = 0, right = 0;
  int boxFg = 0, boxBg = 0, fieldFg = 0, fieldBg = 0, shadowFg = 0, shadowBg = 0;
  std::string title, footer;
  int parkRow = 25;
  int16_t count = 0;
  IdleHook hook;
  std::array<FormItem, kFormItems> items;
};

FormState& Form() {
  static FormState form;
  return form;
}

void SetCursorShape(int first, int last) {
  zdos::Regs r;
  r.ax = 0x0100;
  r.cx = uint16_t(first << 8 | last);
  zdos::Int86(0x10, r);
}

void ShowFieldCursor(bool insert) {
  // Mode 7 is the monochrome text mode, whose characters are 14 scan lines high (0-13); the other
  // shapes count 8 lines (0-7).
  const bool mono = zrun::VideoMode() == 7;
  if (insert) SetCursorShape(mono ? 7 : 3, mono ? 13 : 7);  // half block
  else SetCursorShape(mono ? 12 : 6, mono ? 13 : 7);        // underline
}

std::string SeparatorLine(int left, int right) {
  std::string line(size_t(right - left + 1), '\xC4');
  line.front() = '\xC3';
  line.back() = '\xB4';
  return line;
}

// The buffer's text, at most `room` characters.
std::string BufferText(std::span<const char> buffer, size_t room) {
  const size_t length = std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin();
  return std::string(buffer.data(), std::min(length, room));
}

// Copies the text into the buffer, cut to fit, NUL-terminated.
void StoreText(const std::string& text, std::span<char> buffer) {
  if (buffer.empty()) return;
  const size_t n = std::min(text.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), n);
  // Fills the whole rest of the buffer, not just one byte, so that the tail of a longer earlier
  // text does not stay behind.
  std::memset(buffer.data() + n, 0, buffer.size() - n);
}

}  // namespace

void BeginForm(int top, int left, int bottom, int right, int boxFg, int boxBg, int fieldFg, int fieldBg, int shadowFg,
               int shadowBg, std::string title, std::string footer, int parkRow) {
  FormState& f = Form();
  f.top = top, f.left = left, f.bottom = bottom, f.right = right;
  f.boxFg = boxFg, f.boxBg = boxBg, f.fieldFg = fieldFg, f.fieldBg = fieldBg;
  f.shadowFg = shadowFg, f.shadowBg = shadowBg;
  f.title = std::move(title);
  f.footer = std::move(footer);
  f.parkRow = parkRow;
  f.count = 0;
}

int AddLabel(int row, int column, std::string text) {
  FormState& f = Form();
  if (f.count >= kFormItems) return -1;
  FormItem& item = f.items[size_t(f.count)];
  item = FormItem();
  item.kind = 0;
  item.row = int16_t(row);
  item.column = int16_t(column);
  item.label = std::move(text);
  return f.count++;
}

// The item keeps a view of the caller's buffer, not a copy, so the buffer must outlive RunForm.
// Returns the item's index, or -1 when the form is full.
int AddEditField(int row, int column, int width, int maxLength, std::span<char> buffer, std::string echoMask) {
  FormState& f = Form();
  if (f.count >= kFormItems) return -1;
  FormItem& item = f.items[size_t(f.count)];
  item = FormItem();
  item.kind = 1;
  item.row = int16_t(row);
  item.column = int16_t(column);
  item.width = int16_t(width);
  item.maxLength = int16_t(maxLength);
  item.buffer = buffer;
  item.echoMask = std::move(echoMask);
  return f.count++;
}

void ParkCursor() {
  zrun::HideCursor();
  zdos::Regs r;
  r.ax = 0x0200;
  r.dx = uint16_t(Form().parkRow << 8);  // 0-based row parkRow: the row below it
  zdos::Int86(0x10, r);
}

int ReadFormKey() {
  FormState& f = Form();
  int key = 0;
  int noKey = 1;
  do {
    const std::optional<uint8_t> polled = zrun::PollKey();
    key = polled ? *polled : 0;
    noKey = polled ? 0 : 1;
    // The hook may turn an idle poll into a key, or swallow a real one by setting noKey, which
    // sends the loop round again.
    if (f.hook) f.hook(key, noKey);
    if (noKey) zrun::PauseMilliseconds(1);  // give the host the processor between polls
  } while (noKey);
  // An extended key arrives as 0 and then its scan code, so F1 gives 255 + 59 = 314, above the
  // character codes.
  if (key == 0) {
    std::optional<uint8_t> scan;
    while (!(scan = zrun::PollKey())) zrun::PauseMilliseconds(1);
    key = 255 + *scan;
  }
  return key;
}

// Edits a private copy and writes it back only when Tab, Shift-Tab, Up, Down or Enter leaves the
// field, so Esc keeps the caller's text. The position in the text is scroll + cursor, where scroll
// counts the characters hidden on the left. An inactive field is drawn once and reads no key.
int EditField(int row, int column, int width, int maxLength, std::span<char> buffer, int fieldFg, int fieldBg,
              const std::string& echoMask, bool active) {
  const size_t limit = size_t(std::clamp(maxLength, 0, int(kFieldWorkingLength)));
  std::string work = BufferText(buffer, limit);
  zrun::WriteColoredText(row, column, fieldFg, fieldBg, std::string(size_t(std::max(width, 0)), ' '));
  int scroll = 0;
  int cursor = 0;
  bool insert = false;
  ShowFieldCursor(insert);
  int result = kFieldNext;
  for (;;) {
    // The display step.
    if (cursor >= width) {
      // The keys below may move the cursor off the field, and this step pulls it back: in a field
      // 10 wide, typing the tenth character gives cursor 10, shown as scroll 1 and cursor 9.
      ++scroll;
      cursor = width - 1;
    }
    if (cursor < 0) {
      --scroll;
      cursor = 0;
    }
    scroll = std::max(scroll, 0);
    std::string shown;
    for (int i = 0; i < width; ++i) {
      const size_t at = size_t(scroll + i);
      if (at < work.size()) shown += echoMask.empty() ? work[at] : echoMask[0];
      else shown += ' ';
    }
    zrun::WriteText(row, column, shown);
    zdos::SecureWipe(shown);
    zrun::SetCursorPosition(row, column + cursor);
    // The cells on both sides of the field belong to these marks and are blanked when unused, so
    // labels must leave them free. With 15 characters in 10 columns the right mark shows until
    // scroll reaches 5.
    zrun::WriteText(row, column + width, int(work.size()) - scroll > width ? ">" : " ");
    zrun::WriteText(row, column - 1, scroll > 0 ? "<" : " ");
    if (!active) break;

    const int key = ReadFormKey();
    const int length = int(work.size());
    const int position = scroll + cursor;
    if (key == '\t' || key == kFormDown || key == kFormShiftTab || key == kFormUp || key == zrun::kKeyEnter) {
      StoreText(work, buffer);
      ParkCursor();
      result = key == zrun::kKeyEnter ? kFieldEnter : (key == '\t' || key == kFormDown) ? kFieldNext : kFieldPrevious;
      break;
    }
    if (key == zrun::kKeyEsc) {
      ParkCursor();
      result = kFieldEsc;
      break;
    }
    switch (key) {
      case kFormCtrlY:
        // Clearing only resets the length, so the characters are wiped first.
        zdos::SecureWipe(work);
        work.clear();
        scroll = cursor = 0;
        break;
      case kFormHome: scroll = cursor = 0; break;
      case kFormEnd:
        if (length < width) {
          scroll = 0;
          cursor = length;
        } else {
          // One past the last column on purpose: 15 characters in 10 columns give scroll 5 and
          // cursor 10, which the display step turns into 6 and 9, still position 15 with a blank
          // cell for the next character.
          cursor = width;
          scroll = length - width;
        }
        break;
      case kFormLeft: --cursor; break;
      case kFormRight:
        if (position < length) ++cursor;
        break;
      case zrun::kKeyBackspace:
        if (position > 0 && length > 0) {
          // At the left edge of scrolled text the cursor becomes -1 here; scroll + cursor still
          // names the character to erase, and the display step scrolls back.
          --cursor;
          work.erase(size_t(scroll + cursor), 1);
        }
        break;
      case kFormDel:
        if (position < length) work.erase(size_t(position), 1);
        break;
      case kFormIns:
        insert = !insert;
        ShowFieldCursor(insert);
        break;
      default:
        if (key >= 32 && key <= 255) {
          // Only text that grows is checked against the limit, so overtyping works in a full
          // field.
          if (insert) {
            if (size_t(length) >= limit) {
              zrun::Beep();
              break;
            }
            work.insert(size_t(position), 1, char(key));
          } else if (position >= length) {
            if (size_t(length) >= limit) {
              zrun::Beep();
              break;
            }
            work += char(key);
          } else {
            work[size_t(position)] = char(key);
          }
          ++cursor;
        } else {
          zrun::Beep();
        }
    }
  }
  zdos::SecureWipe(work);  // the field may hold a password
  return result;
}

int RunForm(IdleHook hook, bool escAllowed, bool zoom, int shadowKind) {
  FormState& f = Form();
  f.hook = std::move(hook);
  // A title takes two more rows: its text on top - 1 and the separator on top. Item rows are
  // counted from top either way.
  const int boxTop = f.title.empty() ? f.top : f.top - 2;
  if (zoom) zrun::ZoomBox(boxTop, f.left, f.bottom + 2, f.right, 1, f.boxFg, f.boxBg);
  else zrun::DrawBox(boxTop, f.left, f.bottom + 2, f.right, f.boxFg, f.boxBg);
  if (shadowKind == 0) zrun::DrawShadow(boxTop, f.left, f.bottom + 2, f.right, f.shadowFg, f.shadowBg);
  else zrun::DrawShadowAttr(boxTop, f.left, f.bottom + 2, f.right, f.shadowFg, f.shadowBg);
  if (!f.title.empty()) {
    zrun::WriteText(f.top, f.left, SeparatorLine(f.left, f.right));
    const int width = f.right - f.left + 1;
    zrun::WriteText(f.top - 1, f.left + std::max(0, (width - int(f.title.size())) / 2), f.title);
  }
  if (!f.footer.empty()) {
    zrun::WriteText(f.bottom, f.left, SeparatorLine(f.left, f.right));
    zrun::WriteText(f.bottom + 1, f.left + 2, f.footer);
  }
  const auto run = [&](const FormItem& item, bool active) {
    return EditField(f.top + item.row, f.left + item.column, item.width, item.maxLength, item.buffer, f.fieldFg,
                     f.fieldBg, item.echoMask, active);
  };
  for (int i = 0; i < f.count; ++i) {
    const FormItem& item = f.items[size_t(i)];
    if (item.kind == 0) zrun::WriteText(f.top + item.row, f.left + item.column, item.label);
    else run(item, false);
  }
  // A form without a field has nothing to edit.
  const bool hasField =
      std::any_of(f.items.begin(), f.items.begin() + f.count, [](const FormItem& item) { return item.kind == 1; });
  // Labels alone would leave result at kFieldNext, and the loop below would never end.
  if (!hasField) return 1;
  int current = 0;
  int result = kFieldNext;
  for (;;) {
    const FormItem& item = f.items[size_t(current)];
    // A label leaves result as it was, so the last move carries on past it: with label, field,
    // label, field, Enter on item 1 passes label 2 and edits item 3.
    if (item.kind == 1) result = run(item, true);
    // Where Esc is not allowed no branch below matches, so current stays and the same field is
    // edited again from its stored text.
    if (result == kFieldEsc && escAllowed) {
      ParkCursor();
      return -1;
    }
    const int last = f.count - 1;
    if (result == kFieldEnter) {
      if (current == last) {
        ParkCursor();
        return 1;
      }
      ++current;
    } else if (result == kFieldNext) {
      current = current == last ? 0 : current + 1;
    } else if (result == kFieldPrevious) {
      current = current == 0 ? last : current - 1;
    }
  }
}

}  // namespace login
