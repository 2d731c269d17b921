// Two small text helpers the network layer and the qualifier matchers share: a
// re-entrant tokenizer and a NAME=value option parser.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zrun {

// The state of one tokenizing run: its own copy of the text and a position.
// Several runs can be interleaved, each with its own iterator.
class TokenIterator {
 public:
  TokenIterator() = default;
  bool Active() const { return active_; }

 private:
  friend const char* NextToken(const char* text, const char* delimiters, TokenIterator& iterator);
  std::string copy_;  // the text, its terminator and one more zero byte
  size_t position_ = 0;
  bool active_ = false;
};

// With a text: starts a new run over a copy of it. Returns the next token (a
// terminated text inside the iterator's copy, valid until the next run starts)
// or null at the end. Runs of delimiters are skipped, so empty tokens never
// come back.
const char* NextToken(const char* text, const char* delimiters, TokenIterator& iterator);

// One option of ParseOptions' table.
struct OptionEntry {
  std::string_view name;         // at most 32 characters, compared ignoring case
  bool found = false;            // set when the option occurs
  size_t maxLength = 0;          // characters kept of the value
  std::string* value = nullptr;  // null when the option takes no value
};

// Scans NAME[=value],NAME... : blanks in names are ignored, a row that is named
// gets found = true and, when it takes a value, the text up to the next ','
// (cut to maxLength). Values of options that take none and unknown names are
// skipped. Rows not named keep their flags.
void ParseOptions(std::string_view options, std::span<OptionEntry> table);

}  // namespace zrun
