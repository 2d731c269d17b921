// The menu data file object and its menu blocks on a DOS tree: golden bytes
// built through the setters, the compiler's files read and written back and
// decompiled to the same source, the cipher across a discard and a re-read,
// the block states, and the writes that must refuse or leave the file alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "menudata/library/dat_file.h"
#include "menudata/library/tests/library_fixture.h"
#include "menutools/compiler/menu_compiler.h"
#include "menutools/decompiler/menu_decompiler.h"
#include "platform/dos.h"

namespace {

using namespace menudata;
using menudata_test::Bin;
using menudata_test::Body;
using menudata_test::Tree;
namespace fmt = menudata::format;

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest owns the object from then on.
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new menudata_test::DiscardingEnvironment);

// Binary mode keeps the line ends as they are in the file. A source that cannot be opened gives an
// empty string.
std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(ZAVEL_SOURCE_DIR) + "/examples/menus/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An empty password means no password protection. The time stamp is fixed, so the same source and
// options are compiled under the same date in each run.
std::string Compiled(const std::string& source, bool encipher, const std::string& password = "") {
  menutools::CompileOptions options;
  options.encipher = encipher;
  options.passwordProtect = !password.empty();
  options.password = password;
  auto out = menutools::CompileMenuText(source, "main.src", options, {6, 15, 1995, 13, 45, 7});
  EXPECT_EQ(out.errorCount, 0) << (out.messages.empty() ? "" : out.messages.back());
  return out.bytes;
}

// The decompiled source without its comment block.
std::string Decompiled(const std::string& file, const std::string& password = "") {
  // The callback stands in for the user typing the password: it fills in the text and returns
  // true.
  auto out = menutools::DecompileMenuBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "C:\\T\\MAIN.SRC",
      [&](std::string& typed) {
        typed = password;
        return true;
      });
  EXPECT_EQ(out.result, 0);
  std::string kept, line;
  std::istringstream lines(out.source);
  while (std::getline(lines, line))
    if (line.empty() || line[0] != ';') kept += line + "\n";
  return kept;
}

// A block without a memory handle, as while its menu is open, counts as not discardable, and its
// flags are not asked for.
bool Discardable(const MenuBlock& b) { return b.Handle() && (win::GlobalFlags(b.Handle()) & win::GMEM_DISCARDABLE); }

// Pins the record bytes without help from the compiler, then reads them back through the getters,
// so an error made alike in writing and reading still shows.
TEST(DatFile, GoldenBytesFromTheSetters) {
  const std::string dir = Tree().FreshDirectory("C:\\GOLD");
  {
    DatFile file;
    auto first = std::make_unique<MenuBlock>(1);
    Menu* menu = first->open();
    menu->SetOwner("ab");
    auto item = std::make_unique<Item>("Edit");
    item->SetPassword("X");
    // The word is stored low byte first, so the expected item record has 45h, then 06h.
    item->SetShortcut(0x0645);
    item->add(std::make_unique<Exec>("dir"));
    item->add(std::make_unique<Get>());
    auto link = std::make_unique<Link>();
    link->SetDrive('F');
    link->SetDirectory("SYS:APPS");
    item->add(std::move(link));
    item->add(std::make_unique<Show>(200));
    menu->add(std::move(item));
    // The file owns the block from here on. The menu was not closed, so the write below also
    // covers an open menu.
    file.add(std::move(first));
    auto second = std::make_unique<MenuBlock>(200);
    second->open()->SetName("Two");
    file.add(std::move(second));
    ASSERT_EQ(file.write(dir + "\\GOLD.DAT"), 0);
  }
  const std::string bytes = Tree().ReadDosFile(dir + "\\GOLD.DAT");
  // The header is 42 bytes long: 41 characters of text, with the version at 18 to 22, and the
  // closing 1Ah.
  EXPECT_EQ(bytes.substr(0, 42), "Zavel Menu System v5.00 06/15/95 13:45:07\x1A");
  const uint8_t m = fmt::kOwnerMask;
  // The second byte of each record counts the bytes after the record's first one. The item has 20
  // fixed bytes and the 5 of "EditX", 25 in all, so it says 24; the owner record has 4 bytes and
  // says 3. The last single 0 is the end byte of the file.
  const std::string expected =
      Bin({10, 19, 0, 0, 1, 0, 0, 0, 0, 0x20, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}) +
      Bin({12, 3, 'a' ^ m, 'b' ^ m}) +
      Bin({20, 24, 4, 1, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 1, 0x45, 0x06}) + "EditX" +
      Bin({30, 5, 'd', 'i', 'r', 0}) + Bin({50, 8, 0, 0, 0, 0, 0, 0, 0}) + Bin({80, 24, 'F', 0, 8, 0}) +
      std::string(10, ' ') + "SYS:APPS" + Bin({0}) + Bin({40, 2, 200}) +
      Bin({10, 22, 3, 0, 200, 0, 0, 0, 0, 0x20, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}) + "Two" + Bin({0}) +
      Bin({0});
  EXPECT_EQ(Body(bytes), expected);

  DatFile back;
  ASSERT_EQ(back.read(dir + "\\GOLD.DAT"), 0);
  ASSERT_EQ(back.BlockCount(), 2u);
  EXPECT_EQ(back.GetMenuBlock(200).GetID(), 200);
  // The number -1 asks for the first block, here menu 1.
  Menu* menu = back.GetMenuBlock(-1).open();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetOwner(), "ab");
  ASSERT_EQ(menu->ItemCount(), 1u);
  const Item& item = menu->GetItem(0);
  EXPECT_EQ(item.GetName(), "Edit");
  EXPECT_EQ(item.GetPassword(), "X");
  EXPECT_EQ(item.GetShortcut(), 0x0645);
  // The casts below depend on the lines coming back in the order they were added: Exec, Get, Link,
  // Show. The count is asserted first so that no index runs past the end.
  ASSERT_EQ(item.LineCount(), 4u);
  EXPECT_EQ(static_cast<const Exec&>(item.Line(0)).GetCommand(), "dir");
  EXPECT_EQ(static_cast<const Link&>(item.Line(2)).GetDirectory(), "SYS:APPS");
  EXPECT_EQ(static_cast<const Show&>(item.Line(3)).GetMenuNumber(), 200);
}

// The compiler's files in their three forms go through the library with only
// the version and the date changed, and decompile to the same source.
TEST(DatFile, CompilerFilesReadWriteBackAndDecompileAlike) {
  const std::string dir = Tree().FreshDirectory("C:\\INTEROP");
  // The added menu makes four blocks out of the source's three and brings in an item that refers
  // to another file.
  const std::string source = ReadSource("main.src") + "MENU 04,Borrowed\n    ITEM REFERENCE {utils,EDIT}\n";
  struct Case {
    const char* name;
    bool encipher;
    const char* password;
    const char* versionOut;
  };
  // The version follows from the enciphering: a plain file is written as v5.00, an enciphered one
  // as v5.11, with or without a password.
  for (const Case& c : {Case{"plain", false, "", "v5.00"}, Case{"enciphered", true, "", "v5.11"},
                        Case{"password", true, "letmein", "v5.11"}}) {
    SCOPED_TRACE(c.name);
    const std::string compiled = Compiled(source, c.encipher, c.password);
    Tree().WriteDosFile(dir + "\\MAIN.DAT", compiled);
    DatFile file;
    ASSERT_EQ(file.read(dir + "\\MAIN.DAT"), 0);
    ASSERT_EQ(file.BlockCount(), 4u);
    EXPECT_EQ(file.IsEncrypted(), c.encipher ? 1 : 0);
    for (size_t i = 0; i < file.BlockCount(); ++i) {
      MenuBlock& b = file.Block(i);
      // Length and checksum are noted before the menu is opened. Opening and closing without an
      // edit must give the same bytes again, or the block would count as changed.
      const unsigned length = b.BlockLength();
      const int crc = b.Crc();
      ASSERT_NE(b.open(), nullptr);
      ASSERT_EQ(b.close(), 0);
      // An unedited block can be fetched from the file again, so its memory may be dropped once
      // the menu is closed.
      EXPECT_TRUE(Discardable(b));
      EXPECT_FALSE(b.Changed());
      EXPECT_EQ(b.BlockLength(), length);
      EXPECT_EQ(b.Crc(), crc);
    }
    ASSERT_EQ(file.write(dir + "\\OUT.DAT"), 0);
    const std::string written = Tree().ReadDosFile(dir + "\\OUT.DAT");
    // Six characters from 18 on take in the blank after the version, so a longer version text
    // would fail too.
    EXPECT_EQ(written.substr(18, 6), std::string(c.versionOut) + " ");
    // Byte for byte the same records: the compiler's EXEC form is kept, and so
    // is the password record, which the library knows and writes back.
    EXPECT_EQ(Body(written), Body(compiled));
    EXPECT_EQ(Decompiled(written, c.password), Decompiled(compiled, c.password));
  }
}

// Blocks are read again one by one, from the middle of an enciphered file. The cipher must then
// start at the block's own place in the file, not at the beginning of its key.
TEST(DatFile, CipherPositionsHoldAcrossADiscardAndAReRead) {
  const std::string dir = Tree().FreshDirectory("C:\\CIPHER");
  const std::string compiled = Compiled(ReadSource("main.src"), true);
  Tree().WriteDosFile(dir + "\\MAIN.DAT", compiled);
  const std::string plainBody = menudata_test::Deciphered(compiled, 2);

  DatFile file;
  ASSERT_EQ(file.read(dir + "\\MAIN.DAT"), 0);
  ASSERT_EQ(file.BlockCount(), 3u);
  MenuBlock& third = file.GetMenuBlock(3);
  // GetStart counts from the start of the file and plainBody from the end of the 42-byte header,
  // so a block at 42 begins at 0 here.
  const std::string expectBlock = plainBody.substr(third.GetStart() - 42, third.BlockLength());
  win::DiscardAllDiscardable();
  // Makes sure the memory is really gone; otherwise the open below could succeed without touching
  // the file.
  ASSERT_TRUE(win::GlobalFlags(third.Handle()) & win::GMEM_DISCARDED);
  Menu* menu = third.open();  // read again from the file at its own offset
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetName(), "Utilities");
  eostrstream out(SIZE_MAX);
  // The menu writes itself as plain records, so they are compared with the deciphered slice of the
  // compiler's file.
  menu->write(out);
  EXPECT_EQ(out.str(), expectBlock);

  // The edited menu, still open, written enciphered: a plain loop over the
  // key tables deciphers it, its GET records whole.
  menu->SetName("Utilities and more");
  ASSERT_EQ(file.write(dir + "\\OUT.DAT"), 0);
  const std::string written = Tree().ReadDosFile(dir + "\\OUT.DAT");
  const std::string body = menudata_test::Deciphered(written, 2);
  EXPECT_NE(body.find("Utilities and more"), std::string::npos);
  // The 12 and the 10 are the lengths of "New password" and "set NEWPW=". With the 9 bytes before
  // them the record has 31, and its length byte says 30.
  EXPECT_NE(body.find(Bin({50, 30, 12, 10, 0, 16, 0, 0, 30}) + "New passwordset NEWPW="), std::string::npos);
  EXPECT_EQ(body.back(), '\0');
  EXPECT_NE(written.back(), '\0');  // the end byte is enciphered too

  // A file of key set 1 (v5.01) reads, and is written back as v5.11 with key set 2.
  std::string v501 = compiled.substr(0, 42) + plainBody;
  // Places 21 and 22 are the last two digits of the version, so "v5.11" becomes "v5.01" and the
  // reader picks key set 1.
  v501[21] = '0';
  v501[22] = '1';
  std::string set1 = Body(v501);
  // The cipher works on the body in place, starting at its first byte. The header stays plain, as
  // the version must be readable before a key set can be chosen.
  fmt::Cipher(1).Apply(set1);
  Tree().WriteDosFile(dir + "\\OLD.DAT", v501.substr(0, 42) + set1);
  DatFile old;
  ASSERT_EQ(old.read(dir + "\\OLD.DAT"), 0);
  EXPECT_EQ(old.KeySet(), 1);
  win::DiscardAllDiscardable();
  // After the discard this menu comes from the file again, so key set 1 must hold for single
  // blocks as well as for the first read.
  ASSERT_NE(old.GetMenuBlock(2).open(), nullptr);
  EXPECT_EQ(old.GetMenuBlock(2).GetName(), "Printers");
  ASSERT_EQ(old.write(dir + "\\NEW.DAT"), 0);
  const std::string rewritten = Tree().ReadDosFile(dir + "\\NEW.DAT");
  EXPECT_EQ(rewritten.substr(18, 5), "v5.11");
  // Equal plain bodies show that the change of key set altered no record.
  EXPECT_EQ(menudata_test::Deciphered(rewritten, 2), plainBody);
}

// Follows one block through open, edited, closed, written and discarded. The memory may be dropped
// just while the file on disk holds the same menu.
TEST(DatFile, BlockStatesAndReReadsFromTheFileJustWritten) {
  const std::string dir = Tree().FreshDirectory("C:\\STATES");
  Tree().WriteDosFile(dir + "\\MAIN.DAT", Compiled(ReadSource("main.src"), false));
  DatFile file;
  ASSERT_EQ(file.read(dir + "\\MAIN.DAT"), 0);
  MenuBlock& printers = file.GetMenuBlock(2);
  EXPECT_TRUE(Discardable(printers));
  Menu* menu = printers.open();
  ASSERT_NE(menu, nullptr);
  // While the menu is open its objects hold the data, and the block has no memory handle.
  EXPECT_EQ(printers.Handle(), 0);
  EXPECT_EQ(file.GetOpenMenuCount(), 1);
  menu->GetItem(0).SetName("Laser printer");
  ASSERT_EQ(printers.close(), 0);
  EXPECT_TRUE(printers.Changed());
  // The edit is in memory and nowhere else, so the system must not be allowed to drop it before a
  // write.
  EXPECT_FALSE(Discardable(printers));
  win::DiscardAllDiscardable();
  EXPECT_FALSE(win::GlobalFlags(printers.Handle()) & win::GMEM_DISCARDED);  // the edit is not lost
  // Re-opening and closing unchanged keeps it waiting for the write.
  ASSERT_NE(printers.open(), nullptr);
  ASSERT_EQ(printers.close(), 0);
  EXPECT_FALSE(Discardable(printers));

  ASSERT_EQ(file.write(dir + "\\NEW.DAT"), 0);
  EXPECT_TRUE(Discardable(printers));
  // Every block the write made resident is unlocked again, so the system may drop it.
  for (size_t i = 0; i < file.BlockCount(); ++i)
    EXPECT_EQ(win::GlobalFlags(file.Block(i).Handle()) & win::GMEM_LOCKCOUNT, 0u) << i;
  EXPECT_EQ(file.GetFileName(), dir + "\\NEW.DAT");
  // With the old file deleted, the menu opened below can come from NEW.DAT alone, which shows that
  // the write also moved the blocks' source to the new file.
  ASSERT_EQ(dos::Delete(dir + "\\MAIN.DAT"), 0);
  win::DiscardAllDiscardable();
  menu = printers.open();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetItem(0).GetName(), "Laser printer");

  // The file behind a discarded block is gone: the write refuses and makes no file.
  ASSERT_EQ(printers.close(), 0);
  ASSERT_EQ(dos::Delete(dir + "\\NEW.DAT"), 0);
  win::DiscardAllDiscardable();
  EXPECT_EQ(file.write(dir + "\\THIRD.DAT"), kDatBadName);
  EXPECT_FALSE(Tree().DosFileExists(dir + "\\THIRD.DAT"));
  EXPECT_EQ(printers.open(), nullptr);
}

// A block read again must be the one first read. Otherwise an edit or a write could mix menus from
// two states of a shared file.
TEST(DatFile, AChangedSharedFileIsNotTakenForTheMenuThatWasRead) {
  const std::string dir = Tree().FreshDirectory("C:\\SHARED");
  const std::string source = ReadSource("main.src");
  Tree().WriteDosFile(dir + "\\MAIN.DAT", Compiled(source, false));
  DatFile file;
  ASSERT_EQ(file.read(dir + "\\MAIN.DAT"), 0);
  // Another station rewrites the file: menu 2 now has another title.
  std::string changed = source;
  // Both texts have 16 characters, so the blocks keep their places and lengths in the new file.
  // The difference is in the content alone, and a comparison of lengths would miss it.
  changed.replace(changed.find("MENU 02,Printers"), 16, "MENU 02,Plotters");
  Tree().WriteDosFile(dir + "\\MAIN.DAT", Compiled(changed, false));
  win::DiscardAllDiscardable();
  EXPECT_EQ(file.GetMenuBlock(2).open(), nullptr);
  // The discarded blocks can no longer be fetched, so the write refuses before it replaces the
  // other station's file.
  EXPECT_EQ(file.write(dir + "\\MAIN.DAT"), kDatBadName);
  DatFile again;
  // A new object reads the file from the start; the first one still holds the places and checksums
  // of the old file.
  ASSERT_EQ(again.read(dir + "\\MAIN.DAT"), 0);
  EXPECT_EQ(again.GetMenuBlock(2).open()->GetName(), "Plotters");  // the other station's file stays
}

TEST(DatFile, ReadRefusalsAndEdgeFiles) {
  const std::string dir = Tree().FreshDirectory("C:\\EDGES");
  const std::string header = fmt::FormatHeader("v5.10", {1, 2, 1995, 3, 4, 5});
  const std::string menuRecord = Bin({10, 19, 0, 0, 1, 0, 0, 0, 0, 0x20, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0});
  // The menu starts at 42 and the loop fills the file to at least 33000 bytes, so the menu has at
  // least 32958, over the limit of 32767, while the file stays below 64 KB.
  std::string bigMenu = header + menuRecord;
  const std::string item = Bin({20, 20, 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 1, 0, 0, 0});
  while (bigMenu.size() < 33000) bigMenu += item;
  bigMenu += Bin({0});
  // The records go in before the last byte, so the end byte stays last and the file is well formed
  // except for its size.
  std::string huge = bigMenu;
  while (huge.size() < 66000) huge.insert(huge.size() - 1, menuRecord);
  struct Case {
    const char* name;
    std::string bytes;
    int state;
    size_t blocks;
  };
  // A password record makes no block. A refused file leaves no blocks, even where whole menus
  // precede the damage: the item that claims 90 bytes follows a good menu, yet the count is 0.
  const Case cases[] = {
      {"only the end byte", header + Bin({0}), kDatGood, 0},
      {"no end byte", header + menuRecord, kDatGood, 1},
      {"a password record first", header + Bin({99, 3, 'p', 'w'}) + menuRecord + Bin({0}), kDatGood, 1},
      {"short", header.substr(0, 30), kDatNotMenuFile, 0},
      {"wrong text", "Zavel menu System v" + header.substr(19) + Bin({0}), kDatNotMenuFile, 0},
      {"a length past the end", header + menuRecord + Bin({20, 90, 0}), kDatNotMenuFile, 0},
      {"a menu over 32767 bytes", bigMenu, kDatNotMenuFile, 0},
      {"64 KB or more", huge, kDatNotMenuFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree().WriteDosFile(dir + "\\E.DAT", c.bytes);
    // A new object for each case, so that no block of the case before can be counted.
    DatFile file;
    EXPECT_EQ(file.read(dir + "\\E.DAT"), c.state);
    EXPECT_EQ(file.BlockCount(), c.blocks);
  }
  DatFile file;
  // A name without a directory is refused as a bad name, for reading and writing alike, while a
  // full path to a missing file gives the open error.
  EXPECT_EQ(file.read("E.DAT"), kDatBadName);
  EXPECT_EQ(file.read(dir + "\\MISSING.DAT"), kDatCannotOpen);
  EXPECT_EQ(file.write("E.DAT"), kDatBadName);
  EXPECT_FALSE(Tree().DosFileExists("C:\\E.DAT"));
  // A file without menus has no first block: the error object, which opens to nothing.
  Tree().WriteDosFile(dir + "\\E.DAT", header + Bin({0}));
  // The same object has just refused two reads; a good file must still be read by it.
  ASSERT_EQ(file.read(dir + "\\E.DAT"), 0);
  EXPECT_TRUE(file.GetMenuBlock(-1).IsErrorObject());
  EXPECT_EQ(file.GetMenuBlock(-1).open(), nullptr);
}

TEST(DatFile, AMenuTooLargeForItsBlockStaysOpen) {
  DatFile file;
  file.add(std::make_unique<MenuBlock>(1));
  MenuBlock& block = file.GetMenuBlock(1);
  Menu* menu = block.open();
  // The 200 commands of 200 characters make 40000 bytes by themselves, more than the 32767 a block
  // can hold.
  for (int i = 0; i < 200; ++i) {
    auto item = std::make_unique<Item>("Item " + std::to_string(i));
    item->add(std::make_unique<Exec>(std::string(200, 'x')));
    menu->add(std::move(item));
  }
  EXPECT_EQ(block.close(), -1);  // more than 32767 bytes: the menu did not fit
  // The refused close keeps the same menu object, so the pointer stays valid and no edit is lost.
  EXPECT_EQ(block.GetMenu(), menu);
  EXPECT_EQ(block.collapse(), -1);
  // The menu can still be edited after the refusal: the first item moves to the second place.
  menu->vArrangeItem(0, 1);
  EXPECT_EQ(menu->GetItem(1).GetName(), "Item 0");
  EXPECT_EQ(MenuBlock(2).collapse(), -2);  // no menu open
}

TEST(DatFile, MenuNumbersAndNames) {
  DatFile file;
  for (int n : {1, 2, 4}) file.add(std::make_unique<MenuBlock>(n));
  // The gap is filled first: with 1, 2 and 4 taken the answer is 3, not 5.
  EXPECT_EQ(file.GetUnusedMenuID(), 3);
  file.add(std::make_unique<MenuBlock>(200));
  EXPECT_EQ(file.IsMenuIDUsed(200), 1);
  EXPECT_EQ(file.GetMenuBlock(-1).GetID(), 1);
  EXPECT_TRUE(file.GetMenuBlock(9).IsErrorObject());
  file.GetMenuBlock(4).open()->SetName("Games");
  // The title is found while the menu is still open. Upper and lower case count, as the next line
  // shows.
  EXPECT_EQ(file.GetMenuFromName("Games"), &file.GetMenuBlock(4));
  EXPECT_EQ(file.GetMenuFromName("games"), nullptr);
  DatFile full;
  // Menu numbers run from 1 to 255. With all of them taken the answer is -1, the value on which
  // ProgmanINI::convert stops adding groups.
  for (int n = 1; n <= 255; ++n) full.add(std::make_unique<MenuBlock>(n));
  EXPECT_EQ(full.GetUnusedMenuID(), -1);
}

TEST(DatFile, AFailedWriteLeavesTheFileAndTheEditsAsTheyWere) {
  const std::string dir = Tree().FreshDirectory("C:\\WSAFE");
  const std::string original = Compiled(ReadSource("main.src"), false);
  Tree().WriteDosFile(dir + "\\MAIN.DAT", original);
  DatFile file;
  ASSERT_EQ(file.read(dir + "\\MAIN.DAT"), 0);
  file.GetMenuBlock(1).open()->SetName("Changed");
  ASSERT_EQ(file.GetMenuBlock(1).close(), 0);
  // The directory does not exist, so the write fails on opening its output. The edit must still be
  // marked as changed and the file name must stay, so that a later write can succeed.
  EXPECT_EQ(file.write(dir + "\\NODIR\\MAIN.DAT"), kDatCannotOpen);
  EXPECT_TRUE(file.GetMenuBlock(1).Changed());
  EXPECT_EQ(file.GetFileName(), dir + "\\MAIN.DAT");
  EXPECT_EQ(Tree().ReadDosFile(dir + "\\MAIN.DAT"), original);
  // A file the network says may not be written is not written back (a copy elsewhere may be).
  SetRuntimeLinks({[](const char*, int) { return 0; }, nullptr});
  DatFile readOnly;
  ASSERT_EQ(readOnly.read(dir + "\\MAIN.DAT"), 0);
  // The link is taken back right after the read, so the refusal below rests on what the file
  // object remembered then. It also keeps the link from reaching other tests.
  SetRuntimeLinks({});
  EXPECT_EQ(readOnly.IsReadOnly(), 1);
  EXPECT_EQ(readOnly.write(dir + "\\MAIN.DAT"), kDatCannotOpen);
  // The refusal belongs to the file that was read, not to its menus: the same object may write
  // them under another name.
  EXPECT_EQ(readOnly.write(dir + "\\COPY.DAT"), 0);
  EXPECT_EQ(Tree().ReadDosFile(dir + "\\MAIN.DAT"), original);
}

}  // namespace
