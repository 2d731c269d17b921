// The "Windows Setup" status window of INIWARD -s: a frame on rows 9-17,
// columns 15-65, a title row above it, three step lines ("Reading" or
// "Writing" and a path) and a 45-cell progress bar with its percentage.
#pragma once

#include <string_view>

namespace iniward {

class StatusWindow {
 public:
  explicit StatusWindow(bool monochrome);

  // Clears the screen and draws the window.
  void Show();
  // Blanks the step lines and empties the bar.
  void ClearSteps();
  // "Reading" or "Writing" and the path on the line of step 1-3.
  void ShowStep(int step, bool writing, std::string_view path);
  // Fills the bar to `percent` (0-100) and shows the number; redraws only
  // when the percentage changed.
  void ShowProgress(int percent);

  static constexpr int kTop = 9, kBottom = 17, kLeft = 15, kWidth = 50, kRight = kLeft + kWidth;
  static constexpr int kLabelWidth = 9;
  static constexpr int kBarRow = 15, kBarStart = kLeft + kWidth / 2 - 22, kBarCells = 45;

 private:
  int frameFg_, frameBg_, barFg_, barBg_;
  int shown_ = -1;
};

// A single-line box filled with blanks, in the given colours.
void DrawFrame(int top, int left, int bottom, int right, int fg, int bg);

}  // namespace iniward
