// The private dialog class's template rewrite: the class-name field replaced
// and the rest of the template moved, every field bounded by the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "menutools/windows/icon_dialog_class.h"
#include "platform/win_program.h"

// Declared outside the unnamed namespace; inside it the name would have internal linkage and not
// reach the program's resource table.
const win::ResourceTable& ZavelResources_MENUCOMP();

namespace {

using menutools::windows::RegisterIconDialogClass;
using menutools::windows::ReplaceTemplateClassName;

// A copy of the compiler's own main dialog template, so the tests can change it freely. The name
// is tested for null before strcmp, which must not be given a null pointer. The result is empty
// when no entry matches.
std::vector<uint8_t> MainTemplate() {
  const win::ResourceTable& t = ZavelResources_MENUCOMP();
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].type == 5 && t.entries[i].name && std::strcmp(t.entries[i].name, "MENUCOMP") == 0)
      return std::vector<uint8_t>(t.entries[i].bytes, t.entries[i].bytes + t.entries[i].size);
  return {};
}

TEST(TemplateRewrite, TheClassNameGoesInAndTheRestMoves) {
  std::vector<uint8_t> original = MainTemplate();
  ASSERT_GT(original.size(), 20u);
  // The main dialog's template names no menu and no class: both fields are empty.
  ASSERT_EQ(original[13], 0);
  ASSERT_EQ(original[14], 0);
  auto changed = ReplaceTemplateClassName(original, "Zavel1");
  ASSERT_TRUE(changed);
  // The empty field was one zero byte; "Zavel1" and its zero take 7, so the block grows by 6.
  ASSERT_EQ(changed->size(), original.size() + 6);
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + 14, changed->begin()));
  // The explicit length of 7 makes the ending zero part of the comparison. The field starts at 14,
  // after the 13-byte header and the one-byte empty menu name.
  EXPECT_EQ(std::string(changed->begin() + 14, changed->begin() + 21), std::string("Zavel1\0", 7));
  // The caption, the font and every control follow unchanged.
  EXPECT_TRUE(std::equal(original.begin() + 15, original.end(), changed->begin() + 21));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(changed->data()) + 21), "Zavel Menu System Compiler");
  // A shorter name shrinks the field again, and a menu given by number is stepped over.
  auto back = ReplaceTemplateClassName(*changed, "");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, original);
  // Builds the header, then a three-byte menu field in place of the empty one, then everything
  // from the class name on. The class name so moves from offset 14 to 13 + 3 = 16.
  std::vector<uint8_t> numbered(original.begin(), original.begin() + 13);
  numbered.insert(numbered.end(), {0xFF, 0x07, 0x00});
  numbered.insert(numbered.end(), original.begin() + 14, original.end());
  auto renamed = ReplaceTemplateClassName(numbered, "Zavel2");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(std::string(renamed->begin() + 16, renamed->begin() + 22), "Zavel2");
}

TEST(TemplateRewrite, DamagedTemplatesAreRefused) {
  std::vector<uint8_t> original = MainTemplate();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"shorter than the fixed header", std::vector<uint8_t>(original.begin(), original.begin() + 12)},
      {"menu name without its end",
       [] {
         // Filling the header with ones keeps zeros out of it, so only the bytes added after it
         // decide the outcome.
         std::vector<uint8_t> b(13, 1);
         b.insert(b.end(), {'M', 'E', 'N', 'U'});
         return b;
       }()},
      {"menu number cut",
       [] {
         std::vector<uint8_t> b(13, 1);
         // The block ends at 15 bytes, one short of offset 16 where the class name would begin.
         b.insert(b.end(), {0xFF, 0x07});
         return b;
       }()},
      {"class name without its end",
       [] {
         std::vector<uint8_t> b(13, 1);
         // The zero is an empty menu name, so this case gets past the menu and fails in the class
         // name.
         b.insert(b.end(), {0, 'C', 'L'});
         return b;
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReplaceTemplateClassName(c.bytes, "Zavel1")) << c.what;
}

TEST(TemplateRewrite, RegisteredClassesCountUpAndADamagedTemplateGivesNothing) {
  // Twenty ones: the byte at 13 starts a menu text that never ends. The data is static because the
  // resource table keeps pointers to it.
  static std::vector<uint8_t> damaged(20, 1);
  static const win::ResourceEntry entries[] = {
      {5, "GOOD", 0, MainTemplate().data(), 0},  // replaced below
      {5, "DAMAGED", 0, damaged.data(), uint32_t(damaged.size())},
  };
  static std::vector<uint8_t> good = MainTemplate();
  static win::ResourceEntry table[2] = {entries[0], entries[1]};
  table[0].bytes = good.data();
  table[0].size = uint32_t(good.size());
  win::HINSTANCE instance = win::RegisterProgramModule("REWRITE", win::ResourceTable{table, 2});

  std::string first, second, failed;
  win::HGLOBAL a = RegisterIconDialogClass("GOOD", first, 0x6000, instance);
  win::HGLOBAL b = RegisterIconDialogClass("GOOD", second, 0x6000, instance);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  // The counter belongs to the process, so these exact names hold only while no earlier test in
  // the same program registers a class.
  EXPECT_EQ(first, "Zavel1");
  EXPECT_EQ(second, "Zavel2");
  win::WNDCLASS wc;
  ASSERT_TRUE(win::GetClassInfo(instance, "Zavel1", &wc));
  EXPECT_EQ(wc.hIcon, 0x6000);
  EXPECT_EQ(RegisterIconDialogClass("DAMAGED", failed, 0x6000, instance), 0);
  EXPECT_TRUE(failed.empty());
  // The damaged attempt was the third, so its class would have been Zavel3.
  EXPECT_FALSE(win::GetClassInfo(instance, "Zavel3", &wc));  // unregistered again
  // No memory for the changed template: no dialog either.
  win::FailGlobalAllocation(2);
  EXPECT_EQ(RegisterIconDialogClass("GOOD", failed, 0x6000, instance), 0);
  // Ends the forced failure, so it cannot reach later allocations.
  win::FailGlobalAllocation(0);
  win::GlobalFree(a);
  win::GlobalFree(b);
}

}  // namespace
