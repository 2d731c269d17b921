/*
 * Turns the text of a key script into a list of steps in a single pass from left to right. A token
 * in braces becomes an action or a named key, and any other character becomes a key word, directly
 * or through code page 437. The first error ends the pass with a message, leaving the steps parsed
 * before it in the list, so a caller must check the result before playing them.
 */
#include "platform/bios/key_script.h"

#include <cctype>
#include <charconv>

#include "platform/core/ascii_text.h"
#include "platform/bios/cp437.h"
#include "platform/bios/key_codes.h"

namespace zdos::bios {

namespace {

// Accepts blanks around the number but nothing else: "12x" fails because the conversion stops
// before the end, and a value too large for 64 bits fails through the error code.
bool ParseInt(std::string_view s, int64_t& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Decodes one UTF-8 sequence at `i`; false when malformed.
bool DecodeUtf8(std::string_view t, size_t& i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(t[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  // A lead byte below C0h is a stray continuation byte; the second test catches a sequence cut off
  // by the end of the text.
  if (extra < 0 || i + size_t(extra) >= t.size()) return false;
  // The mask keeps the lead byte's payload bits: C3h A9h gives 3, then 3 << 6 | 29h = E9h.
  cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(t[i + size_t(k)]);
    if ((n & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (n & 0x3F);
  }
  // Leaves `i` on the last byte of the sequence, since the caller's loop adds the final step.
  i += size_t(extra);
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view t, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // Enter therefore has to be written as a token.
    if (c == '\r' || c == '\n') continue;  // line breaks only lay the script out
    ScriptStep step;
    if (c == '{') {
      // A doubled brace types one '{'. This has to be tested before the search for '}', which
      // would take the second brace as part of a token.
      if (i + 1 < t.size() && t[i + 1] == '{') {
        step.key = KeyForCharacter('{');
        steps.push_back(step);
        ++i;
        continue;
      }
      size_t close = t.find('}', i + 1);
      if (close == std::string_view::npos) {
        error = "unclosed '{' at offset " + std::to_string(i);
        return false;
      }
      std::string_view body = t.substr(i + 1, close - i - 1);
      size_t blank = body.find(' ');
      // Token names ignore case, the action tokens' too.
      std::string word = AsciiLower(std::string(body.substr(0, blank)));
      std::string_view args = blank == std::string_view::npos ? std::string_view() : body.substr(blank + 1);
      // Returns false so that a failing branch can report and leave in one statement.
      auto bad = [&](const char* what) {
        error = std::string(what) + " {" + std::string(body) + "} at offset " + std::to_string(i);
        return false;
      };
      if (word == "idle" || word == "advance") {
        if (!ParseInt(args, step.number) || step.number < 0) return bad("bad number in");
        step.kind = word == "idle" ? ScriptStep::kIdle : ScriptStep::kAdvance;
      } else if (word == "click" || word == "rclick") {
        while (!args.empty() && args.front() == ' ') args.remove_prefix(1);
        // Splits at the first blank, as in "3 10" for row 3, column 10; ParseInt drops further
        // blanks. Both count from 1 here, and FeedFromScript subtracts 1 when it plays the click.
        size_t sep = args.find(' ');
        int64_t row = 0, col = 0;
        if (sep == std::string_view::npos || !ParseInt(args.substr(0, sep), row) ||
            !ParseInt(args.substr(sep + 1), col) || row < 1 || row > 25 || col < 1 || col > 80)
          return bad("bad row or column in");
        step.kind = word == "click" ? ScriptStep::kClick : ScriptStep::kRightClick;
        step.number = row;
        step.column = int(col);
      } else if (word == "snap") {
        std::string name(args);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        // Snap builds a file path from this name, so it must be a single path component.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
          return bad("bad name in");
        step.kind = ScriptStep::kSnap;
        step.name = name;
      } else if (word == "window") {
        std::string text(args);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        // An empty text cannot be allowed: FeedFromScript stores the awaited text in a string
        // whose empty value means that no window is awaited.
        if (text.empty()) return bad("no window text in");
        step.kind = ScriptStep::kWindow;
        step.name = text;
      } else if (!args.empty()) {
        // Key names take no arguments, so {Enter 3} is an error, not three presses.
        return bad("unknown token");
      } else if (auto k = KeyForName(body.substr(0, blank))) {
        step.key = *k;
      } else {
        return bad("unknown token");
      }
      steps.push_back(step);
      // The loop's own increment then steps past the closing brace.
      i = close;
      continue;
    }
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      char32_t cp = 0;
      // DecodeUtf8 moves `i`, so the start is kept for the messages.
      size_t at = i;
      if (!DecodeUtf8(t, i, cp)) {
        error = "bad UTF-8 at offset " + std::to_string(at);
        return false;
      }
      auto ch = UnicodeToCp437(cp);
      if (!ch) {
        error = "character without a code page 437 form at offset " + std::to_string(at);
        return false;
      }
      step.key = *ch;
    } else {
      step.key = KeyForCharacter(u);
    }
    steps.push_back(step);
  }
  return true;
}

}  // namespace zdos::bios
