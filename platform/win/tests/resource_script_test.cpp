// Resource scripts compiled to dialog templates and read back; damaged
// templates are refused at every length they could be cut to.
#include <gtest/gtest.h>

#include "platform/win/resource_script.h"
#include "platform/win/win_state.h"

namespace {

using namespace win;
using win::resources::CompiledResource;
using win::resources::CompileResourceScript;

// One script feeds both template tests: it is compiled to resources, and the bytes of the first
// dialog go through ParseDialogTemplate, whole or shortened. The tests pick results by position,
// so the order of the statements matters: the named dialog is out[0], the numbered one out[1], the
// string out[2] and the icon out[3]. A statement added in between shifts these indices.
constexpr const char* kScript =
    "; a test module\n"
    "DIALOG TESTDLG 10 20 200 100\n"
    "  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "  CAPTION \"Test \\\"Dialog\\\"\"\n"
    "  FONT 8 \"Helv\"\n"
    "  CONTROL \"&Name:\" -1 STATIC SS_LEFT 4 4 40 8\n"
    "  CONTROL \"\" 300 EDIT WS_BORDER | WS_TABSTOP 48 4 100 12\n"
    "  CONTROL \"OK\" 1 BUTTON BS_DEFPUSHBUTTON | WS_TABSTOP 4 80 40 14\n"
    "  CONTROL \"x\" 301 MyClass 0x10 4 60 10 10\n"
    "END\n"
    "DIALOG 1535 0 0 50 40\n"
    "  STYLE WS_POPUP\n"
    "END\n"
    "STRING 7 \"seven\"\n"
    "ICON TESTICON \"[#]\"\n";

TEST(ResourceScript, CompilesTemplatesStringsAndIcons) {
  std::vector<CompiledResource> out;
  std::string error;
  ASSERT_TRUE(CompileResourceScript(kScript, out, error)) << error;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].name, "TESTDLG");
  EXPECT_EQ(out[1].id, 1535);
  EXPECT_EQ(out[2].type, 6);
  EXPECT_EQ(std::string(out[2].bytes.begin(), out[2].bytes.end()), "seven");
  EXPECT_EQ(out[3].type, 14);

  detail::DialogTemplate t;
  ASSERT_TRUE(detail::ParseDialogTemplate(out[0].bytes.data(), out[0].bytes.size(), t));
  // DS_SETFONT is not in the script's STYLE line; the FONT line brings it in.
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
  EXPECT_EQ(t.x, 10);
  EXPECT_EQ(t.cy, 100);
  EXPECT_EQ(t.caption, "Test \"Dialog\"");
  EXPECT_EQ(t.faceName, "Helv");
  EXPECT_EQ(t.pointSize, 8);
  ASSERT_EQ(t.items.size(), 4u);
  EXPECT_EQ(t.items[0].className, "STATIC");
  // The script's -1 is stored in 16 bits and reads back as 0xFFFF.
  EXPECT_EQ(t.items[0].id, 0xFFFF);
  // The script names only the border and the tab stop; WS_CHILD and WS_VISIBLE are added to a
  // control's style by the compiler.
  EXPECT_EQ(t.items[1].style, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  EXPECT_EQ(t.items[2].text, "OK");
  EXPECT_EQ(t.items[3].className, "MyClass");
  // The fixed header is 13 bytes, then the menu name and the class name.
  EXPECT_EQ(out[0].bytes[4], 4);   // the count of controls
  // Four bytes of style, one of count and four 16-bit numbers for position and size make 13, so
  // byte 13 is the first one after the header. A zero there is an empty name.
  EXPECT_EQ(out[0].bytes[13], 0);  // no menu
  EXPECT_EQ(out[0].bytes[14], 0);  // the system's dialog class
}

TEST(ResourceScript, EveryCutTemplateIsRefused) {
  std::vector<CompiledResource> out;
  std::string error;
  ASSERT_TRUE(CompileResourceScript(kScript, out, error)) << error;
  const std::vector<uint8_t>& bytes = out[0].bytes;
  // The loop stops one short of the full size, because the whole template is valid. Every shorter
  // prefix must fail, including the empty one and the one that lacks just the last byte.
  for (size_t n = 0; n < bytes.size(); ++n) {
    detail::DialogTemplate t;
    EXPECT_FALSE(detail::ParseDialogTemplate(bytes.data(), n, t)) << n;
  }
  std::vector<uint8_t> badClass = bytes;
  badClass[badClass.size() - 1] = 0;
  detail::DialogTemplate t;
  EXPECT_TRUE(detail::ParseDialogTemplate(badClass.data(), badClass.size(), t));
}

// The whole message is compared, so its wording counts as well as its line number. A dialog
// without END is reported at the line where it began, and the control in the third case fails
// because only 1, 2 and 3 follow its style 0, one number too few.
TEST(ResourceScript, ErrorsNameTheLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"DIALOG X 0 0 10 10\nSTYLE WS_NOSUCH\nEND\n", "line 2: unknown style WS_NOSUCH"},
      {"DIALOG X 0 0 10 10\n", "line 1: a DIALOG has no END"},
      {"DIALOG X 0 0 10 10\nCONTROL \"a\" 1 BUTTON 0 1 2 3\nEND\n", "line 2: a control needs x, y, width and height"},
      {"STRING 1 \"open\n", "line 1: a text is not closed"},
      {"MENU X\n", "line 1: unknown statement: MENU"},
  };
  for (const auto& c : cases) {
    std::vector<CompiledResource> out;
    std::string error;
    EXPECT_FALSE(CompileResourceScript(c.script, out, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
