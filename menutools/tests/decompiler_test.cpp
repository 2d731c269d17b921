#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menutools/decompiler/menu_decompiler.h"
#include "menutools/tests/compile_helpers.h"

namespace fmt = menudata::format;
using namespace menutools;
using namespace menutools::testing;

namespace {

DecompileOutput Decompile(const std::string& file, PasswordPrompt prompt = nullptr) {
  return DecompileMenuBytes(Bytes(file), "C:\\MENUS\\TEST.SRC", prompt);
}

// The source lines after the comment block.
std::string Lines(const DecompileOutput& out) {
  const std::string mark = ";Default Opening Menu\n";
  size_t at = out.source.find(mark);
  return at == std::string::npos ? std::string() : out.source.substr(at + mark.size());
}

// The records of a file without its header (the date and time may differ).
std::vector<std::string> Body(const std::string& file) { return Records(file); }

// A source that uses every statement and option in its canonical form.
const char kCanonical[] =
    "MENU 01,Main Menu {FG=7 BG=1 ROW=3 COL=10 PSWD=TOP CENTER STYLE=ICONLIST ICON=\"C:\\MY ICONS\\A.ICO\" OWNER=ADMIN}\n"
    "    ITEM Editor { BATCH CHDIR SHOW NOECHO PAUSE NOCLEAR PSWD=PW GROUPS=DOMAIN~USERS USERS=JDOE\n"
    "+ STATIONS=WS1 HARDWARE=VGA NETWORK=NOVELL PIF=E.PIF TAG=EDIT ICON=E.ICO FILE=C:\\E.EXE DIR=C:\\ CONTEXT=OU\n"
    "        EXEC edit\n"
    "    ITEM Tools { SURFACE=WINDOWS RUN=MAXIMIZED SHORTCUT=Cntl+Shift+Alt+F12 }\n"
    "        TEXT Tools follow\n"
    "        SHOW 02\n"
    "    ITEM SEPARATOR { }\n"
    "    ITEM REFERENCE { UTILS.DAT,EDIT }\n"
    "    ITEM Files { SURFACE=QD RUN=MINIMIZED }\n"
    "        LOAD files\n"
    "MENU 02,Tools { }\n"
    "    ITEM Ask { }\n"
    "        GETO Go {^{x^}} 00,, {a^}b}\n"
    "        GETRP Pw {} 08,,ABC {}\n"
    "        GETF File {} 12,c:\\x, {}\n"
    "        GETL List {} 05,abcdefg, {}\n"
    "        GETDP Dir {} 03,, {}\n"
    "        LINK F: \\\\SRV\\VOL secret -s\n"
    "        LINK G: \"\\\\SRV\\MY Q\"\n"
    "        EXEC\n"
    "        EXEC echo done\n";

TEST(DecompilerRoundTrip, CanonicalSourceCompilesBackToTheSameRecords) {
  CompileOutput first = Compile(kCanonical);
  ASSERT_EQ(first.errorCount, 0) << first.messages[0];
  DecompileOutput text = Decompile(first.bytes);
  ASSERT_EQ(text.result, kDecompiled);
  CompileOutput second = Compile(text.source);
  ASSERT_EQ(second.errorCount, 0) << second.messages[0] << "\n" << text.source;
  EXPECT_EQ(Body(second.bytes), Body(first.bytes)) << text.source;
  // Decompiling again gives the same text.
  EXPECT_EQ(Decompile(second.bytes).source, text.source);
}

TEST(DecompilerRoundTrip, PrintedForms) {
  CompileOutput compiled = Compile(kCanonical);
  const std::string expected =
      "MENU 01,Main Menu { FG=7 BG=1 ROW=3 COL=10 PSWD=TOP CENTER STYLE=ICONLIST ICON=\"C:\\MY ICONS\\A.ICO\" "
      "OWNER=ADMIN }\n"
      "    ITEM Editor { BATCH CHDIR SHOW NOECHO PAUSE NOCLEAR PSWD=PW GROUPS=DOMAIN~USERS USERS=JDOE STATIONS=WS1 "
      "HARDWARE=VGA NETWORK=NOVELL PIF=E.PIF TAG=EDIT ICON=E.ICO FILE=C:\\E.EXE DIR=C:\\ CONTEXT=OU }\n"
      "        EXEC edit\n"
      "    ITEM Tools { SURFACE=WINDOWS RUN=MAXIMIZED SHORTCUT=Cntl+Shift+Alt+F12 }\n"
      "        TEXT Tools follow\n"
      "        SHOW 02\n"
      "    ITEM SEPARATOR { }\n"
      "    ITEM REFERENCE { UTILS.DAT,EDIT }\n"
      "    ITEM Files { SURFACE=QD RUN=MINIMIZED }\n"
      "        LOAD files\n"
      "\n"
      "MENU 02,Tools { }\n"
      "    ITEM Ask { }\n"
      "        GETO Go {^{x^}} 00,, {a^}b}\n"
      "        GETRP Pw {} 08,,ABC {}\n"
      "        GETF File {} 12,c:\\x, {}\n"
      "        GETL List {} 05,abcdefg, {}\n"
      "        GETDP Dir {} 03,, {}\n"
      "        LINK F: \\\\SRV\\VOL secret -s\n"
      "        LINK G: \"\\\\SRV\\MY Q\"\n"
      "        EXEC \n"
      "        EXEC echo done\n";
  EXPECT_EQ(Lines(Decompile(compiled.bytes)), expected);
}

TEST(DecompilerRoundTrip, CommentBlock) {
  std::string source = Decompile(Compile("").bytes).source;
  const std::string stars(70, '*'), blanks(68, ' ');
  auto padded = [](std::string line) { return line + std::string(70 - line.size(), ' ') + "*\n"; };
  EXPECT_EQ(source, ";" + stars + "\n;*" + blanks + "*\n" + padded(";* MENUDCMP File: C:\\MENUS\\TEST.SRC") +
                        padded(";* Created 13:45:07 06/15/95") + ";*" + blanks + "*\n;" + stars +
                        "\n\n;Default Opening Menu");
  EXPECT_EQ(padded(";*"), ";*" + blanks + "*\n");  // every framed line is 71 characters
}

// Items and commands ahead of the first MENU (the compiler takes them) start
// on a line of their own, not on the opening comment line.
TEST(DecompilerRoundTrip, StatementsBeforeTheFirstMenuKeepTheirLines) {
  for (const char* source :
       {"ITEM A\nEXEC a\nMENU 01,M\nITEM B\nEXEC b\n", "EXEC a\nMENU 01,M\nITEM B\nEXEC b\n", "ITEM A\nEXEC a\n"}) {
    CompileOutput first = Compile(source);
    ASSERT_EQ(first.errorCount, 0) << source << first.messages[0];
    DecompileOutput text = Decompile(first.bytes);
    ASSERT_EQ(text.result, kDecompiled);
    EXPECT_NE(text.source.find(";Default Opening Menu\n"), std::string::npos) << text.source;
    CompileOutput second = Compile(text.source);
    ASSERT_EQ(second.errorCount, 0) << second.messages[0];
    EXPECT_EQ(Body(second.bytes), Body(first.bytes)) << text.source;
  }
  // A password record ahead of the first MENU changes nothing: the MENU line ends the comment.
  CompileOptions protect;
  protect.passwordProtect = true;
  std::string source = Decompile(Compile("MENU 01,M\nITEM B\nEXEC b\n", protect).bytes, [](std::string& typed) {
                         typed.clear();
                         return true;
                       }).source;
  EXPECT_NE(source.find(";Default Opening Menu\nMENU 01,M { }\n"), std::string::npos) << source;
}

// Only the qualifier lists print a blank as '~'; an icon path and the FILE=,
// DIR= and CONTEXT= texts keep their blanks in double quotes and come back
// byte for byte.
TEST(DecompilerRoundTrip, BlanksInPathsAndContextsAreQuotedNotTilded) {
  CompileOutput icon = Compile("MENU 01,M\nITEM A {ICON=\"c:\\my dir\\p.exe,2\" GROUPS=A~B}\nEXEC x\n");
  ASSERT_EQ(icon.errorCount, 0) << icon.messages[0];
  EXPECT_EQ(RecordOfType(icon.bytes, fmt::kIconRecord), Bin({11, 18}) + "C:\\MY DIR\\P.EXE,2");
  DecompileOutput text = Decompile(icon.bytes);
  EXPECT_NE(text.source.find("ITEM A { GROUPS=A~B ICON=\"C:\\MY DIR\\P.EXE,2\" }"), std::string::npos) << text.source;
  EXPECT_EQ(Compile(text.source).bytes.substr(fmt::kHeaderSize), icon.bytes.substr(fmt::kHeaderSize));

  // Conditions with blanks, as a file written by the menu data library holds
  // them: compiled with '_' in their place, then patched.
  std::string file =
      Compile("MENU 01,M\nITEM A {FILE=C:\\MY_APP\\A.EXE DIR=C:\\MY_APP CONTEXT=OU=MY_ORG.O=X}\nEXEC x\n").bytes;
  for (char& c : file)
    if (c == '_') c = ' ';
  text = Decompile(file);
  EXPECT_NE(text.source.find("FILE=\"C:\\MY APP\\A.EXE\" DIR=\"C:\\MY APP\" CONTEXT=\"OU=MY ORG.O=X\" }"),
            std::string::npos)
      << text.source;
  CompileOutput again = Compile(text.source);
  ASSERT_EQ(again.errorCount, 0) << again.messages[0];
  EXPECT_EQ(again.bytes.substr(fmt::kHeaderSize), file.substr(fmt::kHeaderSize));
}

// Forms the round trip does not keep, pinned so that a change is noticed.
TEST(DecompilerRoundTrip, KnownLossyForms) {
  struct Case {
    const char* line;     // as written in the source (inside MENU 01 / ITEM I)
    const char* printed;  // as the decompiler prints it back
  } cases[] = {
      {"MENU 05,Same {FG=03 BG=03}", "MENU 05,Same { }"},    // equal colours vanish
      {"MENU 05,Zero {ROW=00 COL=12}", "MENU 05,Zero { }"},  // row 0 drops the position
      {"    ITEM Both {SURFACE=MENU,QD}", "    ITEM Both { SURFACE=DOS }"},
      {"    ITEM Run {RUN=NORMAL}", "    ITEM Run { }"},
      {"        GETP Pw {} 8 {}", "        GETRP Pw {} 08,, {}"},      // kind 30 comes back as 21
      {"        LINK LPT2 \\\\SRV\\Q", "        LINK L: \\\\SRV\\Q"},  // LPT2 was stored as drive L
      {"        LINK 2 \\\\SRV\\Q", "        LINK LPT2: \\\\SRV\\Q"},
  };
  for (const Case& c : cases) {
    std::string source = "MENU 01,M\n    ITEM I\n        EXEC x\n";
    std::string_view line = c.line;
    if (line.starts_with("MENU")) {
      source += std::string(line) + "\n    ITEM J\n        EXEC y\n";
    } else if (line.starts_with("    ITEM")) {
      source += std::string(line) + "\n        EXEC y\n";
    } else {
      source += std::string(line) + "\n";
    }
    CompileOutput compiled = Compile(source);
    ASSERT_EQ(compiled.errorCount, 0) << c.line;
    EXPECT_NE(Lines(Decompile(compiled.bytes)).find(std::string(c.printed) + "\n"), std::string::npos)
        << c.line << "\n"
        << Lines(Decompile(compiled.bytes));
  }
  // A PSWD= line may hold a blank; printed into the braces, the second word
  // is an unknown menu option and the source no longer compiles.
  CompileOutput compiled = Compile("MENU 01,M\npswd=two words\nITEM I\nEXEC x\n");
  std::string printed = Decompile(compiled.bytes).source;
  EXPECT_NE(printed.find("MENU 01,M { PSWD=TWO WORDS }"), std::string::npos);
  EXPECT_EQ(ErrorNumbers(Compile(printed)), std::vector<int>{16});
}

TEST(DecompilerPassword, AskedOnlyForProtectedFilesAndComparedIgnoringCase) {
  CompileOptions protect;
  protect.passwordProtect = true;
  protect.password = "letmein";
  const std::string file = Compile("MENU 01,M\nITEM I\nEXEC x\n", protect).bytes;
  int asked = 0;
  auto typing = [&asked](std::string answer, bool ok = true) {
    return [&asked, answer, ok](std::string& typed) {
      ++asked;
      typed = answer;
      return ok;
    };
  };
  EXPECT_EQ(Decompile(file, typing("LetMeIn")).result, kDecompiled);
  EXPECT_EQ(Decompile(file, typing("letmeout")).result, kWrongPassword);
  EXPECT_EQ(Decompile(file, typing("letmein", false)).result, kWrongPassword);  // cancelled
  EXPECT_TRUE(Decompile(file, typing("nope")).source.empty());
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(Decompile(Compile("MENU 01,M\nITEM I\nEXEC x\n").bytes, typing("x")).result, kDecompiled);
  EXPECT_EQ(asked, 4);  // a file without a password record asks nothing

  protect.password.clear();  // an empty password is matched by an empty answer
  EXPECT_EQ(Decompile(Compile("", protect).bytes, typing("")).result, kDecompiled);
}

TEST(DecompilerFiles, KeySetsAndHeaders) {
  // A body enciphered with key set 1 under a v5.01 header.
  std::string plain = Compile("MENU 01,M\nITEM I\nEXEC x\n").bytes;
  std::string v501 = plain;
  v501.replace(19, 4, "5.01");
  std::string body = v501.substr(42);
  fmt::Cipher(1).Apply(body);
  EXPECT_EQ(Lines(Decompile(v501.substr(0, 42) + body)), "MENU 01,M { }\n    ITEM I { }\n        EXEC x\n");
  // Set 0 under another major version, enciphered by an 'e'.
  std::string v40e = plain;
  v40e.replace(19, 4, "4.0e");
  body = v40e.substr(42);
  fmt::Cipher(0).Apply(body);
  EXPECT_EQ(Decompile(v40e.substr(0, 42) + body).result, kDecompiled);
  // Only the first ten header bytes are checked, in any case.
  std::string lower = plain;
  lower.replace(0, 10, "zAVEL mENU");
  EXPECT_EQ(Decompile(lower).result, kDecompiled);
  lower.replace(0, 10, "Zavel Menx");
  EXPECT_EQ(Decompile(lower).result, kNotMenuFile);
}

TEST(DecompilerFiles, CorruptAndForeignFiles) {
  const std::string header = fmt::FormatHeader("v5.10", kStamp);
  const std::string menu = Bin({10, 19, 0, 0, 1, 0, 0, 0, 0, 0x20, 0}) + "        " + Bin({0});
  // An ITEM titled X without a password, up to its shortcut bytes.
  const std::string item = Bin({20, 21, 1, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0x20, ' ', ' ', 1});
  struct Case {
    const char* what;
    std::string file;
    int result;
  } cases[] = {
      {"empty menu", header + menu + Bin({0}), kDecompiled},
      {"unknown record type", header + menu + Bin({17, 2, 0, 0}), kCorrupt},
      {"record past the data", header + menu + Bin({30, 9, 'a'}), kCorrupt},
      {"no end byte", header + menu, kCorrupt},
      {"length byte 0", header + Bin({30, 0, 0}), kCorrupt},
      {"title past the record", header + Bin({10, 18, 9, 0, 1, 0, 0, 0, 0, 0x20, 0}) + "        " + Bin({0}), kCorrupt},
      {"shortcut key without a name", header + menu + item + Bin({0x70, 6}) + "X" + Bin({0, 0}), kCorrupt},
      {"shortcut with a named key", header + menu + item + Bin({'X', 6}) + "X" + Bin({0, 0}), kDecompiled},
      {"GET kind of no language", header + menu + Bin({50, 8, 0, 0, 0, 1, 0, 0, 70, 0}), kCorrupt},
      {"detail out of order", header + menu + item + Bin({'X', 0}) + "X" + Bin({0, 23, 2, 'a', 21, 2, 'b', 0}),
       kCorrupt},
      {"shorter than a header", header.substr(0, 41), kNotMenuFile},
      {"just the header", header, kCorrupt},
      {"64 KB", header + std::string(65536 - 42, '\0'), kNotMenuFile},
      {"a text file", std::string("MENU 01,Main\nITEM Editor\nEXEC edit\n") + std::string(20, ' '), kNotMenuFile},
  };
  for (const Case& c : cases) {
    DecompileOutput out = Decompile(c.file);
    EXPECT_EQ(out.result, c.result) << c.what;
    if (c.result != kDecompiled) {
      EXPECT_TRUE(out.source.empty()) << c.what;
    }
  }
  EXPECT_EQ(DecompileMessage(kCorrupt), "002-Dat file corrupt");
  EXPECT_EQ(DecompileMessage(kOutputFailed), "005-An unknown error has occurred");
}

TEST(DecompilerFiles, ShowOfMenuZeroAndUnsignedNumbers) {
  const std::string header = fmt::FormatHeader("v5.10", kStamp);
  std::string file =
      header + Bin({10, 20, 1, 0, 200, 0, 0, 0, 0, 0x20, 0}) + "        M" + Bin({0}) + Bin({40, 2, 0, 40, 2, 200, 0});
  EXPECT_EQ(Lines(Decompile(file)), "MENU 200,M { }\n        SHOW 256\n        SHOW 200\n");
}

}  // namespace
