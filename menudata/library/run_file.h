// The run list ZAVEL.RUN and the key file ZAVEL.KEY of the configuration
// directory: lists of items whose commands are written in a short text form.
//
//   ; a comment              (empty lines are skipped too)
//   *Editor {BATCH}          starts an item: an item header, title and options
//   EDIT.COM                 a command of the current item (an EXEC line)
//   [CTRL]                   a section header: ends the list (key file only)
//
// Lines are trimmed of blanks. The key file holds one list without a header
// and the lists of the sections [CTRL], [SHIFT] and [ALT].
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menudata/library/menu_model.h"

namespace menudata {

enum RunFileState : int {
  kRunGood = 0,
  kRunNotFound = -1,  // the file is not there or cannot be opened
  kRunNoMemory = -4,
  kRunBadLine = -5,  // a line did not compile (or is longer than a line may be)
  kRunNoItem = -6,   // a command came before any item line
};

// The longest line the list reader takes; a longer one is refused (-5).
inline constexpr size_t kMaxRunLine = 506;

// Where a configuration file is looked for: `configDir` (the value of Z_CONFIG,
// a '\' added unless it ends with one) + name, then the bare name along the
// system's file search. The full path of the file found, or none.
std::optional<std::string> LocateConfigFile(std::string_view name, const std::optional<std::string>& configDir);

// A cursor over the text of a run list or key file, line by line.
class RunText {
 public:
  explicit RunText(std::string text) : text_(std::move(text)) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line, trimmed, without taking it.
  std::string PeekLine(bool* tooLong = nullptr) const;
  std::string TakeLine(bool* tooLong = nullptr);

 private:
  std::string text_;
  size_t pos_ = 0;
};

class RunFile {
 public:
  // Locates ZAVEL.RUN (Z_CONFIG, then the file search) and reads it.
  void read();
  // Reads one list, up to the end of the text or a line beginning with '['
  // (which is left for the caller).
  void read(RunText& text);
  // Reads the whole file at `path` as one list.
  void ReadFile(const std::string& path);
  int bad() const { return iState; }

  size_t Count() const { return items_.size(); }
  Item& At(size_t i) { return *items_[i]; }
  const Item& At(size_t i) const { return *items_[i]; }

  int iState = kRunGood;

 private:
  std::vector<std::unique_ptr<Item>> items_;
};

class DAKeyFile {
 public:
  // Locates ZAVEL.KEY (Z_CONFIG, then the file search) and reads its four lists.
  void read();
  void ReadFile(const std::string& path);
  int bad() const { return iState; }

  int iState = kRunGood;
  std::string FileName;  // the full path of the key file read
  RunFile None, Ctrl, Shift, Alt;
};

// The whole text of a file, opened by its full path; none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace menudata
