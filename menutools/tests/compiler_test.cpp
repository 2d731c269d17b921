/*
 * Tests the menu compiler from the outside: source text goes in through Compile, and the bytes,
 * message lines or error numbers that come back are compared with literal expectations. The golden
 * tests compare whole files built from kSmallSource and kSmallBody, while many of the others put
 * one statement into a small valid menu and look at its record or its errors. Compile passes a
 * fixed clock, which is why headers can be compared byte for byte. A compile with errors yields no
 * bytes, so records can be picked only from sources that compile without errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menutools/tests/compile_helpers.h"

namespace fmt = menudata::format;
using namespace menutools;
using namespace menutools::testing;

namespace {

// Each record of the body below is a type byte, a length byte L and the payload, and L counts
// itself: EXEC edit.com is 1Eh, 09h and 8 characters. The first menu has L = 1Ch = 28: one for L,
// 9 fixed bytes, 8 blanks, the 9 characters of the title and a 0 byte where a password would
// stand. GETR writes the lengths of its texts first and then the texts with nothing between them,
// so a changed text needs its length byte and L changed as well. The last 0 is the end byte of the
// file.
const char kSmallSource[] =
    "; Main menu of the workstation\n"
    "MENU 01,Main Menu {FG=07 BG=01 CENTER}\n"
    "    ITEM Editor { GROUPS=Domain~Users SHORTCUT=CNTL+ALT+E }\n"
    "        TEXT Starting the editor\n"
    "        EXEC edit.com\n"
    "    ITEM Tools\n"
    "        SHOW 02\n"
    "    ITEM SEPARATOR\n"
    "MENU 02,Tools\n"
    "    ITEM Ask name\n"
    "        GETR Name {set NAME=} 8,smith,ABC {}\n"
    "        EXEC echo %NAME%\n";

// The body of kSmallSource, record by record, as the format lays it out.
const std::string kSmallBody =
    Bin({0x0A, 0x1C, 0x09, 0x00, 0x01, 0x00, 0x00, 0x07, 0x01, 0x21, 0x00}) + "        Main Menu" + Bin({0}) +
    Bin({0x14, 0x1A, 0x06, 0x00, 0, 0, 0, 0, 0, 0, '!', ' ', ' ', ' ', 0x20, ' ', ' ', 0x01, 0x45, 0x06}) + "Editor" +
    Bin({0}) + Bin({0x15, 0x0D}) + "DOMAIN USERS" + Bin({0x46, 0x14}) + "Starting the editor" + Bin({0x1E, 0x09}) +
    "edit.com" + Bin({0x14, 0x19, 0x05, 0x00, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 0x01, 0, 0}) +
    "Tools" + Bin({0, 0x28, 0x02, 0x02}) +
    Bin({0x14, 0x1D, 0x09, 0x00, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 0x01, 0, 0}) + "SEPARATOR" +
    Bin({0}) + Bin({0x0A, 0x18, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00}) + "        Tools" + Bin({0}) +
    Bin({0x14, 0x1C, 0x08, 0x00, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 0x01, 0, 0}) + "Ask name" +
    Bin({0}) + Bin({0x32, 0x1D, 0x04, 0x09, 0x00, 0x08, 0x05, 0x03, 0x14}) + "Nameset NAME=smithABC" +
    Bin({0x1E, 0x0C}) + "echo %NAME%" + Bin({0});

// Expects the body without the header, because the key positions count from the first body byte.
// Each byte is XORed with one byte of either key, and the two keys repeat with their own periods.
// XOR undoes itself, so the same call would also turn an enciphered body back.
std::string Enciphered(std::string body) {
  auto key2 = fmt::SecondKey(2);
  for (size_t i = 0; i < body.size(); ++i) body[i] = char(uint8_t(body[i]) ^ fmt::kKey1[i % 9] ^ key2[i % key2.size()]);
  return body;
}

TEST(CompilerGolden, PlainFile) {
  CompileOutput out = Compile(kSmallSource);
  EXPECT_EQ(out.errorCount, 0);
  // MENU 02 is named by a SHOW, and MENU 01 gets no warning 102 although no SHOW names it.
  EXPECT_TRUE(out.messages.empty());
  EXPECT_EQ(out.bytes, std::string("Zavel Menu System v5.10 06/15/95 13:45:07\x1a") + kSmallBody);
}

TEST(CompilerGolden, EncipheredFile) {
  CompileOptions options;
  options.encipher = true;
  CompileOutput out = Compile(kSmallSource, options);
  ASSERT_EQ(out.errorCount, 0);
  // The 42 header bytes stay readable; compared with the plain file only the version changes, from
  // 5.10 to 5.11.
  EXPECT_EQ(out.bytes.substr(0, 42), std::string("Zavel Menu System v5.11 06/15/95 13:45:07\x1a"));
  EXPECT_EQ(out.bytes.substr(42), Enciphered(kSmallBody));
  EXPECT_NE(out.bytes.back(), 0);  // the end byte is enciphered too
}

TEST(CompilerGolden, PasswordProtectedFile) {
  CompileOptions options;
  options.passwordProtect = true;  // implies the cipher
  options.password = "letmein";
  CompileOutput out = Compile(kSmallSource, options);
  ASSERT_EQ(out.errorCount, 0);
  EXPECT_EQ(out.bytes.substr(19, 5), "5.11 ");
  // The password is a record of type 99 ahead of the menus, with L = 8 for 7 letters and L itself.
  // It moves every later byte along the keys, so the expected body is joined first and enciphered
  // as a whole; putting it before an already enciphered kSmallBody would not match.
  EXPECT_EQ(out.bytes.substr(42), Enciphered(Bin({99, 8}) + "letmein" + kSmallBody));

  options.password.clear();  // an empty password is one 0 byte
  EXPECT_EQ(Compile(kSmallSource, options).bytes.substr(42), Enciphered(Bin({99, 2, 0}) + kSmallBody));

  // Too long: one error, also when the password would not fit a record at all.
  for (size_t length : {76u, 300u}) {
    // With 300 characters L would be 301, more than a byte holds. The length check must catch this
    // before a record is made, and must not add a second error for the record.
    options.password = std::string(length, 'x');
    CompileOutput tooLong = Compile(kSmallSource, options);
    EXPECT_EQ(ErrorNumbers(tooLong), std::vector<int>{11}) << length;
    EXPECT_TRUE(tooLong.bytes.empty());
  }
}

TEST(CompilerGolden, EmptySourceHoldsHeaderAndEndByte) {
  // 42 header bytes and the end byte make 43; a source without any menu is not an error.
  EXPECT_EQ(Compile("").bytes.size(), 43u);
  EXPECT_EQ(Compile("; only a comment\n\n").bytes.back(), 0);
}

// Every message line, its number, text and order: warnings first (shown at
// once), then the error list in the order raised, cross-reference errors last.
TEST(CompilerErrors, ErrorSourceListsEveryMessageInOrder) {
  const char source[] =
      "; a source with one error of most kinds\n"  // 1
      "MENU 01,Main {FG=07}\n"                     // 2
      "pswd=letmein\n"                             // 3: counted; the menu's later errors carry it
      "SHOW 01\n"                                  // 4
      "ITEM First {BOLD}\n"                        // 5
      "    TEXT hello\n"                           // 6
      "ITEM Second\n"                              // 7
      "    SHOW 07\n"                              // 8
      "ITEM SEPARATOR\n"                           // 9
      "    EXEC dir\n"                             // 10
      "ITEM REFERENCE {apps}\n"                    // 11
      "ITEM Sub {SHORTCUT=CNTL+ALT+F1}\n"          // 12
      "    GETR Name {} 0 {}\n"                    // 13
      "    LOAD bad*name\n"                        // 14
      "FROB something\n"                           // 15
      "MENU 01,Again\n"                            // 16
      "ITEM X\n"                                   // 17
      "    EXEC ok\n"                              // 18
      "MENU 300,Big\n";                            // 19
  CompileOutput out = Compile(source);
  const std::vector<std::string> expected = {
      "test.src(016): 102-Warning: Unreferenced Menu",
      "test.src(019): 102-Warning: Unreferenced Menu",
      "test.src(003): 017-Invalid menu parameters",
      "test.src(004): 030-This command must be preceeded by an ITEM command",
      "test.src(005): 031-Unknown Parameter",
      "test.src(007): 014-An EXEC command must be the last command of this ITEM",
      "test.src(010): 010-Command placement error; check ITEM command and Separator",
      "test.src(011): 035-Syntax error in ITEM REFERENCE statement",
      "test.src(012): ??"
      "?-Invalid SHORTCUT statement. Must be Cntl[+Shift]+Alt+key",
      "test.src(012): 031-Unknown Parameter",
      "test.src(013): 029-The prompt length must be specified",
      "test.src(013): 007-A zero prompt length can only be used with GETO",
      "test.src(014): 015-Invalid filename in LOAD statement",
      "test.src(015): 012-First word must be a command",
      "test.src(019): 023-Menu numbers are before the title and range from 01-255",
      "test.src(019): 021-Menu must have at least one ITEM line",
      "test.src(008): 028-SHOW references a nonexistent menu number",
      "test.src(016): 022-Menu number cannot be used more than once",
  };
  EXPECT_EQ(out.messages, expected);
  // The 18 lines are 2 warnings and 16 errors, and errorCount takes in the errors alone.
  EXPECT_EQ(out.errorCount, 16);
  EXPECT_TRUE(out.bytes.empty());
}

// Placement: sequences of statements and the errors they raise.
TEST(CompilerErrors, PlacementOfItemsAndCommands) {
  // An item still without a closing command gives 014 when another ITEM follows and 018 when the
  // source ends. A menu without items gives 021 in both situations. Separators and references are
  // complete by themselves, and a command after one of them is the error: 010 for a separator, 037
  // for a reference.
  struct Case {
    const char* source;
    std::vector<int> errors;
  } cases[] = {
      {"MENU 01,M\nITEM A\nITEM B\nEXEC x\n", {14, 18}},    // B is dropped: 014 and 018
      {"MENU 01,M\nITEM A\n", {18}},                        // at the end of the file
      {"MENU 01,M\nMENU 02,N\nITEM A\nEXEC x\n", {21}},     // menu without items
      {"MENU 01,M\nITEM A\nEXEC x\nMENU 02,N\n", {21}},     // at the end of the file
      {"MENU 01,M\nTEXT t\nITEM A\nEXEC x\n", {30}},        // TEXT before the first item
      {"MENU 01,M\nITEM A\nSHOW 01\nTEXT t\n", {30}},       // after SHOW the item is closed
      {"MENU 01,M\nITEM A\nEXEC x\nGETO T {} 0 {}\n", {}},  // GET after EXEC is allowed
      {"MENU 01,M\nITEM SEPARATOR\nTEXT t\nITEM A\nEXEC x\n", {10}},
      {"MENU 01,M\nITEM REFERENCE {apps,edit}\nSHOW 01\n", {37}},
      {"MENU 01,M\nITEM SEPARATOR\nITEM REFERENCE {a,b}\n", {}},  // neither needs commands
      {"ITEM A\nEXEC x\n", {}},                                   // items before any menu are accepted
      {"MENU 01,M\nITEM A\nTEXT t\nITEM B\nEXEC x\n", {14}},
  };
  // Whole vectors are compared, so an additional error or a different order fails as well.
  // ErrorNumbers leaves warnings out, so a 102 for an unreferenced menu does not disturb a case.
  for (const Case& c : cases) EXPECT_EQ(ErrorNumbers(Compile(c.source)), c.errors) << c.source;
}

// Statements and the record each writes (after a MENU 01 and an ITEM).
TEST(CompilerStatements, CommandRecords) {
  // The GET records differ in their last fixed byte: 10 for GETO, 20 for GETR, 21 for GETRP, 30
  // for GETP and 40 for GETF. A caret keeps a brace as text, so {^{x^}} stores the 3 characters
  // {x}. In a LINK record only the first character of the device is kept, in upper case, so LPT2
  // becomes 'L'. An absent LINK password or EXEC text is written as one 0 byte, which L counts.
  struct Case {
    const char* statement;
    uint8_t type;
    std::string record;
  } cases[] = {
      {"EXEC", 30, Bin({30, 2, 0})},
      {"EXEC dir", 30, Bin({30, 4}) + "dir"},
      {"EXECUTE x", 30, Bin({30, 5}) + "TE x"},  // the text starts at the sixth character
      {"TEXT Hello World", 70, Bin({70, 12}) + "Hello World"},
      {"SHOW 01", 40, Bin({40, 2, 1})},
      {"LOAD utils", 60, Bin({60, 6}) + "utils"},
      {"LOAD 12", 60, Bin({60, 3}) + "12"},
      {"GETR Name {set NAME=} 8,smith,ABC {}", 50, Bin({50, 29, 4, 9, 0, 8, 5, 3, 20}) + "Nameset NAME=smithABC"},
      {"GETRP Name {set NAME=} 8,smith,ABC {}", 50, Bin({50, 29, 4, 9, 0, 8, 5, 3, 21}) + "Nameset NAME=smithABC"},
      {"GETP Pw {} 8 {}", 50, Bin({50, 10, 2, 0, 0, 8, 0, 0, 30}) + "Pw"},
      {"GETO Go {^{x^}} 0 {a^}b}", 50, Bin({50, 16, 2, 3, 3, 0, 0, 0, 10}) + "Go{x}a}b"},
      {"GETF File {} 12,c:\\x {}", 50, Bin({50, 16, 4, 0, 0, 12, 4, 0, 40}) + "Filec:\\x"},
      {"LINK f: \\\\SRV\\VOL secret -s", 80, Bin({80, 30, 'F', 1, 9, 6}) + "          \\\\SRV\\VOL" + "secret"},
      {"LINK G: \"\\\\SRV\\MY VOL\"", 80, Bin({80, 28, 'G', 0, 12, 0}) + "          \\\\SRV\\MY VOL" + Bin({0})},
      {"LINK 2 \\\\SRV\\Q -x", 80, Bin({80, 23, '2', 0, 7, 0}) + "          \\\\SRV\\Q" + Bin({0})},
      {"LINK LPT2 \\\\SRV\\Q", 80, Bin({80, 23, 'L', 0, 7, 0}) + "          \\\\SRV\\Q" + Bin({0})},
  };
  for (const Case& c : cases) {
    CompileOutput out = Compile(std::string("MENU 01,M\nITEM I\nEXEC x\n") + c.statement + "\n");
    EXPECT_EQ(out.errorCount, 0) << c.statement << ": " << (out.messages.empty() ? "" : out.messages[0]);
    // The menu in front already holds an EXEC x, so for type 30 the record under test is the
    // second one (nth = 1).
    EXPECT_EQ(RecordOfType(out.bytes, c.type, c.type == 30 ? 1 : 0), c.record) << c.statement;
  }
}

TEST(CompilerStatements, MenuRecords) {
  // The fixed bytes start with title length, password length, menu number, row and column. For the
  // last case that is 4, 3, 5, 5, 10, and L = 1 + 9 + 8 + 4 + 3 = 25, with the password in place
  // of the 0 byte. Passwords, icon paths and owners are put in upper case. A one-digit menu number
  // costs the title its first letter: "MENU 1,Main" is stored as "ain" with length 3.
  struct Case {
    const char* source;  // one MENU statement (and its PSWD line)
    std::string record;
    std::vector<std::string> following;  // ICON and OWNER records
  } cases[] = {
      {"MENU 01,Main Menu{FG=07 BG=01}", Bin({10, 23, 4, 0, 1, 0, 0, 7, 1, 0x20, 0}) + "        Main" + Bin({0}), {}},
      {"MENU 1,Main", Bin({10, 22, 3, 0, 1, 0, 0, 0, 0, 0x20, 0}) + "        ain" + Bin({0}), {}},
      {"MENU 200,Tools {CENTER}\n   pswd=Open Sesame",
       Bin({10, 34, 5, 11, 200, 0, 0, 0, 0, 0x21, 0}) + "        Tools" + "OPEN SESAME",
       {}},
      {"MENU 05,Apps {ROW=05 COL=10 STYLE=ICONLIST PSWD=abc ICON=\"C:\\MY ICONS\\A.ICO\" OWNER=admin}",
       Bin({10, 25, 4, 3, 5, 5, 10, 0, 0, 0x20, 3}) + "        Apps" + "ABC",
       {Bin({11, 18}) + "C:\\MY ICONS\\A.ICO", Bin({12, 6}) + fmt::MaskOwner("ADMIN")}},
  };
  for (const Case& c : cases) {
    CompileOutput out = Compile(std::string(c.source) + "\nITEM I\nEXEC x\n");
    EXPECT_EQ(out.errorCount, 0) << c.source << ": " << (out.messages.empty() ? "" : out.messages[0]);
    std::vector<std::string> records = Records(out.bytes);
    // Stops the test here when records are missing, since the loop below indexes up to
    // records[following.size()].
    ASSERT_GE(records.size(), 1 + c.following.size()) << c.source;
    EXPECT_EQ(records[0], c.record) << c.source;
    for (size_t i = 0; i < c.following.size(); ++i) EXPECT_EQ(records[1 + i], c.following[i]) << c.source;
  }
}

TEST(CompilerStatements, ItemOptions) {
  CompileOutput out = Compile(
      "MENU 01,M\n"
      "ITEM Tools {SURFACE=MENU,QD RUN=MINIMIZED SHORTCUT=CNTL+ALT+T GROUPS=Domain~Users BATCH NOCLEAR "
      "PSWD=pw USERS=jdoe STATIONS=ws1 HARDWARE=VGA NETWORK=NOVELL,!VINES PIF=app.pif,!CLOSE,KBREQ=128\n"
      "+ TAG=tools ICON=\"c:\\win\\my icon.ico,2\" FILE=c:\\x.exe DIR=c:\\apps CONTEXT=.ou=sales}\n"
      "EXEC x\n");
  // GoogleTest evaluates the streamed text only when the check fails, so messages[0] is not
  // touched when the list is empty.
  ASSERT_EQ(out.errorCount, 0) << out.messages[0];
  std::vector<std::string> r = Records(out.bytes);
  ASSERT_EQ(r.size(), 14u);  // MENU, ITEM, 11 sub-records, EXEC
  // L = 26 is 1 for itself, 18 fixed bytes, 5 for the title and 2 for the password, which replaces
  // the 0 byte of an item without one. Where the items of kSmallBody without options have blanks,
  // this one has '!'. The last two fixed bytes are the shortcut, low byte first: 'T' and 6 are
  // 0654h.
  EXPECT_EQ(r[1], Bin({20, 26, 5, 2, 1, 0, 0, 0, 0, 1, '!', '!', '!', '!', 0x23, '!', '!', 2, 'T', 6}) + "ToolsPW");
  const std::vector<std::string> details = {Bin({21, 13}) + "DOMAIN USERS",
                                            Bin({22, 5}) + "JDOE",
                                            Bin({23, 4}) + "WS1",
                                            Bin({24, 4}) + "VGA",
                                            Bin({25, 14}) + "NOVELL,!VINES",
                                            Bin({26, 25}) + "APP.PIF,!CLOSE,KBREQ=128",
                                            Bin({27, 6}) + "TOOLS",
                                            Bin({11, 21}) + "C:\\WIN\\MY ICON.ICO,2",
                                            Bin({14, 9}) + "C:\\X.EXE",
                                            Bin({15, 8}) + "C:\\APPS",
                                            Bin({16, 10}) + ".OU=SALES"};
  for (size_t i = 0; i < details.size(); ++i) EXPECT_EQ(r[2 + i], details[i]);

  struct Case {
    const char* options;
    std::vector<int> errors;
    uint16_t shortcut;
  } cases[] = {
      {"SHORTCUT=CNTL+SHIFT+X", {}, 0x0358},
      {"SHORTCUT=CNTL+SHIFT+ALT+F24", {}, 0x0787},
      {"SHORTCUT=CNTL+ALT+F1", {40, 31}, 0},
      {"SHORTCUT=ALT+X", {40, 31}, 0},
      {"RUN=FAST", {33, 31}, 0},
      {"SURFACE=OS2", {31}, 0},
      {"NETWORK=TOKENRING", {31}, 0},
      {"PIF=app.exe", {31}, 0},
      {"BOLD ITALIC", {31, 31}, 0},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    CompileOutput o = Compile(std::string("MENU 01,M\nITEM I {") + c.options + "}\nEXEC x\n");
    EXPECT_EQ(ErrorNumbers(o), c.errors) << c.options;
    // After an error there are no bytes, and Records would step past a header that is not there.
    // The subspan(2) then drops type and L, as ItemData::Read takes the payload alone.
    if (c.errors.empty()) {
      auto item = fmt::ItemData::Read(Bytes(RecordOfType(o.bytes, 20)).subspan(2));
      EXPECT_EQ(item->SHORTCUT, c.shortcut) << c.options;
    }
  }
}

TEST(CompilerStatements, ReferenceItems) {
  // The file name gets .DAT when it has no extension, and both parts are put in upper case.
  // "APPS.DAT,WORD" has 13 characters, so L is 14. Blanks around either part are dropped, as the
  // next case shows.
  EXPECT_EQ(RecordOfType(Compile("MENU 01,M\nITEM REFERENCE {apps,word}\n").bytes, 19),
            Bin({19, 14}) + "APPS.DAT,WORD");
  EXPECT_EQ(RecordOfType(Compile("MENU 01,M\nITEM REFERENCE { x.dat , t }\n").bytes, 19), Bin({19, 8}) + "X.DAT,T");
  // Both parts are required, and an extension other than .DAT is refused; each fault gives a
  // single 035.
  for (const char* bad : {"ITEM REFERENCE {apps}", "ITEM REFERENCE", "ITEM REFERENCE {a.txt,t}", "ITEM REFERENCE {a,}"})
    EXPECT_EQ(ErrorNumbers(Compile(std::string("MENU 01,M\n") + bad + "\n")), std::vector<int>{35}) << bad;
}

TEST(CompilerStatements, MenuAndGetErrors) {
  // The limits are tested from both sides where it matters: a TEXT one character longer than the
  // accepted one gives 011, and a 7-character default for a length of 3 is an error for GETR but
  // not for GETL. ROW without COL gives 017. GETOP and GETX are no commands at all, so they give
  // 012 like any unknown first word.
  struct Case {
    const char* statement;  // replaces the line after the item's EXEC, or a MENU
    std::vector<int> errors;
  } cases[] = {
      {"MENU 256,X", {23}},
      {"MENU 02,", {24}},
      {"MENU 02,{CENTER}", {24}},
      {"MENU 02,A Title That Is Much Too Long For Any Menu On The Screen", {25}},
      {"MENU 02,X {BOLD}", {16}},
      {"MENU 02,X {STYLE=FANCY}", {34}},
      {"MENU 02,X {ROW=05}", {17}},
      {"MENU 02,X {{CENTER}", {32}},
      {"GETOP T {} 5 {}", {12}},
      {"GETX T {} 5 {}", {12}},
      {"GETR T {} 3,toolong {}", {27}},
      {"GETL T {} 3,toolong {}", {}},  // L and D may prefill more
      {"GETR {x} 5 {}", {8}},
      {"GETR  {x} 5 {}", {8}},
      {"GETO T {} 0 {}", {}},
      {"TEXT 123456789012345678901234567890123456789012345678901234567890123456789012345", {}},
      {"TEXT 1234567890123456789012345678901234567890123456789012345678901234567890123456", {11}},
  };
  for (const Case& c : cases) {
    std::string source = std::string("MENU 01,M\nITEM I\nEXEC x\n") + c.statement + "\n";
    // A MENU statement opens a new menu, which would raise 021 for having no items and hide the
    // error under test.
    if (std::string_view(c.statement).starts_with("MENU")) source += "ITEM J\nEXEC y\n";
    std::vector<int> errors = ErrorNumbers(Compile(source));
    if (!errors.empty() && errors.back() == 102) errors.pop_back();
    EXPECT_EQ(errors, c.errors) << c.statement;
  }
}

TEST(CompilerLines, ContinuationsCommentsAndLength) {
  // A backquote joins the next line as it stands; '+' in column 1 joins and
  // trims; only one continuation per statement.
  CompileOutput out = Compile("MENU 01,M\nITEM I\nEXEC copy a`\n b\n+ c\nEXEC x\n");
  // The backquote has used up the one continuation, so "+ c" is read as a new statement whose
  // first word is no command.
  EXPECT_EQ(ErrorNumbers(out), std::vector<int>{12});  // the '+' line is a statement of its own
  EXPECT_EQ(RecordOfType(Compile("MENU 01,M\nITEM I\nEXEC copy a`\n b\n").bytes, 30), Bin({30, 9}) + "copy a b");
  EXPECT_EQ(RecordOfType(Compile("MENU 01,M\nITEM I\nEXEC copy\n+ a b  \n").bytes, 30), Bin({30, 9}) + "copy a b");
  // Comments and blank lines count as lines; a 1Ah ends the source.
  out = Compile(
      "\n; c\nMENU 01,M\n\t\nITEM I\n\nFROB\nEXEC x\n\x1a"
      "FROB\n");
  EXPECT_EQ(out.messages, std::vector<std::string>{"test.src(007): 012-First word must be a command"});
  // CR LF line ends (a source not read in text mode) work the same.
  EXPECT_EQ(Compile("MENU 01,M\r\nITEM I\r\nEXEC x\r\n").errorCount, 0);
  // 255 characters are allowed, 256 are not.
  std::string exec255 = "EXEC " + std::string(250, 'a');
  // "EXEC " and 250 letters make exactly 255 characters.
  EXPECT_EQ(Compile("MENU 01,M\nITEM I\n" + exec255 + "\n").errorCount, 0);
  // The EXEC x in front gives the item a valid command, so the refused line leaves 039 as the only
  // error.
  EXPECT_EQ(ErrorNumbers(Compile("MENU 01,M\nITEM I\nEXEC x\n" + exec255 + "a\n")), std::vector<int>{39});
}

// An EXEC joined from two lines may pass 254 characters; records whose
// length byte would wrap are reported and never written.
TEST(CompilerLimits, RecordsTooLongForTheLengthByte) {
  // L counts itself in one byte, so a payload can have 254 bytes at most. The 200 and 60
  // characters make 260, and L = 261 would wrap to 5, which would make a reader take the rest of
  // the text for further records.
  const std::string longText(200, 'p');
  // The text is split by a backquote so that each physical line stays below 255 characters and 039
  // does not come first. The pswd case is one line of 266 characters and is still expected to give
  // 011.
  struct Case {
    std::string source;
  } cases[] = {
      {"MENU 01,M\nITEM I\nEXEC " + longText + "`\n" + std::string(60, 'q') + "\n"},
      {"MENU 01,M\nITEM I\nLINK F: \\\\" + longText + "`\n" + std::string(60, 'q') + "\n"},
      {"MENU 01,M\nITEM I\nLOAD " + longText + "`\n" + std::string(60, 'q') + "\n"},
      {"MENU 01,M\nITEM I {TAG=" + longText + "`\n" + std::string(60, 'q') + "}\nEXEC x\n"},
      {"MENU 01,M\nITEM I {PSWD=" + longText + "`\n" + std::string(60, 'q') + "}\nEXEC x\n"},
      {"MENU 01,M\n pswd=" + longText + std::string(60, 'q') + "\nITEM I\nEXEC x\n"},
      {"MENU 01,M\nITEM I\nGETR T {" + longText + "`\n" + std::string(60, 'q') + "} 5 {}\nEXEC x\n"},
  };
  for (const Case& c : cases) {
    CompileOutput out = Compile(c.source);
    EXPECT_EQ(ErrorNumbers(out), std::vector<int>{11}) << c.source.substr(0, 30);
    EXPECT_TRUE(out.bytes.empty());
  }
}

TEST(CompilerLimits, ErrorListStopsAndStaysWithinItsLines) {
  // 30 bad lines: the compile stops at 23 errors, before the end-of-file checks.
  std::string source = "MENU 01,M\nITEM I\n";
  for (int i = 0; i < 30; ++i) source += "FROB\n";
  CompileOutput out = Compile(source);
  EXPECT_EQ(out.errorCount, 23);
  EXPECT_EQ(out.messages.size(), 23u);
  EXPECT_TRUE(out.stoppedEarly);
  EXPECT_EQ(out.messages.back(), "test.src(025): 012-First word must be a command");

  // One statement with 40 unknown words, and eight menus with one number:
  // the list keeps its 25 lines.
  std::string words;
  // The statement is 239 characters long, so it fits on one line. All 40 errors are counted
  // although a compile stops at 23, because the stop does not cut a statement short; only the list
  // is limited.
  for (int i = 0; i < 40; ++i) words += " BAD" + std::to_string(i);
  out = Compile("MENU 01,M\nITEM I {" + words + "}\nEXEC x\n");
  EXPECT_EQ(out.errorCount, 40);
  EXPECT_EQ(out.messages.size(), kErrorListLines);
  source.clear();
  // Each menu shows 05, so there is neither a 102 nor a 028 to take up lines of the list.
  for (int i = 0; i < 8; ++i) source += "MENU 05,M\nITEM I\nSHOW 05\n";
  out = Compile(source);
  // Eight equal numbers are only seven repeats but 28 pairs, so 25 can be reached only if a repeat
  // is reported more than once. These errors come after the last statement, where the stop at 23
  // no longer holds them back.
  EXPECT_GE(out.errorCount, 25);
  EXPECT_EQ(out.messages.size(), kErrorListLines);
  for (const std::string& line : out.messages) EXPECT_NE(line.find("022-"), std::string::npos) << line;
}

TEST(CompilerLimits, FileSizeLimitAndWarnings) {
  // Items of about 270 bytes each pass FFFEh near item 245; every later
  // statement raises 020.
  std::string source = "MENU 01,Big\n";
  for (int i = 0; i < 260; ++i) source += "ITEM Item " + std::to_string(i) + "\nEXEC " + std::string(240, 'x') + "\n";
  CompileOutput out = Compile(source);
  ASSERT_GT(out.errorCount, 0);
  EXPECT_NE(out.messages.back().find("020-Menu data file is too large"), std::string::npos);

  // The last statement and the end byte count too: the file must end at
  // FFFEh bytes at most, so the end byte or the last EXEC crossing it is 020
  // and nothing is written.
  auto filled = [](size_t lastExec) {
    // Each of the 247 rounds adds 264 bytes, 22 for the item and 242 for its EXEC, which brings
    // the file close to the limit; the last EXEC then sets the size to the byte.
    std::string s = "MENU 01,Big\n";
    for (int i = 0; i < 247; ++i) s += "ITEM I\nEXEC " + std::string(240, 'x') + "\n";
    return s + "ITEM Last\nEXEC " + std::string(lastExec, 'y') + "\n";
  };
  // One more letter makes the file one byte longer, so the distance to the limit can be added to
  // the length. With 100 letters the file has 42 + 23 + 247 * 264 + 25 + 102 + 1 = 65401 bytes;
  // FFFEh is 65534, so atLimit is 100 + 133 = 233.
  const size_t atLimit = 100 + (fmt::kCompilerSizeLimit - Compile(filled(100)).bytes.size());
  // If the longest EXEC used below did not fit its own length byte, the compile would fail with
  // 011 and say nothing about the file size.
  ASSERT_LT(atLimit + 5, fmt::kMaxPayload);
  out = Compile(filled(atLimit));
  EXPECT_EQ(out.errorCount, 0) << out.messages[0];
  EXPECT_EQ(out.bytes.size(), fmt::kCompilerSizeLimit);
  for (size_t over : {atLimit + 1, atLimit + 5}) {  // the end byte crosses; the EXEC itself crosses
    out = Compile(filled(over));
    EXPECT_EQ(ErrorNumbers(out), std::vector<int>{20}) << over;
    EXPECT_TRUE(out.bytes.empty());
  }

  // Warning 101 once for the 27th item; the DOS build does not count
  // SURFACE=WINDOWS items, the Windows build does not count SURFACE=DOS ones.
  source = "MENU 01,M\n";
  for (int i = 0; i < 27; ++i) source += std::string("ITEM I") + (i == 0 ? " {SURFACE=WINDOWS}" : "") + "\nEXEC x\n";
  source += "ITEM Last\nEXEC x\n";
  out = Compile(source);
  EXPECT_EQ(out.messages, std::vector<std::string>{"test.src(056): 101-Warning: Possible too many items"});
  CompileOptions windows;
  windows.windowsBuild = true;
  out = Compile(source, windows);
  EXPECT_EQ(out.messages, std::vector<std::string>{"test.src(054): 101-Warning: Possible too many items"});
  EXPECT_EQ(out.errorCount, 0);
  EXPECT_FALSE(out.bytes.empty());  // warnings do not fail the compile
}

}  // namespace
