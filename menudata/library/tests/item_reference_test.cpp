// Items borrowed by tag: resolving through the open files, the referring
// file's directory and the Windows search; the callback's veto; what is
// written back; and files that resolving read going stale when rewritten.
#include <gtest/gtest.h>

#include "menudata/library/dat_file.h"
#include "menudata/library/item_reference.h"
#include "menudata/library/tests/library_fixture.h"
#include "menutools/compiler/menu_compiler.h"

namespace {

using namespace menudata;
using menudata_test::Tree;

const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new menudata_test::DiscardingEnvironment);

void WriteCompiled(const std::string& path, const std::string& source) {
  auto out = menutools::CompileMenuText(source, "t.src", {}, {6, 15, 1995, 13, 45, 7});
  ASSERT_EQ(out.errorCount, 0) << (out.messages.empty() ? "" : out.messages.back());
  Tree().WriteDosFile(path, out.bytes);
}

const char* kA =
    "MENU 01,A\n"
    "    ITEM Self {TAG=SELF}\n"
    "        EXEC self\n"
    "    ITEM REFERENCE {b,EDIT}\n"
    "    ITEM REFERENCE {a,SELF}\n"
    "    ITEM REFERENCE {missing,EDIT}\n"
    "    ITEM REFERENCE {b,LATE}\n";
const char* kB =
    "MENU 01,B\n"
    "    ITEM Editor {TAG=EDIT PSWD=ed}\n"
    "        EXEC edit\n"
    "MENU 02,More\n"
    "    ITEM Second editor {TAG=EDIT}\n"
    "        EXEC edit2\n"
    "    ITEM Late {TAG=LATE}\n"
    "        EXEC late\n";

class ItemReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeResolvedFiles();
    SETITEMVALIDATIONFUNCTION(nullptr);
    dir = Tree().FreshDirectory("C:\\TAGS");
    WriteCompiled(dir + "\\A.DAT", kA);
    WriteCompiled(dir + "\\B.DAT", kB);
  }
  void TearDown() override {
    FreeResolvedFiles();
    SETITEMVALIDATIONFUNCTION(nullptr);
  }
  std::string dir;
};

const ItemReference& Ref(Menu& menu, size_t i) {
  EXPECT_TRUE(menu.GetItem(i).IsReference());
  return static_cast<const ItemReference&>(menu.GetItem(i));
}

TEST_F(ItemReferences, OpeningAMenuResolvesItsReferences) {
  DatFile a;
  ASSERT_EQ(a.read(dir + "\\A.DAT"), 0);
  Menu* menu = a.GetMenuBlock(1).open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemCount(), 5u);
  // From B.DAT beside A.DAT: the first EDIT in block order, with its script.
  const ItemReference& edit = Ref(*menu, 1);
  EXPECT_EQ(edit.IsResolved(), 1);
  EXPECT_EQ(edit.GetName(), "Editor");
  EXPECT_EQ(edit.GetPassword(), "ED");
  ASSERT_EQ(edit.LineCount(), 1u);
  EXPECT_EQ(static_cast<const Exec&>(edit.Line(0)).GetCommand(), "edit");
  // The same file, through the list of open files.
  EXPECT_EQ(Ref(*menu, 2).GetName(), "Self");
  // A missing file empties the title.
  EXPECT_EQ(Ref(*menu, 3).IsResolved(), 0);
  EXPECT_EQ(Ref(*menu, 3).GetName(), "");
  // A tag in a closed block of the other file.
  EXPECT_EQ(Ref(*menu, 4).GetName(), "Late");
  EXPECT_EQ(ResolvedFileCount(), 1u);
  const auto& open = MasterList();
  EXPECT_TRUE(std::any_of(open.begin(), open.end(), [&](DatFile* f) { return f->GetFileName() == dir + "\\B.DAT"; }));

  // Written back, a reference is its record 19 alone.
  const std::string before = Tree().ReadDosFile(dir + "\\A.DAT");
  ASSERT_EQ(a.write(dir + "\\A2.DAT"), 0);
  EXPECT_EQ(menudata_test::Body(Tree().ReadDosFile(dir + "\\A2.DAT")), menudata_test::Body(before));
  FreeResolvedFiles();
  EXPECT_EQ(ResolvedFileCount(), 0u);
}

TEST_F(ItemReferences, CaseTheCallbackAndWhereTheFileIsLookedFor) {
  DatFile a;
  ASSERT_EQ(a.read(dir + "\\A.DAT"), 0);
  Menu* menu = a.GetMenuBlock(1).open();
  ASSERT_NE(menu, nullptr);
  auto ref = std::make_unique<ItemReference>();
  ItemReference& r = *ref;
  menu->add(std::move(ref));
  r.SetDatName("B.DAT");
  r.SetTagName("edit");  // a tag differing in case does not match
  EXPECT_EQ(r.Resolve(), 0);
  r.SetTagName("EDIT");
  EXPECT_EQ(r.Resolve(), 1);
  EXPECT_EQ(r.GetName(), "Editor");
  // The callback may veto a candidate: the next one with the tag is taken.
  SETITEMVALIDATIONFUNCTION([](Item* item) { return item->GetName() == "Editor" ? 0 : 1; });
  EXPECT_EQ(r.Resolve(), 1);
  EXPECT_EQ(r.GetName(), "Second editor");
  SETITEMVALIDATIONFUNCTION([](Item*) { return 0; });
  EXPECT_EQ(r.Resolve(), 0);
  EXPECT_EQ(r.GetName(), "");
  SETITEMVALIDATIONFUNCTION(nullptr);
  // A name with a drive that is not open is found by the Windows search.
  Tree().FreshDirectory("C:\\ELSEWHR");
  WriteCompiled("C:\\ELSEWHR\\C.DAT", "MENU 01,C\n    ITEM Far {TAG=FAR}\n        EXEC far\n");
  r.SetDatName("C:\\ELSEWHR\\C.DAT");
  r.SetTagName("FAR");
  EXPECT_EQ(r.Resolve(), 1);
  EXPECT_EQ(r.GetName(), "Far");
  // A name from the root of the referring file's drive.
  r.SetDatName("\\ELSEWHR\\C.DAT");
  EXPECT_EQ(r.Resolve(), 1);
}

TEST_F(ItemReferences, AFileRewrittenAfterItWasResolvedIsReadAgain) {
  DatFile a;
  ASSERT_EQ(a.read(dir + "\\A.DAT"), 0);
  ASSERT_NE(a.GetMenuBlock(1).open(), nullptr);
  EXPECT_EQ(ResolvedFileCount(), 1u);
  {
    DatFile b;
    ASSERT_EQ(b.read(dir + "\\B.DAT"), 0);
    b.GetMenuBlock(1).open()->GetItem(0).SetName("Editor, new");
    ASSERT_EQ(b.write(dir + "\\B.DAT"), 0);
  }
  EXPECT_EQ(ResolvedFileCount(), 0u);
  ASSERT_EQ(a.GetMenuBlock(1).close(), 0);
  Menu* menu = a.GetMenuBlock(1).open();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetItem(1).GetName(), "Editor, new");
}

TEST_F(ItemReferences, RecordsAndCopies) {
  // A record 19 without ',' is no reference: it is passed over.
  const std::string bytes = menudata_test::Bin(
      {10, 19, 0, 0, 1, 0, 0, 0, 0, 0x20, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 19, 5, 'A', 'B', 'C', 'D'});
  Menu menu(1);
  eistrstream in(bytes.data(), bytes.size());
  menu.read(in);
  EXPECT_EQ(menu.ItemCount(), 0u);

  Item tagged("Tagged");
  tagged.SetDetail(27, "T1");
  tagged.add(std::make_unique<Show>(3));
  tagged.SetFileNameExist("C:\\X");
  ItemReference ref(tagged);
  EXPECT_EQ(ref.GetTagName(), "T1");
  EXPECT_EQ(ref.GetName(), "Tagged");
  EXPECT_EQ(ref.HasShow(), 1);
  EXPECT_EQ(ref.GetFileNameExist(), nullptr);  // conditions are not copied
  ref.SetDatName("UTILS.DAT");
  eostrstream out(SIZE_MAX);
  ref.write(out);
  EXPECT_EQ(out.str(), std::string("\x13\x0D", 2) + "UTILS.DAT,T1");
}

}  // namespace
