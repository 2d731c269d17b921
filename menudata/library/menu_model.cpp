/*
 * Reads and writes one menu as a run of records, each a type byte, a length byte L that counts
 * itself and the payload, then L - 1 payload bytes. Menu::read takes the menu's own record, its
 * icon and owner, then lets an Item or ItemReference consume the stream from each item record on.
 * Both levels peek at the next type byte to decide who takes a record, so the write methods must
 * emit records in the order the read methods expect. Setters go through KeepLength or cut their
 * text, and the writers rely on the lengths being in step by then.
 */
#include "menudata/library/menu_model.h"

#include <algorithm>

#include "menudata/library/comp_errors.h"

namespace menudata {

namespace fmt = menudata::format;

namespace {

// The text of `n` bytes of a payload from `at`, up to its first NUL; the
// payload may end early (a damaged record), then the text is what is there.
std::string TextAt(const std::string& payload, size_t at, size_t n) {
  // substr throws when its start lies past the end, which a damaged length field can cause; a
  // count that is too large is merely clamped.
  if (at >= payload.size()) return {};
  std::string text = payload.substr(at, n);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

uint8_t ByteAt(const std::string& payload, size_t at) { return at < payload.size() ? uint8_t(payload[at]) : 0; }

// The span only borrows the string's bytes, so the string must outlive it and stay unchanged
// meanwhile.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Reads the record the stream stands on: its type, its length byte and the
// L - 1 payload bytes (none for a length of 0).
uint8_t ReadRecordBytes(eistream& in, std::string& payload) {
  uint8_t type = uint8_t(in.get());
  uint8_t length = uint8_t(in.get());
  // Lengths 0 and 1 both give an empty payload; without the test, a length of 0 would become -1
  // and ask for a huge string.
  payload.assign(length ? length - 1 : 0, '\0');
  if (!payload.empty()) in.read(payload.data(), payload.size());
  return type;
}

void WriteBytes(eostream& out, const std::string& bytes) { out.write(bytes.data(), bytes.size()); }

// The record {type, text.size() + 1, text}; the setters keep text within a payload.
void WriteTextRecord(eostream& out, uint8_t type, std::string_view text) {
  std::string record;
  fmt::AppendRecord(record, type, text.substr(0, fmt::kMaxPayload));
  WriteBytes(out, record);
}

// A title and a password that share one record with `fixed` bytes of fixed
// part: both kept within the library's name limit and the one-byte length.
void FitNames(std::string& title, std::string& password, size_t fixed) {
  // The title wins over the password. With 19 fixed bytes room is 236, so a title and a password
  // of 127 each leave the password 109: 19 + 127 + 109 = 255. The title is already cut to 127, so
  // the subtraction below cannot go under zero.
  const size_t room = 255 - fixed;  // title + password (or the one 0 byte)
  if (title.size() > kMaxNameText) title.resize(kMaxNameText);
  if (password.size() > kMaxNameText) password.resize(kMaxNameText);
  if (title.size() + std::max<size_t>(password.size(), 1) > room) password.resize(room - title.size());
}

}  // namespace

bool SkipRecord(eistream& in) {
  if (in.AtEnd() || in.bad()) return false;
  in.get();
  int length = in.get();
  // With a length of 0 the seek below would step back onto the length byte, and it would then be
  // taken for a record type.
  if (in.bad() || length == 0) return false;
  in.seekg(length - 1, eistream::cur);
  return in.good();
}

// ---- TextRecord ---------------------------------------------------------------------

void TextRecord::Set(std::string_view value) {
  text = std::string(value.substr(0, kMaxRecordText));
  // Setting an empty text still makes Length 1, so the record is written with an empty payload;
  // only a record never set or read stays at 0 and is left out.
  Length = uint8_t(text.size() + 1);
}

void TextRecord::read(eistream& in) {
  std::string payload;
  Type = ReadRecordBytes(in, payload);
  Length = uint8_t(payload.size() + 1);
  // The payload is kept whole, with any NUL in it, unlike the commands of script lines, which end
  // at the first NUL.
  text = payload;
}

void TextRecord::write(eostream& out) const {
  if (Length == 0) return;
  WriteTextRecord(out, Type, text);
}

// ---- Script lines ---------------------------------------------------------------------

void Exec::SetCommand(std::string_view command) {
  Command = std::string(command.substr(0, kMaxCommand));
  size_t nul = Command.find('\0');
  if (nul != std::string::npos) Command.resize(nul);
  // Counts the text and its NUL. At most 253 + 1 = 254, which leaves the record's length byte, one
  // more, at 255.
  cLen = uint8_t(Command.size() + 1);
}

void Exec::read(eistream& in) {
  std::string payload;
  cType = char(ReadRecordBytes(in, payload));
  // Keeps the payload's size, not the text's, so that write can tell the two stored forms apart.
  // "DIR" read without a NUL gives 3 and is written with length byte 4; after SetCommand("DIR") it
  // is 4, written with length byte 5 and a NUL.
  cLen = uint8_t(payload.size());
  Command = TextAt(payload, 0, payload.size());
}

void Exec::write(eostream& out) const {
  // The form that was read is written back: the compiler's text alone, or
  // the library's text and NUL. cLen is at least the text's length.
  const size_t len = std::max<size_t>(cLen, Command.size());
  std::string record;
  record.push_back(cType);
  record.push_back(char(len + 1));
  record += Command;
  record.resize(2 + len, '\0');
  WriteBytes(out, record);
}

// Copies go through SetCommand, so a copy takes the NUL-ended form whatever form the original was
// read in. Load and Text need their own copy, since the constructor sets the record type and this
// one would turn them into Exec lines.
std::unique_ptr<ScriptLine> Exec::copy() const { return std::make_unique<Exec>(Command); }
std::unique_ptr<ScriptLine> Load::copy() const { return std::make_unique<Load>(Command); }
std::unique_ptr<ScriptLine> Text::copy() const { return std::make_unique<Text>(Command); }

void Show::read(eistream& in) {
  std::string payload;
  cType = char(ReadRecordBytes(in, payload));
  // write emits exactly three bytes with cLen as the length, so this is fixed at 2 whatever length
  // the record came with. An empty payload gives menu number 0.
  cLen = 2;
  cMenuNumber = ByteAt(payload, 0);
}

void Show::write(eostream& out) const {
  const char record[3] = {cType, char(cLen), char(cMenuNumber)};
  out.write(record, 3);
}

std::unique_ptr<ScriptLine> Show::copy() const { return std::make_unique<Show>(cMenuNumber); }

size_t Get::TextTotal() const { return Title.size() + Prepend.size() + Append.size() + Prefill.size() + Valid.size(); }

void Get::SetText(std::string& field, std::string_view text) {
  // The field's old text is about to be replaced, so its size counts as free room. With 150
  // characters in the other four texts, this one may take 255 - 8 - 150 = 97. The other texts
  // never exceed 247 in total, so the unsigned subtraction holds.
  const size_t others = TextTotal() - field.size();
  const size_t room = 255 - 8 - others;
  field = std::string(text.substr(0, room));
}

void Get::read(eistream& in) {
  std::string payload;
  cType = char(ReadRecordBytes(in, payload));
  cLen = 0;
  fmt::GetData data;
  if (auto d = fmt::GetData::Read(Bytes(payload))) data = *d;
  PromptLen = data.PromptLen;
  Type = data.Type;
  size_t at = fmt::GetData::kFixedPayload;
  // Steps by the stored length, not by the size of the text returned: a text cut short at a NUL
  // must not shift the ones after it. The calls below must keep the order in which write joins the
  // texts.
  auto next = [&](uint8_t n) {
    std::string t = TextAt(payload, at, n);
    at += n;
    return t;
  };
  Title = next(data.TitleLength);
  Prepend = next(data.PrependLength);
  Append = next(data.AppendLength);
  Prefill = next(data.PrefillLength);
  Valid = next(data.ValidLength);
}

void Get::write(eostream& out) const {
  // The length byte is patched in after the fixed part, as the record's
  // writer always has: the stream keeps the cipher positions in step.
  fmt::GetData data;
  data.TitleLength = uint8_t(Title.size());
  data.PrependLength = uint8_t(Prepend.size());
  data.AppendLength = uint8_t(Append.size());
  data.PromptLen = PromptLen;
  data.PrefillLength = uint8_t(Prefill.size());
  data.ValidLength = uint8_t(Valid.size());
  data.Type = Type;
  std::string fixed;
  data.AppendFixed(fixed);
  out.put(cType);
  out.put(0);
  out.write(fixed.data(), 6);
  // Eight bytes are out by now: type, placeholder and six fixed bytes. Going back 7 lands on
  // offset 1, the length byte; after that put, going on 6 returns to offset 8, where the Type byte
  // completes the fixed part.
  out.seekp(-7, eostream::cur);
  out.put(char(8 + TextTotal()));
  out.seekp(6, eostream::cur);
  out.put(char(Type));
  WriteBytes(out, Title + Prepend + Append + Prefill + Valid);
}

std::unique_ptr<ScriptLine> Get::copy() const {
  auto g = std::make_unique<Get>(PromptLen);
  g->Type = Type;
  g->Title = Title;
  g->Prepend = Prepend;
  g->Append = Append;
  g->Prefill = Prefill;
  g->Valid = Valid;
  return g;
}

void Link::read(eistream& in) {
  std::string payload;
  cType = char(ReadRecordBytes(in, payload));
  cLen = uint8_t(payload.size() + 1);
  fmt::LinkData data;
  if (auto d = fmt::LinkData::Read(Bytes(payload))) data = *d;
  Drive = char(data.Drive);
  Searchable = char(data.Searchable);
  Directory = TextAt(payload, fmt::LinkData::kFixedPayload, data.DirLen);
  // The offset uses the stored DirLen, so a directory that ends early at a NUL does not move the
  // password.
  Password = TextAt(payload, fmt::LinkData::kFixedPayload + data.DirLen, data.PassLen);
}

void Link::write(eostream& out) const {
  fmt::LinkData data;
  data.Drive = uint8_t(Drive);
  data.Searchable = uint8_t(Searchable);
  data.DirLen = uint8_t(Directory.size());
  data.PassLen = uint8_t(Password.size());
  std::string payload;
  data.AppendFixed(payload);
  payload += Directory;
  // An empty password still takes one 0 byte in the record while PassLen stays 0, so reading gives
  // back an empty text. Item and menu records do the same.
  payload += Password.empty() ? std::string(1, '\0') : Password;
  std::string record;
  fmt::AppendRecord(record, uint8_t(cType), payload);
  WriteBytes(out, record);
}

std::unique_ptr<ScriptLine> Link::copy() const {
  auto l = std::make_unique<Link>();
  l->Drive = Drive;
  l->Searchable = Searchable;
  l->Directory = Directory;
  l->Password = Password;
  return l;
}

// ---- Item ---------------------------------------------------------------------------

Item::Item() = default;
Item::~Item() = default;

Item::Item(std::string_view title) { SetName(title); }

// Script lines are cloned, since each item owns its own, and add points them at the new item.
// Conditions, script buffer, error log and owning menu start out unset, and bTag is 0, so copying
// a reference through this constructor gives a plain item.
Item::Item(const Item& other)
    : Object(),
      ItemData(other.ItemData),
      Length(other.Length),
      Title(other.Title),
      Password(other.Password),
      pDetail(other.pDetail) {
  if (other.pIcon) SetIconText(other.pIcon->text);
  for (const auto& line : other.lines_) add(line->copy());
}

// Must run after every change to Title or Password, because write takes the length bytes as they
// stand. Title "Edit" without a password gives 19 + 4 + 1 = 24, the 1 being the password's 0 byte.
void Item::KeepLength() {
  FitNames(Title, Password, 19);
  ItemData.TitleLength = uint8_t(Title.size());
  ItemData.PasswordLength = uint8_t(Password.size());
  Length = uint8_t(19 + Title.size() + std::max<size_t>(Password.size(), 1));
}

// A longer title can shorten a password already set: with one of 120 characters, a title of 127
// cuts it to 109.
void Item::SetName(std::string_view title) {
  Title = std::string(title);
  KeepLength();
}

void Item::SetPassword(std::string_view password) {
  Password = std::string(password);
  KeepLength();
}

// The high byte holds the modifiers, the low byte the key. Only the three listed modifier
// combinations pass, and letters must be upper case: 0x41 is accepted, 0x61 is not. A refused
// value returns 0 and also clears the shortcut that was set before.
int Item::SetShortcut(int value) {
  const int modifiers = (value >> 8) & 0xFF;
  const int key = value & 0xFF;
  const bool keyOk = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= 0x71 && key <= 0x87);
  const bool modifiersOk =
      modifiers == fmt::kCtrlShift || modifiers == fmt::kCtrlAlt || modifiers == fmt::kCtrlShiftAlt;
  ItemData.SHORTCUT = keyOk && modifiersOk ? uint16_t(value) : 0;
  return keyOk && modifiersOk ? 1 : 0;
}

const std::string* Item::GetDetail(int type) const {
  if (type < fmt::kGroupsDetail || type > fmt::kTagDetail) return nullptr;
  const auto& d = pDetail[size_t(type - fmt::kGroupsDetail)];
  return d ? &*d : nullptr;
}

void Item::SetDetail(int type, std::string_view text) {
  if (type < fmt::kGroupsDetail || type > fmt::kTagDetail) return;
  pDetail[size_t(type - fmt::kGroupsDetail)] = std::string(text.substr(0, kMaxRecordText));
}

void Item::SetIconText(std::string_view text) {
  if (!pIcon) pIcon.emplace(fmt::kIconRecord);
  pIcon->Set(text);
}

// The index must be 0 to 2 and is not checked here. The pointer leads into the item and dies when
// the condition is removed by setting an empty text.
const std::string* Item::Condition(int i) const {
  return pConditions[size_t(i)] ? &pConditions[size_t(i)]->text : nullptr;
}

void Item::SetCondition(int i, std::string_view text) {
  auto& c = pConditions[size_t(i)];
  if (text.empty()) {
    c.reset();
    return;
  }
  // The slot number also picks the record type, so the order of pConditions must follow the
  // consecutive types from kFileCondition on.
  if (!c) c.emplace(uint8_t(fmt::kFileCondition + i));
  c->Set(text);
}

void Item::add(std::unique_ptr<ScriptLine> line) {
  line->pItem = this;
  lines_.push_back(std::move(line));
}

int Item::HasShow() const {
  for (const auto& l : lines_)
    if (l->GetType() == fmt::kShowLine) return 1;
  return 0;
}

// `from` must be another item, as the icon and lines here are dropped before its own are copied.
// This item keeps its conditions, its bTag and its place in its menu.
void Item::MakeReference(const Item& from) {
  ItemData = from.ItemData;
  Length = from.Length;
  Title = from.Title;
  Password = from.Password;
  pDetail = from.pDetail;
  pIcon.reset();
  if (from.pIcon) SetIconText(from.pIcon->text);
  lines_.clear();
  for (const auto& line : from.lines_) add(line->copy());
}

bool Item::read(eistream& in) {
  std::string payload;
  ReadRecordBytes(in, payload);
  if (auto d = fmt::ItemData::Read(Bytes(payload))) ItemData = *d;
  Title = TextAt(payload, fmt::ItemData::kFixedPayload, ItemData.TitleLength);
  Password = TextAt(payload, fmt::ItemData::kFixedPayload + ItemData.TitleLength, ItemData.PasswordLength);
  // Recomputes the lengths from the texts actually obtained, which are shorter than the stored
  // ones when the record ended early or a NUL cut them.
  KeepLength();
  // Details may come in any order; when a type occurs twice, the later one replaces the earlier.
  while (!in.AtEnd() && in.peek() >= fmt::kGroupsDetail && in.peek() <= fmt::kTagDetail) {
    uint8_t type = ReadRecordBytes(in, payload);
    pDetail[size_t(type - fmt::kGroupsDetail)] = payload;
  }
  if (!in.AtEnd() && in.peek() == fmt::kIconRecord) {
    pIcon.emplace(fmt::kIconRecord);
    pIcon->read(in);
  }
  // One pass in rising type order, each condition at most once; a condition that comes later than
  // its turn is not stored.
  for (int i = 0; i < 3; ++i) {
    if (in.AtEnd() || in.peek() != fmt::kFileCondition + i) continue;
    pConditions[size_t(i)].emplace(uint8_t(fmt::kFileCondition + i));
    pConditions[size_t(i)]->read(in);
  }
  while (in.good() && !in.AtEnd()) {
    const int type = in.peek();
    std::unique_ptr<ScriptLine> line;
    switch (type) {
      case fmt::kExecLine: line = std::make_unique<Exec>(); break;
      case fmt::kShowLine: line = std::make_unique<Show>(); break;
      case fmt::kGetLine: line = std::make_unique<Get>(0); break;
      case fmt::kLoadLine: line = std::make_unique<Load>(); break;
      case fmt::kTextLine: line = std::make_unique<Text>(); break;
      case fmt::kLinkLine: line = std::make_unique<Link>(); break;
      default:
        // A type outside the script line range ends the item and stays unread, for Menu::read to
        // judge. A type within the range that has no class here is skipped, and so is missing when
        // the item is written again.
        if (type < fmt::kExecLine || type > fmt::kFilePassword) return in.good();
        if (!SkipRecord(in)) return in.good();
        continue;
    }
    line->read(in);
    add(std::move(line));
  }
  return in.good();
}

void Item::write(eostream& out) const {
  std::string record;
  record.push_back(char(fmt::kItemRecord));
  record.push_back(char(Length));
  ItemData.AppendFixed(record);
  record += Title;
  record += Password.empty() ? std::string(1, '\0') : Password;
  WriteBytes(out, record);
  // Details go out before the icon, the icon before the conditions and those before the lines,
  // because read looks for each group only once, in that order.
  for (size_t i = 0; i < pDetail.size(); ++i)
    if (pDetail[i] && !pDetail[i]->empty()) WriteTextRecord(out, uint8_t(fmt::kGroupsDetail + i), *pDetail[i]);
  if (pIcon) pIcon->write(out);
  for (const auto& c : pConditions)
    if (c) c->write(out);
  for (const auto& line : lines_) line->write(out);
}

// ---- Menu -----------------------------------------------------------------------------

Menu::Menu(int number) { InitMenu(number); }
Menu::~Menu() = default;

// Resets the menu's own record, icon and owner; items already added stay. The number is kept in
// one byte, so 256 becomes 0.
void Menu::InitMenu(int number) {
  MenuData = fmt::MenuData{};
  MenuData.InternalMenuNumber = uint8_t(number);
  Title.clear();
  Password.clear();
  pIcon.reset();
  Owner.clear();
  KeepLength();
}

void Menu::KeepLength() {
  FitNames(Title, Password, 18);
  MenuData.TitleLength = uint8_t(Title.size());
  MenuData.PasswordLength = uint8_t(Password.size());
  Length = uint8_t(18 + Title.size() + std::max<size_t>(Password.size(), 1));
}

void Menu::SetName(std::string_view title) {
  Title = std::string(title);
  KeepLength();
}

void Menu::SetPassword(std::string_view password) {
  Password = std::string(password);
  KeepLength();
}

void Menu::SetIconText(std::string_view text) {
  if (!pIcon) pIcon.emplace(fmt::kIconRecord);
  pIcon->Set(text);
}

void Menu::add(std::unique_ptr<Item> item) {
  item->pMenu = this;
  items_.push_back(std::move(item));
}

std::unique_ptr<Item> Menu::detach(size_t i) {
  if (i >= items_.size()) return nullptr;
  auto item = std::move(items_[i]);
  items_.erase(items_.begin() + std::ptrdiff_t(i));
  // The item now belongs to the caller and may outlive this menu, so it must not keep pointing at
  // it.
  item->pMenu = nullptr;
  return item;
}

// `to` is the place in the finished order, as the item is taken out before it is inserted: with A
// B C D, moving 0 to 2 gives B C A D. An index out of range changes nothing.
void Menu::vArrangeItem(int from, int to) {
  if (from < 0 || to < 0 || size_t(from) >= items_.size() || size_t(to) >= items_.size() || from == to) return;
  auto item = std::move(items_[size_t(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

// Meant for a fresh menu: items read are added to those present, and an icon or owner stays when
// the data has none.
void Menu::read(eistream& in) {
  std::string payload;
  ReadRecordBytes(in, payload);
  if (auto d = fmt::MenuData::Read(Bytes(payload))) MenuData = *d;
  Title = TextAt(payload, fmt::MenuData::kFixedPayload, MenuData.TitleLength);
  Password = TextAt(payload, fmt::MenuData::kFixedPayload + MenuData.TitleLength, MenuData.PasswordLength);
  KeepLength();
  if (!in.AtEnd() && in.peek() == fmt::kIconRecord) {
    pIcon.emplace(fmt::kIconRecord);
    pIcon->read(in);
  }
  if (!in.AtEnd() && in.peek() == fmt::kOwnerRecord) {
    ReadRecordBytes(in, payload);
    // Owner is held unmasked in memory. write applies the same function again, so the round trip
    // depends on MaskOwner undoing itself.
    Owner = fmt::MaskOwner(payload);
  }
  while (in.good() && !in.AtEnd()) {
    const int type = in.peek();
    // An item stops at a record it does not take; those with a type above kItemRecord are passed
    // over so that the items behind them are still found. A lower type that is no reference ends
    // the menu and is left unread.
    if (type > fmt::kItemRecord) {
      if (!SkipRecord(in)) break;
      continue;
    }
    if (type == fmt::kItemReference) {
      auto ref = std::make_unique<ItemReference>();
      if (ref->read(in)) add(std::move(ref));  // a text without ',' is no reference
      continue;
    }
    if (type != fmt::kItemRecord) break;
    auto item = std::make_unique<Item>();
    item->read(in);
    add(std::move(item));
  }
}

void Menu::write(eostream& out) const {
  std::string record;
  record.push_back(char(fmt::kMenuRecord));
  record.push_back(char(Length));
  MenuData.AppendFixed(record);
  record += Title;
  record += Password.empty() ? std::string(1, '\0') : Password;
  WriteBytes(out, record);
  if (pIcon) pIcon->write(out);
  if (!Owner.empty()) WriteTextRecord(out, fmt::kOwnerRecord, fmt::MaskOwner(Owner));
  // The call is virtual, so an ItemReference writes its own short record here instead of the
  // contents copied into it.
  for (const auto& item : items_) item->write(out);
}

}  // namespace menudata
