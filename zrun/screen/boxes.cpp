// Zooming boxes and the "Please Wait" box.
#include <algorithm>

#include "zrun/nls/nls.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

// Grows the box from its centre, drawing each step with `draw`.
template <typename Draw>
void Zoom(int top, int left, int bottom, int right, int delay, Draw draw) {
  if (bottom < top || right < left) return;
  int r1 = (top + bottom) / 2, r2 = std::min(r1 + 1, bottom);
  int c1 = (left + right) / 2, c2 = std::min(c1 + 1, right);
  // Columns grow by this step for every row, so that width and height
  // arrive together; a box of one row still grows (no division by zero).
  const int height = bottom - top;
  const int step = std::max(1, height > 0 ? (right - left) / height : right - left);
  const int pause = delay == 1 ? 15 : delay;
  for (;;) {
    c1 = std::max(left, c1 - step);
    c2 = std::min(right, c2 + step);
    r1 = std::max(top, r1 - 1);
    r2 = std::min(bottom, r2 + 1);
    draw(r1, c1, r2, c2);
    PauseMilliseconds(pause);
    if (r1 == top && r2 == bottom && c1 == left && c2 == right) break;
  }
}

}  // namespace

void ZoomBox(int top, int left, int bottom, int right, int delay, int fg, int bg) {
  if (delay == 0) {
    DrawBox(top, left, bottom, right, fg, bg);
    return;
  }
  Zoom(top, left, bottom, right, delay, [&](int t, int l, int b, int r) { DrawBox(t, l, b, r, fg, bg); });
}

void ZoomBoxWithSeparators(int top, int left, int bottom, int right, int delay, int fg, int bg) {
  if (delay == 0) {
    DrawBoxWithSeparators(top, left, bottom, right, fg, bg);
    return;
  }
  Zoom(top, left, bottom, right, delay, [&](int t, int l, int b, int r) { DrawBox(t, l, b, r, fg, bg); });
  DrawBoxWithSeparators(top, left, bottom, right, fg, bg);
}

void ShowPleaseWait(int boxFg, int boxBg, int shadowFg, int shadowBg) {
  const std::string text = NlsText("Please Wait");
  const int width = int(std::min<size_t>(text.size(), kScreenColumns)) + 3;
  const int left = 41 - width / 2;
  ZoomBox(11, left, 15, left + width, 1, boxFg, boxBg);
  DrawShadow(11, left, 15, left + width, shadowFg, shadowBg);
  WriteColoredText(13, left + 2, boxFg, boxBg + 8, text);
}

}  // namespace zrun
