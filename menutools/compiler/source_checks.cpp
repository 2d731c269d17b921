/*
 * Tests single pieces of menu source text and answers valid or not, or returns a number, a brace
 * group or a key code; no state is kept between calls. The file name checks cut a path apart with
 * SplitPath and then look at its parts. The PIF and network lists run a test over the upper-cased
 * items of a comma list, and the PIF list falls back on the PIF file name check.
 */
#include "menutools/compiler/source_checks.h"

#include <climits>

#include "zrun/strings/trim.h"

namespace menutools {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The file name split the way the DOS C library splits it.
struct PathParts {
  std::string_view drive, directory, name, extension;
};

// Cuts off drive, directory and extension in turn and leaves the name: C:\MENUS\MAIN.DAT gives C:,
// \MENUS\, MAIN and .DAT. The dot is sought after the directory is gone, so a dot in a directory
// name starts no extension. The parts are views into the caller's text.
PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) {
    parts.directory = path.substr(0, slash + 1);
    path.remove_prefix(slash + 1);
  }
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    parts.extension = path.substr(dot);
    path = path.substr(0, dot);
  }
  parts.name = path;
  return parts;
}

// The item texts of a comma list, each upper-cased.
template <typename F>
bool EveryListItem(std::string_view list, F&& valid) {
  // An empty list still makes one call with an empty item, and a trailing comma adds one, so
  // `valid` must cope with empty text.
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string item =
        UpperCase(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!valid(std::string_view(item))) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

int LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next multiplication by 10 far inside long long, however
    // many digits follow.
    if (value > INT_MAX) value = INT_MAX;
  }
  return int(negative ? -value : value);
}

bool ExtractBraceGroup(std::string_view line, std::string& group) {
  group.clear();
  size_t open = line.find('{');
  size_t close = line.find('}');
  if (open != std::string_view::npos && line.find('{', open + 1) != std::string_view::npos) return false;
  if (close != std::string_view::npos && line.find('}', close + 1) != std::string_view::npos) return false;
  if (close != std::string_view::npos && open == std::string_view::npos) return false;
  if (open == std::string_view::npos) return true;
  // Searched from the '{' on, so a '}' standing before it does not end the group: "} {ab" gives
  // "ab".
  size_t end = line.find('}', open + 1);
  group = std::string(line.substr(open + 1, end == std::string_view::npos ? std::string_view::npos : end - open - 1));
  return true;
}

// Splits the options at blanks and returns 1 at the first bad word. CENTER may stand alone; other
// words need a known name before a '=', and their values are not checked. Text before the '{' is
// ignored.
int ValidateMenuOptions(std::string_view text) {
  size_t open = text.find('{');
  if (open == std::string_view::npos) return 0;
  std::string options(text.substr(open));
  for (char& c : options)
    if (c == '{' || c == '}') c = ' ';
  zrun::Trim(options);
  static constexpr std::string_view kNames[] = {"FG", "BG", "ROW", "COL", "PSWD", "CENTER", "STYLE", "OWNER", "ICON"};
  bool inQuotedIcon = false;
  size_t pos = 0;
  while (pos < options.size()) {
    size_t end = options.find(' ', pos);
    if (end == std::string::npos) end = options.size();
    std::string_view word(options.data() + pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    // ICON="MY PIC.ICO" is split at its blank, so words are skipped up to the one with the closing
    // quote; otherwise PIC.ICO" would fail for want of a '='.
    if (inQuotedIcon) {
      if (word.find('"') != std::string_view::npos) inQuotedIcon = false;
      continue;
    }
    if (EqualsIgnoringCase(word, "CENTER")) continue;
    size_t equals = word.find('=');
    if (equals == std::string_view::npos) return 1;
    std::string_view name = word.substr(0, equals);
    bool known = false;
    for (std::string_view n : kNames) known = known || EqualsIgnoringCase(name, n);
    if (!known) return 1;
    std::string_view value = word.substr(equals + 1);
    if (EqualsIgnoringCase(name, "ICON") && !value.empty() && value[0] == '"' &&
        value.find('"', 1) == std::string_view::npos)
      inQuotedIcon = true;
  }
  return 0;
}

bool CheckCharSet(std::string_view text, std::string_view set) {
  return UpperCase(text).find_first_of(set) == std::string::npos;
}

bool ValidateLoadFileName(std::string_view text) {
  int number = LeadingNumber(text);
  // A number in range settles it before the path tests; 0 or 100 goes on to be judged as a file
  // name.
  if (number >= 1 && number <= 99) return true;
  PathParts parts = SplitPath(text);
  if (!parts.extension.empty() && !EqualsIgnoringCase(parts.extension, ".DAT")) return false;
  if (!CheckCharSet(parts.name, " \"./[]:|<>+=;,*?")) return false;
  if (!CheckCharSet(parts.directory, " \"/[]:|<>+=;,*?")) return false;
  return true;
}

bool ValidatePifFileName(std::string_view text) {
  PathParts parts = SplitPath(text);
  return parts.extension.empty() || EqualsIgnoringCase(parts.extension, ".PIF");
}

bool ValidatePifOptions(std::string_view list) {
  static constexpr std::string_view kValued[] = {
      "KBREQ=", "XMSREQ=", "XMSLIM=", "KBLIM=", "EMSREQ=", "EMSLIM=", "BGPRIORITY=", "FGPRIORITY="};
  static constexpr std::string_view kFlags[] = {
      "CLOSE",       "BACKGROUND",  "EXCLUSIVE", "FULLSCREEN",  "WINDOWED",  "EMSLOCK",   "XMSLOCK",  "USEHIGH",
      "KBLOCK",      "IDLETIME",    "TEXTGRAPH", "LOWGRAPH",    "HIGHGRAPH", "VIDEOTEXT", "VIDEOLOW", "VIDEOHIGH",
      "EMULATETEXT", "RETAINVIDEO", "FASTPASTE", "CLOSEACTIVE", "GRAPHICS",  "TEXT",      "PREVENT",  "NOEXCHANGE",
      "ALTTAB",      "ALTESC",      "CTRLESC",   "PRTSC",       "ALTPRTSC",  "ALTSPACE",  "ALTENTER", "COM1",
      "COM2",        "COM3",        "COM4",      "KEYBOARD"};
  // Table words match by their beginning. An item in neither table is taken as a file name, so
  // only one with an extension other than .PIF, such as EDIT.EXE, can fail.
  return EveryListItem(list, [](std::string_view item) {
    for (std::string_view v : kValued)
      if (StartsWith(item, v)) return true;
    std::string_view flag = item.substr(!item.empty() && item[0] == '!' ? 1 : 0);
    for (std::string_view f : kFlags)
      if (StartsWith(flag, f)) return true;
    return ValidatePifFileName(item);
  });
}

bool ValidateNetworkList(std::string_view list) {
  static constexpr std::string_view kNetworks[] = {"NOVELL", "NETWARE", "BANYAN",   "VINES",
                                                   "3COM",   "LANMAN",  "LANSERVER"};
  return EveryListItem(list, [](std::string_view item) {
    // A leading '!' is dropped before the compare. An empty item matches no name and fails the
    // list.
    std::string_view name = item.substr(!item.empty() && item[0] == '!' ? 1 : 0);
    for (std::string_view n : kNetworks)
      if (StartsWith(name, n)) return true;
    return false;
  });
}

uint8_t ShortcutKeyCode(std::string_view key) {
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) return uint8_t(key[0]);
  if ((key.size() == 2 || key.size() == 3) && key[0] == 'F') {
    for (size_t i = 1; i < key.size(); ++i)
      if (key[i] < '0' || key[i] > '9') return 0;
    if (key.size() == 3 && key[1] == '0') return 0;
    int n = LeadingNumber(key.substr(1));
    // F12 gives 70h + 12 - 1 = 7Bh. F1 gives 0, and so does any small letter, since the key is
    // expected in upper case.
    if (n >= 2 && n <= 24) return uint8_t(0x70 + n - 1);
  }
  return 0;
}

}  // namespace menutools
