/*
 * Turns menu source text into the record bytes of a menu data file and a list of numbered
 * messages. SourceLines hands out physical lines, NextStatement joins continued ones, and
 * Statement picks the method that checks and writes a command. These methods share placement flags
 * and counters, so they must run in source order. A SHOW may name a menu further down, so menu
 * numbers are collected in tables and checked after the last statement. An error lets the pass go
 * on until a set count is reached, but a single one empties the output.
 */
#include "menutools/compiler/menu_compiler.h"

#include <cstdio>
#include <optional>
#include <unordered_set>

#include "menutools/compiler/source_checks.h"
#include "zrun/strings/dos_text.h"
#include "zrun/strings/trim.h"

namespace menutools {

namespace fmt = menudata::format;

namespace {

// Indexed by error number, so a text must stand at the position its own number gives; the seven
// empty entries keep 007 at index 7.
constexpr std::string_view kMessages[41] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "007-A zero prompt length can only be used with GETO",
    "008-GETx prompt cannot be blank",
    "009-Braces {} cannot be used except for keywords",
    "010-Command placement error; check ITEM command and Separator",
    "011-Command too long",
    "012-First word must be a command",
    "013-GET Title too long",
    "014-An EXEC command must be the last command of this ITEM",
    "015-Invalid filename in LOAD statement",
    "016-Invalid menu options",
    "017-Invalid menu parameters",
    "018-ITEM must be followed by at least one command",
    "019-ITEM title too long",
    "020-Menu data file is too large, please remove some menus",
    "021-Menu must have at least one ITEM line",
    "022-Menu number cannot be used more than once",
    "023-Menu numbers are before the title and range from 01-255",
    "024-Menu title cannot be blank",
    "025-Menu title too long",
    "026-Number of GETx commands may not exceed 100",
    "027-Prefill length is greater than prompt length",
    "028-SHOW references a nonexistent menu number",
    "029-The prompt length must be specified",
    "030-This command must be preceeded by an ITEM command",
    "031-Unknown Parameter",
    "032-Unmatched Braces on line",
    "033-Invalid RUN value;must be MAXIMIXED,MINIMIXED, or NORMAL",
    "034-STYLE unrecognized;must be LIST,ICON,ICONLIST, or PALETTE",
    "035-Syntax error in ITEM REFERENCE statement",
    "036-Syntax error in ITEM SEPARATOR statement",
    "037-Command placement error; check ITEM command and REFERENCE",
    "038-Item title cannot be blank",
    "039-Statement cannot be longer than 255 characters",
    "??"
    "?-Invalid SHORTCUT statement. Must be Cntl[+Shift]+Alt+key",  // split: no trigraph
};

// The values are indexes into kMessages. A new error needs its text at the same position, and a
// wider bound in CompileMessage if it lies past 40.
enum Error {
  kZeroPrompt = 7,
  kBlankGetTitle = 8,
  kInSeparator = 10,
  kTooLong = 11,
  kNotACommand = 12,
  kGetTitleTooLong = 13,
  kExecNotLast = 14,
  kBadLoadName = 15,
  kBadMenuOptions = 16,
  kBadMenuParameters = 17,
  kItemWithoutCommand = 18,
  kItemTitleTooLong = 19,
  kFileTooLarge = 20,
  kMenuWithoutItem = 21,
  kDuplicateMenu = 22,
  kBadMenuNumber = 23,
  kBlankMenuTitle = 24,
  kMenuTitleTooLong = 25,
  kTooManyGets = 26,
  kPrefillTooLong = 27,
  kUnknownMenu = 28,
  kNoPromptLength = 29,
  kNoItemOpen = 30,
  kUnknownParameter = 31,
  kUnmatchedBraces = 32,
  kBadRun = 33,
  kBadStyle = 34,
  kBadReference = 35,
  kInReference = 37,
  kBlankItemTitle = 38,
  kStatementTooLong = 39,
  kBadShortcut = 40,
};

// Limits in characters. Reading up to 512 while accepting 255 means that a line of 256 to 512
// characters is seen whole and reported as error 039, not split into two statements.
constexpr size_t kPhysicalLine = 512;
constexpr size_t kContinuationLine = 256;
constexpr size_t kMaxTrimmedLine = 255;
constexpr size_t kMaxStatement = 512;
constexpr int kMaxGets = 100;

// A substr that starts past the end throws. This gives an empty text instead, so callers can skip
// the width of a keyword even on a bare SHOW.
std::string_view After(std::string_view text, size_t index) {
  return index < text.size() ? text.substr(index) : std::string_view();
}

std::string Trimmed(std::string_view text) {
  std::string s(text);
  zrun::Trim(s);
  return s;
}

// The value of NAME= inside `text` up to the next '}', trimmed.
std::optional<std::string> BracedValue(std::string_view text, std::string_view name) {
  size_t at = text.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  // The value runs to the brace, not to the next option: for PSWD= in "{PSWD=ABC ICON=X}" it is
  // "ABC ICON=X". Callers therefore cut it with UpToBlank or at a closing quote.
  std::string_view value = text.substr(at + name.size());
  value = value.substr(0, value.find('}'));
  return Trimmed(value);
}

std::string UpToBlank(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

// Item options whose value may be written in double quotes to hold blanks:
// an icon path, and the FILE=, DIR= and CONTEXT= conditions.
constexpr std::string_view kQuotableItemOptions[] = {"ICON=", "FILE=", "DIR=", "CONTEXT="};

// Where the value of a quotable option word opens its double quote, or npos.
size_t QuotedValueStart(std::string_view word) {
  // Only a quote directly after the equals sign counts: ICON="A B gives 5, the length of ICON=,
  // and ICON=A"B gives npos.
  for (std::string_view name : kQuotableItemOptions)
    if (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '"') return name.size();
  return std::string_view::npos;
}

// A quoted value without its quotes (it runs to the closing quote); any
// other value as it stands.
std::string Unquoted(std::string_view value) {
  if (value.empty() || value[0] != '"') return std::string(value);
  value.remove_prefix(1);
  // Without a closing quote find gives npos, and the value runs to the end of the text.
  return std::string(value.substr(0, value.find('"')));
}

// The option words of an item, split at blanks; a quoted ICON=, FILE=, DIR=
// or CONTEXT= value may hold blanks.
std::vector<std::string> ItemOptionWords(const std::string& options) {
  // With FILE="C:\MY DOCS\A.TXT" PAUSE the first piece is FILE="C:\MY, which has an open quote, so
  // the next piece is joined to it; PAUSE then becomes a word of its own.
  std::vector<std::string> words;
  for (size_t pos = 0; pos < options.size();) {
    size_t end = options.find(' ', pos);
    if (end == std::string::npos) end = options.size();
    std::string word = options.substr(pos, end - pos);
    pos = end + 1;
    // Two blanks in a row give an empty piece between them, which is no option.
    if (word.empty()) continue;
    const size_t quote = QuotedValueStart(word);
    // A word that already holds its closing quote is complete. Joining more to it would swallow
    // the options that follow.
    if (quote != std::string::npos && word.find('"', quote + 1) == std::string::npos) {
      while (pos < options.size()) {
        end = options.find(' ', pos);
        if (end == std::string::npos) end = options.size();
        std::string more = options.substr(pos, end - pos);
        pos = end + 1;
        // One blank goes back for each one split at. A double blank inside quotes gives an empty
        // piece, which still adds its blank, so the value keeps both.
        word += ' ';
        word += more;
        if (more.find('"') != std::string::npos) break;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

// What an item's options set: its fixed fields and password, and the texts
// of the records that follow it.
struct ItemFields {
  fmt::ItemData item;
  std::string password;
  // The index is the record number less 21: GROUPS=, USERS=, STATIONS= and HARDWARE= are 0 to 3,
  // NETWORK= is 4, PIF= is 5 and TAG= is 6.
  std::optional<std::string> details[7];  // records 21-27
  // The conditions are FILE=, DIR= and CONTEXT=, in that order. An unset optional means the option
  // was not given; an empty text was given and still gets its record.
  std::optional<std::string> icon, conditions[3];
};

// ^{ and ^} stand for literal braces in a GET's prepend and append texts:
// they are hidden as 01h and 02h while the braces are taken apart.
std::string HideEscapedBraces(const std::string& statement) {
  // In "{^{a^}}" the inner pair becomes 01h and 02h, so the brace searches of ReadGetTexts see
  // just the outer pair. A ^ before another character stays as it is.
  std::string s;
  for (size_t i = 0; i < statement.size(); ++i) {
    if (statement[i] == '^' && i + 1 < statement.size() && (statement[i + 1] == '{' || statement[i + 1] == '}')) {
      s.push_back(statement[i + 1] == '{' ? '\x01' : '\x02');
      ++i;
    } else {
      s.push_back(statement[i]);
    }
  }
  return s;
}

// Must run after a group has been cut out; braces restored earlier would end the group too soon.
std::string RestoreBraces(std::string text) {
  for (char& c : text) c = c == '\x01' ? '{' : c == '\x02' ? '}' : c;
  return text;
}

// The texts of a GET after its keyword:
//   title {prepend}length[,prefill[,valid]] {append}
struct GetTexts {
  std::string title, prepend, append, prefill, valid;
  int promptLength = 0;
};

// For "Name {/N:}20,guest,ABC {/X}" the title is "Name", the prepend "/N:", the length 20, the
// prefill "guest", the valid text "ABC" and the append "/X". Each step cuts its part off the front
// of rest, so the steps can't change places.
GetTexts ReadGetTexts(std::string_view text) {
  GetTexts t;
  const size_t open = text.find('{');
  if (open == std::string_view::npos) {
    t.title = Trimmed(text.substr(0, text.empty() ? 0 : text.size() - 1));
    return t;
  }
  t.title = Trimmed(text.substr(0, open == 0 ? 0 : open - 1));
  std::string_view rest = text.substr(open + 1);
  const size_t close = rest.find('}');
  t.prepend = RestoreBraces(std::string(rest.substr(0, close)));
  rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
  // After the length comes either a comma, which starts a prefill, or a brace, which starts the
  // append text at once.
  const size_t stop = rest.find_first_of(",{");
  t.promptLength = LeadingNumber(rest.substr(0, stop));
  if (stop != std::string_view::npos && rest[stop] == ',') {
    rest = rest.substr(stop + 1);
    const size_t end = rest.find_first_of(",{");
    if (end == std::string_view::npos) {
      t.prefill = std::string(rest);
      rest = {};
    } else if (rest[end] == '{') {
      t.prefill = std::string(rest.substr(0, end == 0 ? 0 : end - 1));
      rest = rest.substr(end);
    } else {
      // A second comma ends the prefill; what follows it up to the brace is the valid text.
      t.prefill = std::string(rest.substr(0, end));
      rest = rest.substr(end + 1);
      const size_t brace = rest.find('{');
      t.valid = std::string(rest.substr(0, brace));
      zrun::TrimRight(t.valid);
      rest = brace == std::string_view::npos ? std::string_view() : rest.substr(brace);
    }
  } else {
    rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop);
  }
  // The append text is optional: when no brace is left, rest is empty or holds none and append
  // stays empty.
  const size_t appendOpen = rest.find('{');
  if (appendOpen != std::string_view::npos) {
    const std::string_view a = rest.substr(appendOpen + 1);
    t.append = RestoreBraces(std::string(a.substr(0, a.find('}'))));
  }
  return t;
}

// The source, read as physical lines the way a fixed-size line reader would.
class SourceLines {
 public:
  // A CR before the LF stays in the line; the compiler trims it with the blanks.
  explicit SourceLines(std::string_view text) : text_(zrun::DosTextBeforeEnd(text)) {}

  // At most `limit` characters up to the line end; the rest of a longer line
  // is the next physical line. nullopt at the end of the source.
  std::optional<std::string> Read(size_t limit) {
    if (pos_ >= text_.size()) return std::nullopt;
    std::string_view rest = text_.substr(pos_);
    std::string_view whole = TakeWhole(rest);
    std::string_view line = zrun::TakeLinePiece(whole, limit);
    // When the piece used up the line, the position moves past the line feed too. Otherwise it
    // stops behind the piece: a line of 600 characters read with limit 512 gives 512 characters,
    // then 88.
    pos_ = whole.empty() ? text_.size() - rest.size() : pos_ + line.size();
    return std::string(line);
  }
  // A whole physical line, of which at most `keep` characters are kept.
  std::optional<std::string> ReadWhole(size_t keep) {
    if (pos_ >= text_.size()) return std::nullopt;
    std::string_view rest = text_.substr(pos_);
    std::string_view whole = TakeWhole(rest);
    // Moves past the whole line whatever its length, so characters beyond keep don't come back as
    // a statement of their own.
    pos_ = text_.size() - rest.size();
    return std::string(zrun::TakeLinePiece(whole, keep));
  }
  size_t position() const { return pos_; }
  // Takes a value from position() and so puts back a line that was read ahead. The caller counts
  // lines itself and must not count one it puts back.
  void Restore(size_t position) { pos_ = position; }

 private:
  // The line at the start of `rest` without its LF; `rest` moves past both.
  static std::string_view TakeWhole(std::string_view& rest) {
    std::string_view line;
    // The last line may have no line feed; then everything left is the line, and the swap leaves
    // rest empty.
    if (!zrun::TakeUpToLineFeed(rest, line)) std::swap(line, rest);
    return line;
  }

  // Only a view, so the source text must outlive this object.
  std::string_view text_;
  size_t pos_ = 0;
};

// One object compiles one source: Run moves the result out at its end, so it can't be called a
// second time. The name, the source and the options are not copied and must live as long as the
// object.
class Compiler {
 public:
  Compiler(std::string_view source, std::string_view displayName, const CompileOptions& options)
      : lines_(source), name_(displayName), options_(options) {}

  CompileOutput Run(const fmt::HeaderStamp& stamp);

 private:
  // ---- messages
  void AddError(int number) {
    // Errors wait in errorList_ until Run appends them, while warnings go straight to the
    // messages. The warnings therefore come first in the result, whatever their lines.
    ++out_.errorCount;
    if (errorList_.size() >= kErrorListLines) return;  // the list is full; the count goes on
    std::string line = FormatLine(CompileMessage(number));
    if (line.size() > 79) line.resize(79);
    errorList_.push_back(std::move(line));
  }
  // Leaves errorCount alone, so a compile with nothing but warnings still returns its bytes.
  void Warn(std::string_view text) { out_.messages.push_back(FormatLine(text)); }
  std::string FormatLine(std::string_view message) const {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", int(line_));
    return std::string(name_) + "(" + number + "): " + std::string(message);
  }

  // ---- output
  void Put(uint8_t byte) { bytes_.push_back(char(byte)); }
  // The length byte and payload of a record whose type byte is written; a
  // payload too long for the length byte is error 011 and is not written.
  void Body(std::string_view payload) {
    if (!fmt::AppendRecordBody(bytes_, payload)) AddError(kTooLong);
  }
  void Record(uint8_t type, std::string_view payload) {
    Put(type);
    Body(payload);
  }

  // ---- statements
  std::optional<std::string> NextStatement();
  void Statement(const std::string& statement);
  bool PlacementDropsCommand(bool droppedWithoutItem);
  void Menu(const std::string& s);
  void Item(const std::string& s);
  void ItemOptions(const std::string& title, const std::string& options);
  void ItemOption(std::string_view word, ItemFields& fields);
  void ItemPif(std::string_view value, ItemFields& fields);
  void ItemNetwork(std::string_view value, ItemFields& fields);
  void ItemSurface(std::string_view value, ItemFields& fields);
  void ItemPassword(std::string_view value, ItemFields& fields);
  void ItemIcon(std::string_view value, ItemFields& fields);
  void ItemTag(std::string_view value, ItemFields& fields);
  void ItemRun(std::string_view value, ItemFields& fields);
  void ItemShortcut(std::string_view value, ItemFields& fields);
  void ItemFile(std::string_view value, ItemFields& fields);
  void ItemDirectory(std::string_view value, ItemFields& fields);
  void ItemContext(std::string_view value, ItemFields& fields);
  void WriteItem(const std::string& title, bool titleError, ItemFields& fields);
  void Reference(const std::string& options);
  void Show(const std::string& s);
  void Load(const std::string& s);
  void ExecOrText(const std::string& s, uint8_t type, size_t limit);
  void Get(const std::string& s);
  bool GetPlacementDrops();
  int GetKind(const std::string& s);
  void WriteGet(fmt::GetData& get, const GetTexts& texts);
  void Link(const std::string& s);
  void CrossReferenceChecks();

  SourceLines lines_;
  std::string_view name_;
  const CompileOptions& options_;
  CompileOutput out_;
  // Bound to this object's own output. A copied Compiler would go on writing into the original's
  // bytes, and out_ has to stay declared before this line.
  std::string& bytes_ = out_.bytes;
  std::vector<std::string> errorList_;
  // The last physical line taken, with joined lines and a PSWD= line counted. An error in a joined
  // statement thus shows the number of its last line.
  uint16_t line_ = 0;
  bool sizeReported_ = false;  // error 020 was raised before a statement

  // The number is kept as an int, not as the byte that is written; otherwise SHOW 257 would pass
  // as a reference to menu 1.
  struct TableEntry {
    int number;
    uint16_t line;
  };
  std::vector<TableEntry> showTable_, menuTable_;

  // These counts start again at each MENU, and getCount_ at each ITEM as well.
  int itemCount_ = 0, dosItems_ = 0, windowsItems_ = 0;
  bool warned101_ = false;
  int getCount_ = 0;

  bool itemOpen_ = true;
  // Set by ITEM and cleared by the first command. Separator and reference items need no command,
  // so each check of this flag also tests inSeparator_ and inReference_.
  bool awaitingCommand_ = false;
  // Set by MENU and cleared by an ITEM or a command. If it is still set at the next MENU or at the
  // end of the source, the menu had no item and gets error 021.
  bool menuEmpty_ = false;
  bool inSeparator_ = false;
  bool inReference_ = false;
  bool execSeen_ = false;
  // Set by SHOW, LOAD and EXEC but not by GET, TEXT or LINK, so the next ITEM can tell whether the
  // item before it got a command that may end it.
  bool itemClosed_ = false;
  bool menuJustOpened_ = false;
  bool beforeFirstItem_ = true;
};

CompileOutput Compiler::Run(const fmt::HeaderStamp& stamp) {
  // Protection implies enciphering here too, for callers that set just one of the options. The
  // version in the header tells enciphered and plain files apart.
  const bool encipher = options_.encipher || options_.passwordProtect;
  bytes_ = fmt::FormatHeader(encipher ? fmt::kCompilerEncipheredVersion : fmt::kCompilerPlainVersion, stamp);

  if (options_.passwordProtect) {
    // A password too long is one error 011. Its record is left out (a failed
    // compile writes nothing), so it is not reported again as a long record.
    if (options_.password.size() > fmt::kMaxFilePassword) {
      AddError(kTooLong);
    } else {
      Put(fmt::kFilePassword);
      // Protection without a password still gets its record, holding one zero byte. The explicit
      // length 1 is needed, since the bare literal would convert to an empty view.
      Body(options_.password.empty() ? std::string_view("\0", 1) : std::string_view(options_.password));
    }
  }

  while (true) {
    std::optional<std::string> statement = NextStatement();
    if (!statement) break;
    // Looks at what is written so far and is repeated before each later statement, so a source far
    // over the limit can reach kErrorStopCount through this error alone.
    if (bytes_.size() > fmt::kCompilerSizeLimit) {
      AddError(kFileTooLarge);
      sizeReported_ = true;
    }
    if (out_.errorCount >= kErrorStopCount) {
      out_.stoppedEarly = true;
      break;
    }
    Statement(*statement);
  }

  // After an early stop the rest of the source is unread. The checks below would then report
  // commands, items or menus as missing that may still follow.
  if (!out_.stoppedEarly) {
    if (menuEmpty_) AddError(kMenuWithoutItem);
    if (awaitingCommand_ && !inSeparator_ && !inReference_) AddError(kItemWithoutCommand);
    Put(fmt::kEndByte);
    // The size is checked before each statement; the last statement and the
    // end byte can still take the file past the limit, where readers refuse it.
    if (bytes_.size() > fmt::kCompilerSizeLimit && !sizeReported_) AddError(kFileTooLarge);
    CrossReferenceChecks();
  }
  // Comes after the last record, because the cipher works on the finished bytes. It starts behind
  // the header, which leaves the version in plain bytes.
  if (encipher) fmt::Cipher(fmt::kWriterKeySet).Apply(bytes_, fmt::kHeaderSize);

  for (std::string& line : errorList_) out_.messages.push_back(std::move(line));
  // A refused statement can leave its type byte without a body. Each such refusal also adds an
  // error, so a broken record never leaves this method.
  if (out_.errorCount > 0) bytes_.clear();
  return std::move(out_);
}

// Gives the next statement without its outer blanks where the line stands alone. A statement can
// take in one further line, either after a closing backtick or when the next line starts with a
// plus; a third line is not joined.
std::optional<std::string> Compiler::NextStatement() {
  while (true) {
    std::optional<std::string> physical = lines_.Read(kPhysicalLine);
    if (!physical) return std::nullopt;
    ++line_;
    std::string line = std::move(*physical);
    zrun::Trim(line);
    // The trim has to come first, so that lines of blanks alone and indented comments are skipped
    // as well.
    if (line.empty() || line[0] == ';') continue;
    if (line.size() > kMaxTrimmedLine) {
      AddError(kStatementTooLong);
      // The loop goes on without returning to Run, whose own test of the count would not be
      // reached by a run of overlong lines.
      if (out_.errorCount >= kErrorStopCount) {
        out_.stoppedEarly = true;
        return std::nullopt;
      }
      continue;
    }
    // The backtick gives way to the next line, which is added with its leading blanks: "EXEC copy
    // a`" and " b" give "EXEC copy a b". On the last line of the source it is just dropped.
    if (line.back() == '`') {
      line.pop_back();
      if (std::optional<std::string> next = lines_.Read(kContinuationLine)) {
        ++line_;
        line += *next;
      }
    } else {
      // Only a plus in the first column joins. Any other line goes back and is read again in the
      // next call, then with the larger limit kPhysicalLine.
      size_t mark = lines_.position();
      std::optional<std::string> next = lines_.Read(kContinuationLine);
      if (next && !next->empty() && (*next)[0] == '+') {
        ++line_;
        line += next->substr(1);
        zrun::Trim(line);
      } else {
        lines_.Restore(mark);
      }
    }
    if (line.size() > kMaxStatement) {
      AddError(kStatementTooLong);
      if (out_.errorCount >= kErrorStopCount) {
        out_.stoppedEarly = true;
        return std::nullopt;
      }
      continue;
    }
    return line;
  }
}

void Compiler::Statement(const std::string& s) {
  // The first four characters (three for GET) decide, in this order.
  static constexpr std::string_view kKeywords[] = {"MENU", "ITEM", "SHOW", "LOAD", "EXEC", "GET", "TEXT", "LINK"};
  // The loop bound and the case numbers follow the order of kKeywords, so a new keyword means
  // changing all three.
  int which = -1;
  for (int k = 0; k < 8 && which < 0; ++k)
    if (s.size() >= kKeywords[k].size() &&
        EqualsIgnoringCase(std::string_view(s).substr(0, kKeywords[k].size()), kKeywords[k]))
      which = k;
  switch (which) {
    case 0: Menu(s); break;
    case 1: Item(s); break;
    case 2: Show(s); break;
    case 3: Load(s); break;
    case 4: ExecOrText(s, fmt::kExecLine, fmt::kMaxExecCompiler); break;
    case 5: Get(s); break;
    case 6: ExecOrText(s, fmt::kTextLine, fmt::kMaxTextLine); break;
    case 7: Link(s); break;
    default: AddError(kNotACommand); break;
  }
}

// The placement checks of SHOW, LOAD, EXEC, TEXT and LINK; true when the
// statement is dropped.
bool Compiler::PlacementDropsCommand(bool droppedWithoutItem) {
  // The separator and reference tests come before the test of itemOpen_, because ITEM sets that
  // flag for those items too and the last test would let their commands pass.
  if (inSeparator_) {
    AddError(kInSeparator);
    return true;
  }
  if (inReference_) {
    AddError(kInReference);
    return true;
  }
  if (!itemOpen_) {
    AddError(kNoItemOpen);
    // SHOW and LOAD pass true and end here. EXEC, TEXT and LINK pass false, so the rest of the
    // statement is still checked and its other errors show up in the same run.
    if (droppedWithoutItem) return true;
  }
  menuEmpty_ = false;
  awaitingCommand_ = false;
  return false;
}

void Compiler::Menu(const std::string& s) {
  Put(fmt::kMenuRecord);
  itemCount_ = dosItems_ = windowsItems_ = 0;
  warned101_ = false;
  getCount_ = 0;
  itemOpen_ = false;
  execSeen_ = false;
  menuJustOpened_ = true;

  std::string group;
  if (!ExtractBraceGroup(s, group)) AddError(kUnmatchedBraces);
  // Both flags still describe the menu before this one, so they must be tested before they are set
  // for the new menu.
  if (awaitingCommand_ && !inSeparator_ && !inReference_) AddError(kItemWithoutCommand);
  if (menuEmpty_) AddError(kMenuWithoutItem);
  menuEmpty_ = true;
  awaitingCommand_ = false;

  // An optional PSWD= line right after the statement.
  std::string password;
  // The next line is taken only if it begins with PSWD= after blanks; otherwise it goes back for
  // NextStatement. A PSWD= inside the braces is read later and replaces this one.
  size_t mark = lines_.position();
  if (std::optional<std::string> next = lines_.ReadWhole(kPhysicalLine)) {
    size_t start = next->find_first_not_of(" \t");
    std::string upper =
        UpperCase(start == std::string::npos ? std::string_view() : std::string_view(*next).substr(start));
    if (upper.starts_with("PSWD=")) {
      password = upper.substr(5);
      ++line_;
    } else {
      lines_.Restore(mark);
    }
  }

  // The number may have two or three digits: in "MENU 01,Main" the title starts at index 8, in
  // "MENU 001,Main" the comma is at 8 and the title starts at 9.
  std::string_view text = After(s, s.size() > 8 && s[8] == ',' ? 9 : 8);
  fmt::MenuData menu;
  std::string title, icon, owner;
  bool iconGiven = false;
  size_t brace = text.find('{');
  if (brace != std::string_view::npos) {
    // Options are compared and stored in upper case, while the title is cut from text and keeps
    // its case. The index brace is used on both, so UpperCase must not change the length.
    std::string copy = UpperCase(text);
    if (ValidateMenuOptions(copy) != 0) {
      AddError(kBadMenuOptions);
    } else {
      std::string_view options = std::string_view(copy).substr(brace);
      // Reads at most two characters after the name. An empty result means the option is missing,
      // which keeps it apart from a given 0.
      auto twoDigits = [&](std::string_view name) -> std::optional<uint8_t> {
        size_t at = options.find(name);
        if (at == std::string_view::npos) return std::nullopt;
        return uint8_t(LeadingNumber(After(options, at + name.size()).substr(0, 2)));
      };
      // Colours and positions come in pairs: FG= without BG=, like ROW= without COL=, is error
      // 017, and the missing half is stored as 0.
      if (auto fg = twoDigits("FG=")) {
        auto bg = twoDigits("BG=");
        if (!bg) AddError(kBadMenuParameters);
        menu.Foreground = *fg;
        menu.Background = bg.value_or(0);
      }
      if (auto row = twoDigits("ROW=")) {
        auto column = twoDigits("COL=");
        if (!column) AddError(kBadMenuParameters);
        menu.Row = *row;
        menu.Column = column.value_or(0);
      }
      if (auto value = BracedValue(options, "PSWD=")) password = UpToBlank(*value);
      if (auto value = BracedValue(options, "ICON=")) {
        iconGiven = true;
        // Quotes let the path hold blanks: ICON="C:\MY ICONS\A.ICO" is kept whole, while an
        // unquoted path ends at its first blank.
        if (!value->empty() && (*value)[0] == '"') {
          size_t close = value->find('"', 1);
          icon = value->substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else {
          icon = UpToBlank(*value);
        }
      }
      if (auto value = BracedValue(options, "OWNER=")) owner = UpToBlank(*value);
      if (auto value = BracedValue(options, "STYLE=")) {
        std::string style = UpToBlank(*value);
        if (style == "LIST") menu.Style = 1;
        else if (style == "ICON") menu.Style = 2;
        else if (style == "ICONLIST") menu.Style = 3;
        else if (style == "PALETTE") menu.Style = 4;
        else AddError(kBadStyle);
      }
      if (UpperCase(group).find("CENTER") != std::string::npos) menu.CenterMenu = 0x21;
    }
    std::string_view before = text.substr(0, brace);
    // The title ends at the last blank before the brace, so "Main Menu {" gives "Main Menu". With
    // no blank there it is empty and gets error 024.
    size_t blank = before.rfind(' ');
    title = blank == std::string_view::npos ? std::string() : std::string(before.substr(0, blank));
  } else {
    title = std::string(text);
  }
  zrun::Trim(title);
  const bool titleError = title.empty() || title.size() > fmt::kMaxMenuTitle;
  if (title.empty()) AddError(kBlankMenuTitle);
  else if (title.size() > fmt::kMaxMenuTitle) AddError(kMenuTitleTooLong);

  int number = LeadingNumber(After(s, 5).substr(0, After(s, 5).find(',')));
  if (number < 1 || number > 255) AddError(kBadMenuNumber);
  // A number outside 1 to 255 changes its value in this byte, but error 023 has already made sure
  // that the bytes are thrown away.
  menu.InternalMenuNumber = uint8_t(number);
  menu.TitleLength = uint8_t(title.size());
  menu.PasswordLength = uint8_t(password.size());

  std::string payload;
  menu.AppendFixed(payload);
  payload += title;
  // An empty password is one zero byte in the payload, while PasswordLength stays 0.
  payload += password.empty() ? std::string(1, '\0') : password;
  // A password too long for the length byte is error 011 (a too long title
  // already has its own error); such a record is never written.
  if (payload.size() > fmt::kMaxPayload) {
    if (!titleError) AddError(kTooLong);
  } else {
    Body(payload);
  }
  // An ICON= without a value still gets a record; an empty OWNER= gets none.
  if (iconGiven) Record(fmt::kIconRecord, icon);
  if (!owner.empty()) Record(fmt::kOwnerRecord, fmt::MaskOwner(owner));
  // The full number is entered even when it is out of range, so that SHOW and duplicate checks
  // compare what the source says.
  menuTable_.push_back({number, line_});
}

void Compiler::Item(const std::string& s) {
  std::string group;
  if (!ExtractBraceGroup(s, group)) AddError(kUnmatchedBraces);

  const std::string upper = UpperCase(s);
  ++itemCount_;
  if (upper.find("SURFACE=DOS") != std::string::npos) ++dosItems_;
  if (upper.find("SURFACE=WINDOWS") != std::string::npos) ++windowsItems_;
  // Items for the other surface don't count. In a Windows build 30 items with 4 marked SURFACE=DOS
  // count as 26 and give no warning; a fifth more without the mark would make 27, and the warning
  // comes once per menu.
  const int counted = itemCount_ - (options_.windowsBuild ? dosItems_ : windowsItems_);
  if (counted > 26 && !warned101_) {
    Warn(kWarningTooManyItems);
    warned101_ = true;
  }

  // Raised for the item before this one, when it had no SHOW, LOAD or EXEC. The flags must be read
  // here, since the next lines reset them for the new item.
  if (!menuJustOpened_ && !itemClosed_ && !beforeFirstItem_ && !inSeparator_ && !inReference_) AddError(kExecNotLast);
  itemOpen_ = true;
  execSeen_ = menuJustOpened_ = itemClosed_ = beforeFirstItem_ = false;
  getCount_ = 0;
  // inSeparator_ and inReference_ still belong to the previous item, which is why they are cleared
  // further down. The new item is not written, and awaitingCommand_ stays set for it.
  if (awaitingCommand_ && !inSeparator_ && !inReference_) {
    AddError(kItemWithoutCommand);
    return;
  }
  menuEmpty_ = false;
  awaitingCommand_ = true;

  std::string_view rest = After(s, 5).substr(0, 255);
  std::string title = Trimmed(rest.substr(0, rest.find('{')));
  std::string options;
  size_t open = s.find('{');
  if (open != std::string::npos) {
    std::string_view inside = std::string_view(s).substr(open + 1);
    // All option values are raised to upper case here, passwords and paths included; the title
    // above keeps its case.
    options = Trimmed(UpperCase(inside.substr(0, inside.find('}'))));
  }

  inSeparator_ = inReference_ = false;
  // A reference has a record type of its own, so it must leave before ItemOptions writes the type
  // byte of an ordinary item.
  if (title == fmt::kReferenceTitle) {
    inReference_ = true;
    Reference(open == std::string::npos ? std::string() : options);
    return;
  }
  ItemOptions(title, options);
}

void Compiler::ItemOptions(const std::string& title, const std::string& options) {
  Put(fmt::kItemRecord);
  ItemFields fields;
  for (const std::string& word : ItemOptionWords(options)) ItemOption(word, fields);

  const bool titleError = title.empty() || title.size() > fmt::kMaxItemTitle;
  if (title.empty()) AddError(kBlankItemTitle);
  else if (title.size() > fmt::kMaxItemTitle) AddError(kItemTitleTooLong);
  // A separator is still written as an ordinary item; the flag makes later commands in it an
  // error.
  if (title == fmt::kSeparatorTitle) inSeparator_ = true;
  WriteItem(title, titleError, fields);
}

// An option word: a flag, a detail list, or KEYWORD=value.
void Compiler::ItemOption(std::string_view word, ItemFields& fields) {
  struct Flag {
    std::string_view word;
    // A pointer to a member lets one loop set the field of whichever flag matches.
    uint8_t fmt::ItemData::*field;
  };
  static const Flag kFlags[] = {
      {"BATCH", &fmt::ItemData::BATCH},   {"CHDIR", &fmt::ItemData::CHDIR}, {"SHOW", &fmt::ItemData::SHOW},
      {"NOECHO", &fmt::ItemData::NOECHO}, {"PAUSE", &fmt::ItemData::PAUSE}, {"NOCLEAR", &fmt::ItemData::NOCLEAR},
  };
  struct Detail {
    std::string_view prefix;
    int index;  // record 21 + index
    uint8_t fmt::ItemData::*presence;
  };
  static const Detail kDetails[] = {
      {"GROUPS=", 0, &fmt::ItemData::GROUP},
      {"USERS=", 1, &fmt::ItemData::USER},
      {"STATIONS=", 2, &fmt::ItemData::STATION},
      {"HARDWARE=", 3, &fmt::ItemData::HARDWARE},
  };
  struct Keyword {
    std::string_view prefix;
    void (Compiler::*read)(std::string_view value, ItemFields& fields);
  };
  static const Keyword kKeywords[] = {
      {"PIF=", &Compiler::ItemPif},       {"NETWORK=", &Compiler::ItemNetwork},   {"SURFACE=", &Compiler::ItemSurface},
      {"PSWD=", &Compiler::ItemPassword}, {"ICON=", &Compiler::ItemIcon},         {"TAG=", &Compiler::ItemTag},
      {"RUN=", &Compiler::ItemRun},       {"SHORTCUT=", &Compiler::ItemShortcut}, {"FILE=", &Compiler::ItemFile},
      {"DIR=", &Compiler::ItemDirectory}, {"CONTEXT=", &Compiler::ItemContext},
  };

  // Flags must equal the whole word, while the two tables after them match by prefix. PAUSED
  // therefore matches nothing and ends in error 031.
  for (const Flag& f : kFlags)
    if (word == f.word) {
      fields.item.*f.field = 1;
      return;
    }
  for (const Detail& d : kDetails)
    if (word.starts_with(d.prefix)) {
      // Blanks have already split the options into words, hence the substitute: GROUPS=NET~ADMINS
      // is stored as "NET ADMINS".
      std::string text(word.substr(d.prefix.size()));
      if (d.index < 3)  // GROUPS=, USERS= and STATIONS= write a blank as '~'
        for (char& c : text)
          if (c == '~') c = ' ';
      fields.item.*d.presence = fmt::kPresent;
      fields.details[d.index] = text;
      return;
    }
  for (const Keyword& k : kKeywords)
    if (word.starts_with(k.prefix)) {
      (this->*k.read)(word.substr(k.prefix.size()), fields);
      return;
    }
  AddError(kUnknownParameter);
}

void Compiler::ItemPif(std::string_view value, ItemFields& fields) {
  // The presence byte and the text are set together after the check, so a refused list leaves no
  // trace in the item.
  if (!ValidatePifOptions(value)) {
    AddError(kUnknownParameter);
    return;
  }
  fields.item.PIF = fmt::kPresent;
  fields.details[5] = std::string(value);
}

void Compiler::ItemNetwork(std::string_view value, ItemFields& fields) {
  if (!ValidateNetworkList(value)) {
    AddError(kUnknownParameter);
    return;
  }
  fields.item.NETWORK = fmt::kPresent;
  fields.details[4] = std::string(value);
}

void Compiler::ItemSurface(std::string_view value, ItemFields& fields) {
  const std::string v = Trimmed(value);
  // Naming both MENU and QD, in either order, gives the same code as DOS.
  if (v == "MENU") fields.item.SURFACE = 0x20 + fmt::kSurfaceMenu;
  else if (v == "QD") fields.item.SURFACE = 0x20 + fmt::kSurfaceQd;
  else if (v == "MENU,QD" || v == "QD,MENU" || v == "DOS") fields.item.SURFACE = 0x20 + fmt::kSurfaceDos;
  else if (v == "WINDOWS") fields.item.SURFACE = 0x20 + fmt::kSurfaceWindows;
  else AddError(kUnknownParameter);
}

void Compiler::ItemPassword(std::string_view value, ItemFields& fields) { fields.password = std::string(value); }

void Compiler::ItemIcon(std::string_view value, ItemFields& fields) { fields.icon = Unquoted(value); }

void Compiler::ItemTag(std::string_view value, ItemFields& fields) { fields.details[6] = std::string(value); }

void Compiler::ItemRun(std::string_view value, ItemFields& fields) {
  if (value == "MAXIMIZED") fields.item.RUN = fmt::kRunMaximized;
  else if (value == "MINIMIZED") fields.item.RUN = fmt::kRunMinimized;
  else if (value == "NORMAL") fields.item.RUN = fmt::kRunNormal;
  else {
    // A wrong value counts as two errors, the particular one and 031, and so moves twice toward
    // kErrorStopCount.
    AddError(kBadRun);
    AddError(kUnknownParameter);
  }
}

// CNTL+ALT+key, CNTL+SHIFT+key or CNTL+ALT+SHIFT+key (either order of the last two).
void Compiler::ItemShortcut(std::string_view value, ItemFields& fields) {
  uint8_t modifiers = 0;
  // The three-key forms are tested first, because CNTL+ALT+SHIFT+X also starts with CNTL+ALT+ and
  // would lose its SHIFT.
  if (value.starts_with("CNTL+ALT+SHIFT+") || value.starts_with("CNTL+SHIFT+ALT+")) modifiers = fmt::kCtrlShiftAlt;
  else if (value.starts_with("CNTL+ALT+")) modifiers = fmt::kCtrlAlt;
  else if (value.starts_with("CNTL+SHIFT+")) modifiers = fmt::kCtrlShift;
  // The key is what follows the last plus, so the same line serves two and three modifiers.
  const size_t plus = value.rfind('+');
  const uint8_t key = ShortcutKeyCode(value.substr(plus == std::string_view::npos ? 0 : plus + 1));
  if (modifiers == 0 || key == 0) {
    AddError(kBadShortcut);
    AddError(kUnknownParameter);
    fields.item.SHORTCUT = 0;
  } else {
    // The modifiers fill the high byte and the key code the low byte.
    fields.item.SHORTCUT = uint16_t(key | (modifiers << 8));
  }
}

void Compiler::ItemFile(std::string_view value, ItemFields& fields) { fields.conditions[0] = Unquoted(value); }

void Compiler::ItemDirectory(std::string_view value, ItemFields& fields) { fields.conditions[1] = Unquoted(value); }

void Compiler::ItemContext(std::string_view value, ItemFields& fields) { fields.conditions[2] = Unquoted(value); }

// The item record, then its detail, icon and condition records. An item
// record too long for its length byte is error 011, unless the title already
// had its error; then nothing of the item is written.
void Compiler::WriteItem(const std::string& title, bool titleError, ItemFields& fields) {
  // A title or password over 255 characters doesn't fit its length byte, but then the payload is
  // over the limit as well and is not written.
  fields.item.TitleLength = uint8_t(title.size());
  fields.item.PasswordLength = uint8_t(fields.password.size());
  std::string payload;
  fields.item.AppendFixed(payload);
  payload += title;
  payload += fields.password.empty() ? std::string(1, '\0') : fields.password;
  if (payload.size() > fmt::kMaxPayload) {
    if (!titleError) AddError(kTooLong);
    return;
  }
  Body(payload);
  // Record types are counted up from kGroupsDetail and kFileCondition, so the order of both arrays
  // is part of the file format. Empty details are left out, empty icons and conditions are not.
  for (int i = 0; i < 7; ++i)
    if (fields.details[i] && !fields.details[i]->empty()) Record(uint8_t(fmt::kGroupsDetail + i), *fields.details[i]);
  if (fields.icon) Record(fmt::kIconRecord, *fields.icon);
  for (int i = 0; i < 3; ++i)
    if (fields.conditions[i]) Record(uint8_t(fmt::kFileCondition + i), *fields.conditions[i]);
}

void Compiler::Reference(const std::string& options) {
  size_t comma = options.find(',');
  if (options.empty() || comma == std::string::npos) {
    AddError(kBadReference);
    return;
  }
  // The split is at the first comma, so a tag may hold further commas.
  std::string file = Trimmed(std::string_view(options).substr(0, comma));
  std::string tag = Trimmed(std::string_view(options).substr(comma + 1));
  if (!ValidateLoadFileName(file) || tag.empty()) {
    AddError(kBadReference);
    return;
  }
  // The dot is searched from the last separator on, so one in a directory name doesn't count:
  // C:\MENUS.V1\UTIL becomes C:\MENUS.V1\UTIL.DAT.
  size_t slash = file.find_last_of("\\:");
  if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".DAT";
  Record(fmt::kItemReference, file + "," + tag);
}

void Compiler::Show(const std::string& s) {
  Put(fmt::kShowLine);
  if (PlacementDropsCommand(true)) return;
  int number = LeadingNumber(After(s, 5));
  Body(std::string(1, char(uint8_t(number))));
  // Whether the menu exists is not known yet; CrossReferenceChecks compares this full number, not
  // the byte written above.
  showTable_.push_back({number, line_});
  // Ends the item for good: a further command before the next ITEM gets error 030.
  itemOpen_ = false;
  execSeen_ = false;
  itemClosed_ = true;
}

void Compiler::Load(const std::string& s) {
  Put(fmt::kLoadLine);
  if (PlacementDropsCommand(true)) return;
  std::string file = Trimmed(After(s, 5));
  if (!ValidateLoadFileName(file)) {
    AddError(kBadLoadName);
  } else {
    Body(file.empty() ? std::string(1, '\0') : file);
  }
  execSeen_ = false;
  // Set after a wrong file name as well, so the next ITEM doesn't add error 014 to error 015.
  itemClosed_ = true;
}

void Compiler::ExecOrText(const std::string& s, uint8_t type, size_t limit) {
  Put(type);
  if (PlacementDropsCommand(false)) return;
  // Drops the keyword and one character after it; further blanks belong to the text. A bare
  // keyword gives an empty text, which is stored as one zero byte.
  std::string text = s.size() < 6 ? std::string() : s.substr(5);
  if (text.size() > limit) AddError(kTooLong);
  else Body(text.empty() ? std::string(1, '\0') : text);
  // A TEXT line leaves these flags alone, so an item with TEXT lines alone gets error 014 at the
  // next ITEM.
  if (type == fmt::kExecLine) execSeen_ = menuJustOpened_ = itemClosed_ = true;
}

void Compiler::Get(const std::string& statement) {
  Put(fmt::kGetLine);
  // The count starts again at each ITEM, so the 101st GET of one item is the first to raise the
  // error.
  if (++getCount_ > kMaxGets) AddError(kTooManyGets);
  const std::string s = HideEscapedBraces(statement);
  if (GetPlacementDrops()) return;

  const int kind = GetKind(s);
  const std::string_view text = After(s, 5);
  const GetTexts texts = ReadGetTexts(text);
  if (texts.title.size() > fmt::kMaxGetTitle) AddError(kGetTitleTooLong);
  else if (texts.title.empty() || (!text.empty() && text[0] == '{')) AddError(kBlankGetTitle);

  fmt::GetData get;
  get.Type = uint8_t(kind);
  get.PromptLen = uint8_t(texts.promptLength);
  // Only GETO may have no length, for which LeadingNumber's 0 also stands.
  if (get.PromptLen == 0 && kind != 10) AddError(kNoPromptLength);
  WriteGet(get, texts);
  // Takes off the one added for five-letter forms, so 41 is checked like 40.
  const int base = kind - kind % 10;
  // GETL and GETD (50 and 60) may have a prefill longer than the prompt.
  if (base != 50 && base != 60 && texts.prefill.size() > get.PromptLen) AddError(kPrefillTooLong);
  if (get.PromptLen == 0 && base != 10 && base != 50 && base != 60) AddError(kZeroPrompt);
}

// A GET ends the wait for an item's first command; in a separator or a
// reference item it is an error and is not written.
bool Compiler::GetPlacementDrops() {
  // Cleared before the tests, so even a refused GET counts as the item's command and doesn't bring
  // error 018 as well.
  awaitingCommand_ = false;
  menuEmpty_ = false;
  if (inSeparator_) {
    AddError(kInSeparator);
    return true;
  }
  if (inReference_) {
    AddError(kInReference);
    return true;
  }
  // After a SHOW both flags are false, so a GET there gets error 030; it is still read on, to
  // report its other errors.
  if (!itemOpen_ && !execSeen_) AddError(kNoItemOpen);
  return false;
}

// The type code of GETO, GETR, GETP, GETF, GETL and GETD (10, 20, ... 60),
// plus one for the five-letter forms GETRx, GETFx, GETLx and GETDx; 0 and
// error 012 for any other word.
int Compiler::GetKind(const std::string& s) {
  const std::string keyword = UpperCase(std::string_view(s).substr(0, s.find(' ')));
  int kind = 0;
  // A bare GET has no fourth letter; the zero character sends it to the default case.
  switch (keyword.size() > 3 ? keyword[3] : '\0') {
    case 'O': kind = 10; break;
    case 'R': kind = 20; break;
    case 'P': kind = 30; break;
    case 'F': kind = 40; break;
    case 'L': kind = 50; break;
    case 'D': kind = 60; break;
    default: AddError(kNotACommand); break;
  }
  if (kind != 0) {
    if (keyword.size() == 5) ++kind;
    // GETRX gives 21 and passes. GETOX gives 11 and GETPX gives 31, which have no such form and
    // get error 012.
    if (kind % 10 != 0 && kind != 21 && kind != 41 && kind != 51 && kind != 61) AddError(kNotACommand);
  }
  return kind;
}

// The GET record, unless its payload is too long for the length byte (error 011).
void Compiler::WriteGet(fmt::GetData& get, const GetTexts& texts) {
  const std::string* parts[] = {&texts.title, &texts.prepend, &texts.append, &texts.prefill, &texts.valid};
  size_t total = fmt::GetData::kFixedPayload;
  // The sum is tested before the lengths are narrowed to bytes: once the total fits the payload,
  // no single length can be cut off.
  for (const std::string* t : parts) total += t->size();
  if (total > fmt::kMaxPayload) {
    AddError(kTooLong);
    return;
  }
  get.TitleLength = uint8_t(texts.title.size());
  get.PrependLength = uint8_t(texts.prepend.size());
  get.AppendLength = uint8_t(texts.append.size());
  get.PrefillLength = uint8_t(texts.prefill.size());
  get.ValidLength = uint8_t(texts.valid.size());
  std::string payload;
  get.AppendFixed(payload);
  // The texts follow in the order of parts, which has to match the order of the length fields.
  for (const std::string* t : parts) payload += *t;
  Body(payload);
}

void Compiler::Link(const std::string& s) {
  Put(fmt::kLinkLine);
  if (PlacementDropsCommand(false)) return;
  // For F: "C:\MY DOCS" -S KEY the drive is F, the path C:\MY DOCS, Searchable is 1 and the
  // password KEY. The drive and the path go by position; the words after them may come in any
  // order.
  std::string text = Trimmed(After(s, 5));
  fmt::LinkData link;

  size_t pos = 0;
  // Returns the next word and moves pos behind it; at the end of the text the word is empty. An
  // open quote without its partner takes all the text that is left.
  auto nextWord = [&](bool quoted) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (quoted && pos < text.size() && text[pos] == '"') {
      size_t close = text.find('"', pos + 1);
      std::string word = text.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
      pos = close == std::string::npos ? text.size() : close + 1;
      return word;
    }
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end;
    return word;
  };
  std::string device = nextWord(false);
  uint8_t drive = device.empty() ? 0 : uint8_t(device[0]);
  // Turns a lower-case letter into its capital: f is 102 and becomes 70, F.
  if (drive > 'Z') drive = uint8_t(drive - 32);
  link.Drive = drive;
  std::string path = nextWord(true);
  std::string password;
  while (pos < text.size()) {
    std::string word = nextWord(false);
    if (word.empty()) continue;
    // The switch counts in either case, other words with a dash are passed over, and of several
    // plain words the last one becomes the password.
    if (word == "-S" || word == "-s") link.Searchable = 1;
    else if (word[0] == '-') continue;
    else password = word;
  }
  std::string payload;
  link.DirLen = uint8_t(path.size());
  link.PassLen = uint8_t(password.size());
  link.AppendFixed(payload);
  payload += path;
  payload += password.empty() ? std::string(1, '\0') : password;
  if (payload.size() > fmt::kMaxPayload) AddError(kTooLong);
  else Body(payload);
}

void Compiler::CrossReferenceChecks() {
  // The sets answer whether a number occurs; the tables are still needed for the lines and for
  // repeated numbers.
  std::unordered_set<int> menuNumbers, shownNumbers;
  for (const TableEntry& m : menuTable_) menuNumbers.insert(m.number);
  for (const TableEntry& show : showTable_) shownNumbers.insert(show.number);
  // FormatLine takes its number from line_, so the checks set it to the line of each finding and
  // put the old value back at the end.
  const uint16_t lastLine = line_;
  auto full = [this] { return errorList_.size() >= kErrorListLines; };

  for (const TableEntry& show : showTable_)
    if (!menuNumbers.contains(show.number)) {
      line_ = show.line;
      AddError(kUnknownMenu);
    }
  // One error per pair of equal numbers, at the later menu. Once the list is
  // full further pairs only add to a count that is already above zero.
  for (size_t i = 0; i < menuTable_.size() && !full(); ++i)
    for (size_t j = i + 1; j < menuTable_.size() && !full(); ++j)
      if (menuTable_[i].number == menuTable_[j].number) {
        // Three menus with the number 2 form three pairs and give three errors, one at the second
        // menu and two at the third.
        line_ = menuTable_[j].line;
        AddError(kDuplicateMenu);
      }
  // The first menu is the opening menu and needs no SHOW.
  for (size_t i = 1; i < menuTable_.size(); ++i)
    if (!shownNumbers.contains(menuTable_[i].number)) {
      line_ = menuTable_[i].line;
      Warn(kWarningUnreferencedMenu);
    }
  line_ = lastLine;
}

}  // namespace

std::string_view CompileMessage(int number) {
  // A number outside the table gives an empty text, so the lookup never reads past the array.
  return number >= 0 && number <= 40 ? kMessages[number] : std::string_view();
}

CompileOutput CompileMenuText(std::string_view source, std::string_view displayName, const CompileOptions& options,
                              const fmt::HeaderStamp& stamp) {
  // The compiler object lives only for this expression, so the views it holds on the arguments
  // stay valid throughout Run.
  return Compiler(source, displayName, options).Run(stamp);
}

}  // namespace menutools
