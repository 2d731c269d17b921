// Item scripts: a table of statements compiled, decompiled and compiled again
// to the same records, the forms that change on the way, the error rules of
// a script compile, and the item header line.
#include <gtest/gtest.h>

#include <cstring>

#include "menudata/library/comp_errors.h"
#include "menudata/library/dat_file.h"
#include "menudata/library/item_scripts.h"

namespace {

using namespace menudata;

// An item in menu 1 of a file that has menus 1, 2 and 200, for SHOW.
struct Placed {
  // The file owns its menu blocks and, through them, the item, so a Placed has to stay alive for
  // as long as its item is used.
  DatFile file;
  Item* item = nullptr;
  Placed() {
    // SHOW compiles only if its number names a menu of the file: 200 passes in the tests below, 3
    // and 300 do not.
    for (int n : {1, 2, 200}) file.add(std::make_unique<MenuBlock>(n));
    Menu* menu = file.GetMenuBlock(1).open();
    menu->add(std::make_unique<Item>("Target"));
    // Ownership of the item has moved into the menu, so the pointer is taken from the menu after
    // the add. Adding nothing further to this menu keeps item 0 the target.
    item = &menu->GetItem(0);
  }
};

std::string Records(const Item& item) {
  eostrstream out(SIZE_MAX);
  item.write(out);
  return out.str();
}

// Splits the compile log into strings. The messages lie end to end, each with its own NUL, and an
// empty string ends the list: "A\0B\0\0" gives A and B, and an empty log gives no entries.
std::vector<std::string> Messages(Item& item) {
  std::vector<std::string> list;
  for (const char* p = item.GetCompileErrors(); *p; p += std::strlen(p) + 1) list.emplace_back(p);
  return list;
}

// Compiles each script, keeps its records and text, then compiles that text in a second item. The
// text may differ from the script, but the records must not.
TEST(ItemScripts, StatementsRoundTripThroughTheirDecompiledText) {
  struct Row {
    const char* script;
    const char* decompiled;
  };
  const Row rows[] = {
      {"EXEC dir /w", "EXEC  dir /w"},
      {"exec   cd \\apps  ", "EXEC  cd \\apps"},
      {"LOAD utils.dat", "LOAD  utils.dat"},
      {"LOAD 12", "LOAD  12"},
      {"TEXT Starting the editor", "TEXT  Starting the editor"},
      {"SHOWX 200", "SHOW  200"},  // keywords by their first four characters
      {"GETO Extra switches {set FSW=} 20 {}", "GETO  Extra switches {set FSW=} 20,, {}"},
      {"GETR File name {set F=} 12,*.txt {}", "GETR  File name {set F=} 12,*.txt, {}"},
      {"GETL Drive {set D=} 1,C,CDEF {}", "GETL  Drive {set D=} 01,C,CDEF {}"},
      {"GETDP Work directory {set W=} 30 {x}", "GETDP Work directory {set W=} 30,, {x}"},
      {"GETFP Key file {set K=} 40 {}", "GETFP Key file {set K=} 40,, {}"},
      {"GETRP Confirm {set P2=} 16 {}", "GETRP Confirm {set P2=} 16,, {}"},
      // GETP keeps its own kind: it prints as GETP and reads back as GETP.
      {"GETP New password {set P=} 16 {}", "GETP  New password {set P=} 16,, {}"},
      {"GETO Comment {echo ^{} 30 {^}}", "GETO  Comment {echo ^{} 30,, {^}}"},
      {"LINK f: SYS:APPS secret -s", "LINK  F: SYS:APPS secret -s"},
      // A printer port keeps its number, and a directory with a blank its quotes.
      {"LINK LPT1: \\\\SRV\\LASER", "LINK  LPT1: \\\\SRV\\LASER"},
      {"LINK G: \"\\\\SRV\\MY VOL\" pw", "LINK  G: \"\\\\SRV\\MY VOL\" pw"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    Placed p;
    // The streamed message is evaluated only when the assertion fails. That matters because
    // front() needs a log with at least one entry.
    ASSERT_EQ(p.item->CompileScripts(row.script), 1) << Messages(*p.item).front();
    const std::string records = Records(*p.item);
    const std::string text = p.item->DecompileScripts();
    EXPECT_EQ(text, std::string(row.decompiled) + "\r\n");
    // A new item, so that equal records can come only from the text and not from lines left by the
    // first compile.
    Placed again;
    ASSERT_EQ(again.item->CompileScripts(text), 1);
    EXPECT_EQ(Records(*again.item), records);
  }
}

TEST(ItemScripts, KindsThatAreStoredAsTheFormatSays) {
  Placed p;
  ASSERT_EQ(p.item->CompileScripts("GETP Pw {} 8 {}\nLINK LPT2: \\\\SRV\\Q\nSHOW 200\n"), 1);
  const std::string records = Records(*p.item);
  // The length 9 is needed because the bytes contain zeros: without it the string would end at the
  // first of them.
  EXPECT_NE(records.find(std::string("\x32\x0A\x02\x00\x00\x08\x00\x00\x1E", 9) + "Pw"), std::string::npos);
  ASSERT_EQ(p.item->LineCount(), 3u);
  // For a printer port the drive field holds the digit of the port as a character, '2' for LPT2:,
  // where a drive has its letter.
  EXPECT_EQ(static_cast<const Link&>(p.item->Line(1)).GetDrive(), '2');
  // 200 does not fit a signed byte; read back through one it would be -56.
  EXPECT_EQ(static_cast<const Show&>(p.item->Line(2)).GetMenuNumber(), 200);

  // On a VINES network every directory is quoted.
  SetRuntimeLinks({nullptr, [] { return 2; }});
  ASSERT_EQ(p.item->CompileScripts("LINK F: SYS:APPS"), 1);
  EXPECT_STREQ(p.item->DecompileScripts(), "LINK  F: \"SYS:APPS\"\r\n");
  // The links are shared by the whole process, so they are reset before the following checks and
  // tests compile or print a LINK.
  SetRuntimeLinks({});

  // What the text form cannot carry: a LINK password that begins with '-' is
  // read back as a switch and dropped, and a GET's valid text loses its
  // trailing blanks.
  auto link = std::make_unique<Link>();
  // Built through the setters, since compiling a script could not produce a password that begins
  // with '-'.
  link->SetDrive('F');
  link->SetDirectory("X");
  link->SetPassword("-secret");
  p.item->RemoveLines();
  p.item->add(std::move(link));
  ASSERT_EQ(p.item->CompileScripts(p.item->DecompileScripts()), 1);
  EXPECT_EQ(static_cast<const Link&>(p.item->Line(0)).GetPassword(), "");
  auto get = std::make_unique<Get>(5);
  get->SetType(20);
  get->SetTitle("T");
  get->SetValid("AB  ");
  p.item->RemoveLines();
  p.item->add(std::move(get));
  ASSERT_EQ(p.item->CompileScripts(p.item->DecompileScripts()), 1);
  EXPECT_EQ(static_cast<const Get&>(p.item->Line(0)).GetValid(), "AB");
}

// A failed compile returns 0, logs its messages and leaves the lines the item had before.
TEST(ItemScripts, ErrorsKeepTheOldLinesAndNameTheirLine) {
  struct Row {
    std::string script;
    std::vector<std::string> messages;
  };
  const Row rows[] = {
      {"EXEC ok\nGETO {x} 5 {}", {"(LINE002): 019-GET? prompt cannot be blank"}},
      {"; comment\n\nSHOW 3", {"(LINE003): 018-SHOW references a non-existent menu number"}},
      {"SHOW 300", {"(LINE001): 018-SHOW references a non-existent menu number"}},
      {"GETR Name {} {}",
       {"(LINE001): 020-The prompt length must be specified",
        "(LINE001): 021-A zero prompt length can only be used with GETO"}},
      {"GETR Name {} 300 {}", {"(LINE001): 026-Command too long"}},
      {"GETR Name {} 2,abc {}", {"(LINE001): 024-Prefill length is greater than prompt length"}},
      {"GETX Name {} 2 {}", {"(LINE001): 001-First word must be a command"}},
      {"LOAD menu.txt", {"(LINE001): 031-Invalid filename"}},
      {"LOAD my menu.dat", {"(LINE001): 031-Invalid filename"}},
      {"LINK F: " + std::string(130, 'd'), {"(LINE001): 026-Command too long"}},
      {"TEXT " + std::string(76, 't'), {"(LINE001): 026-Command too long"}},
      {"EXEC " + std::string(254, 'e'), {"(LINE001): 026-Command too long"}},
      {"RUN it", {"(LINE001): 001-First word must be a command"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    Placed p;
    // The line that must survive the failing compile.
    ASSERT_EQ(p.item->CompileScripts("EXEC old"), 1);
    EXPECT_EQ(p.item->CompileScripts(row.script), 0);
    EXPECT_EQ(Messages(*p.item), row.messages);
    ASSERT_EQ(p.item->LineCount(), 1u);
    EXPECT_EQ(static_cast<const Exec&>(p.item->Line(0)).GetCommand(), "old");
  }

  Placed p;
  ASSERT_EQ(p.item->CompileScripts("EXEC a\nEXEC b"), 1);
  // A script with no statements is a success, not an error, and so it replaces the two old lines
  // with none.
  EXPECT_EQ(p.item->CompileScripts("  \n; only a comment\n"), 1);
  EXPECT_EQ(p.item->LineCount(), 0u);
  EXPECT_EQ(Messages(*p.item).size(), 0u);

  std::string many;
  for (int i = 0; i < 30; ++i) many += "BAD\n";
  EXPECT_EQ(p.item->CompileScripts(many), 0);
  // Thirty bad lines, yet the counter stops at 23.
  EXPECT_EQ(p.item->Errors()->iErrorCtr, 23);
  std::string gets;
  for (int i = 0; i < 101; ++i) gets += "GETO Name {} 5 {}\n";
  // The first 100 are accepted and only the 101st is reported. It is the sole message because a
  // compile clears the log by default, here the 23 errors of the call before.
  EXPECT_EQ(p.item->CompileScripts(gets), 0);
  EXPECT_EQ(Messages(*p.item), std::vector<std::string>{"(LINE101): 015-Number of GET? commands may not exceed 100"});
  // Without clearing, a second compile goes on counting in the same log
  // (the text above ended with a line end: an empty line 102).
  EXPECT_EQ(p.item->CompileScripts("BAD", 0), 0);
  EXPECT_EQ(Messages(*p.item).back(), "(LINE103): 001-First word must be a command");
}

// The header line sets the title and the options in braces. The title keeps its case, while
// password, groups and tag are stored in capitals, and the '~' between groups becomes a blank.
TEST(ItemScripts, ItemHeaderLines) {
  Item item;
  item.compile(
      "ITEM Word {PSWD=secret SURFACE=dos GROUPS=Acct~Staff NETWORK=NOVELL,!BANYAN TAG=wp RUN=minimized CHDIR}");
  EXPECT_EQ(item.Errors()->iErrorCtr, 0);
  EXPECT_EQ(item.GetName(), "Word");
  EXPECT_EQ(item.GetPassword(), "SECRET");
  EXPECT_EQ(item.GetSurface(), 0x23);
  EXPECT_EQ(*item.GetDetail(21), "ACCT STAFF");
  EXPECT_EQ(*item.GetDetail(25), "NOVELL,!BANYAN");
  EXPECT_EQ(*item.GetDetail(27), "WP");
  EXPECT_EQ(item.GetRun(), 2);
  EXPECT_EQ(item.Data().CHDIR, 1);

  struct Row {
    std::string line;
    std::vector<std::string> messages;
  };
  const Row rows[] = {
      {"ITEM {BATCH}", {"(LINE000): 009-Item title cannot be blank"}},
      {"ITEM " + std::string(66, 'x'), {"(LINE000): 014-Item title too long"}},
      {"ITEM A {NETWORK=NOVELL,VINES}", {"(LINE000): 027-Unknown Parameter"}},
      {"ITEM A {PIF=a.pif,FULLSCREEN,BOGUS.TXT}", {"(LINE000): 027-Unknown Parameter"}},
      {"ITEM A {RUN=HIDDEN}", {"(LINE000): 041-Invalid RUN statement", "(LINE000): 027-Unknown Parameter"}},
      {"ITEM A {SHORTCUT=CNTL+ALT+W}", {"(LINE000): 027-Unknown Parameter"}},
      // A bad SURFACE= after a good one is reported too.
      {"ITEM A {SURFACE=MENU SURFACE=MARS}", {"(LINE000): 027-Unknown Parameter"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // A new item for each row, so the log holds the messages of this line alone.
    Item i;
    i.compile(row.line);
    EXPECT_EQ(Messages(i), row.messages);
  }
}

// The validators return 1 for accepted and 0 for rejected. One bad entry fails a whole list, as
// notes.txt and NETWARE do here.
TEST(ItemScripts, Validators) {
  EXPECT_EQ(VALIDATEFILENAME("12"), 1);
  EXPECT_EQ(VALIDATEFILENAME("utils.dat"), 1);
  EXPECT_EQ(VALIDATEFILENAME("C:\\MENUS\\UTILS.DAT"), 1);
  EXPECT_EQ(VALIDATEFILENAME("utils"), 0);
  EXPECT_EQ(VALIDATEFILENAME("u,x.dat"), 0);
  EXPECT_EQ(VALIDATEPIFOPTIONS("term.pif,FULLSCREEN,!CLOSE,KBREQ=256,COM2"), 1);
  EXPECT_EQ(VALIDATEPIFOPTIONS("term.pif,notes.txt"), 0);
  EXPECT_EQ(VALIDATENETWORK("3com,!lanman"), 1);
  EXPECT_EQ(VALIDATENETWORK("NOVELL,NETWARE"), 0);
  // An array and not a pointer to a literal, so that the text may be trimmed in place. The blank
  // between a and b stays.
  char text[] = "  a b \t";
  EXPECT_STREQ(STRTRIM(text), "a b");
}

}  // namespace
