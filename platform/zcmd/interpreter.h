// The command interpreter: internal commands, batch files and running programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zcmd {

class Interpreter {
 public:
  // CALLs that may be open at once; one more ends every running batch file.
  static constexpr size_t kMostNestedBatches = 32;
  // IFs one line may chain ("IF a==a IF b==b ..."); more are a syntax error.
  static constexpr int kMostNestedIfs = 32;

  // `primary`: this interpreter owns the root environment (its block has no
  // program path after the strings).
  explicit Interpreter(bool primary);

  // Runs one command line typed at the prompt (or given with /C or /K).
  void RunLine(const std::string& line);
  // The prompt loop: reads lines until EXIT or the end of input.
  void PromptLoop();

  int Errorlevel() const { return errorlevel_; }
  // The DOS error of the command line itself when it could not be started
  // (0 if it ran; a failing line inside a batch file does not count).
  int LastStartError() const { return lastStartError_; }
  bool ExitRequested() const { return exit_; }

 private:
  struct BatchFrame {
    std::string path;               // full DOS path
    std::vector<std::string> args;  // %0..: the name as typed, then the arguments
    size_t shift = 0;
    std::vector<std::string> lines;
    size_t next = 0;
  };

  void Execute(const std::string& line, bool fromBatch);
  std::optional<std::string> LineToRun(const std::string& raw, bool fromBatch);
  void RunBatch(const std::string& dosPath, const std::string& typedName, const std::string& tail, bool call);
  void RunBatchFrames(size_t depth);
  bool RunExternal(const std::string& word, const std::string& tail, bool call);

  // Internal commands, found by name in one table; each takes the tail of
  // its command line.
  struct InternalCommand;
  static const InternalCommand* FindInternal(const std::string& word);
  void Remark(const std::string& tail);
  void Echo(const std::string& tail);
  void Set(const std::string& tail);
  void Path(const std::string& tail);
  void ChangeDir(const std::string& tail);
  void ClearScreen(const std::string& tail);
  void If(const std::string& tail);
  void Goto(const std::string& tail);
  void Pause(const std::string& tail);
  void Shift(const std::string& tail);
  void Exit(const std::string& tail);
  void Call(const std::string& tail);

  // The interpreter's own environment (the root environment when primary).
  std::vector<std::string> Entries() const;
  bool SetVariable(const std::string& name, const std::string& value);
  std::string Prompt() const;
  bool ReadLine(std::string& line);

  bool primary_;
  bool echo_ = true;
  bool exit_ = false;
  int errorlevel_ = 0;
  int lastStartError_ = 0;
  int ifDepth_ = 0;           // IFs of the current line being carried out
  uint16_t inputBuffer_ = 0;  // INT 21h 0Ah buffer in DOS memory
  std::vector<BatchFrame> batches_;
};

}  // namespace zcmd
