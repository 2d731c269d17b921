// The item-script compiler and decompiler: one item's script text into its
// script lines and back, each statement kind's compile and decompile, the
// item header line compiler, and their validators.
#include "menudata/library/item_scripts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "menudata/library/comp_errors.h"
#include "menudata/library/dat_file.h"
#include "menudata/library/menu_model.h"

namespace menudata {

namespace fmt = menudata::format;

namespace {

constexpr size_t kLineBuffer = 500;  // a script line holds 499 characters
constexpr int kErrorLimit = 23;
constexpr int kGetLimit = 100;
constexpr char kOpenMark = '\x01';   // a caret-escaped '{' while a GET is parsed
constexpr char kCloseMark = '\x02';  // a caret-escaped '}'

bool Below33(char c) { return uint8_t(c) < 33; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(uint8_t(c)));
  return out;
}

std::string TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && Below33(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && Below33(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(uint8_t(text[i])) != std::toupper(uint8_t(prefix[i]))) return false;
  return true;
}

// The statement's text: everything from its sixth character (the keyword
// and one separator are passed by position).
std::string_view Operand(std::string_view line) { return line.size() > 5 ? line.substr(5) : std::string_view(); }

// The leading decimal value, as atoi takes it; `overflow` when it passes 255.
int LeadingNumber(std::string_view text, bool& overflow) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long value = 0;
  while (i < text.size() && std::isdigit(uint8_t(text[i]))) {
    value = value * 10 + (text[i] - '0');
    if (value > 100000) value = 100000;
    ++i;
  }
  overflow = value > 255;
  return int(value);
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

void Unmark(std::string& text) {
  for (char& c : text) {
    if (c == kOpenMark) c = '{';
    if (c == kCloseMark) c = '}';
  }
}

std::string EscapeBraces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '{' || c == '}') out.push_back('^');
    out.push_back(c);
  }
  return out;
}

// The menu data file that holds the line's item, if any.
DatFile* FileOf(const ScriptLine& line) {
  if (!line.pItem || !line.pItem->GetMenu() || !line.pItem->GetMenu()->pMenuBlock) return nullptr;
  return line.pItem->GetMenu()->pMenuBlock->GetDatFile();
}

}  // namespace

// ---- Text routines and validators ------------------------------------------------------

char* STRRTRIM(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && Below33(text[n - 1])) text[--n] = '\0';
  return text;
}

char* STRLTRIM(char* text) {
  size_t i = 0;
  while (text[i] && Below33(text[i])) ++i;
  if (i) std::memmove(text, text + i, std::strlen(text + i) + 1);
  return text;
}

char* STRTRIM(char* text) { return STRLTRIM(STRRTRIM(text)); }

std::string Trimmed(std::string_view text) { return TrimLeft(TrimRight(text)); }

int CHECKCHARSET(char* text, const char* set) {
  for (char* p = text; *p; ++p) *p = char(std::toupper(uint8_t(*p)));
  return std::strpbrk(text, set) ? 0 : 1;
}

namespace {

constexpr const char* kBadNameCharacters = " \"./[]:|<>+=;,*?";
constexpr const char* kBadDirCharacters = " \"/[]:|<>+=;,*?";

// The extension of a path (with its dot), after its last directory.
std::string_view ExtensionOf(std::string_view text) {
  size_t slash = text.find_last_of("\\/:");
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return text.substr(dot);
}

}  // namespace

int VALIDATEFILENAME(const char* text) {
  std::string_view t = text ? text : "";
  bool overflow = false;
  const int number = LeadingNumber(t, overflow);
  if (!overflow && number >= 1 && number <= 99) return 1;
  std::string_view drive, rest = t;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t slash = rest.find_last_of('\\');
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash + 1);
  std::string_view file = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  std::string_view ext = ExtensionOf(file);
  std::string_view name = file.substr(0, file.size() - ext.size());
  if (dir.size() > 65 || name.empty() || name.size() > 8 || ext.size() > 4) return 0;
  if (Upper(ext) != ".DAT") return 0;
  std::string upperName = Upper(name);
  if (upperName.find_first_of(kBadNameCharacters) != std::string::npos) return 0;
  if (std::string(dir).find_first_of(kBadDirCharacters) != std::string::npos) return 0;
  if (!drive.empty() && Upper(drive).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ:") == std::string::npos) return 0;
  return 1;
}

int VALIDATEPIFFILE(const char* text) {
  std::string ext = Upper(ExtensionOf(text ? text : ""));
  return ext.empty() || ext == ".PIF" ? 1 : 0;
}

int VALIDATEPIFOPTIONS(const char* text) {
  static constexpr std::array<std::string_view, 8> kValueKeys = {
      "KBREQ=", "XMSREQ=", "XMSLIM=", "KBLIM=", "EMSREQ=", "EMSLIM=", "BGPRIORITY=", "FGPRIORITY="};
  static constexpr std::array<std::string_view, 36> kFlags = {
      "CLOSE",       "BACKGROUND",  "EXCLUSIVE", "FULLSCREEN",  "WINDOWED",  "EMSLOCK",   "XMSLOCK",  "USEHIGH",
      "KBLOCK",      "IDLETIME",    "TEXTGRAPH", "LOWGRAPH",    "HIGHGRAPH", "VIDEOTEXT", "VIDEOLOW", "VIDEOHIGH",
      "EMULATETEXT", "RETAINVIDEO", "FASTPASTE", "CLOSEACTIVE", "GRAPHICS",  "TEXT",      "PREVENT",  "NOEXCHANGE",
      "ALTTAB",      "ALTESC",      "CTRLESC",   "PRTSC",       "ALTPRTSC",  "ALTSPACE",  "ALTENTER", "COM1",
      "COM2",        "COM3",        "COM4",      "KEYBOARD"};
  for (const std::string& raw : SplitAt(text ? text : "", ',')) {
    const std::string item = Upper(raw);
    bool ok = false;
    for (auto key : kValueKeys) ok = ok || item.starts_with(key);
    const std::string_view flag = item.starts_with('!') ? std::string_view(item).substr(1) : std::string_view(item);
    for (auto word : kFlags) ok = ok || flag.starts_with(word);
    if (!ok && !VALIDATEPIFFILE(item.c_str())) return 0;
  }
  return 1;
}

int VALIDATENETWORK(const char* text) {
  for (const std::string& raw : SplitAt(text ? text : "", ',')) {
    std::string_view item = raw;
    std::string upper = Upper(item);
    std::string_view u = upper;
    if (u.starts_with('!')) u.remove_prefix(1);
    if (!(u.starts_with("NOVELL") || u.starts_with("BANYAN") || u.starts_with("3COM") || u.starts_with("LANMAN")))
      return 0;
  }
  return 1;
}

// ---- Statements ---------------------------------------------------------------------------

void Exec::compile(std::string_view line, CompErrors& errors) {
  const std::string command = Trimmed(Operand(line));
  if (command.size() >= 254) errors.log(kMsgCommandTooLong);
  SetCommand(command);
}

void Exec::decompile(std::string& out) const { out += "EXEC  " + Command; }

void Load::compile(std::string_view line, CompErrors& errors) {
  const std::string name = TrimLeft(Operand(line));
  if (!VALIDATEFILENAME(name.c_str())) errors.log(kMsgInvalidFilename);
  SetCommand(name);
}

void Load::decompile(std::string& out) const { out += "LOAD  " + Command; }

void Text::compile(std::string_view line, CompErrors& errors) {
  const std::string text = TrimLeft(Operand(line));
  if (text.size() > fmt::kMaxTextLine) errors.log(kMsgCommandTooLong);
  SetCommand(text);
}

void Text::decompile(std::string& out) const { out += "TEXT  " + Command; }

void Show::compile(std::string_view line, CompErrors& errors) {
  bool overflow = false;
  const int number = LeadingNumber(Operand(line), overflow);
  cMenuNumber = uint8_t(number);
  // A number past 255 names no menu: it is not cut down to another one.
  DatFile* file = FileOf(*this);
  if (overflow || !file || !file->IsMenuIDUsed(cMenuNumber)) errors.log(kMsgNoSuchMenu);
}

void Show::decompile(std::string& out) const { out += "SHOW  " + std::to_string(cMenuNumber); }

void Link::compile(std::string_view line, CompErrors& errors) {
  const std::string text = Trimmed(Operand(line));
  const size_t blank = text.find(' ');
  const std::string device = text.substr(0, blank);
  Drive = device.empty() ? 0 : device[0];
  if (Drive > 'Z') Drive = char(Drive - 32);
  // A printer port keeps the port's number, the format's mark for LPT1-LPT3.
  const std::string upperDevice = Upper(device);
  if (upperDevice.size() >= 4 && upperDevice.starts_with("LPT") && upperDevice[3] >= '1' && upperDevice[3] <= '3')
    Drive = upperDevice[3];
  std::string rest = blank == std::string::npos ? std::string() : TrimLeft(std::string_view(text).substr(blank + 1));
  std::string directory;
  if (!rest.empty() && rest[0] == '"') {
    size_t close = rest.find('"', 1);
    directory = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
  } else {
    size_t end = rest.find(' ');
    directory = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
  Searchable = 0;
  std::string password;
  for (const std::string& word : SplitAt(rest, ' ')) {
    if (word.empty()) continue;
    if (word.size() >= 2 && word[0] == '-' && (word[1] == 'S' || word[1] == 's')) {
      Searchable = 1;
    } else if (word[0] != '-') {
      password = word;
    }
  }
  // The record keeps at most 127 and 79 characters: a longer text is an error, not cut silently.
  if (directory.size() > kMaxNameText || password.size() > kMaxLinkPassword) errors.log(kMsgCommandTooLong);
  SetDirectory(directory);
  SetPassword(password);
}

void Link::decompile(std::string& out) const {
  out += "LINK  ";
  if (Drive >= '1' && Drive <= '3') out += "LPT";
  out.push_back(Drive);
  out += ": ";
  // VINES names hold blanks; any directory with a blank is quoted so that it
  // reads back as one directory on every network.
  const bool quote = ITEMNETTYPE() == 2 || Directory.find(' ') != std::string::npos;
  out += quote ? "\"" + Directory + "\"" : Directory;
  if (!Password.empty()) out += " " + Password;
  if (Searchable) out += " -s";
}

void Get::compile(std::string_view lineIn, CompErrors& errors) {
  if (++errors.get_ctr > kGetLimit) errors.log(kMsgTooManyGets);
  std::string line;
  for (size_t i = 0; i < lineIn.size(); ++i) {
    if (lineIn[i] == '^' && i + 1 < lineIn.size() && (lineIn[i + 1] == '{' || lineIn[i + 1] == '}')) {
      line.push_back(lineIn[i + 1] == '{' ? kOpenMark : kCloseMark);
      ++i;
    } else {
      line.push_back(lineIn[i]);
    }
  }
  const std::string word = Upper(line.substr(0, line.find(' ')));
  int type = 10;
  switch (word.size() >= 4 ? word[3] : 0) {
    case 'O': type = 10; break;
    case 'R': type = 20; break;
    case 'P': type = 30; break;
    case 'F': type = 40; break;
    case 'L': type = 50; break;
    case 'D': type = 60; break;
    default: errors.log(kMsgFirstWord); break;
  }
  if (word.size() == 5) ++type;
  static constexpr int kTypes[] = {10, 20, 30, 40, 50, 60, 21, 41, 51, 61};
  if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) errors.log(kMsgFirstWord);

  const std::string rest(Operand(line));
  const size_t open = rest.find('{');
  std::string title = rest.substr(0, open);
  if (!title.empty()) title.pop_back();  // the blank before the brace
  title = Trimmed(title);
  if (title.empty()) errors.log(kMsgBlankPrompt);
  if (title.size() > fmt::kMaxGetTitle) errors.log(kMsgGetTitleTooLong);

  std::string prepend, tail;
  if (open != std::string::npos) {
    const size_t close = rest.find('}', open + 1);
    prepend = rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    tail = close == std::string::npos ? std::string() : rest.substr(close + 1);
  }
  std::string prefill, valid;
  size_t appendAt = std::string::npos;
  bool overflow = false;
  int prompt = 0;
  if (tail.find(',') != std::string::npos) {
    const size_t first = tail.find_first_of(",{");
    prompt = LeadingNumber(tail.substr(0, first), overflow);
    if (prompt == 0 && type != 10 && type != 11) errors.log(kMsgNoPromptLength);
    if (tail[first] == '{') {
      appendAt = first;
    } else {
      const size_t second = tail.find_first_of(",{", first + 1);
      if (second == std::string::npos || tail[second] == '{') {
        prefill = tail.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (!prefill.empty()) prefill.pop_back();  // the blank before the brace
        appendAt = second;
      } else {
        prefill = tail.substr(first + 1, second - first - 1);
        const size_t brace = tail.find('{', second + 1);
        valid = TrimRight(tail.substr(second + 1, brace == std::string::npos ? std::string::npos : brace - second - 1));
        appendAt = brace;
      }
    }
  } else {
    appendAt = tail.find('{');
    prompt = LeadingNumber(tail.substr(0, appendAt), overflow);
    if (prompt == 0 && type != 10) errors.log(kMsgNoPromptLength);
  }
  // A prompt length is one byte: a longer one is an error, not cut to another length.
  if (overflow) errors.log(kMsgCommandTooLong);
  std::string append;
  if (appendAt != std::string::npos) {
    const size_t close = tail.find('}', appendAt + 1);
    append = tail.substr(appendAt + 1, close == std::string::npos ? std::string::npos : close - appendAt - 1);
  }
  for (std::string* t : {&title, &prepend, &append, &prefill, &valid}) Unmark(*t);
  const size_t length = 8 + title.size() + prepend.size() + append.size() + prefill.size() + valid.size();
  if (length > 255) errors.log(kMsgCommandTooLong);
  Type = uint8_t(type);
  const bool kindLD = type == 50 || type == 51 || type == 60 || type == 61;
  if (prefill.size() > size_t(uint8_t(prompt)) && !kindLD) errors.log(kMsgPrefillTooLong);
  if (uint8_t(prompt) == 0 && type != 10 && !kindLD) errors.log(kMsgZeroPromptLength);
  PromptLen = uint8_t(prompt);
  Title.clear();
  Prepend.clear();
  Append.clear();
  Prefill.clear();
  Valid.clear();
  SetTitle(title);
  SetPrepend(prepend);
  SetAppend(append);
  SetPrefill(prefill);
  SetValid(valid);
}

void Get::decompile(std::string& out) const {
  char kind = 'O';
  switch (Type / 10) {
    case 1: kind = 'O'; break;
    case 2: kind = 'R'; break;
    case 3: kind = 'P'; break;  // GETP reads back as GETP
    case 4: kind = 'F'; break;
    case 5: kind = 'L'; break;
    case 6: kind = 'D'; break;
  }
  const char suffix = Type % 10 ? 'P' : ' ';
  char prompt[8];
  std::snprintf(prompt, sizeof prompt, "%02d", int(PromptLen));
  out += std::string("GET") + kind + suffix + " " + Title + " {" + EscapeBraces(Prepend) + "} " + prompt + "," +
         Prefill + "," + Valid + " {" + EscapeBraces(Append) + "}";
}

// ---- Item scripts -----------------------------------------------------------------------------

int Item::CompileScripts(std::string_view text, int bClearErrors) {
  Item scratch;
  scratch.pMenu = pMenu;
  if (bClearErrors) pCompErrors.reset();
  if (!pCompErrors) pCompErrors = std::make_unique<CompErrors>();
  CompErrors& log = *pCompErrors;
  size_t pos = 0;
  bool more = true;
  while (more) {
    ++log.line_ctr;
    size_t lf = text.find('\n', pos);
    size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    std::string_view raw;
    if (lineEnd - pos > kLineBuffer - 1) {
      // Cut at the buffer: the next character is dropped and the rest of the
      // physical line is compiled as a further line.
      raw = text.substr(pos, kLineBuffer - 1);
      pos += kLineBuffer;
    } else {
      raw = text.substr(pos, lineEnd - pos);
      pos = lineEnd + 1;
      more = lf != std::string_view::npos && pos <= text.size();
    }
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == ';') continue;
    if (log.iErrorCtr >= kErrorLimit) return 0;
    std::unique_ptr<ScriptLine> statement;
    if (StartsWithNoCase(line, "SHOW")) statement = std::make_unique<Show>();
    else if (StartsWithNoCase(line, "LOAD")) statement = std::make_unique<Load>();
    else if (StartsWithNoCase(line, "EXEC")) statement = std::make_unique<Exec>();
    else if (StartsWithNoCase(line, "GET")) statement = std::make_unique<Get>(0);
    else if (StartsWithNoCase(line, "TEXT")) statement = std::make_unique<Text>();
    else if (StartsWithNoCase(line, "LINK")) statement = std::make_unique<Link>();
    if (!statement) {
      log.log(kMsgFirstWord);
      continue;
    }
    ScriptLine& added = *statement;
    scratch.add(std::move(statement));
    added.compile(line, log);
  }
  if (log.iErrorCtr != 0) return 0;
  pCompErrors.reset();
  lines_.clear();
  for (auto& line : scratch.lines_) add(std::move(line));
  return 1;
}

const char* Item::DecompileScripts() {
  pScriptBuf = std::make_unique<std::string>();
  for (const auto& line : lines_) {
    line->decompile(*pScriptBuf);
    *pScriptBuf += "\r\n";
  }
  return pScriptBuf->c_str();
}

const char* Item::GetCompileErrors() {
  static const char kNone[2] = {0, 0};
  return pCompErrors ? pCompErrors->GetErrors() : kNone;
}

// ---- Item header line --------------------------------------------------------------------------

void Item::compile(std::string_view headerLine) {
  pCompErrors = std::make_unique<CompErrors>();
  CompErrors& log = *pCompErrors;
  const std::string_view text = Operand(headerLine);
  const size_t open = text.find('{');
  const std::string title = Trimmed(text.substr(0, open));
  std::string options;
  if (open != std::string_view::npos && open != 0) {
    const size_t close = text.find('}', open + 1);
    options = Trimmed(
        Upper(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1)));
  }
  uint8_t flags[6] = {};
  int surface = -1;
  int run = -1;
  std::string password;
  std::array<std::optional<std::string>, 7> details;
  std::optional<std::string> icon, conditions[3];
  auto tildes = [](std::string v) {
    for (char& c : v)
      if (c == '~') c = ' ';
    return v;
  };
  static constexpr std::array<std::string_view, 6> kFlagWords = {"BATCH",  "CHDIR", "SHOW",
                                                                 "NOECHO", "PAUSE", "NOCLEAR"};
  for (const std::string& word : SplitAt(options, ' ')) {
    if (word.empty()) continue;
    auto value = [&](std::string_view key) -> std::optional<std::string> {
      if (!word.starts_with(key)) return std::nullopt;
      return word.substr(key.size());
    };
    bool known = false;
    for (size_t i = 0; i < kFlagWords.size(); ++i)
      if (word == kFlagWords[i]) flags[i] = 1, known = true;
    if (auto v = value("GROUPS=")) details[0] = tildes(*v), known = true;
    if (auto v = value("USERS=")) details[1] = tildes(*v), known = true;
    if (auto v = value("STATIONS=")) details[2] = tildes(*v), known = true;
    if (auto v = value("HARDWARE=")) details[3] = *v, known = true;
    if (auto v = value("NETWORK=")) {
      details[4] = *v, known = true;
      if (!VALIDATENETWORK(v->c_str())) log.log(kMsgUnknownParameter);
    }
    if (auto v = value("PIF=")) {
      details[5] = *v, known = true;
      if (!VALIDATEPIFOPTIONS(v->c_str())) log.log(kMsgUnknownParameter);
    }
    if (auto v = value("SURFACE=")) {
      known = true;
      int code = *v == "MENU"                                          ? 1
                 : *v == "QD"                                          ? 2
                 : (*v == "MENU,QD" || *v == "QD,MENU" || *v == "DOS") ? 3
                 : *v == "WINDOWS"                                     ? 4
                                                                       : -1;
      // Every bad value is reported, also one behind a good one.
      if (code < 0) log.log(kMsgUnknownParameter);
      else surface = code;
    }
    if (auto v = value("PSWD=")) password = *v, known = true;
    if (auto v = value("ICON=")) icon = *v, known = true;
    if (auto v = value("TAG=")) details[6] = *v, known = true;
    if (auto v = value("RUN=")) {
      known = true;
      int mode = *v == "MAXIMIZED" ? 3 : *v == "MINIMIZED" ? 2 : *v == "NORMAL" ? 1 : -1;
      if (mode < 0) {
        log.log(kMsgInvalidRun);
        log.log(kMsgUnknownParameter);
      } else {
        run = mode;
      }
    }
    if (auto v = value("FILE=")) conditions[0] = *v, known = true;
    if (auto v = value("DIR=")) conditions[1] = *v, known = true;
    if (auto v = value("CONTEXT=")) conditions[2] = *v, known = true;
    if (!known) log.log(kMsgUnknownParameter);
  }
  if (title.empty()) log.log(kMsgItemTitleBlank);
  if (title.size() > fmt::kMaxItemTitle) log.log(kMsgItemTitleTooLong);
  SetBatch(flags[0]);
  SetChDir(flags[1]);
  SetDosShow(flags[2]);
  SetNoEcho(flags[3]);
  SetPause(flags[4]);
  SetNoClear(flags[5]);
  SetSurface(0x20 + (surface < 0 ? 0 : surface));
  SetRun(run < 0 ? 1 : run);
  SetName(title);
  SetPassword(password);
  for (size_t i = 0; i < details.size(); ++i)
    if (details[i]) SetDetail(int(fmt::kGroupsDetail + i), *details[i]);
  if (icon) SetIconText(*icon);
  if (conditions[0]) SetFileNameExist(*conditions[0]);
  if (conditions[1]) SetDirName(*conditions[1]);
  if (conditions[2]) SetContext(*conditions[2]);
}

}  // namespace menudata
