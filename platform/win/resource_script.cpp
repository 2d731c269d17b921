// Resource scripts: one statement per line.
//   DIALOG name-or-number x y cx cy      a dialog template, up to END
//     STYLE flag | flag ...              the dialog's style
//     CAPTION "text"
//     FONT points "face"
//     CLASS "name"
//     CONTROL "text" id CLASS flag|flag x y cx cy
//   END
//   STRING number "text"                 an entry of the string table
//   ICON name "picture"                  a group icon (its picture is text)
// Blank lines and lines starting with ';' are comments; commas separate
// nothing and may be left out; "\"" and "\\" escape inside texts.
#include "platform/win/resource_script.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "platform/windows.h"

namespace win::resources {

namespace {

const std::map<std::string, uint32_t>& StyleNames() {
  static const std::map<std::string, uint32_t> names = {
#define NAME(n) {#n, uint32_t(n)}
      NAME(WS_OVERLAPPED),
      NAME(WS_POPUP),
      NAME(WS_CHILD),
      NAME(WS_MINIMIZE),
      NAME(WS_VISIBLE),
      NAME(WS_DISABLED),
      NAME(WS_MAXIMIZE),
      NAME(WS_CAPTION),
      NAME(WS_BORDER),
      NAME(WS_DLGFRAME),
      NAME(WS_VSCROLL),
      NAME(WS_HSCROLL),
      NAME(WS_SYSMENU),
      NAME(WS_THICKFRAME),
      NAME(WS_GROUP),
      NAME(WS_TABSTOP),
      NAME(WS_MINIMIZEBOX),
      NAME(WS_MAXIMIZEBOX),
      NAME(DS_MODALFRAME),
      NAME(DS_SETFONT),
      NAME(DS_SYSMODAL),
      NAME(BS_PUSHBUTTON),
      NAME(BS_DEFPUSHBUTTON),
      NAME(BS_CHECKBOX),
      NAME(BS_AUTOCHECKBOX),
      NAME(BS_RADIOBUTTON),
      NAME(BS_3STATE),
      NAME(BS_GROUPBOX),
      NAME(BS_AUTORADIOBUTTON),
      NAME(BS_OWNERDRAW),
      NAME(SS_LEFT),
      NAME(SS_CENTER),
      NAME(SS_RIGHT),
      NAME(SS_ICON),
      NAME(SS_NOPREFIX),
      NAME(ES_LEFT),
      NAME(ES_UPPERCASE),
      NAME(ES_LOWERCASE),
      NAME(ES_PASSWORD),
      NAME(ES_AUTOHSCROLL),
      NAME(ES_OEMCONVERT),
      NAME(LBS_NOTIFY),
      NAME(LBS_SORT),
      NAME(LBS_MULTIPLESEL),
      NAME(LBS_HASSTRINGS),
      NAME(LBS_USETABSTOPS),
      NAME(LBS_NOINTEGRALHEIGHT),
      NAME(LBS_EXTENDEDSEL),
      NAME(LBS_DISABLENOSCROLL),
      NAME(LBS_STANDARD),
      NAME(CBS_SIMPLE),
      NAME(CBS_DROPDOWN),
      NAME(CBS_DROPDOWNLIST),
      NAME(CBS_SORT),
      NAME(CBS_HASSTRINGS),
      NAME(CBS_AUTOHSCROLL),
#undef NAME
  };
  return names;
}

const std::map<std::string, uint8_t>& ClassCodes() {
  static const std::map<std::string, uint8_t> codes = {{"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
                                                       {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  return codes;
}

struct Token {
  bool quoted = false;
  std::string text;
};

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
      continue;
    }
    if (c == '"') {
      Token t{true, ""};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          t.text += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        t.text += line[i++];
      }
      if (!closed) {
        error = "a text is not closed";
        return false;
      }
      tokens.push_back(t);
      continue;
    }
    if (c == '|') {
      tokens.push_back(Token{false, "|"});
      ++i;
      continue;
    }
    Token t;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' && line[i] != '|' &&
           line[i] != '"')
      t.text += line[i++];
    tokens.push_back(t);
  }
  return true;
}

bool Number(const Token& t, long& value) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(t.text.c_str(), &end, 0);
  return end && *end == 0;
}

// Flags joined by '|' from tokens[at]; `at` moves past them.
bool Flags(const std::vector<Token>& tokens, size_t& at, uint32_t& flags, std::string& error) {
  flags = 0;
  bool expectFlag = true;
  while (at < tokens.size()) {
    const Token& t = tokens[at];
    if (!expectFlag) {
      if (t.text != "|" || t.quoted) break;
      expectFlag = true;
      ++at;
      continue;
    }
    long n = 0;
    if (Number(t, n)) {
      flags |= uint32_t(n);
    } else {
      auto it = StyleNames().find(t.text);
      if (t.quoted || it == StyleNames().end()) {
        error = "unknown style " + t.text;
        return false;
      }
      flags |= it->second;
    }
    expectFlag = false;
    ++at;
  }
  if (expectFlag) {
    error = "a style is missing";
    return false;
  }
  return true;
}

void PutWord(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutDword(std::vector<uint8_t>& b, uint32_t v) {
  PutWord(b, uint16_t(v));
  PutWord(b, uint16_t(v >> 16));
}
void PutText(std::vector<uint8_t>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

struct DialogBuild {
  CompiledResource resource;
  long x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  std::string caption, className, face;
  long points = 0;
  bool font = false;
  std::vector<uint8_t> items;
  int count = 0;
};

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void NameOrNumber(const Token& t, CompiledResource& r) {
  long n = 0;
  if (Number(t, n)) r.id = uint16_t(n);
  else r.name = Upper(t.text);
}

}  // namespace

bool CompileResourceScript(const std::string& text, std::vector<CompiledResource>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::unique_ptr<DialogBuild> dialog;
  auto fail = [&](const std::string& message) {
    error = "line " + std::to_string(number) + ": " + message;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Token> t;
    std::string message;
    if (!Tokenize(line, t, message)) return fail(message);
    if (t.empty() || t[0].text[0] == ';') continue;
    std::string keyword = Upper(t[0].text);
    long a = 0, b = 0, c = 0, d = 0;
    if (dialog) {
      if (keyword == "END") {
        DialogBuild& g = *dialog;
        if (g.count > 255) return fail("a dialog has at most 255 controls");
        std::vector<uint8_t>& bytes = g.resource.bytes;
        PutDword(bytes, g.style | (g.font ? uint32_t(DS_SETFONT) : 0));
        bytes.push_back(uint8_t(g.count));
        PutWord(bytes, uint16_t(g.x));
        PutWord(bytes, uint16_t(g.y));
        PutWord(bytes, uint16_t(g.cx));
        PutWord(bytes, uint16_t(g.cy));
        PutText(bytes, "");
        PutText(bytes, g.className);
        PutText(bytes, g.caption);
        if (g.font) {
          PutWord(bytes, uint16_t(g.points));
          PutText(bytes, g.face);
        }
        bytes.insert(bytes.end(), g.items.begin(), g.items.end());
        out.push_back(std::move(g.resource));
        dialog.reset();
      } else if (keyword == "STYLE") {
        size_t at = 1;
        if (!Flags(t, at, dialog->style, message) || at != t.size())
          return fail(message.empty() ? "bad STYLE" : message);
      } else if (keyword == "CAPTION" && t.size() == 2 && t[1].quoted) {
        dialog->caption = t[1].text;
      } else if (keyword == "CLASS" && t.size() == 2 && t[1].quoted) {
        dialog->className = t[1].text;
      } else if (keyword == "FONT" && t.size() == 3 && Number(t[1], a) && t[2].quoted) {
        dialog->font = true;
        dialog->points = a;
        dialog->face = t[2].text;
      } else if (keyword == "CONTROL" && t.size() >= 8 && t[1].quoted) {
        long id = 0;
        if (!Number(t[2], id)) return fail("a control needs a number");
        std::string cls = Upper(t[3].text);
        size_t at = 4;
        uint32_t style = 0;
        if (!Flags(t, at, style, message)) return fail(message);
        if (at + 4 != t.size() || !Number(t[at], a) || !Number(t[at + 1], b) || !Number(t[at + 2], c) ||
            !Number(t[at + 3], d))
          return fail("a control needs x, y, width and height");
        std::vector<uint8_t>& items = dialog->items;
        PutWord(items, uint16_t(a));
        PutWord(items, uint16_t(b));
        PutWord(items, uint16_t(c));
        PutWord(items, uint16_t(d));
        PutWord(items, uint16_t(id));
        PutDword(items, style | uint32_t(WS_CHILD) | uint32_t(WS_VISIBLE));
        auto code = ClassCodes().find(cls);
        if (code != ClassCodes().end()) items.push_back(code->second);
        else PutText(items, t[3].text);
        PutText(items, t[1].text);
        items.push_back(0);
        ++dialog->count;
      } else {
        return fail("unknown statement in a dialog: " + t[0].text);
      }
      continue;
    }
    if (keyword == "DIALOG" && t.size() == 6 && Number(t[2], a) && Number(t[3], b) && Number(t[4], c) &&
        Number(t[5], d)) {
      dialog = std::make_unique<DialogBuild>();
      dialog->resource.type = 5;
      NameOrNumber(t[1], dialog->resource);
      dialog->x = a, dialog->y = b, dialog->cx = c, dialog->cy = d;
    } else if (keyword == "STRING" && t.size() == 3 && Number(t[1], a) && t[2].quoted) {
      CompiledResource r;
      r.type = 6;
      r.id = uint16_t(a);
      r.bytes.assign(t[2].text.begin(), t[2].text.end());
      out.push_back(std::move(r));
    } else if (keyword == "ICON" && t.size() == 3 && t[2].quoted) {
      CompiledResource r;
      r.type = 14;
      NameOrNumber(t[1], r);
      r.bytes.assign(t[2].text.begin(), t[2].text.end());
      out.push_back(std::move(r));
    } else {
      return fail("unknown statement: " + t[0].text);
    }
  }
  if (dialog) return fail("a DIALOG has no END");
  return true;
}

std::string ResourceTableSource(const std::vector<CompiledResource>& resources, const std::string& function) {
  std::string s =
      "// Generated from a resource script; do not edit.\n#include \"platform/win_program.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    s += "const uint8_t kResource" + std::to_string(i) + "[] = {";
    const auto& bytes = resources[i].bytes;
    for (size_t j = 0; j < bytes.size(); ++j) {
      if (j % 16 == 0) s += "\n   ";
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[j]);
      s += hex;
    }
    if (bytes.empty()) s += "0";
    s += "\n};\n";
  }
  s += "const win::ResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const CompiledResource& r = resources[i];
    s += "    {" + std::to_string(r.type) + ", " + (r.name.empty() ? std::string("nullptr") : "\"" + r.name + "\"") +
         ", " + std::to_string(r.id) + ", kResource" + std::to_string(i) + ", " + std::to_string(r.bytes.size()) +
         "},\n";
  }
  if (resources.empty()) s += "    {},\n";
  s += "};\n}  // namespace\n\n";
  s += "const win::ResourceTable& " + function + "() {\n  static const win::ResourceTable table{kEntries, " +
       std::to_string(resources.size()) + "};\n  return table;\n}\n";
  return s;
}

}  // namespace win::resources
