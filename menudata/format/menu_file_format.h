// The menu data file (.DAT): one statement of its layout that every writer and
// reader shares (the menu compiler and decompiler now, the menu data library
// later).
//
//   42-byte text header (never enciphered)
//   [file password record, type 99]
//   menus: MENU (10) [ICON 11] [OWNER 12], then items: ITEM (20) with its
//          detail records 21-27, ICON, conditions 14-16 and script lines, or
//          one ITEM REFERENCE (19)
//   end byte 0
//
// Every record is {type, L, L-1 payload bytes}; L counts itself and the
// payload, so a payload holds at most 254 bytes. Numbers are little-endian.
// The cipher is an obfuscation with fixed keys, not protection: anyone with
// this format can read an enciphered file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace menudata::format {

// ---- Header ------------------------------------------------------------------

inline constexpr size_t kHeaderSize = 42;
inline constexpr std::string_view kSystemText = "Zavel Menu System v";
inline constexpr char kHeaderEof = 0x1A;
// Version texts of the writers.
inline constexpr std::string_view kCompilerPlainVersion = "v5.10";
inline constexpr std::string_view kCompilerEncipheredVersion = "v5.11";
inline constexpr std::string_view kLibraryPlainVersion = "v5.00";
inline constexpr std::string_view kLibraryEncipheredVersion = "v5.11";

// The header as it lies in the file (all characters).
struct DatHeader {
  char DataFileSystem[19];
  char DataFileMajorVersion;
  char dot;
  char DataFileMinorVersion[2];
  char blank1;
  char DataFileDate[8];  // MM/DD/YY
  char blank2;
  char DataFileTime[8];  // HH:MM:SS
  char eof;              // 1Ah
};
static_assert(sizeof(DatHeader) == kHeaderSize);

// The local date and time a header records.
struct HeaderStamp {
  int month = 1, day = 1, year = 1980;
  int hour = 0, minute = 0, second = 0;
};

// "Zavel Menu System v5.10 06/15/95 13:45:07" + 1Ah: exactly 42 bytes.
// `version` is the five-character version text ("v5.10").
std::string FormatHeader(std::string_view version, const HeaderStamp& stamp);

// The header view of the first 42 bytes; nullopt when there are fewer.
std::optional<DatHeader> ReadHeader(std::span<const uint8_t> file);

// ---- Key sets and cipher --------------------------------------------------------

struct CipherChoice {
  bool enciphered = false;
  int keySet = 0;  // 0, 1 or 2
};
// Decided by the version characters at offsets 19, 21 and 22.
CipherChoice ChooseCipher(const DatHeader& header);

// Writers always encipher with this key set.
inline constexpr int kWriterKeySet = 2;

inline constexpr size_t kKey1Length = 9;
extern const std::array<uint8_t, kKey1Length> kKey1;
// The second key of a key set (26, 25 and 25 bytes for sets 0, 1, 2).
std::span<const uint8_t> SecondKey(int keySet);

// The one-byte mask every OWNER text is XORed with.
inline constexpr uint8_t kOwnerMask = 0x5A;
std::string MaskOwner(std::string_view text);  // the same operation both ways

// The body cipher: each byte is XORed with key1[p1] and the second key[p2];
// both positions start at 0 with the first byte after the header and advance
// with every byte, so a byte's key depends only on its file position.
class Cipher {
 public:
  // `bodyOffset`: position of the first byte to process, counted from the
  // first byte after the header.
  explicit Cipher(int keySet = kWriterKeySet, uint32_t bodyOffset = 0);
  uint8_t Apply(uint8_t byte);
  void Apply(std::span<uint8_t> bytes);
  void Apply(std::string& bytes, size_t from = 0);
  // Moves both positions by `offset` (negative: back), as a relative seek does.
  void Move(long offset);
  size_t key1Position() const { return p1_; }
  size_t key2Position() const { return p2_; }

 private:
  std::span<const uint8_t> key2_;
  size_t p1_ = 0, p2_ = 0;
};

// ---- Records -----------------------------------------------------------------

enum RecordType : uint8_t {
  kEndByte = 0,
  kMenuRecord = 10,
  kIconRecord = 11,
  kOwnerRecord = 12,
  kFileCondition = 14,
  kDirCondition = 15,
  kContextCondition = 16,
  kItemReference = 19,
  kItemRecord = 20,
  kGroupsDetail = 21,
  kUsersDetail = 22,
  kStationsDetail = 23,
  kHardwareDetail = 24,
  kNetworkDetail = 25,
  kPifDetail = 26,
  kTagDetail = 27,
  kExecLine = 30,
  kShowLine = 40,
  kGetLine = 50,
  kLoadLine = 60,
  kTextLine = 70,
  kLinkLine = 80,
  kFilePassword = 99,
};

inline constexpr size_t kMaxPayload = 254;
// The file must stay below this size; MENUCOMP stops once it has written more
// than kCompilerSizeLimit bytes.
inline constexpr uint32_t kCompilerSizeLimit = 0xFFFE;
inline constexpr uint32_t kMaxFileSize = 0xFFFF;
// Texts the compiler accepts.
inline constexpr size_t kMaxFilePassword = 75;
inline constexpr size_t kMaxMenuTitle = 48;
inline constexpr size_t kMaxItemTitle = 65;
inline constexpr size_t kMaxGetTitle = 72;
inline constexpr size_t kMaxTextLine = 75;
inline constexpr size_t kMaxExecCompiler = 254;

// One record of a body: its type, length byte and the L-1 payload bytes.
struct RecordView {
  uint8_t type = 0;
  uint8_t length = 0;
  std::span<const uint8_t> payload;
  size_t size() const { return size_t(length) + 1; }  // bytes the record occupies
};
enum class RecordRead { kRecord, kEnd, kOverrun };
// Reads the record at `pos` of `body`. kEnd for an end byte, kOverrun when
// the data stops inside the record (or L is 0).
RecordRead ReadRecord(std::span<const uint8_t> body, size_t pos, RecordView& record);

// Appends {type, payload.size() + 1, payload}; false (nothing appended) when
// the payload is longer than kMaxPayload.
bool AppendRecord(std::string& out, uint8_t type, std::string_view payload);
// Appends {payload.size() + 1, payload} for a type byte already written.
bool AppendRecordBody(std::string& out, std::string_view payload);

// A text payload as readers take it: up to the first NUL.
std::string PayloadText(std::span<const uint8_t> payload);

// MENU record, the 17 fixed payload bytes (`MENUDATA` without type and length),
// followed by the title and the password (or one 0 byte when there is none).
struct MenuData {
  static constexpr size_t kFixedPayload = 17;
  uint8_t TitleLength = 0;
  uint8_t PasswordLength = 0;
  uint8_t InternalMenuNumber = 0;
  uint8_t Row = 0;
  uint8_t Column = 0;
  uint8_t Foreground = 0;
  uint8_t Background = 0;
  uint8_t CenterMenu = 0x20;  // 20h, 21h when centred
  uint8_t Style = 0;          // 0 none, 1 LIST, 2 ICON, 3 ICONLIST, 4 PALETTE
  // Reserved: eight blanks.

  void AppendFixed(std::string& payload) const;
  static std::optional<MenuData> Read(std::span<const uint8_t> payload);
};

enum Surface : uint8_t { kSurfaceNone = 0, kSurfaceMenu = 1, kSurfaceQd = 2, kSurfaceDos = 3, kSurfaceWindows = 4 };
enum RunMode : uint8_t { kRunNormal = 1, kRunMinimized = 2, kRunMaximized = 3 };
inline constexpr uint8_t kPresent = '!';
inline constexpr uint8_t kAbsent = ' ';
inline constexpr std::string_view kSeparatorTitle = "SEPARATOR";
inline constexpr std::string_view kReferenceTitle = "REFERENCE";

// ITEM record, the 18 fixed payload bytes (`ITEMDATA` without type and length),
// followed by the title and the password (or one 0 byte).
struct ItemData {
  static constexpr size_t kFixedPayload = 18;
  uint8_t TitleLength = 0;
  uint8_t PasswordLength = 0;
  uint8_t BATCH = 0, CHDIR = 0, SHOW = 0, NOECHO = 0, PAUSE = 0, NOCLEAR = 0;
  uint8_t GROUP = kAbsent, USER = kAbsent, STATION = kAbsent, HARDWARE = kAbsent;
  uint8_t SURFACE = 0x20;  // 20h + surface code
  uint8_t NETWORK = kAbsent, PIF = kAbsent;
  uint8_t RUN = kRunNormal;
  uint16_t SHORTCUT = 0;  // key code low byte, modifiers high byte

  void AppendFixed(std::string& payload) const;
  static std::optional<ItemData> Read(std::span<const uint8_t> payload);
};

// Shortcut modifiers (bit 0 Shift, bit 1 Ctrl, bit 2 Alt).
inline constexpr uint8_t kCtrlShift = 3;
inline constexpr uint8_t kCtrlAlt = 6;
inline constexpr uint8_t kCtrlShiftAlt = 7;

// GET record: 7 fixed payload bytes, then title, prepend, append, prefill, valid.
struct GetData {
  static constexpr size_t kFixedPayload = 7;
  uint8_t TitleLength = 0, PrependLength = 0, AppendLength = 0;
  uint8_t PromptLen = 0, PrefillLength = 0, ValidLength = 0;
  uint8_t Type = 0;  // 10 O, 20 R, 30 P, 40 F, 50 L, 60 D; +1 for the P suffix

  void AppendFixed(std::string& payload) const;
  static std::optional<GetData> Read(std::span<const uint8_t> payload);
};

// LINK record: 14 fixed payload bytes, then the directory and the password
// (or one 0 byte).
struct LinkData {
  static constexpr size_t kFixedPayload = 14;
  uint8_t Drive = 0;  // drive letter, or '1'-'3' for LPT1-LPT3
  uint8_t Searchable = 0;
  uint8_t DirLen = 0;
  uint8_t PassLen = 0;
  // Reserved: ten blanks.

  void AppendFixed(std::string& payload) const;
  static std::optional<LinkData> Read(std::span<const uint8_t> payload);
};

}  // namespace menudata::format
