#include "utils/showline/show_line.h"

#include <string_view>

#include "zrun/screen/screen.h"

namespace utils {
namespace {

constexpr int kStatusRow = 24;

// Writes `text` from a cell counted from the start of video memory (0-based),
// row by row as video memory runs; returns the cell after its last character.
int WriteFromCell(int cell, std::string_view text) {
  constexpr int kCells = zrun::kScreenRows * zrun::kScreenColumns;
  while (!text.empty() && cell < kCells) {
    const int row = cell / zrun::kScreenColumns;
    const int column = cell % zrun::kScreenColumns;
    const size_t room = size_t(zrun::kScreenColumns - column);
    const std::string_view piece = text.substr(0, room);
    zrun::WriteText(row + 1, column + 1, piece);
    cell += int(piece.size());
    text.remove_prefix(piece.size());
  }
  return cell + int(text.size());
}

}  // namespace

void ShowLineMain(const std::vector<std::string>& words) {
  zrun::ClearScreen(7, 0);
  int cell = (kStatusRow - 1) * zrun::kScreenColumns;
  for (const std::string& word : words) cell = WriteFromCell(cell, word) + 1;
  zrun::SetCursorPosition(zrun::kScreenRows, 1);
}

}  // namespace utils
