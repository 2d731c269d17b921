#include "menutools/decompiler/menu_decompiler.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "menudata/format/menu_file_format.h"
#include "menutools/compiler/source_checks.h"
#include "zrun/strings/trim.h"

namespace menutools {

namespace fmt = menudata::format;

namespace {

std::string Text(std::span<const uint8_t> bytes) { return fmt::PayloadText(bytes); }

// `length` bytes of a record payload starting at `offset`, or nullopt when
// they run past the record.
std::optional<std::span<const uint8_t>> Field(std::span<const uint8_t> payload, size_t offset, size_t length) {
  // The offset is tested first so that the subtraction cannot wrap below zero. With a payload of
  // 10 bytes, offset 8 and length 3 fail, as 3 is more than the 2 bytes left.
  if (offset > payload.size() || length > payload.size() - offset) return std::nullopt;
  return payload.subspan(offset, length);
}

// Text with a blank is quoted so that it reads as one word in the source.
std::string Quoted(const std::string& text) { return text.find(' ') == std::string::npos ? text : "\"" + text + "\""; }

std::string Padded(std::string line) {
  // The closing '*' lands in column 71, in line with the rows of ';' and 70 stars. A longer line
  // is not cut; its '*' just moves right.
  if (line.size() < 70) line.resize(70, ' ');
  return line + "*\n";
}

// Prints the records of one deciphered body. It is good for a single Run, since pos_ and
// openingComment_ are not set back.
class Decompiler {
 public:
  // Only a view is kept, so the caller's bytes must outlive the object.
  Decompiler(std::span<const uint8_t> body) : body_(body) {}
  // Prints every record; false when the file is corrupt.
  bool Run(std::string& out);

 private:
  bool Menu(const fmt::RecordView& r, std::string& out);
  bool Item(const fmt::RecordView& r, std::string& out);
  bool Get(const fmt::RecordView& r, std::string& out);
  bool Link(const fmt::RecordView& r, std::string& out);
  // The record at pos_ when it has the given type; consumed.
  std::optional<fmt::RecordView> Take(uint8_t type) {
    // On a different type, at the end or on an overrun pos_ stays put, so the same record is still
    // there for the next Take or for Run.
    fmt::RecordView r;
    if (fmt::ReadRecord(body_, pos_, r) != fmt::RecordRead::kRecord || r.type != type) return std::nullopt;
    pos_ += r.size();
    return r;
  }

  std::span<const uint8_t> body_;
  // Offset of the next unread record; Run and Take move it by whole records.
  size_t pos_ = 0;
  bool openingComment_ = true;  // the opening comment line still waits for its end
};

bool Decompiler::Run(std::string& out) {
  while (true) {
    fmt::RecordView r;
    fmt::RecordRead read = fmt::ReadRecord(body_, pos_, r);
    if (read == fmt::RecordRead::kEnd) return true;
    if (read == fmt::RecordRead::kOverrun) return false;
    // Moved on before the record is handled, because Menu and Item call Take, which must find the
    // record after this one.
    pos_ += r.size();
    // The ";Default Opening Menu" line is written without its line end, which
    // a MENU line supplies by starting with one; before any other statement
    // (an ITEM or a command ahead of the first MENU) it is ended here.
    if (openingComment_ && r.type != fmt::kFilePassword) {
      if (r.type != fmt::kMenuRecord) out += "\n";
      openingComment_ = false;
    }
    std::string text = Text(r.payload);
    switch (r.type) {
      case fmt::kMenuRecord:
        if (!Menu(r, out)) return false;
        break;
      case fmt::kItemRecord:
        if (!Item(r, out)) return false;
        break;
      case fmt::kItemReference: out += "    ITEM REFERENCE { " + text + " }\n"; break;
      case fmt::kExecLine: out += "        EXEC " + text + "\n"; break;
      case fmt::kLoadLine: out += "        LOAD " + text + "\n"; break;
      case fmt::kTextLine: out += "        TEXT " + text + "\n"; break;
      case fmt::kShowLine: {
        // Tested before payload[0] is read below.
        if (r.payload.empty()) return false;
        char line[32];
        // A byte cannot hold 256, so 0 stands for it: byte 0 prints SHOW 256 and byte 5 prints
        // SHOW 05.
        std::snprintf(line, sizeof line, "        SHOW %02d\n", r.payload[0] == 0 ? 256 : int(r.payload[0]));
        out += line;
        break;
      }
      case fmt::kGetLine:
        if (!Get(r, out)) return false;
        break;
      case fmt::kLinkLine:
        if (!Link(r, out)) return false;
        break;
      // Already dealt with by CheckFilePassword; it has no statement in the source text.
      case fmt::kFilePassword: break;
      // Icon, owner and detail records also end here when Menu or Item did not take them, for
      // instance because they stand out of order.
      default: return false;
    }
  }
}

// The title and then the password follow the fixed part of the payload, with their lengths held in
// the fixed part. A length that runs past the record makes the file corrupt.
bool Decompiler::Menu(const fmt::RecordView& r, std::string& out) {
  auto menu = fmt::MenuData::Read(r.payload);
  if (!menu) return false;
  auto title = Field(r.payload, fmt::MenuData::kFixedPayload, menu->TitleLength);
  auto password = Field(r.payload, fmt::MenuData::kFixedPayload + menu->TitleLength, menu->PasswordLength);
  if (!title || !password) return false;
  char line[64];
  std::snprintf(line, sizeof line, "\nMENU %02d,", int(menu->InternalMenuNumber));
  out += line + Text(*title) + " {";
  // Equal colours print neither FG nor BG.
  if (menu->Foreground != menu->Background) {
    std::snprintf(line, sizeof line, " FG=%d BG=%d", menu->Foreground, menu->Background);
    out += line;
  }
  // Row 0 drops COL as well, whatever the column holds.
  if (menu->Row != 0) {
    std::snprintf(line, sizeof line, " ROW=%d COL=%d", menu->Row, menu->Column);
    out += line;
  }
  if (menu->PasswordLength != 0) out += " PSWD=" + Text(*password);
  // The field is offset by 20h: 20h means not centred, and any other value prints CENTER.
  if (menu->CenterMenu - 0x20 != 0) out += " CENTER";
  static constexpr std::string_view kStyles[] = {"", " STYLE=LIST", " STYLE=ICON", " STYLE=ICONLIST", " STYLE=PALETTE"};
  // Style 0 prints nothing, and so does a value past the table; 2 prints STYLE=ICON.
  if (menu->Style < 5) out += kStyles[menu->Style];
  // The icon is tried before the owner, so the records must come in that order. With the owner
  // first, this Take finds nothing, the next one takes the owner, and the icon is left for Run,
  // which rejects it.
  if (auto icon = Take(fmt::kIconRecord)) out += " ICON=" + Quoted(Text(icon->payload));
  if (auto owner = Take(fmt::kOwnerRecord)) {
    std::string_view masked(reinterpret_cast<const char*>(owner->payload.data()), owner->payload.size());
    out += " OWNER=" + fmt::MaskOwner(masked);
  }
  out += " }\n";
  return true;
}

// Builds the statement in a local line and appends it to `out` only when all of it could be read.
bool Decompiler::Item(const fmt::RecordView& r, std::string& out) {
  auto item = fmt::ItemData::Read(r.payload);
  if (!item) return false;
  auto title = Field(r.payload, fmt::ItemData::kFixedPayload, item->TitleLength);
  auto password = Field(r.payload, fmt::ItemData::kFixedPayload + item->TitleLength, item->PasswordLength);
  if (!title || !password) return false;
  std::string line = "    ITEM " + Text(*title) + " { ";
  const std::pair<uint8_t, std::string_view> flags[] = {{item->BATCH, "BATCH"}, {item->CHDIR, "CHDIR"},
                                                        {item->SHOW, "SHOW"},   {item->NOECHO, "NOECHO"},
                                                        {item->PAUSE, "PAUSE"}, {item->NOCLEAR, "NOCLEAR"}};
  for (const auto& [value, word] : flags)
    if (value != 0) line += std::string(word) + " ";
  if (item->PasswordLength != 0) line += "PSWD=" + Text(*password) + " ";

  // The order of this table is the order in which the records must follow the item, not just the
  // order of the words printed.
  static constexpr std::pair<uint8_t, std::string_view> kSubRecords[] = {
      {fmt::kGroupsDetail, "GROUPS="},     {fmt::kUsersDetail, "USERS="},       {fmt::kStationsDetail, "STATIONS="},
      {fmt::kHardwareDetail, "HARDWARE="}, {fmt::kNetworkDetail, "NETWORK="},   {fmt::kPifDetail, "PIF="},
      {fmt::kTagDetail, "TAG="},           {fmt::kIconRecord, "ICON="},         {fmt::kFileCondition, "FILE="},
      {fmt::kDirCondition, "DIR="},        {fmt::kContextCondition, "CONTEXT="}};
  for (const auto& [type, name] : kSubRecords) {
    // Each type gets one try at the current record. If NETWORK follows GROUPS directly, the tries
    // for USERS, STATIONS and HARDWARE fail without moving, and then NETWORK is taken. A second
    // record of the same type is left for Run.
    auto sub = Take(type);
    if (!sub) continue;
    std::string text = Text(sub->payload);
    if (type >= fmt::kGroupsDetail && type <= fmt::kStationsDetail) {
      // Qualifier lists hold a blank where the source had '~'.
      for (char& c : text)
        if (c == ' ') c = '~';
    } else if (type == fmt::kIconRecord || (type >= fmt::kFileCondition && type <= fmt::kContextCondition)) {
      // Paths and contexts keep their blanks inside double quotes.
      text = Quoted(text);
    }
    line += std::string(name) + text + " ";
  }
  static constexpr std::string_view kSurfaces[] = {"", "SURFACE=MENU ", "SURFACE=QD ", "SURFACE=DOS ",
                                                   "SURFACE=WINDOWS "};
  // Stored from 20h up: 21h gives 1 and prints SURFACE=MENU, 23h gives 3 and prints SURFACE=DOS.
  // Values outside 1 to 4 print nothing.
  const int surface = item->SURFACE - 0x20;
  if (surface >= 1 && surface <= 4) line += kSurfaces[surface];
  if (item->RUN == fmt::kRunMinimized) line += "RUN=MINIMIZED ";
  if (item->RUN == fmt::kRunMaximized) line += "RUN=MAXIMIZED ";
  // The high byte holds the modifiers and the low byte the key code. With modifiers other than
  // these three the item gets no SHORTCUT and the key code is not looked at.
  const uint8_t modifiers = uint8_t(item->SHORTCUT >> 8);
  std::string_view prefix = modifiers == fmt::kCtrlShift      ? "SHORTCUT=Cntl+Shift+"
                            : modifiers == fmt::kCtrlAlt      ? "SHORTCUT=Cntl+Alt+"
                            : modifiers == fmt::kCtrlShiftAlt ? "SHORTCUT=Cntl+Shift+Alt+"
                                                              : "";
  if (!prefix.empty()) {
    std::string key = ShortcutKeyName(uint8_t(item->SHORTCUT & 0xFF));
    if (key.empty()) return false;  // a shortcut without a key name: corrupt
    line += std::string(prefix) + key + " ";
  }
  out += line + "}\n";
  return true;
}

bool Decompiler::Get(const fmt::RecordView& r, std::string& out) {
  auto get = fmt::GetData::Read(r.payload);
  if (!get) return false;
  size_t offset = fmt::GetData::kFixedPayload;
  std::string texts[5];
  // This is the order in which the five texts lie in the payload; each starts where the one before
  // it ended.
  const uint8_t lengths[5] = {get->TitleLength, get->PrependLength, get->AppendLength, get->PrefillLength,
                              get->ValidLength};
  for (int i = 0; i < 5; ++i) {
    auto field = Field(r.payload, offset, lengths[i]);
    if (!field) return false;
    texts[i] = std::string(reinterpret_cast<const char*>(field->data()), field->size());
    offset += lengths[i];
  }
  int kind = get->Type;
  char suffix = ' ';
  // The tens give the kind and a last digit of 1 the P form: 41 becomes 40 with suffix P, GETFP.
  // With a last digit of 2 or more, 42 becomes 41, matches no case and is corrupt.
  if (kind % 10 != 0) {
    kind -= 1;
    suffix = 'P';
  }
  char letter;
  switch (kind) {
    case 10: letter = 'O'; break;
    case 20: letter = 'R'; break;
    case 30:
      letter = 'R';
      suffix = 'P';
      break;
    case 40: letter = 'F'; break;
    case 50: letter = 'L'; break;
    case 60: letter = 'D'; break;
    default: return false;  // no kind of the language: corrupt
  }
  std::string keyword = std::string("GET") + letter + suffix;
  // Drops the blank suffix of the plain form, so that 10 gives GETO.
  zrun::TrimRight(keyword);
  // Puts '^' before each brace, so a{b becomes a^{b. The prepend and append texts need this
  // because they are printed between braces themselves.
  auto escaped = [](const std::string& text) {
    std::string e;
    for (char c : text) {
      if (c == '{' || c == '}') e.push_back('^');
      e.push_back(c);
    }
    return e;
  };
  char prompt[8];
  std::snprintf(prompt, sizeof prompt, "%02d", int(get->PromptLen));
  // The append text comes last in the statement although it is stored third, hence index 2 after 3
  // and 4.
  out += "        " + keyword + " " + texts[0] + " {" + escaped(texts[1]) + "} " + prompt + "," + texts[3] + "," +
         texts[4] + " {" + escaped(texts[2]) + "}\n";
  return true;
}

bool Decompiler::Link(const fmt::RecordView& r, std::string& out) {
  auto link = fmt::LinkData::Read(r.payload);
  if (!link) return false;
  auto directory = Field(r.payload, fmt::LinkData::kFixedPayload, link->DirLen);
  auto password = Field(r.payload, fmt::LinkData::kFixedPayload + link->DirLen, link->PassLen);
  if (!directory || !password) return false;
  std::string line = "        LINK ";
  // A digit 1 to 3 names a printer port and prints as LPT1: to LPT3:, while other values print as
  // the bare character and a colon.
  if (link->Drive >= '1' && link->Drive <= '3') line += "LPT";
  line += char(link->Drive);
  line += ": " + Quoted(Text(*directory));
  if (link->PassLen != 0) line += " " + Text(*password);
  if (link->Searchable) line += " -s";
  out += line + "\n";
  return true;
}

// Finds the file password record and asks for the password; true to go on.
bool CheckFilePassword(std::span<const uint8_t> body, const PasswordPrompt& prompt) {
  size_t pos = 0;
  while (pos < body.size() && body[pos] != fmt::kEndByte && pos + 1 < body.size()) {
    const uint8_t length = body[pos + 1];
    if (body[pos] == fmt::kFilePassword) {
      size_t available = body.size() - (pos + 2);
      // The length byte counts one more than the payload: length 5 means 4 payload bytes and a
      // record of 6 bytes in all. The payload is cut to the bytes that are left in the body.
      std::string stored = Text(body.subspan(pos + 2, std::min<size_t>(length == 0 ? 0 : length - 1, available)));
      std::string typed;
      if (!prompt || !prompt(typed)) return false;
      return EqualsIgnoringCase(typed, stored);
    }
    // Adding 1 moves the walk on even for a length of 0, so the loop ends.
    pos += size_t(length) + 1;
  }
  return true;
}

}  // namespace

// The numbers in the texts are not the result codes: kNoMemory is 1 but shows 004. kOutputFailed
// takes the default text.
std::string_view DecompileMessage(int result) {
  switch (result) {
    case kDecompiled: return "Source Language Created";
    case kNoMemory: return "004-Not enough memory";
    case kCannotOpen: return "001-Can't locate file";
    case kCorrupt: return "002-Dat file corrupt";
    case kNotMenuFile: return "003-Not a Zavel file";
    case kWrongPassword: return "006-Invalid password, access denied";
    default: return "005-An unknown error has occurred";
  }
}

std::string ShortcutKeyName(uint8_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, char(code));
  // The reverse of ShortcutKeyCode: 7Bh - 70h + 1 = 12 gives F12. Code 70h gives an empty text,
  // which Item treats as corrupt.
  if (code >= 0x71 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
  return {};
}

DecompileOutput DecompileMenuBytes(std::span<const uint8_t> file, std::string_view sourcePath,
                                   const PasswordPrompt& prompt) {
  DecompileOutput output;
  // Files of 64 KB or more, and files too short to hold a header, are not menu files.
  if (file.size() > fmt::kMaxFileSize || file.size() < fmt::kHeaderSize) {
    output.result = kNotMenuFile;
    return output;
  }
  auto header = fmt::ReadHeader(file);
  // The signature is compared in the header as read, before any deciphering, over exactly ten
  // characters and without regard to case.
  if (UpperCase(std::string_view(header->DataFileSystem, 10)) != "ZAVEL MENU") {
    output.result = kNotMenuFile;
    return output;
  }
  // A copy of its own, since the cipher changes the bytes in place and `file` is read-only.
  std::vector<uint8_t> body(file.begin() + fmt::kHeaderSize, file.end());
  fmt::CipherChoice cipher = fmt::ChooseCipher(*header);
  if (cipher.enciphered) fmt::Cipher(cipher.keySet).Apply(body);

  // Must come after the deciphering, as it reads record types and lengths from the body.
  if (!CheckFilePassword(body, prompt)) {
    output.result = kWrongPassword;
    return output;
  }

  std::string& out = output.source;
  const std::string stars(70, '*');
  out += ";" + stars + "\n";
  out += Padded(";*");
  out += Padded(";* MENUDCMP File: " + std::string(sourcePath));
  out += Padded(";* Created " + std::string(header->DataFileTime, 8) + " " + std::string(header->DataFileDate, 8));
  out += Padded(";*");
  out += ";" + stars + "\n";
  out += "\n;Default Opening Menu";
  if (!Decompiler(body).Run(out)) {
    // Run may have written some statements before it met the bad record; clearing them keeps
    // partial source from reaching the caller.
    output.source.clear();
    output.result = kCorrupt;
    return output;
  }
  output.result = kDecompiled;
  return output;
}

}  // namespace menutools
