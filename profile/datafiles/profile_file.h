// The common rules of the profile data files (ZAVEL.HDR, .MSG, .BRC, .LOG,
// .PRO, .PRG, .WKS, .USR): where a file is found, how comments are cut, and
// how lines are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace profile {

// Line lengths the readers take at a time; a longer line arrives as chunks.
inline constexpr size_t kShortLine = 79;   // ZAVEL.HDR, ZAVEL.BRC
inline constexpr size_t kLongLine = 1023;  // the other files

// Opens a profile file read-only in text mode: Z_CONFIG (a raw prefix that
// ends with '\') + name, else the name as given, then along PATH. False when
// it is not found, which only removes the file's feature.
bool OpenProfileFile(const std::string& name, dos::File& file);
// The same with the Z_CONFIG value given (empty: not set).
bool OpenProfileFileWith(const std::string& name, const std::string& configPrefix, dos::File& file);

// Cuts the line at the first ';' in the first column or right after a blank;
// returns the new length.
size_t StripProfileComment(std::string& line);

// Reads a text file in chunks of at most `chunkLength` characters per line,
// as a fixed-size line buffer does.
class ProfileLineReader {
 public:
  ProfileLineReader(dos::File& file, size_t chunkLength) : file_(file), chunkLength_(chunkLength) {}
  // The next chunk (without its line end); false at the end of the file.
  bool Next(std::string& chunk);
  // The next line of a block file: the next chunk with its comment cut and
  // trimmed, skipping empty ones; false at the end of the file.
  bool NextBlockLine(std::string& line);

 private:
  dos::File& file_;
  size_t chunkLength_;
  std::string pending_;
  bool havePending_ = false;
};

// A section marker of the block files ("[SERVER]", "[GROUP]", "[CONTEXT]").
bool IsSectionMarker(std::string_view line, std::string_view name);

}  // namespace profile
