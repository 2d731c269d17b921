// DOS text held in memory: the byte 1Ah ends the text, LF ends a line and a
// CR before it belongs to the line end. The suite's readers of such text (a
// file read whole or in chunks, a source handed over as a string) split it
// here; a file opened through dos::File in text mode gets the same rule from
// dos::File::ReadLine.
#pragma once

#include <cstddef>
#include <string_view>

namespace zrun {

inline constexpr char kDosEndOfText = 0x1A;

// `text` up to its first 1Ah; `ended`, when given, tells whether it had one.
constexpr std::string_view DosTextBeforeEnd(std::string_view text, bool* ended = nullptr) {
  size_t end = text.find(kDosEndOfText);
  if (ended) *ended = end != std::string_view::npos;
  return end == std::string_view::npos ? text : text.substr(0, end);
}

// Takes from `text` what stands before its first LF and the LF itself; `line`
// gets the bytes before the LF (a CR among them is kept). False, with `text`
// untouched, when there is no LF left: `text` is then an unfinished line.
constexpr bool TakeUpToLineFeed(std::string_view& text, std::string_view& line) {
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return false;
  line = text.substr(0, lf);
  text.remove_prefix(lf + 1);
  return true;
}

// A line without the CR of its CR LF (or of a last line ending in CR).
constexpr std::string_view WithoutCarriageReturn(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// Takes the next piece of a line read with a fixed-size line buffer: at most
// `limit` characters; the rest stays in `line` and is read as the next line.
constexpr std::string_view TakeLinePiece(std::string_view& line, size_t limit) {
  std::string_view piece = line.substr(0, limit);
  line.remove_prefix(piece.size());
  return piece;
}

// The lines of a DOS text, without their line ends.
class DosTextLines {
 public:
  explicit constexpr DosTextLines(std::string_view text) : rest_(DosTextBeforeEnd(text)) {}
  constexpr bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    if (!TakeUpToLineFeed(rest_, line)) {
      line = rest_;
      rest_ = {};
    }
    line = WithoutCarriageReturn(line);
    return true;
  }

 private:
  std::string_view rest_;
};

}  // namespace zrun
