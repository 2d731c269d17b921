// The form engine of the login dialogs: a boxed text-mode form of labels and
// edit fields, edited with the keyboard. One form at a time, in a fixed table
// of items; keys are read through the login desktop's idle hook so that the
// clock, the screen blanking and F1 keep working while a field waits.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "login/desktop/login_desktop.h"

namespace login {

// Key codes of the engine: an extended key is 255 + its scan code.
inline constexpr int kFormShiftTab = 270;
inline constexpr int kFormHome = 326;
inline constexpr int kFormUp = 327;
inline constexpr int kFormLeft = 330;
inline constexpr int kFormRight = 332;
inline constexpr int kFormEnd = 334;
inline constexpr int kFormDown = 335;
inline constexpr int kFormIns = 337;
inline constexpr int kFormDel = 338;
inline constexpr int kFormCtrlY = 25;

inline constexpr int kFormItems = 25;
inline constexpr size_t kFieldWorkingLength = 255;

// EditField's results.
inline constexpr int kFieldNext = 0;
inline constexpr int kFieldPrevious = 1;
inline constexpr int kFieldEnter = 13;
inline constexpr int kFieldEsc = 27;

struct FormItem {
  int16_t kind = 0;  // 0 label, 1 edit field
  int16_t row = 0;   // relative to the form's top row
  int16_t column = 0;
  int16_t maxLength = 0;
  int16_t width = 0;
  std::string label;
  std::span<char> buffer;  // NUL-terminated text: initial in, edited out
  std::string echoMask;    // empty: shown as typed
};

void BeginForm(int top, int left, int bottom, int right, int boxFg, int boxBg, int fieldFg, int fieldBg, int shadowFg,
               int shadowBg, std::string title, std::string footer, int parkRow);
// Return the item's index, or -1 when the form already holds kFormItems items.
int AddLabel(int row, int column, std::string text);
int AddEditField(int row, int column, int width, int maxLength, std::span<char> buffer, std::string echoMask);
// 1 when Enter was pressed on the last item, -1 when Esc was pressed and allowed.
int RunForm(IdleHook hook, bool escAllowed, bool zoom, int shadowKind);
int ReadFormKey();
void ParkCursor();

// One field at (row, column), absolute. Not active: drawn once, result 0.
int EditField(int row, int column, int width, int maxLength, std::span<char> buffer, int fieldFg, int fieldBg,
              const std::string& echoMask, bool active);

}  // namespace login
