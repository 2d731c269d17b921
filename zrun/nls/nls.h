// The message catalogue: every text a tool shows is written in English in the
// code and passes through NlsText, which answers the translation from the
// catalogue file of the workstation's country, or the English text itself.
//
// Catalogue file (little-endian): a 135-byte header (byte 80 is 1Ah, bytes
// 125-134 the descrambling key), then records of an 8-byte head (text length,
// NlsChecksum of the English text, message set) followed by the text XORed with
// the key, and an end record whose length and key are both 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {
class File;
}

namespace zrun {

// Error codes kept for NlsReportError.
enum NlsError : uint8_t {
  kNlsUndefined = 0,
  kNlsNotFound = 1,
  kNlsCorrupt = 2,
  kNlsNoCountry = 3,
  kNlsNoMemory = 4,
};

// Load modes.
inline constexpr int kNlsIndexMode = 1;    // index in memory, texts read on demand
inline constexpr int kNlsLoadAllMode = 2;  // every text read at once

// File kinds (the extension of the catalogue file).
inline constexpr int kNlsKindRsu = 1;
inline constexpr int kNlsKindRsa = 2;
inline constexpr int kNlsKindRsl = 3;  // any other value too

// Opens the catalogue for the tool: `programPath` is the tool's own DOS path
// (argv[0]), `productCode` "TAVD", `messageSet` the tool's set. Returns 1 on
// success, 0 on failure (the error is kept for NlsReportError).
int NlsOpen(const std::string& programPath, const std::string& productCode, int messageSet, int fileKind, int loadMode);

// The translation of an English text, or the text itself when there is no
// catalogue or no entry.
std::string NlsText(std::string_view english);

// Prints the kept error and ends the program with exitCode & 0xFF; when the
// catalogue was missing it waits for a key instead and returns.
void NlsReportError(int exitCode);

// The lookup key of an English text.
uint32_t NlsChecksum(std::string_view text);

// The header fields that NlsGetInfo hands out, packed as the tools expect.
#pragma pack(push, 1)
struct NlsInfo {
  uint16_t word81 = 0;
  char name[31] = {};
  uint16_t word113 = 0;
  uint16_t word115 = 0;
  uint8_t bytes117[4] = {};
  uint8_t bytes121[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(NlsInfo) == 45);

// Zeroes `info` and fills it from the open catalogue's header.
void NlsGetInfo(NlsInfo& info);

// The open catalogue file (null when none), the country id and the code page.
dos::File* NlsCatalogueFile();
uint16_t NlsCountry();
uint16_t NlsCodePage();
// The last error code and the path (or search pattern) it names.
NlsError NlsLastError();
const std::string& NlsCataloguePath();
// Number of texts the open catalogue holds for the tool.
size_t NlsEntryCount();

// Forgets the open catalogue (for programs that open another, and for tests).
void NlsClose();

}  // namespace zrun
