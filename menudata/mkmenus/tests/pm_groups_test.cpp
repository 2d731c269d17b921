// The Program Manager import: group files from the project's own writer, the
// lines their items give, damaged groups, CREATEPMGROUPSDAT with a recording
// receiver on a DOS tree, and ITEMTOSTARTUP.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menudata/library/dat_file.h"
#include "menudata/library/program_manager.h"
#include "menudata/library/tests/group_file_writer.h"
#include "menudata/mkmenus/pm_groups.h"
#include "platform/testing/dos_tree.h"

namespace {

using namespace menudata;
using namespace mkmenus;
using group_writer::GroupSpec;
using group_writer::ItemSpec;
using Lines = std::vector<std::string>;

// The tree is made on the first call and shared by the tests of this program, so each test that
// uses it starts by asking for fresh directories. Being a local static, it is ready for whichever
// caller comes first.
const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.name = "pmgroups";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}
// Initialising this global calls Tree() during program start, so the tree exists before the first
// test runs.
const zdos_test::DosTree& kMadeBeforeMain = Tree();

// The span only views the string's bytes: the string must live, unchanged, for as long as the span
// is read.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Flattens an item's script to texts that compare in one step. SHOW and LOAD lines get their
// keyword in front; a line of another kind is cast to Exec without a check, so use this on items
// whose remaining lines are EXEC lines.
Lines LinesOf(const Item& item) {
  Lines out;
  for (size_t i = 0; i < item.LineCount(); ++i) {
    const ScriptLine& line = item.Line(i);
    if (line.GetType() == format::kShowLine)
      out.push_back("SHOW " + std::to_string(static_cast<const Show&>(line).GetMenuNumber()));
    else if (line.GetType() == format::kLoadLine) out.push_back("LOAD " + static_cast<const Exec&>(line).GetCommand());
    else out.push_back(static_cast<const Exec&>(line).GetCommand());
  }
  return out;
}

// Three slots with the middle one empty, so slot numbers and item numbers differ: slot 2 holds
// item 1. The last tag names slot 9, which the group does not have, and must not disturb the items
// that are there.
GroupSpec Accessories() {
  return {"Accessories",
          {ItemSpec{"Write", "C:\\WINDOWS\\WRITE.EXE NOTES.TXT", "C:\\WINDOWS\\WRITE.EXE", 0}, std::nullopt,
           ItemSpec{"Program Manager", "PROGMAN.EXE", "C:\\WINDOWS\\PROGMAN.EXE", 2}},
          {{0x8103, 2, ""}, {0x8102, 0, "\x41\x06"}, {0x8101, 9, std::string("C:\\NOSLOT") + '\0'}}};
}

// Follows one group from its bytes through read to the finished menu, so a slip in slot counting
// shows up in the show state and again in the run mode of the converted item.
TEST(GroupFile, ItemsSlotsAndTags) {
  const std::string bytes = group_writer::Write(Accessories());
  GroupFile group;
  ASSERT_TRUE(group.read(Bytes(bytes)));
  EXPECT_EQ(group.GetName(), "Accessories");
  ASSERT_EQ(group.Count(), 2u);  // the empty slot is left out
  EXPECT_EQ(group.At(0).GetShowState(), 1);
  EXPECT_EQ(group.At(1).GetShowState(), 2);  // the tag for the third slot marks the second item
  Menu menu(2);
  group.convert(menu);
  EXPECT_EQ(menu.GetName(), "Accessories");
  ASSERT_EQ(menu.ItemCount(), 2u);
  EXPECT_EQ(LinesOf(menu.GetItem(0)), (Lines{"C:", "cd \\WINDOWS", "WRITE.EXE NOTES.TXT"}));
  // The icon's index follows its file name after a comma, here 2 for the second item.
  EXPECT_EQ(*menu.GetItem(1).GetIconText(), "C:\\WINDOWS\\PROGMAN.EXE,2");
  EXPECT_EQ(menu.GetItem(1).GetRun(), 2);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(menu.GetItem(i).Data().CHDIR, 1);
    EXPECT_EQ(menu.GetItem(i).GetSurface(), 0x24);
  }
}

// Without a working directory the command's own path is split: "C:\APPS\WP\WP.EXE /X" gives the
// drive, the directory, and the program with its arguments. A bare program name gives one line,
// and an empty command still gives one, which is empty.
TEST(GroupItem, CommandsGiveLinesThatWork) {
  struct Case {
    std::string command, workingDirectory;
    Lines lines;
  } cases[] = {
      {"NOTEPAD.EXE", "", {"NOTEPAD.EXE"}},
      {"C:\\PROG.EXE", "", {"C:", "cd \\", "PROG.EXE"}},  // a root: never a bare "cd "
      {"C:\\APPS\\WP\\WP.EXE /X", "", {"C:", "cd \\APPS\\WP", "WP.EXE /X"}},
      // A working directory: the program runs there, by its whole path.
      {"C:\\WINDOWS\\WRITE.EXE A.WRI", "D:\\WORK\\", {"D:", "cd \\WORK", "C:\\WINDOWS\\WRITE.EXE A.WRI"}},
      {"NOTEPAD.EXE", "C:\\", {"C:", "cd \\", "NOTEPAD.EXE"}},
      {"", "", {""}},
  };
  for (const Case& c : cases) {
    GroupItem groupItem;
    groupItem.Command = c.command;
    groupItem.Path = c.workingDirectory;
    Item item;
    groupItem.convert(item);
    EXPECT_EQ(LinesOf(item), c.lines) << c.command << " in " << c.workingDirectory;
  }
}

// Each case spoils one place of a good group and states both what read returns and how many items
// remain. The two are independent: a group that fails to read keeps the items found before the
// damage.
TEST(GroupFile, DamagedGroupsEndCleanly) {
  const std::string good = group_writer::Write(Accessories());
  // The string is taken by value, so `good` stays intact for the cases that follow.
  auto withWord = [](std::string b, size_t at, uint16_t v) {
    group_writer::PutWord(b, at, v);
    return b;
  };
  // The word at bytes 6 and 7, low byte first, is where the tags begin: 0x34 and 0x12 would give
  // 0x1234. The casts keep bytes from 0x80 up from being widened as negative numbers.
  const size_t tags = uint8_t(good[6]) | uint8_t(good[7]) << 8;
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    size_t items;
  } cases[] = {
      {"not a group", "PMCX" + good.substr(4), false, 0},
      {"shorter than its header", good.substr(0, 20), false, 0},
      {"a huge item table", withWord(good, 32, 0xFFFF), false, 2},
      {"an item past the end", withWord(good, 34 + 2, 0xFFF0), false, 1},
      {"a title past the end", withWord(good, 22, 0xFFF0), true, 2},
      {"a tag shorter than 6", withWord(good, tags + 10 + 4, 3), false, 2},
      {"a tag longer than the file", withWord(good, tags + 10 + 4, 0x7FFF), false, 2},
      {"cut inside the tags", good.substr(0, tags + 13), true, 2},
      {"cut inside the second item", good.substr(0, 140), false, 1},
  };
  // In "an item past the end" the spoiled entry is the second slot, so reading ends there with one
  // item and the third slot is not reached.
  for (const Case& c : cases) {
    GroupFile group;
    EXPECT_EQ(group.read(Bytes(c.bytes)), c.read) << c.name;
    EXPECT_EQ(group.Count(), c.items) << c.name;
  }
}

// One recorded progress call. The name is a copy of the text, because the pointer in lParam
// belongs to the group list inside CreatePmGroupsDat, which is gone when the messages are
// compared.
struct Message {
  win::UINT message;
  win::WPARAM wParam;
  std::string name;
  bool operator==(const Message&) const = default;
};

// Writes each group to a file named after its key and lists it under [Groups]. `order` holds the
// numbers from the keys, as "3 1" for Group3 and then Group1, and may differ from the sequence of
// `groups`, so a test can tell which of the two decides.
void WriteProgman(const std::string& order, const std::vector<std::pair<std::string, GroupSpec>>& groups) {
  std::string ini = "[Settings]\r\nOrder=" + order + "\r\n[Groups]\r\n";
  for (const auto& [key, spec] : groups) {
    const std::string path = "C:\\WINDOWS\\" + key + ".GRP";
    Tree().WriteDosFile(path, group_writer::Write(spec));
    ini += key + "=" + path + "\r\n";
  }
  Tree().WriteDosFile("C:\\WINDOWS\\PROGMAN.INI", ini);
}

TEST(CreatePmGroupsDat, GroupsBecomeMenusWithProgress) {
  Tree().FreshDirectory("C:\\WINDOWS");
  GroupSpec startup{"StartUp", {ItemSpec{"Clock", "CLOCK.EXE", "CLOCK.EXE", 0}}, {}};
  GroupSpec games{"Games", {ItemSpec{"Solitaire", "C:\\WINDOWS\\SOL.EXE", "SOL.EXE", 0}}, {}};
  std::string damaged = group_writer::Write(games);
  // The order gives StartUp, Accessories, Games and Games again. The numbers 1 and 12 stand side
  // by side to catch a lookup that matches just the beginning of a key.
  WriteProgman("3 1 12 7", {{"Group1", Accessories()}, {"Group3", startup}, {"Group12", games}, {"Group7", games}});
  // This has to follow WriteProgman, which has just written a whole group under the same name.
  Tree().WriteDosFile("C:\\WINDOWS\\Group7.GRP",
                      damaged.substr(0, 42));  // cut after its title: a damaged group among them

  std::vector<Message> got;
  // lParam is read as a text for the start message alone; in the other messages it is 0, and a
  // string made from a null pointer is undefined. Returning 0 lets the import go on.
  auto record = [&](win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    got.push_back({m, w, m == kPmGroupStart ? reinterpret_cast<const char*>(l) : ""});
    return 0;
  };
  ASSERT_EQ(CreatePmGroupsDat("C:\\WINDOWS\\PROGMAN.INI", record), 1);
  // One count message, then three messages for each of the four groups: 13 in all, in exactly this
  // order.
  std::vector<Message> want{{kPmGroupCount, 4, ""}};
  for (const char* name : {"StartUp", "Accessories", "Games", "Games"})
    for (Message m : {Message{kPmGroupStart, 0, name}, Message{kPmGroupDone, 1, ""}, Message{kPmGroupAdded, 0, ""}})
      want.push_back(m);
  EXPECT_EQ(got, want);

  DatFile file;
  ASSERT_EQ(file.read("C:\\WINDOWS\\PMGROUPS.DAT"), kDatGood);
  Menu* master = file.GetMenuBlock(-1).open();
  ASSERT_TRUE(master);
  EXPECT_EQ(master->GetName(), "PMGroups");
  EXPECT_EQ(master->GetStyle(), 2);
  ASSERT_EQ(master->ItemCount(), 4u);
  EXPECT_EQ(master->GetItem(0).GetName(), "StartUp...");
  EXPECT_EQ(LinesOf(master->GetItem(0)), (Lines{"LOAD STARTUP.DAT"}));
  // Accessories is the second group yet gets menu 2, the number right after the master's, since
  // the start-up menu left its number unused.
  EXPECT_EQ(LinesOf(master->GetItem(1)), (Lines{"SHOW 2"}));
  EXPECT_EQ(LinesOf(master->GetItem(2)), (Lines{"SHOW 3"}));  // "Group12", not "Group1" again
  EXPECT_EQ(master->GetItem(3).GetName(), "Games...");        // the damaged group keeps what it had
  Menu* games3 = file.GetMenuBlock(3).open();
  ASSERT_TRUE(games3);
  EXPECT_EQ(games3->GetName(), "Games");
  EXPECT_EQ(games3->ItemCount(), 1u);
  // The cut group still takes number 4 and an entry in the master menu; its title survived, its
  // items did not.
  EXPECT_EQ(file.GetMenuBlock(4).open()->ItemCount(), 0u);

  DatFile startupFile;
  ASSERT_EQ(startupFile.read("C:\\WINDOWS\\STARTUP.DAT"), kDatGood);
  ASSERT_EQ(startupFile.BlockCount(), 1u);
  EXPECT_EQ(startupFile.Block(0).GetID(), 1);

  // A receiver that stops after the first group: 0, and PMGROUPS.DAT as it was.
  const std::string before = Tree().ReadDosFile("C:\\WINDOWS\\PMGROUPS.DAT");
  int added = 0;
  // Answers 1 to the first added message and 0 to everything else. A count that is still 1
  // afterwards proves that no second group was finished.
  auto stop = [&](win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT { return m == kPmGroupAdded && ++added == 1; };
  EXPECT_EQ(CreatePmGroupsDat("C:\\WINDOWS\\PROGMAN.INI", stop), 0);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Tree().ReadDosFile("C:\\WINDOWS\\PMGROUPS.DAT"), before);
}

TEST(CreatePmGroupsDat, TheExampleWorkstationsGroups) {
  Tree().FreshDirectory("C:\\WINDOWS");
  for (const char* name : {"PROGMAN.INI", "MAIN.GRP", "ACCESSOR.GRP", "STARTUP.GRP"}) {
    // Binary mode keeps the group files' bytes and the settings file's line ends as they are.
    std::ifstream in(std::string(ZAVEL_SOURCE_DIR) + "/examples/workstation/C/WINDOWS/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Tree().WriteDosFile(std::string("C:\\WINDOWS\\") + name, bytes.str());
  }
  // A null receiver makes an empty std::function, for which each message counts as answered with
  // 0, so the import runs to its end.
  ASSERT_EQ(CreatePmGroupsDat("C:\\WINDOWS\\PROGMAN.INI", nullptr), 1);
  DatFile file;
  ASSERT_EQ(file.read("C:\\WINDOWS\\PMGROUPS.DAT"), kDatGood);
  Menu* master = file.GetMenuBlock(-1).open();
  ASSERT_EQ(master->ItemCount(), 3u);
  EXPECT_EQ(LinesOf(master->GetItem(0)), (Lines{"LOAD STARTUP.DAT"}));
  Menu* accessories = file.GetMenuBlock(3).open();
  ASSERT_TRUE(accessories);
  ASSERT_EQ(accessories->ItemCount(), 3u);
  EXPECT_EQ(LinesOf(accessories->GetItem(1)), (Lines{"C:", "cd \\APPS", "NOTEPAD.EXE README.TXT"}));
}

// Having no groups is a success, not a failure: the count message is sent with 0, no other message
// follows, and the file is written with an empty master menu as its one block.
TEST(CreatePmGroupsDat, NoGroups) {
  Tree().FreshDirectory("C:\\WINDOWS");
  Tree().WriteDosFile("C:\\WINDOWS\\PROGMAN.INI", "[Settings]\r\n");
  std::vector<Message> got;
  ASSERT_EQ(CreatePmGroupsDat("C:\\WINDOWS\\PROGMAN.INI",
                              [&](win::UINT m, win::WPARAM w, win::LPARAM) -> win::LRESULT {
                                got.push_back({m, w, ""});
                                return 0;
                              }),
            1);
  EXPECT_EQ(got, (std::vector<Message>{{kPmGroupCount, 0, ""}}));
  DatFile file;
  ASSERT_EQ(file.read("C:\\WINDOWS\\PMGROUPS.DAT"), kDatGood);
  EXPECT_EQ(file.BlockCount(), 1u);
  EXPECT_EQ(file.GetMenuBlock(-1).open()->ItemCount(), 0u);
}

TEST(ItemToStartup, AddsOrReplacesByTitle) {
  Tree().FreshDirectory("C:\\WINDOWS");
  Tree().FreshDirectory("C:\\NET");
  ASSERT_EQ(ITEMTOSTARTUP("C:\\NET\\MENU.DAT", "Clock", "C:\\WINDOWS\\CLOCK.EXE /A", 0), 1);
  ASSERT_EQ(ITEMTOSTARTUP("C:\\NET\\MENU.DAT", "Mail", "MAIL.EXE", 1), 1);
  // The menu holds Clock and Mail. The new Clock is appended, the old one removed and the new one
  // moved to the front, so Mail stays second and the count stays 2.
  ASSERT_EQ(ITEMTOSTARTUP("C:\\NET\\MENU.DAT", "Clock", "CLOCK.EXE", 0), 1);
  EXPECT_FALSE(Tree().DosFileExists("C:\\NET\\MENU.DAT"));  // only the name's base counts
  DatFile file;
  ASSERT_EQ(file.read("C:\\WINDOWS\\STARTUP.DAT"), kDatGood);
  Menu* menu = file.GetMenuBlock(-1).open();
  EXPECT_EQ(menu->GetName(), "StartUp");
  ASSERT_EQ(menu->ItemCount(), 2u);
  EXPECT_EQ(menu->GetItem(0).GetName(), "Clock");  // replaced in its place
  EXPECT_EQ(LinesOf(menu->GetItem(0)), (Lines{"CLOCK.EXE"}));
  // Mail was added with the minimized flag set, which becomes run mode 2.
  EXPECT_EQ(menu->GetItem(1).GetRun(), 2);
  EXPECT_EQ(menu->GetItem(1).GetSurface(), 0x24);

  // The base name is compared without regard to case, so "admin.dat" selects the administration
  // menu, and here the path given is itself the file written.
  ASSERT_EQ(ITEMTOSTARTUP("C:\\NET\\admin.dat", "Backup", "C:\\NET\\BACKUP.EXE /NIGHT", 0), 1);
  DatFile admin;
  ASSERT_EQ(admin.read("C:\\NET\\admin.dat"), kDatGood);
  Menu* adminMenu = admin.GetMenuBlock(-1).open();
  EXPECT_EQ(adminMenu->GetName(), "Administration Startup");
  // The icon text is the command up to its first space, so the argument is left off.
  EXPECT_EQ(*adminMenu->GetItem(0).GetIconText(), "C:\\NET\\BACKUP.EXE");

  // A target that is there but is no menu file is never replaced.
  Tree().WriteDosFile("C:\\WINDOWS\\STARTUP.DAT", "not a menu file");
  // "X.DAT" is not the administration name, so the call turns to STARTUP.DAT, finds it present but
  // unreadable as a menu file, and returns 0 before anything is written.
  EXPECT_EQ(ITEMTOSTARTUP("X.DAT", "Clock", "CLOCK.EXE", 0), 0);
  EXPECT_EQ(Tree().ReadDosFile("C:\\WINDOWS\\STARTUP.DAT"), "not a menu file");
}

}  // namespace
