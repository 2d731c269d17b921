/*
 * Turns DOS paths and names into forms that can be compared, by text alone and without keeping
 * state. ParseDosPath only splits a path; FoldComponents then refuses unusable names and resolves
 * the dots. Matching takes another route: EntryForm and PatternForm lay out their text through
 * FillField as 8 + 3 upper-case characters padded with blanks, so that MatchEntry can compare
 * position by position. WildcardMatch runs that route for one pattern and one name.
 */
#include "platform/files/dos_names.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/dos.h"

namespace zdos::files {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters DOS accepts in an 8.3 name besides letters and digits.
bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("$%'-_@~`!(){}^#&").find(c) != std::string_view::npos;
}

void FillField(std::string_view field, size_t width, std::string& out) {
  size_t written = 0;
  for (char c : field) {
    if (written == width) break;
    if (c == '*') {
      while (written < width) {
        out += '?';
        ++written;
      }
      break;
    }
    out += AsciiUpper(c);
    ++written;
  }
  out.append(width - written, ' ');
}

}  // namespace

bool ParseDosPath(std::string_view path, DosPath& parsed) {
  parsed = DosPath{};
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  if (path.size() >= 2 && path[1] == ':') {
    char d = AsciiUpper(path[0]);
    if (d < 'A' || d > 'Z') return false;
    parsed.drive = d;
    path.remove_prefix(2);
  }
  if (!path.empty() && IsSeparator(path[0])) parsed.absolute = true;
  // Tested after the drive is cut off, so "C:\\X\Y" is an absolute path on C: and not a network
  // name.
  if (!parsed.drive && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) parsed.unc = true;
  parsed.trailingSeparator = !path.empty() && IsSeparator(path.back());
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // Empty pieces are dropped, so "\A\\B\" gives just A and B.
    if (end > start) parsed.components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (parsed.unc && parsed.components.size() < 2) return false;
  return true;
}

bool IsUsableComponent(std::string_view component) {
  if (component.empty()) return false;
  for (char c : component) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("\"*:<>?|\\/").find(c) != std::string_view::npos) return false;
  }
  // Only "." and ".." may consist of dots alone.
  if (component.find_first_not_of('.') == std::string_view::npos && component.size() > 2) return false;
  return true;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Works on `base` in place: {A, B} with {.., C} becomes {A, C}. When it returns false, the
// components before the refused one have already been applied, so `base` no longer holds its old
// value.
bool FoldComponents(std::vector<std::string>& base, const std::vector<std::string>& relative) {
  for (const std::string& c : relative) {
    if (!IsUsableComponent(c)) return false;
    if (c == ".") continue;
    if (c == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(c);
  }
  return true;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

std::optional<std::string> EntryForm(std::string_view name) {
  if (name == ".") return std::string(".          ");
  if (name == "..") return std::string("..         ");
  // Splits at the first dot. A second one ends up in the extension and fails the character check
  // there, so "A.B.C" has no entry form.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;  // "NAME." is not a host name DOS shows
  for (char c : base)
    if (!IsNameCharacter(c)) return std::nullopt;
  for (char c : ext)
    if (!IsNameCharacter(c)) return std::nullopt;
  std::string out;
  FillField(base, 8, out);
  FillField(ext, 3, out);
  return out;
}

// Without a dot the extension stays blank: "*" becomes eight '?' and three blanks and matches only
// names without an extension, while "*.*" becomes eleven '?' and matches every entry form.
std::string PatternForm(std::string_view pattern) {
  if (pattern == ".") return ".          ";
  if (pattern == "..") return "..         ";
  size_t dot = pattern.find('.');
  // A leading dot or "*.": the base may be empty.
  std::string_view base = pattern.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  std::string out;
  FillField(base, 8, out);
  FillField(ext, 3, out);
  return out;
}

bool MatchEntry(std::string_view patternForm, std::string_view entryForm) {
  if (patternForm.size() != 11 || entryForm.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i) {
    if (patternForm[i] == '?') continue;
    if (patternForm[i] != entryForm[i]) return false;
  }
  return true;
}

}  // namespace zdos::files

namespace dos {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::optional<std::string> entry = zdos::files::EntryForm(name);
  // A name without an 8.3 form matches no pattern, not even "*.*".
  if (!entry) return false;
  return zdos::files::MatchEntry(zdos::files::PatternForm(pattern), *entry);
}

}  // namespace dos
