/*
 * Text goes through a cursor that several list readers can share, which is how one key file fills
 * four lists. A list reader stops in front of a line that begins with '[' and the key file's
 * reader takes that line to choose the next list. Item and command lines are handed to the menu
 * model's own compilers, and the first line that fails ends the reading with a state code, while
 * the items read before it stay.
 */
#include "menudata/library/run_file.h"

#include <cctype>

#include "menudata/library/comp_errors.h"
#include "menudata/library/item_scripts.h"
#include "platform/dos.h"
#include "platform/windows.h"

namespace menudata {

namespace {

// The compilers skip the first five characters of a statement (its keyword):
// a line's text is handed to them behind five blanks.
std::string AsStatement(std::string_view text) { return "     " + std::string(text); }

// The characters go through uint8_t because toupper is undefined for negative values other than
// EOF. Text after the prefix is ignored, so "[CTRL] keys" matches "[CTRL]".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(uint8_t(text[i])) != std::toupper(uint8_t(prefix[i]))) return false;
  return true;
}

}  // namespace

std::optional<std::string> LocateConfigFile(std::string_view name, const std::optional<std::string>& configDir) {
  std::string candidate(name);
  if (configDir && !configDir->empty()) {
    candidate = *configDir;
    if (candidate.back() != '\\') candidate += '\\';
    candidate += name;
  }
  win::OFSTRUCT info;
  if (win::OpenFile(candidate.c_str(), &info, win::OF_EXIST) == win::HFILE_ERROR) {
    // The second search starts with a cleared record, so nothing of the failed attempt is left in
    // it.
    info = win::OFSTRUCT();
    if (win::OpenFile(std::string(name).c_str(), &info, win::OF_EXIST) == win::HFILE_ERROR) return std::nullopt;
  }
  return std::string(info.szPathName);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  win::OFSTRUCT info;
  const win::HFILE file = win::OpenFile(path.c_str(), &info, win::OF_READ);
  if (file == win::HFILE_ERROR) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const win::UINT got = win::_lread(file, chunk, sizeof chunk);
    // The error value is the largest UINT, so it must be caught before it is used as a length.
    // What was read so far is dropped.
    if (got == win::UINT(-1)) {
      win::_lclose(file);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, got);
  }
  win::_lclose(file);
  return text;
}

std::string RunText::PeekLine(bool* tooLong) const {
  const size_t end = text_.find('\n', pos_);
  const size_t stop = end == std::string::npos ? text_.size() : end;
  const std::string_view raw = std::string_view(text_).substr(pos_, stop - pos_);
  // The length is measured before trimming: 506 characters and a CR make 507 and pass, 508 are too
  // many.
  if (tooLong) *tooLong = raw.size() > kMaxRunLine + 1;  // a CR before the LF does not count
  return Trimmed(raw.substr(0, kMaxRunLine + 1));
}

// The line is fetched before the cursor moves. An overlong line is passed whole, and a last line
// without LF puts the cursor at the end.
std::string RunText::TakeLine(bool* tooLong) {
  std::string line = PeekLine(tooLong);
  const size_t end = text_.find('\n', pos_);
  pos_ = end == std::string::npos ? text_.size() : end + 1;
  return line;
}

// The state starts anew but items_ is not cleared, so a section that comes twice in a key file
// adds to its list. The current item is forgotten between calls, so each section must begin with
// an item line of its own.
void RunFile::read(RunText& text) {
  iState = kRunGood;
  Item* current = nullptr;
  while (!text.AtEnd()) {
    // A section header ends the list; it is left for the key file's reader.
    // (The header is seen after trimming, so an indented one counts too.)
    if (text.PeekLine().starts_with('[')) return;
    bool tooLong = false;
    const std::string line = text.TakeLine(&tooLong);
    if (tooLong) {
      iState = kRunBadLine;
      return;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '*') {
      auto item = std::make_unique<Item>();
      item->compile(AsStatement(std::string_view(line).substr(1)));
      if (item->Errors() && !item->Errors()->Messages().empty()) {
        iState = kRunBadLine;
        return;
      }
      // The plain pointer is taken before the move; the list then owns the item, and the following
      // commands are added through it.
      current = item.get();
      items_.push_back(std::move(item));
      continue;
    }
    if (!current) {
      iState = kRunNoItem;
      return;
    }
    CompErrors errors;
    auto exec = std::make_unique<Exec>();
    exec->compile(AsStatement(line), errors);
    if (!errors.Messages().empty()) {
      iState = kRunBadLine;
      return;
    }
    current->add(std::move(exec));
  }
}

void RunFile::ReadFile(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text) {
    iState = kRunNotFound;
    return;
  }
  RunText cursor(std::move(*text));
  read(cursor);
}

void RunFile::read() {
  auto path = LocateConfigFile("ZAVEL.RUN", dos::GetEnv("Z_CONFIG"));
  if (!path) {
    iState = kRunNotFound;
    return;
  }
  ReadFile(*path);
}

void DAKeyFile::ReadFile(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text) {
    iState = kRunNotFound;
    return;
  }
  FileName = path;
  RunText cursor(std::move(*text));
  // The list without a header must come first: it leaves the cursor at the end, at the first
  // section header or at the line that failed.
  None.read(cursor);
  iState = None.bad();
  // Each pass takes one header and lets the chosen list read up to the next one. The list's state
  // becomes the file's, so a bad line in one section also keeps the later ones from being read.
  while (iState == kRunGood && !cursor.AtEnd()) {
    const std::string header = cursor.TakeLine();
    RunFile* list = StartsWithNoCase(header, "[CTRL]")    ? &Ctrl
                    : StartsWithNoCase(header, "[SHIFT]") ? &Shift
                    : StartsWithNoCase(header, "[ALT]")   ? &Alt
                                                          : nullptr;
    if (!list) break;  // another section ends the reading
    list->read(cursor);
    iState = list->bad();
  }
}

void DAKeyFile::read() {
  auto path = LocateConfigFile("ZAVEL.KEY", dos::GetEnv("Z_CONFIG"));
  if (!path) {
    iState = kRunNotFound;
    return;
  }
  ReadFile(*path);
}

}  // namespace menudata
