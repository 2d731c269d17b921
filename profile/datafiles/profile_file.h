// The common rules of the profile data files (ZAVEL.HDR, .MSG, .BRC, .LOG,
// .PRO, .PRG, .WKS, .USR): where a file is found, how comments are cut, and
// how lines are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "zrun/strings/dos_text.h"

namespace profile {

// Line lengths the readers take at a time; a longer line arrives as chunks.
inline constexpr size_t kShortLine = 79;   // ZAVEL.HDR, ZAVEL.BRC
inline constexpr size_t kLongLine = 1023;  // the other files

// The largest profile file read, in bytes. These files are kept by hand and
// hold a few pages; a larger one (a log named by Z_BRC, a device, a damaged
// disk) is not read at all, so no reader ever holds more than this.
inline constexpr long kMaxProfileFileBytes = 1024 * 1024;

enum class ProfileFileStatus {
  kRead,        // the text is the whole file
  kMissing,     // no such file: its feature is skipped
  kUnreadable,  // there is one, but it could not be read whole (not a file,
                // no access, a read error, or larger than kMaxProfileFileBytes)
};

// Reads a profile file whole, in text mode (CR LF as LF, 1Ah ends the text),
// from Z_CONFIG (a raw prefix that ends with '\') + name, else from the name
// as given, then along PATH: the first of them that reads. A file that was
// found but did not read, and no other that did, makes kUnreadable; `text`
// is then empty.
ProfileFileStatus ReadProfileFile(const std::string& name, std::string& text);
// The same with the Z_CONFIG value given (empty: not set).
ProfileFileStatus ReadProfileFileWith(const std::string& name, const std::string& configPrefix, std::string& text);

// Cuts the line at the first ';' in the first column or right after a blank;
// returns the new length.
size_t StripProfileComment(std::string& line);

// Walks a file's text line by line in pieces of at most `chunkLength`
// characters, as a fixed-size line buffer reads a file. The text must outlive
// the reader.
class ProfileLineReader {
 public:
  ProfileLineReader(std::string_view text, size_t chunkLength) : lines_(text), chunkLength_(chunkLength) {}
  // The next chunk (without its line end); false at the end of the text.
  bool Next(std::string& chunk);
  // The next line of a block file: the next chunk with its comment cut and
  // trimmed, skipping empty ones; false at the end of the text.
  bool NextBlockLine(std::string& line);

 private:
  zrun::DosTextLines lines_;
  size_t chunkLength_;
  std::string_view pending_;  // the rest of a line longer than a chunk
  bool havePending_ = false;
};

// A section marker of the block files ("[SERVER]", "[GROUP]", "[CONTEXT]").
bool IsSectionMarker(std::string_view line, std::string_view name);

}  // namespace profile
