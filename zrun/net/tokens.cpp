/*
 * Cuts delimited text into tokens and scans comma-separated options into a caller's table. The
 * tokenizer works on a private copy kept in the iterator, where it overwrites delimiters with zero
 * bytes and remembers where to resume. The option scanner keeps no state between calls: it walks
 * its text once and writes its results straight into the table's rows.
 */
#include "zrun/net/tokens.h"

#include <cstring>

#include "zrun/strings/ascii_case.h"

namespace zrun {

const char* NextToken(const char* text, const char* delimiters, TokenIterator& iterator) {
  if (text != nullptr) {
    iterator.copy_.assign(text);
    iterator.copy_.push_back('\0');  // the second zero byte after the terminator
    iterator.position_ = 0;
    iterator.active_ = true;
  }
  if (!iterator.active_) return nullptr;
  std::string& s = iterator.copy_;
  const char* delims = delimiters ? delimiters : "";
  size_t pos = iterator.position_;
  if (pos >= s.size() || s[pos] == '\0') return nullptr;
  while (s[pos] != '\0' && std::strchr(delims, s[pos]) != nullptr) ++pos;
  const size_t start = pos;
  while (s[pos] != '\0' && std::strchr(delims, s[pos]) == nullptr) ++pos;
  if (s[pos] != '\0') {
    // With "a,,b" and the delimiter ',', the first call turns the comma at 1 into a zero byte and
    // resumes at 2; the next skips the comma at 2 and returns "b".
    s[pos] = '\0';
    iterator.position_ = pos + 1;
  } else {
    iterator.position_ = pos;
  }
  if (pos == start) return nullptr;  // the text ended in delimiters
  return s.c_str() + start;
}

void ParseOptions(std::string_view options, std::span<OptionEntry> table) {
  constexpr size_t kMaxName = 32;
  enum class State { kName, kValue, kSkip } state = State::kName;
  std::string name;
  bool nameTooLong = false;
  OptionEntry* current = nullptr;

  auto findRow = [&]() -> OptionEntry* {
    if (name.empty() || nameTooLong) return nullptr;
    for (OptionEntry& row : table) {
      if (!row.name.empty() && EqualsIgnoreCase(row.name, name)) return &row;
    }
    return nullptr;
  };
  auto endName = [&]() {
    if (OptionEntry* row = findRow()) row->found = true;
    name.clear();
    nameTooLong = false;
  };

  // The pass at i == size acts as a closing comma, so a last name without one is still looked up.
  for (size_t i = 0; i <= options.size(); ++i) {
    const bool end = i == options.size();
    const char c = end ? '\0' : options[i];
    switch (state) {
      case State::kName:
        if (end || c == ',') {
          endName();
        } else if (c == ' ') {
          // blanks are ignored, also inside a name
        } else if (c == '=') {
          OptionEntry* row = findRow();
          if (row) row->found = true;
          name.clear();
          nameTooLong = false;
          if (row && row->value) {
            current = row;
            // Cleared first, so a repeated option keeps its last value. Blanks and further '='
            // signs become part of the value.
            current->value->clear();
            state = State::kValue;
          } else {
            state = State::kSkip;
          }
        } else if (name.size() < kMaxName) {
          name.push_back(c);
        } else {
          nameTooLong = true;  // a longer name matches no row
        }
        break;
      case State::kValue:
        if (end || c == ',') {
          state = State::kName;
        } else if (current->value->size() < current->maxLength) {
          current->value->push_back(c);
        }
        break;
      case State::kSkip:
        if (c == ',') state = State::kName;
        break;
    }
  }
}

}  // namespace zrun
