// The editable form of one menu of a menu data file: Menu (the MENU record and
// its items), Item (the ITEM record with its details, icon, conditions and
// script lines) and the script line kinds Exec, Load, Text, Show, Get and Link.
// Each reads itself from a deciphering stream and writes itself to an
// enciphering one; a MenuBlock (dat_file.h) makes the Menu when a menu is
// opened and serialises it when it is closed.
//
// Every setter keeps its record's one-byte length within a byte: a text that
// would not fit is cut (the limits are below), so a record can never wrap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menudata/format/menu_file_format.h"
#include "menudata/library/encrypting_streams.h"

namespace menudata {

class CompErrors;
class DatFile;
class Item;
class Menu;
class MenuBlock;

// Texts the library keeps: menu and item titles and passwords, LINK
// directories; LINK passwords; EXEC, LOAD and TEXT commands in the library's
// record form (the text and its NUL); any other one-record text.
inline constexpr size_t kMaxNameText = 127;
inline constexpr size_t kMaxLinkPassword = 79;
inline constexpr size_t kMaxCommand = 253;
inline constexpr size_t kMaxRecordText = format::kMaxPayload;

// The container library's object base, as small as the model uses it.
class Object {
 public:
  virtual ~Object() = default;
  virtual unsigned isA() const = 0;
  virtual const char* nameOf() const = 0;
  int hashValue() const { return 0; }
  bool isEqual(const Object& other) const { return this == &other; }
};

// A record that holds one text: the ICON record and the FILE, DIR and CONTEXT
// conditions. Length is the record's L, 0 while not set.
struct TextRecord {
  uint8_t Type = 0;
  uint8_t Length = 0;
  std::string text;

  explicit TextRecord(uint8_t type) : Type(type) {}
  void Set(std::string_view value);  // cut to kMaxRecordText
  void read(eistream& in);
  void write(eostream& out) const;  // nothing while Length is 0
};

// ---- Script lines ------------------------------------------------------------

class ScriptLine : public Object {
 public:
  unsigned isA() const override { return 0x104; }
  const char* nameOf() const override { return "ScriptLine"; }
  int GetType() const { return uint8_t(cType); }

  virtual void read(eistream& in) = 0;
  virtual void write(eostream& out) const = 0;
  virtual std::unique_ptr<ScriptLine> copy() const = 0;
  // One statement, without its line end.
  virtual void decompile(std::string& out) const = 0;
  // Fills the line from one trimmed statement line, logging what is wrong.
  virtual void compile(std::string_view line, CompErrors& errors) = 0;

  Item* pItem = nullptr;

 protected:
  explicit ScriptLine(char type, uint8_t len) : cType(type), cLen(len) {}
  char cType;
  uint8_t cLen;
};

class Exec : public ScriptLine {
 public:
  Exec() : ScriptLine(format::kExecLine, 1) {}
  explicit Exec(std::string_view command) : Exec() { SetCommand(command); }
  const std::string& GetCommand() const { return Command; }
  // Keeps at most kMaxCommand characters; the record then holds the text and its NUL.
  void SetCommand(std::string_view command);
  void read(eistream& in) override;
  void write(eostream& out) const override;
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;

 protected:
  explicit Exec(char type) : ScriptLine(type, 1) {}
  std::string Command;
};

class Load : public Exec {
 public:
  Load() : Exec(char(format::kLoadLine)) {}
  explicit Load(std::string_view name) : Load() { SetCommand(name); }
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;
};

class Text : public Exec {
 public:
  Text() : Exec(char(format::kTextLine)) {}
  explicit Text(std::string_view text) : Text() { SetCommand(text); }
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;
};

class Show : public ScriptLine {
 public:
  Show() : Show(255) {}
  explicit Show(int number) : ScriptLine(format::kShowLine, 2), cMenuNumber(uint8_t(number)) {}
  int GetMenuNumber() const { return cMenuNumber; }
  void SetMenuNumber(int number) { cMenuNumber = uint8_t(number); }
  void read(eistream& in) override;
  void write(eostream& out) const override;
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;

 private:
  uint8_t cMenuNumber;
};

class Get : public ScriptLine {
 public:
  explicit Get(uint8_t promptLength = 0) : ScriptLine(format::kGetLine, 0), PromptLen(promptLength) {}
  void SetType(uint8_t type) { Type = type; }
  uint8_t GetKind() const { return Type; }
  void SetPromptLen(uint8_t length) { PromptLen = length; }
  uint8_t GetPromptLen() const { return PromptLen; }
  // The five texts share one record: each setter cuts its text so that the
  // record's length (8 + the five lengths) stays within a byte.
  const std::string& GetTitle() const { return Title; }
  const std::string& GetPrepend() const { return Prepend; }
  const std::string& GetAppend() const { return Append; }
  const std::string& GetPrefill() const { return Prefill; }
  const std::string& GetValid() const { return Valid; }
  void SetTitle(std::string_view t) { SetText(Title, t); }
  void SetPrepend(std::string_view t) { SetText(Prepend, t); }
  void SetAppend(std::string_view t) { SetText(Append, t); }
  void SetPrefill(std::string_view t) { SetText(Prefill, t); }
  void SetValid(std::string_view t) { SetText(Valid, t); }
  void read(eistream& in) override;
  void write(eostream& out) const override;
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;

 private:
  void SetText(std::string& field, std::string_view text);
  size_t TextTotal() const;
  uint8_t Type = 0;
  uint8_t PromptLen;
  std::string Title, Prepend, Append, Prefill, Valid;
};

class Link : public ScriptLine {
 public:
  Link() : ScriptLine(format::kLinkLine, 5) {}
  void SetDrive(char drive) { Drive = drive; }
  char GetDrive() const { return Drive; }
  void SetSearchable(int on) { Searchable = on ? 1 : 0; }
  int GetSearchable() const { return Searchable; }
  const std::string& GetDirectory() const { return Directory; }
  void SetDirectory(std::string_view d) { Directory = std::string(d.substr(0, kMaxNameText)); }
  const std::string& GetPassword() const { return Password; }
  void SetPassword(std::string_view p) { Password = std::string(p.substr(0, kMaxLinkPassword)); }
  void read(eistream& in) override;
  void write(eostream& out) const override;
  std::unique_ptr<ScriptLine> copy() const override;
  void decompile(std::string& out) const override;
  void compile(std::string_view line, CompErrors& errors) override;

 private:
  char Drive = 0;
  char Searchable = 0;
  std::string Directory, Password;
};

// ---- Items ----------------------------------------------------------------------

class Item : public Object {
 public:
  Item();
  explicit Item(std::string_view title);
  Item(const Item& other);
  Item& operator=(const Item&) = delete;
  ~Item() override;
  unsigned isA() const override { return 0x103; }
  const char* nameOf() const override { return "Item"; }

  // The stream stands on the ITEM record; false when it is not a whole item.
  virtual bool read(eistream& in);
  virtual void write(eostream& out) const;

  const std::string& GetName() const { return Title; }
  void SetName(std::string_view title);  // cut so that the record fits
  const std::string& GetPassword() const { return Password; }
  void SetPassword(std::string_view password);
  int GetLength() const { return Length; }
  void SetBatch(int on) { ItemData.BATCH = on ? 1 : 0; }
  void SetChDir(int on) { ItemData.CHDIR = on ? 1 : 0; }
  void SetDosShow(int on) { ItemData.SHOW = on ? 1 : 0; }
  void SetNoEcho(int on) { ItemData.NOECHO = on ? 1 : 0; }
  void SetPause(int on) { ItemData.PAUSE = on ? 1 : 0; }
  void SetNoClear(int on) { ItemData.NOCLEAR = on ? 1 : 0; }
  void SetSurface(int value) { ItemData.SURFACE = uint8_t(value); }
  int GetSurface() const { return ItemData.SURFACE; }
  int GetRun() const { return ItemData.RUN >= 1 && ItemData.RUN <= 3 ? ItemData.RUN : 0; }
  void SetRun(int run) { ItemData.RUN = uint8_t(run >= 1 && run <= 3 ? run : 0); }
  int SetShortcut(int value);
  int GetShortcut() const { return ItemData.SHORTCUT; }
  const format::ItemData& Data() const { return ItemData; }

  // Detail records 21-27; an empty text is kept but not written.
  const std::string* GetDetail(int type) const;
  void SetDetail(int type, std::string_view text);
  const std::string* GetIconText() const { return pIcon ? &pIcon->text : nullptr; }
  void SetIconText(std::string_view text);
  const std::string* GetFileNameExist() const { return Condition(0); }
  const std::string* GetDirName() const { return Condition(1); }
  const std::string* GetContext() const { return Condition(2); }
  void SetFileNameExist(std::string_view t) { SetCondition(0, t); }
  void SetDirName(std::string_view t) { SetCondition(1, t); }
  void SetContext(std::string_view t) { SetCondition(2, t); }

  // Script lines, in statement order.
  size_t LineCount() const { return lines_.size(); }
  ScriptLine& Line(size_t i) { return *lines_[i]; }
  const ScriptLine& Line(size_t i) const { return *lines_[i]; }
  void add(std::unique_ptr<ScriptLine> line);
  void RemoveLines() { lines_.clear(); }
  int HasShow() const;
  int IsReference() const { return bTag; }
  Menu* GetMenu() const { return pMenu; }

  // Makes this item a copy of `from`'s contents (not its conditions).
  void MakeReference(const Item& from);

  // ---- Item scripts (item_scripts.cpp) ----
  int CompileScripts(std::string_view text, int bClearErrors = 1);
  // The script, each line followed by CR LF; owned by the item.
  const char* DecompileScripts();
  void FreeScriptBuffer() { pScriptBuf.reset(); }
  // The messages of the item's log (each NUL-ended, the list ended by an
  // empty text); an empty list when it has none.
  const char* GetCompileErrors();
  CompErrors* Errors() const { return pCompErrors.get(); }
  void compile(std::string_view headerLine);

 protected:
  friend class Menu;
  int bTag = 0;

 private:
  const std::string* Condition(int i) const;
  void SetCondition(int i, std::string_view text);
  void KeepLength();

  format::ItemData ItemData;
  uint8_t Length = 20;
  std::string Title, Password;
  std::array<std::optional<std::string>, 7> pDetail;
  std::optional<TextRecord> pIcon;
  std::array<std::optional<TextRecord>, 3> pConditions;  // FILE, DIR, CONTEXT
  std::vector<std::unique_ptr<ScriptLine>> lines_;
  std::unique_ptr<std::string> pScriptBuf;
  std::unique_ptr<CompErrors> pCompErrors;
  Menu* pMenu = nullptr;
};

// An item borrowed from another menu data file (or the same one) by its tag:
// only the record 19 text "FILE.DAT,TAG" is stored; the rest is copied from
// the tagged item when the reference is resolved (item_reference.cpp).
class ItemReference : public Item {
 public:
  ItemReference() { bTag = 1; }
  explicit ItemReference(const Item& item);
  unsigned isA() const override { return 0x105; }
  const char* nameOf() const override { return "ItemReference"; }
  // False when the record's text has no ','.
  bool read(eistream& in) override;
  void write(eostream& out) const override;

  const std::string& GetDatName() const { return DatName; }
  const std::string& GetTagName() const { return TagName; }
  void SetDatName(std::string_view name);
  void SetTagName(std::string_view name);
  int IsResolved() const { return iResolved; }
  // 1 when the tagged item was found and copied.
  int Resolve();
  int Resolve(std::vector<std::unique_ptr<DatFile>>& resolveList);

 private:
  void Shorten();
  int ResolveWith(std::vector<std::unique_ptr<DatFile>>* list);
  std::string DatName, TagName;
  int iResolved = 0;
};

// ---- Menus --------------------------------------------------------------------------

class Menu : public Object {
 public:
  explicit Menu(int number);
  ~Menu() override;
  unsigned isA() const override { return 0x102; }
  const char* nameOf() const override { return "Menu"; }

  // The stream stands on the MENU record.
  void read(eistream& in);
  void write(eostream& out) const;

  void InitMenu(int number);
  int GetID() const { return MenuData.InternalMenuNumber; }
  void SetID(int number) { MenuData.InternalMenuNumber = uint8_t(number); }
  const std::string& GetName() const { return Title; }
  void SetName(std::string_view title);
  const std::string& GetPassword() const { return Password; }
  void SetPassword(std::string_view password);
  int GetLength() const { return Length; }
  const std::string* GetIconText() const { return pIcon ? &pIcon->text : nullptr; }
  void SetIconText(std::string_view text);
  const std::string& GetOwner() const { return Owner; }
  void SetOwner(std::string_view owner) { Owner = std::string(owner.substr(0, kMaxRecordText)); }
  int GetStyle() const { return MenuData.Style <= 4 ? MenuData.Style : 0; }
  void SetStyle(int style) { MenuData.Style = uint8_t(style >= 1 && style <= 4 ? style : 0); }
  const format::MenuData& Data() const { return MenuData; }

  size_t ItemCount() const { return items_.size(); }
  Item& GetItem(size_t i) { return *items_[i]; }
  const Item& GetItem(size_t i) const { return *items_[i]; }
  void add(std::unique_ptr<Item> item);
  // Takes item i out of the menu and hands it to the caller; none when there is no item i.
  std::unique_ptr<Item> detach(size_t i);
  void vArrangeItem(int from, int to);
  // Resolves every item reference, in item order (item_reference.cpp).
  void ResolveTags();

  MenuBlock* pMenuBlock = nullptr;

 private:
  void KeepLength();
  format::MenuData MenuData;
  uint8_t Length = 19;
  std::string Title, Password;
  std::optional<TextRecord> pIcon;
  std::string Owner;
  std::vector<std::unique_ptr<Item>> items_;
};

// Skips the record the stream stands on by its length byte; false at the end
// of the data or on a length of 0 (a damaged record that would not move).
bool SkipRecord(eistream& in);

}  // namespace menudata
