/*
 * Carries out command lines, typed or read from batch files. A typed line goes from PromptLoop
 * through RunLine to Execute, which picks a drive change, an internal command or RunExternal. A
 * batch file becomes a frame on batches_, and RunBatchFrames feeds its lines back into Execute, so
 * CALL and IF recurse. GOTO, SHIFT and EXIT work by changing that frame stack, which the running
 * loop checks before its next line. Variables live in the DOS environment block rather than in the
 * object, so they are read afresh when needed.
 */
#include "platform/zcmd/interpreter.h"

#include <cctype>
#include <iostream>
#include <optional>

#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/zcmd/command_text.h"

namespace zcmd {

namespace {

void Say(const std::string& text) { dos::WriteConsole(text + "\r\n"); }
void Complain(const std::string& text) { dos::WriteError(text + "\r\n"); }

std::string StartErrorText(int error) {
  switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound: return "Bad command or file name";
    case dos::kAccessDenied: return "Access denied";
    case dos::kNotEnoughMemory: return "Insufficient memory";
    case dos::kBadFormat: return "Error in EXE file";
    default: return "EXEC failure";
  }
}

// The path must be longer than the extension itself, so a bare ".BAT" does not count.
bool IsBatchPath(const std::string& path) { return path.size() > 4 && Upper(path.substr(path.size() - 4)) == ".BAT"; }

// %1.. of a batch file: the tail split at blanks, commas and semicolons.
std::vector<std::string> BatchArguments(const std::string& tail) {
  // Runs of separators leave no empty arguments: "a,,b; c" gives a, b and c. An '=' is not a
  // separator here, so "X=1" stays one argument.
  std::vector<std::string> args;
  std::string current;
  for (char c : tail) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';') {
      if (!current.empty()) args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

zdos::EnvironmentView OwnEnvironment() {
  // Uses the current PSP when OwnPsp gives 0.
  uint16_t psp = zdos::OwnPsp() != 0 ? zdos::OwnPsp() : dos::CurrentPsp();
  return zdos::EnvironmentView::OfBlock(zdos::PspView(psp).EnvironmentSegment());
}

}  // namespace

Interpreter::Interpreter(bool primary) : primary_(primary) {}

std::vector<std::string> Interpreter::Entries() const { return OwnEnvironment().Entries(); }

// Rebuilds the whole entry list: the old entry is dropped whatever its case, and the new one goes
// at the end under an upper-case name. An empty value therefore deletes the variable. Entries
// without an '=' are kept. The result is false when the block cannot be written.
bool Interpreter::SetVariable(const std::string& name, const std::string& value) {
  zdos::EnvironmentView env = OwnEnvironment();
  std::vector<std::string> entries = env.Entries();
  std::string wanted = Upper(name);
  std::vector<std::string> kept;
  for (const std::string& e : entries) {
    size_t eq = e.find('=');
    if (eq != std::string::npos && Upper(e.substr(0, eq)) == wanted) continue;
    kept.push_back(e);
  }
  if (!value.empty()) kept.push_back(wanted + "=" + value);
  // The root environment carries no program path; a secondary's block keeps its own.
  return env.Write(kept, primary_ ? "" : env.ProgramPath());
}

std::string Interpreter::Prompt() const {
  std::string prompt = OwnEnvironment().Get("PROMPT").value_or("$N$G");
  char drive = dos::CurrentDrive();
  std::string dir;
  // The result is not checked; if dir stays empty, ExpandPrompt shows the root, as in "C:\".
  dos::GetCurrentDirectory(drive, dir);
  return ExpandPrompt(prompt, drive, dir);
}

bool Interpreter::ReadLine(std::string& line) {
  line.clear();
  if (zdos::IsDosFunctionRegistered(0x0A)) {
    if (zdos::KeyboardInputEnded()) return false;
    zdos::MachineImage& image = zdos::MachineImage::Current();
    // The buffer is allocated on the first read and kept for later ones. Its address is a segment,
    // used below with offset 0; the two length bytes and the 130 bytes cleared after reading take
    // 132 bytes of it.
    if (inputBuffer_ == 0 && dos::AllocateMemory(9, inputBuffer_) != dos::kOk) return false;
    // DOS function 0Ah takes the buffer size in byte 0, counting the carriage return, so 128
    // allows 127 characters. It returns the count without that return in byte 1, and the text
    // starts at byte 2.
    image.WriteByte(inputBuffer_, 0, 128);
    image.WriteByte(inputBuffer_, 1, 0);
    zdos::Regs r;
    r.ax = 0x0A00;
    r.ds = inputBuffer_;
    r.dx = 0;
    zdos::Int86(0x21, r);
    int count = std::min<int>(image.ReadByte(inputBuffer_, 1), 127);
    for (int i = 0; i < count; ++i) line += char(image.ReadByte(inputBuffer_, uint16_t(2 + i)));
    for (int i = 0; i < 130; ++i) image.WriteByte(inputBuffer_, uint16_t(2 + i), 0);
    dos::WriteConsole("\n");  // the buffered input echoed the carriage return only
    return true;
  }
  // No keyboard service in this build: lines from standard input.
  if (!std::getline(std::cin, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  dos::WriteConsole(line + "\r\n");
  return true;
}

void Interpreter::PromptLoop() {
  while (!exit_) {
    dos::WriteConsole(Prompt());
    std::string line;
    // End of input or a failed buffer allocation ends the loop just as EXIT does, but leaves exit_
    // unset.
    if (!ReadLine(line)) {
      dos::WriteConsole("\r\n");
      return;
    }
    RunLine(line);
    if (!exit_ && !TrimBlanks(line).empty()) dos::WriteConsole("\r\n");
  }
}

void Interpreter::RunLine(const std::string& line) {
  lastStartError_ = 0;
  // Passing false means a typed line gets no % expansion and is not echoed a second time.
  Execute(line, false);
  if (batches_.empty()) echo_ = true;  // a batch's ECHO OFF ends with it
}

struct Interpreter::InternalCommand {
  std::string_view name;
  void (Interpreter::*run)(const std::string& tail);
};

// The comparison is exact, so the word must already be in upper case. The pointer refers to a
// static table and stays valid; null means the word is not internal.
const Interpreter::InternalCommand* Interpreter::FindInternal(const std::string& word) {
  static constexpr InternalCommand kInternal[] = {
      {"REM", &Interpreter::Remark},      {"ECHO", &Interpreter::Echo},    {"SET", &Interpreter::Set},
      {"PATH", &Interpreter::Path},       {"CD", &Interpreter::ChangeDir}, {"CHDIR", &Interpreter::ChangeDir},
      {"CLS", &Interpreter::ClearScreen}, {"IF", &Interpreter::If},        {"GOTO", &Interpreter::Goto},
      {"PAUSE", &Interpreter::Pause},     {"SHIFT", &Interpreter::Shift},  {"EXIT", &Interpreter::Exit},
      {"CALL", &Interpreter::Call},
  };
  for (const InternalCommand& c : kInternal)
    if (word == c.name) return &c;
  return nullptr;
}

// The line to carry out: a batch line with its %1 and %NAME% replaced, without
// leading blanks and its line end; echoed when it comes from a batch file with
// ECHO on and no '@'. None for a blank line or a label.
std::optional<std::string> Interpreter::LineToRun(const std::string& raw, bool fromBatch) {
  std::string text = raw;
  if (fromBatch && !batches_.empty()) {
    const BatchFrame& frame = batches_.back();
    // SHIFT only raises a counter, and the arguments before it are skipped here. With args {A.BAT,
    // x, y} and shift 1, %0 is x and %1 is y. The min keeps the start inside the list after more
    // SHIFTs than arguments.
    std::vector<std::string> args(frame.args.begin() + long(std::min(frame.shift, frame.args.size())),
                                  frame.args.end());
    // Read for this line alone, so a SET on an earlier line of the batch file is already visible.
    auto env = OwnEnvironment();
    text = ExpandBatchLine(raw, args, [&](const std::string& name) { return env.Get(name); });
  }
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  text = text.substr(start);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // This test comes after expansion, so a line whose variables are all unset can end up blank and
  // is skipped.
  if (text.empty() || text[0] == ':') return std::nullopt;
  bool quiet = false;
  if (text[0] == '@') {
    quiet = true;
    text = TrimBlanks(text.substr(1));
    if (text.empty()) return std::nullopt;
  }
  if (fromBatch && echo_ && !quiet) dos::WriteConsole(Prompt() + text + "\r\n");
  return text;
}

void Interpreter::Execute(const std::string& raw, bool fromBatch) {
  const std::optional<std::string> text = LineToRun(raw, fromBatch);
  if (!text) return;

  CommandLine command = SplitCommand(*text);
  std::string word = Upper(command.word);
  std::string tail = command.tail;
  // "ECHO." and "CD\" glue their first character to the command word.
  for (const char* name : {"ECHO", "CD", "CHDIR"}) {
    std::string n = name;
    if (word.size() > n.size() && word.compare(0, n.size(), n) == 0 &&
        (word[n.size()] == '.' || word[n.size()] == '\\' || word[n.size()] == ':')) {
      // The tail is cut from the word as typed, not from its upper-case copy, so "Echo.Hello"
      // prints "Hello" in its own case. The separator stays in front: "CD\GAMES" gives CD the tail
      // "\GAMES".
      tail = command.word.substr(n.size()) + tail;
      word = n;
      break;
    }
  }
  if (word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])) &&
      TrimBlanks(tail).empty()) {
    if (dos::SetCurrentDrive(word[0]) != dos::kOk) Complain("Invalid drive");
    return;
  }
  // Internal commands are looked up first, so a program file with the same name is not reached by
  // that bare word.
  if (const InternalCommand* internal = FindInternal(word)) return (this->*internal->run)(tail);
  RunExternal(command.word, tail, false);
}

void Interpreter::Remark(const std::string&) {}

void Interpreter::Shift(const std::string&) {
  if (!batches_.empty()) ++batches_.back().shift;
}

void Interpreter::Exit(const std::string&) {
  exit_ = true;
  // Emptying the stack ends the batch loops, and exit_ ends PromptLoop. Any frame reference held
  // across this call is no longer valid.
  batches_.clear();
}

void Interpreter::Call(const std::string& tail) {
  CommandLine called = SplitCommand(tail);
  RunExternal(called.word, called.tail, true);
}

// Returns false if the program cannot be found or started; an empty word counts as success. Start
// errors are recorded only outside batch files, though the message is shown either way.
// errorlevel_ changes only after a program has run, so a failed start leaves the previous code for
// IF ERRORLEVEL.
bool Interpreter::RunExternal(const std::string& word, const std::string& tail, bool call) {
  if (word.empty()) return true;
  std::string dosPath;
  if (int e = dos::FindProgram(word, dosPath)) {
    if (batches_.empty()) lastStartError_ = e;
    Complain(StartErrorText(e));
    return false;
  }
  if (IsBatchPath(dosPath)) {
    RunBatch(dosPath, word, tail, call);
    return true;
  }
  int code = 0;
  if (int e = dos::Exec(dosPath, tail, code)) {
    if (batches_.empty()) lastStartError_ = e;
    Complain(StartErrorText(e));
    return false;
  }
  errorlevel_ = code;
  lastStartError_ = 0;
  return true;
}

void Interpreter::RunBatch(const std::string& dosPath, const std::string& typedName, const std::string& tail,
                           bool call) {
  std::string content;
  // Read as binary because SplitBatchLines looks for the CR and 1Ah bytes itself.
  if (dos::ReadFile(dosPath, content, dos::Translation::kBinary) != dos::kOk) {
    lastStartError_ = dos::kFileNotFound;
    Complain("Batch file missing");
    return;
  }
  BatchFrame frame;
  frame.path = dosPath;
  // The name as typed becomes %0, so the real arguments start at %1.
  frame.args.push_back(typedName);
  for (std::string& a : BatchArguments(tail)) frame.args.push_back(std::move(a));
  frame.lines = SplitBatchLines(content);
  if (call && batches_.size() >= kMostNestedBatches) {
    // A batch file that CALLs itself without end: the whole run stops here
    // instead of growing until the stack is gone.
    Complain("Batch files nested too deeply");
    batches_.clear();
    return;
  }
  if (!call && !batches_.empty()) {
    // Naming a batch file inside a batch file hands control to it for good.
    batches_.back() = std::move(frame);
    return;
  }
  // The depth before the push marks where this run ends. Frames below it belong to the callers and
  // resume after their CALL.
  size_t depth = batches_.size();
  batches_.push_back(std::move(frame));
  // The called file's lines count their own IFs ("IF ... CALL X.BAT"), and
  // its ECHO OFF or ON ends with it.
  int callingIfs = ifDepth_;
  bool callingEcho = echo_;
  ifDepth_ = 0;
  RunBatchFrames(depth);
  ifDepth_ = callingIfs;
  // Without CALL this point is reached only when no batch was running, and RunLine then turns echo
  // back on.
  if (call) echo_ = callingEcho;
}

void Interpreter::RunBatchFrames(size_t depth) {
  while (batches_.size() > depth && !exit_) {
    BatchFrame& frame = batches_.back();
    if (frame.next >= frame.lines.size()) {
      batches_.pop_back();
      continue;
    }
    // The line is copied and next advanced before Execute, which may replace or remove this frame.
    // Advancing first also lets GOTO set next without having it changed afterwards.
    std::string line = frame.lines[frame.next++];
    Execute(line, true);
  }
}

void Interpreter::Echo(const std::string& tail) {
  std::string arg = tail;
  if (!arg.empty() && (arg[0] == ' ' || arg[0] == '\t' || arg[0] == '.' || arg[0] == ':')) {
    char first = arg[0];
    // Only one separator is dropped, so further blanks are printed. After '.' or ':' the rest is
    // plain text: "ECHO.ON" prints ON and switches nothing, and "ECHO." prints an empty line.
    arg = arg.substr(1);
    if (first == '.' || first == ':') return Say(arg);
  }
  std::string trimmed = Upper(TrimBlanks(arg));
  if (trimmed.empty()) return Say(echo_ ? "ECHO is on" : "ECHO is off");
  if (trimmed == "ON") {
    echo_ = true;
    return;
  }
  if (trimmed == "OFF") {
    echo_ = false;
    return;
  }
  Say(arg);
}

void Interpreter::Set(const std::string& tail) {
  std::string arg = TrimBlanks(tail);
  if (arg.empty()) {
    for (const std::string& e : Entries()) Say(e);
    return;
  }
  size_t eq = arg.find('=');
  // "SET =x" has no name and is refused, while "SET X=" passes and removes X through the empty
  // value.
  if (eq == std::string::npos || TrimBlanks(arg.substr(0, eq)).empty()) {
    Complain("Syntax error");
    return;
  }
  // The value keeps its blanks, as typed after the '='.
  std::string rawValue = tail.substr(tail.find('=') + 1);
  while (!rawValue.empty() && (rawValue.back() == '\r' || rawValue.back() == '\n')) rawValue.pop_back();
  if (!SetVariable(TrimBlanks(arg.substr(0, eq)), rawValue)) Complain("Out of environment space");
}

void Interpreter::Path(const std::string& tail) {
  std::string arg = TrimBlanks(tail);
  // SplitCommand leaves the '=' on the tail, so "PATH=C:\DOS" and "PATH C:\DOS" come to the same
  // value.
  if (!arg.empty() && arg[0] == '=') arg = TrimBlanks(arg.substr(1));
  if (arg.empty()) {
    auto path = OwnEnvironment().Get("PATH");
    Say(path && !path->empty() ? "PATH=" + *path : "No Path");
    return;
  }
  // A lone ";" clears the search path: SetVariable deletes PATH when given an empty value.
  if (arg == ";") arg.clear();
  if (!SetVariable("PATH", Upper(arg))) Complain("Out of environment space");
}

void Interpreter::ChangeDir(const std::string& tail) {
  std::string arg = TrimBlanks(tail);
  // With no argument or only a drive, as in "CD A:", the directory is shown and nothing changes.
  if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
    char drive = arg.empty() ? dos::CurrentDrive() : char(std::toupper(static_cast<unsigned char>(arg[0])));
    std::string dir;
    if (dos::GetCurrentDirectory(drive, dir) != dos::kOk) return Complain("Invalid drive");
    Say(std::string(1, drive) + ":" + (dir.empty() || dir[0] != '\\' ? "\\" + dir : dir));
    return;
  }
  if (dos::ChangeDirectory(arg) != dos::kOk) Complain("Invalid directory");
}

void Interpreter::ClearScreen(const std::string&) {
  zdos::Regs r;
  r.ax = 0x0600;  // scroll the whole window up: clear it
  r.bx = 0x0700;
  r.cx = 0x0000;
  // The lower right corner: row 18h (24) and column 4Fh (79), counted from 0.
  r.dx = 0x184F;
  zdos::Int86(0x10, r);
  zdos::Regs c;
  c.ax = 0x0200;  // cursor home
  zdos::Int86(0x10, c);
}

void Interpreter::If(const std::string& tail) {
  IfStatement s = ParseIf(tail);
  bool holds = false;
  switch (s.kind) {
    case IfStatement::kInvalid: Complain("Syntax error"); return;
    // Holds for the given level and above: after exit code 2, "IF ERRORLEVEL 1" is true, so batch
    // files test the highest code first.
    case IfStatement::kErrorlevel: holds = errorlevel_ >= s.level; break;
    case IfStatement::kExist: {
      std::string name = s.operand;
      if (Upper(name).size() >= 4 && Upper(name).substr(name.size() - 4) == "\\NUL") {
        // "dir\NUL": the directory exists.
        std::string dir = name.substr(0, name.size() - 4);
        uint8_t attributes = 0;
        // "\NUL" leaves an empty dir, which means the root and holds without a lookup.
        holds = dir.empty() || (dos::GetAttributes(dir, attributes) == dos::kOk && (attributes & dos::kAttrDirectory));
      } else if (name.find_first_of("*?") != std::string::npos) {
        dos::FindData found;
        // The directory attribute is left out of the search mask, in keeping with the plain-name
        // case below, which rejects directories.
        holds = dos::FindFirst(name, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, found) == dos::kOk;
      } else {
        uint8_t attributes = 0;
        holds = dos::GetAttributes(name, attributes) == dos::kOk && !(attributes & dos::kAttrDirectory);
      }
      break;
    }
    case IfStatement::kCompare: holds = s.left == s.right; break;
  }
  // Equal values mean the command must not run: a false condition without NOT, or a true one with
  // it.
  if (holds == s.negate) return;
  // Each IF inside an IF adds another level of Execute, so the count bounds the recursion.
  if (ifDepth_ >= kMostNestedIfs) {
    Complain("Syntax error");
    return;
  }
  ++ifDepth_;
  // Passing false matters here: the batch line was expanded and echoed as a whole. A second
  // expansion would take the "%A%" left by "%%A%%" for a variable.
  Execute(s.command, false);
  --ifDepth_;
}

void Interpreter::Goto(const std::string& tail) {
  if (batches_.empty()) return;
  std::string label = TrimBlanks(tail);
  if (!label.empty() && label[0] == ':') label = label.substr(1);
  // Going through SplitCommand on both sides means case and anything after a blank or separator
  // are ignored, so "GOTO end" finds ":END of job".
  label = Upper(SplitCommand(label).word);
  BatchFrame& frame = batches_.back();
  // The search starts at the top of the file, so jumps go backward as well as forward and the
  // first of two equal labels wins.
  for (size_t i = 0; i < frame.lines.size(); ++i) {
    std::string line = TrimBlanks(frame.lines[i]);
    if (line.empty() || line[0] != ':') continue;
    if (Upper(SplitCommand(line.substr(1)).word) == label) {
      frame.next = i + 1;
      return;
    }
  }
  Complain("Label not found");
  // Ends only the batch file that has the bad GOTO; one that CALLed it carries on.
  batches_.pop_back();
}

void Interpreter::Pause(const std::string&) {
  dos::WriteConsole("Press any key to continue . . .");
  if (zdos::IsDosFunctionRegistered(0x08)) {
    zdos::Regs r;
    // Function 08h waits for one key without echoing it. The other branch needs a whole line from
    // standard input.
    r.ax = 0x0800;
    zdos::Int86(0x21, r);
  } else {
    std::string ignored;
    std::getline(std::cin, ignored);
  }
  dos::WriteConsole("\r\n");
}

}  // namespace zcmd
