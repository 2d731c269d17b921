// The error log of one item compile: numbered messages with the line number
// they were found on, as "(LINE%03d): 019-GET? prompt cannot be blank".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menudata {

// The library's own message numbers (the menu compiler numbers its differently).
enum CompMessage : int {
  kMsgFirstWord = 0,     // 001-First word must be a command
  kMsgTooManyGets,       // 015
  kMsgNoSuchMenu,        // 018
  kMsgBlankPrompt,       // 019
  kMsgNoPromptLength,    // 020
  kMsgZeroPromptLength,  // 021
  kMsgPrefillTooLong,    // 024
  kMsgCommandTooLong,    // 026
  kMsgInvalidFilename,   // 031
  kMsgGetTitleTooLong,   // 039
  kMsgUnknownParameter,  // 027
  kMsgInvalidRun,        // 041
  kMsgItemTitleTooLong,  // 014
  kMsgItemTitleBlank,    // 009
};
std::string_view CompMessageText(int index);

class CompErrors {
 public:
  // Appends message `index` with the current line number.
  void log(int index);
  // Every message, each NUL-ended, the list ended by an empty text; owned by the log.
  const char* GetErrors();
  const std::vector<std::string>& Messages() const { return messages_; }

  int16_t iErrorCtr = 0;
  int16_t line_ctr = 0;
  int16_t get_ctr = 0;

 private:
  std::vector<std::string> messages_;
  std::string ErrorBuf;
  std::string listed_;
};

}  // namespace menudata
