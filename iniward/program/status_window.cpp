/*
 * Draws the status window straight onto the text screen and keeps it current. Show paints the
 * frames and title, ClearSteps resets the window for the next file, and ShowStep and ShowProgress
 * then fill it in. The bar is made by recolouring cells, so the percentage text on it is written
 * separately. The last percentage shown is remembered to skip redraws that would change nothing.
 */
#include "iniward/program/status_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "iniward/program/command_line.h"
#include "zrun/screen/screen.h"

namespace iniward {
namespace {

constexpr char kTitle[] = "Windows Setup";
constexpr int kPathWidth = 35;

}  // namespace

// The inside is filled with blanks, so whatever was there is erased. `right` must be greater than
// `left`, or the negative width would turn into a huge string length.
void DrawFrame(int top, int left, int bottom, int right, int fg, int bg) {
  const int inner = right - left - 1;
  zrun::WriteColoredText(top, left, fg, bg, "\xDA" + std::string(size_t(inner), '\xC4') + "\xBF");
  for (int row = top + 1; row < bottom; ++row) {
    zrun::WriteColoredText(row, left, fg, bg, "\xB3" + std::string(size_t(inner), ' ') + "\xB3");
  }
  zrun::WriteColoredText(bottom, left, fg, bg, "\xC0" + std::string(size_t(inner), '\xC4') + "\xD9");
}

StatusWindow::StatusWindow(bool monochrome)
    : frameFg_(monochrome ? 7 : 0),
      frameBg_(monochrome ? 0 : 7),
      barFg_(monochrome ? 0 : 7),
      barBg_(monochrome ? 7 : 1) {}

void StatusWindow::Show() {
  zrun::ClearScreen(7, 0);
  DrawFrame(kTop, kLeft, kBottom, kRight, frameFg_, frameBg_);
  DrawFrame(kBottom - 3, kLeft + 2, kBottom - 1, kLeft + kWidth / 2 + 23, frameFg_, frameBg_);
  zrun::SetTextAttributes(kTop - 1, kLeft, barFg_, barBg_, kWidth + 1);
  zrun::WriteText(kTop - 1, kLeft + 1, "\xF0");
  // sizeof counts the closing zero, hence the - 1: the title's 13 characters give a half of 6.
  zrun::WriteText(kTop - 1, kLeft + (kWidth - 2) / 2 - int(sizeof kTitle - 1) / 2 + 2, kTitle);
  // No percentage equals -1, so the next progress call draws even when it is 0.
  shown_ = -1;
}

void StatusWindow::ClearSteps() {
  for (int step = 1; step <= 3; ++step) zrun::WriteText(kTop + step, kLeft + 1, std::string(kWidth - 1, ' '));
  // ShowProgress only colours cells from the left and never uncolours them, so the previous file's
  // full bar has to be wiped here.
  zrun::SetTextAttributes(kBarRow, kBarStart, frameFg_, frameBg_, kBarCells + 1);
  shown_ = -1;
}

void StatusWindow::ShowStep(int step, bool writing, std::string_view path) {
  // Both words have seven letters, so either one fully covers the other.
  zrun::WriteText(kTop + step, kLeft + 2, writing ? "Writing" : "Reading");
  zrun::WriteText(kTop + step, kLeft + kLabelWidth + 2, AbbreviatePath(path, kPathWidth));
}

void StatusWindow::ShowProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == shown_) return;
  shown_ = percent;
  // Integer division rounds down, so the last cell is coloured only at 100.
  zrun::SetTextAttributes(kBarRow, kBarStart, barFg_, barBg_, percent * kBarCells / 100);
  char text[8];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  zrun::WriteText(kBarRow, kBarStart + 20, text);
}

}  // namespace iniward
