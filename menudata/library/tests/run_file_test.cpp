// The run list and key file readers on a DOS tree, and the string-resource
// helpers' buffers and bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "menudata/library/run_file.h"
#include "menudata/library/text_resources.h"
#include "platform/testing/dos_tree.h"

namespace {

using namespace menudata;

// The tree is made on the first call and kept in a function-local static, so later calls return
// the same one. Files one test writes therefore stay on its C: drive for the tests after it, which
// is why the tests work in directories of their own.
const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.name = "runfile";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}
// Initialising this constant calls Tree() while the program's globals are set up, so the tree
// exists before a test body runs.
const zdos_test::DosTree& kMadeBeforeMain = Tree();

RunFile ReadList(const std::string& text) {
  RunFile list;
  RunText cursor(text);
  list.read(cursor);
  return list;
}

// The static_cast checks nothing: line `i` must exist and be an Exec, so callers assert LineCount
// first.
const std::string& Command(const Item& item, size_t i) { return static_cast<const Exec&>(item.Line(i)).GetCommand(); }

TEST(RunFile, ItemsAndTheirCommands) {
  // The sample mixes a comment, a blank line, an indented header with an option, padding around a
  // command and a last line without a line end. "  dir /w  " must come back as "dir /w", and the
  // unended "dir /p" must still count as a command.
  RunFile list = ReadList("; tools\r\n\r\n  *Editor {BATCH}\r\nEDIT.COM\r\n*Listing\r\n  dir /w  \r\ndir /p");
  EXPECT_EQ(list.bad(), kRunGood);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).GetName(), "Editor");
  EXPECT_EQ(list.At(0).Data().BATCH, 1);
  ASSERT_EQ(list.At(0).LineCount(), 1u);
  EXPECT_EQ(list.At(0).Line(0).GetType(), format::kExecLine);
  EXPECT_EQ(Command(list.At(0), 0), "EDIT.COM");
  EXPECT_EQ(list.At(1).GetName(), "Listing");
  ASSERT_EQ(list.At(1).LineCount(), 2u);
  EXPECT_EQ(Command(list.At(1), 0), "dir /w");
  EXPECT_EQ(Command(list.At(1), 1), "dir /p");
}

// Each case pairs a text with the state bad() must report and the number of items that survive. In
// the first, the stray EDIT.COM stops the reading at once, so the valid *Editor after it is not
// taken and the count is 0. A 300-character command is reported as an error here, although Exec by
// itself would cut it.
TEST(RunFile, ErrorsEndTheListAndKeepWhatCameBefore) {
  struct Case {
    const char* name;
    std::string text;
    int state;
    size_t items;
  } cases[] = {
      {"command before any item", "; x\nEDIT.COM\n*Editor\nEDIT.COM\n", kRunNoItem, 0},
      {"item header that does not compile", "*Good\nA\n*Bad {NETWORK=NOSUCH}\nB\n", kRunBadLine, 1},
      {"command too long", "*Good\n" + std::string(300, 'x') + "\n*Next\n", kRunBadLine, 1},
      {"line longer than a line may be", "*Good\n" + std::string(kMaxRunLine + 1, 'x') + "\n", kRunBadLine, 1},
      {"line of the longest length", "*Good\n" + std::string(200, 'y') + "\n", kRunGood, 1},
  };
  for (const Case& c : cases) {
    RunFile list = ReadList(c.text);
    EXPECT_EQ(list.bad(), c.state) << c.name;
    EXPECT_EQ(list.Count(), c.items) << c.name;
  }
}

TEST(KeyFile, SectionsIgnoreCaseAndAnUnknownOneEndsTheReading) {
  const std::string dir = Tree().FreshDirectory("C:\\CFG");
  // *Help stands before any section header and so lands in None. The [ctrl] and indented [Alt]
  // headers check that case and leading blanks do not matter. The unknown [HELP] ends the reading
  // without an error, so bad() stays kRunGood.
  Tree().WriteDosFile("C:\\CFG\\ZAVEL.KEY",
                      "*Help\r\nHELP.EXE\r\n[ctrl]\r\n*One\r\nONE\r\n*Two\r\nTWO\r\n  [Alt]\r\n*Three\r\nTHREE\r\n"
                      "[HELP]\r\n[SHIFT]\r\n*Never\r\nNEVER\r\n");
  DAKeyFile keys;
  keys.ReadFile(*LocateConfigFile("ZAVEL.KEY", std::string("C:\\CFG")));
  EXPECT_EQ(keys.bad(), kRunGood);
  EXPECT_EQ(keys.FileName, "C:\\CFG\\ZAVEL.KEY");
  EXPECT_EQ(keys.None.Count(), 1u);
  ASSERT_EQ(keys.Ctrl.Count(), 2u);
  EXPECT_EQ(keys.Ctrl.At(1).GetName(), "Two");
  EXPECT_EQ(keys.Alt.Count(), 1u);
  EXPECT_EQ(keys.Shift.Count(), 0u);  // after [HELP]: not read

  // The first list in error gives the file's state; the lists after it are not read.
  Tree().WriteDosFile("C:\\CFG\\ZAVEL.KEY", "[SHIFT]\r\nSTRAY\r\n[ALT]\r\n*A\r\nA\r\n");
  DAKeyFile bad;
  bad.ReadFile("C:\\CFG\\ZAVEL.KEY");
  EXPECT_EQ(bad.bad(), kRunNoItem);
  EXPECT_EQ(bad.Alt.Count(), 0u);
}

TEST(ConfigFiles, FoundInTheConfigDirectoryThenAlongTheSearch) {
  Tree().FreshDirectory("C:\\CONF");
  Tree().WriteDosFile("C:\\CONF\\ZAVEL.RUN", "*A\nA\n");
  Tree().WriteDosFile("C:\\ZAVEL.RUN", "*B\nB\n*C\nC\n");  // C:\ is the current directory
  // The directory is given with and without its trailing backslash, and both must yield the same
  // path with a single separator. value_or("") turns a miss into a failed comparison instead of a
  // dereferenced empty optional.
  EXPECT_EQ(LocateConfigFile("ZAVEL.RUN", std::string("C:\\CONF\\")).value_or(""), "C:\\CONF\\ZAVEL.RUN");
  EXPECT_EQ(LocateConfigFile("ZAVEL.RUN", std::string("C:\\CONF")).value_or(""), "C:\\CONF\\ZAVEL.RUN");
  EXPECT_EQ(LocateConfigFile("ZAVEL.RUN", std::string("C:\\NOWHERE")).value_or(""), "C:\\ZAVEL.RUN");
  EXPECT_EQ(LocateConfigFile("ZAVEL.RUN", std::nullopt).value_or(""), "C:\\ZAVEL.RUN");
  EXPECT_FALSE(LocateConfigFile("ZAVEL.XYZ", std::string("C:\\CONF")));

  RunFile list;
  list.ReadFile("C:\\ZAVEL.RUN");
  // Two items show that the root file (*B and *C) was read, since the one in C:\CONF holds only
  // *A.
  EXPECT_EQ(list.Count(), 2u);
  RunFile missing;
  missing.ReadFile("C:\\CONF\\NONE.RUN");
  EXPECT_EQ(missing.bad(), kRunNotFound);
}

TEST(ConfigFiles, TheExamplesRead) {
  for (const char* name : {"ZAVEL.RUN", "ZAVEL.KEY"}) {
    // Binary mode keeps the example's line ends as they are stored. An example that cannot be
    // opened yields an empty text, which the counts below then expose.
    std::ifstream in(std::string(ZAVEL_SOURCE_DIR) + "/examples/runlist/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Tree().WriteDosFile(std::string("C:\\EX\\") + name, bytes.str());
  }
  RunFile run;
  run.ReadFile("C:\\EX\\ZAVEL.RUN");
  EXPECT_EQ(run.bad(), kRunGood);
  ASSERT_EQ(run.Count(), 3u);
  EXPECT_EQ(run.At(2).LineCount(), 3u);
  DAKeyFile keys;
  keys.ReadFile("C:\\EX\\ZAVEL.KEY");
  EXPECT_EQ(keys.bad(), kRunGood);
  EXPECT_EQ(keys.None.Count() + keys.Ctrl.Count() + keys.Shift.Count() + keys.Alt.Count(), 4u);
  EXPECT_EQ(keys.Alt.At(0).LineCount(), 2u);
}

TEST(TextResources, RotatingBuffersAndTheirLifetime) {
  const char* first = PSGETTEXT(1);
  // Ten buffers rotate, so the nine calls after the first use up the other nine and the next call
  // wraps round to `first`.
  for (int i = 0; i < 9; ++i) EXPECT_NE(PSGETTEXT(2 + i), first);
  EXPECT_EQ(PSGETTEXT(11), first);  // the eleventh call reuses the first buffer
  EXPECT_STREQ(first, "");          // the library has no string resources
  // Loaded texts are empty here anyway, so the buffer is filled by hand; otherwise the check after
  // FREETEXTBUFFER would prove nothing.
  std::strcpy(const_cast<char*>(first), "kept");
  FREETEXTBUFFER();
  EXPECT_STREQ(first, "");  // an earlier text reads empty, never freed memory
}

TEST(TextResources, FilterTextsAreCutAtTheirLastCharacter) {
  char text[kTextBufferSize] = "Text files|*.TXT|";
  CutAtSeparator(text, sizeof text);
  EXPECT_STREQ(text, "Text files");
  // "Text files" fills bytes 0 to 9 and its separator is byte 10, so the pattern starts at 11 and
  // the closing separator at 16 becomes a NUL.
  EXPECT_STREQ(text + 11, "*.TXT");
  EXPECT_EQ(text[16], 0);
  char empty[4] = "";
  CutAtSeparator(empty, sizeof empty);  // no last character: stays empty
  EXPECT_STREQ(empty, "");
  EXPECT_STREQ(PSFILTERTEXT(7), "");
}

TEST(TextResources, MessageTextsAreCutToTheirFields) {
  const std::string longCaption(200, 'c'), longMessage(600, 'm');
  NLSMessage cut(0, longMessage.c_str(), longCaption.c_str(), 0x30);
  EXPECT_EQ(std::strlen(cut.zCaption), 79u);
  EXPECT_EQ(std::strlen(cut.zMessage), 255u);
  EXPECT_EQ(cut.wStyle, 0x30u);
  // nullptr fits only the text parameter and 5u selects the caption by id, so this constructor
  // runs both the copy of a missing text and the load of a missing resource.
  NLSMessage missing(0, nullptr, 5u, 0);
  EXPECT_STREQ(missing.zMessage, "");
  EXPECT_STREQ(missing.zCaption, "");
}

}  // namespace
