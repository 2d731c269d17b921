// The message store of CLOCKOK: message texts kept out of the program's code,
// in a block of message data appended to the end of its own executable.
//
// The executable holds the tag "MsGtAcK=", its NUL and a 32-bit little-endian
// value: the file offset of the appended data, or 0 when none was appended
// (the build's bind_messages.py appends the data and fills the value in). At
// that offset:
//
//   114-byte header   the format's title line, a notice line (each CR LF),
//                     then 1Ah 01h 23h FAh 02h 01h 00h
//   message block     32-bit little-endian offsets from the block's start, one
//                     per message number from 0, then the texts, each ended
//                     by a NUL
//
// The offset table ends before the first value that is not below the block's
// size (or that reaches the first text). A block whose texts do not lie
// whole inside it after the table is refused as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

inline constexpr size_t kMessageHeaderBytes = 114;
inline constexpr size_t kMessageBlockMin = 6;
inline constexpr size_t kMessageBlockMax = 65535;

inline constexpr int kMsgLoaded = 0;
inline constexpr int kMsgNoData = -1;    // DOS before 3, no data appended, or the file not found
inline constexpr int kMsgNoHandle = -2;  // no free file handle
inline constexpr int kMsgBadData = -3;   // bad header, bad size, damaged block, seek or read failure
inline constexpr int kMsgNoMemory = -4;
inline constexpr int kMsgOpenFailed = -5;  // any other error opening the file (see MsgOpenError)

inline constexpr const char* kMsgNotLoaded = "<<< PROGRAM MESSAGES NOT LOADED >>>";
inline constexpr const char* kMsgIllegalNumber = "<<< ILLEGAL PROGRAM MESSAGE NUMBER >>>";

// The header the reader accepts: the one its own message data carries.
std::string_view MessageDataHeader();

// The offsets of the texts of a block, or empty when the block is damaged.
std::vector<uint32_t> MessageTable(std::span<const uint8_t> block);

// Loads the data appended to the running executable (`fileName` empty), or
// the message file of that name (as written, else in the directories of
// Z_CONFIG and then of PATH). One of the results above.
int MsgInit(const std::string& fileName = "");
// The DOS error of the last open that gave kMsgOpenFailed.
int MsgOpenError();
// Message `number`, or one of the two placeholder texts.
const char* MsgText(int number);
void MsgRelease();

}  // namespace utils
