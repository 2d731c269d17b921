// The dialog keyboard interface and the standard controls, driven by the
// messages the session's keys become: Tab and Shift+Tab, mnemonics, Space on
// a check box, Enter and Esc, typing into a limited edit field, a list box's
// arrows and its horizontal extent; and the window dump of it all.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/program.h"
#include "platform/win/resource_script.h"
#include "platform/win/win_state.h"
#include "platform/win_program.h"

namespace {

using namespace win;

constexpr const char* kScript =
    "DIALOG TESTDLG 10 10 200 120\n"
    "  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "  CAPTION \"Keys\"\n"
    "  CONTROL \"&Name:\" -1 STATIC SS_LEFT 4 4 40 8\n"
    "  CONTROL \"\" 300 EDIT WS_BORDER | WS_TABSTOP | WS_GROUP 48 4 100 12\n"
    "  CONTROL \"\" 301 EDIT ES_PASSWORD | WS_TABSTOP 48 20 100 12\n"
    "  CONTROL \"&Check\" 302 BUTTON BS_AUTOCHECKBOX | WS_TABSTOP 4 36 80 10\n"
    "  CONTROL \"\" 303 LISTBOX WS_BORDER | WS_TABSTOP | LBS_NOTIFY 4 50 100 24\n"
    "  CONTROL \"OK\" 1 BUTTON BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP 4 100 40 14\n"
    "  CONTROL \"Cancel\" 2 BUTTON BS_PUSHBUTTON | WS_TABSTOP 50 100 40 14\n"
    "END\n";

std::vector<std::pair<int, int>> g_commands;  // (id, notification)

BOOL TestProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    g_commands.push_back({wParam, HIWORD(DWORD(lParam))});
    return TRUE;
  }
  return FALSE;
}

class DialogKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::vector<resources::CompiledResource> compiled;
    static std::vector<ResourceEntry> entries;
    static HINSTANCE instance = 0;
    if (!instance) {
      std::string error;
      ASSERT_TRUE(resources::CompileResourceScript(kScript, compiled, error)) << error;
      for (auto& r : compiled)
        entries.push_back({r.type, r.name.c_str(), r.id, r.bytes.data(), uint32_t(r.bytes.size())});
      instance = RegisterProgramModule("KEYS", ResourceTable{entries.data(), entries.size()});
    }
    g_commands.clear();
    dialog_ = CreateDialog(instance, "TESTDLG", 0, TestProc);
    ASSERT_NE(dialog_, 0);
    ShowWindow(dialog_, SW_SHOW);
  }
  void TearDown() override { DestroyWindow(dialog_); }

  void Key(WPARAM vk, bool shift = false) {
    SetShiftHeld(shift);
    Send(WM_KEYDOWN, vk);
    SetShiftHeld(false);
  }
  void Char(char c) { Send(WM_CHAR, WPARAM(uint8_t(c))); }
  void Alt(char c) { Send(WM_SYSCHAR, WPARAM(uint8_t(c))); }
  void Send(UINT message, WPARAM wParam) {
    MSG m;
    m.hwnd = GetFocus() ? GetFocus() : dialog_;
    m.message = message;
    m.wParam = wParam;
    IsDialogMessage(dialog_, &m);
  }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
  void SetShiftHeld(bool held) { detail::SetShiftHeld(held); }

  HWND dialog_ = 0;
};

TEST_F(DialogKeys, TabAndShiftTabWalkTheTabStops) {
  EXPECT_EQ(FocusId(), 300);  // the first tab stop has the focus
  const int order[] = {301, 302, 303, 1, 2, 300};
  for (int id : order) {
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), id);
  }
  Key(VK_TAB, true);
  EXPECT_EQ(FocusId(), 2);
}

TEST_F(DialogKeys, MnemonicsSpaceEnterAndEsc) {
  Key(VK_TAB);
  Key(VK_TAB);
  ASSERT_EQ(FocusId(), 302);
  Char(' ');
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 302), 1u);
  Alt('c');  // Alt+C clicks "&Check" again
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 302), 0u);
  Alt('n');  // the label "&Name:" moves to the field after it
  EXPECT_EQ(FocusId(), 300);
  Key(VK_RETURN);  // from an edit field: the default button
  Key(VK_ESCAPE);
  std::vector<std::pair<int, int>> expected = {{302, BN_CLICKED}, {302, BN_CLICKED}, {1, BN_CLICKED}, {2, BN_CLICKED}};
  EXPECT_EQ(g_commands, expected);
}

TEST_F(DialogKeys, EditFieldsTypeWithinTheirLimit) {
  SendDlgItemMessage(dialog_, 300, EM_LIMITTEXT, 4, 0);
  for (char c : std::string("abcdef")) Char(c);
  char text[16];
  GetDlgItemText(dialog_, 300, text, sizeof text);
  EXPECT_STREQ(text, "abcd");
  Char('\b');
  Key(VK_HOME);
  Char('X');
  GetDlgItemText(dialog_, 300, text, sizeof text);
  EXPECT_STREQ(text, "Xabc");
  // Tabbing into a field selects its text, so typing replaces it.
  Key(VK_TAB, true);
  Key(VK_TAB);
  Char('z');
  GetDlgItemText(dialog_, 300, text, sizeof text);
  EXPECT_STREQ(text, "z");
}

TEST_F(DialogKeys, ListBoxArrowsExtentAndTheDump) {
  HWND list = GetDlgItem(dialog_, 303);
  for (const char* s : {"one", "two", "three", "four"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(list);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  Key(VK_END);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  SendMessage(list, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  std::vector<std::pair<int, int>> expected = {{303, LBN_SELCHANGE}, {303, LBN_SELCHANGE}, {303, LBN_SELCHANGE}};
  EXPECT_EQ(g_commands, expected);

  SetDlgItemText(dialog_, 301, "secret");
  std::string dump = WindowDumpText();
  EXPECT_NE(dump.find("dialog class=\"#32770\" id=0 text=\"Keys\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("listbox class=\"ListBox\" id=303 text=\"\" focus items=4 selection=3 extent=400"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("item \"three\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("secret"), std::string::npos) << dump;  // a password never shows
  EXPECT_NE(dump.find("text=\"******\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("#screen\n"), std::string::npos);
  EXPECT_NE(dump.find("Keys"), dump.rfind("#screen"));  // the caption is drawn
}

}  // namespace

namespace {

// Message boxes run their own modal loop on the keys of the session.
TEST(MessageBoxes, AnsweredByKeys) {
  // A session of its own, so that the keyboard and the screen are there.
  static char name[] = "ZWINTEST";
  static char* argv[] = {name, nullptr};
  static zdos::DosProgram program(1, argv);
  const struct {
    const char* what;
    UINT type;
    std::vector<uint16_t> keys;
    int answer;
  } cases[] = {
      {"Enter takes the default button", MB_YESNO, {0x1C0D}, IDYES},
      {"the second button as default", MB_YESNO | MB_DEFBUTTON2, {0x1C0D}, IDNO},
      {"a button's letter", MB_YESNOCANCEL, {0x316E}, IDNO},
      {"Esc is Cancel", MB_OKCANCEL, {0x011B}, IDCANCEL},
      {"Esc ends a box with only OK", MB_OK, {0x011B}, IDOK},
      {"a Yes/No box must be answered: Esc does nothing", MB_YESNO, {0x011B, 0x1579}, IDYES},
      {"Tab to the next button", MB_RETRYCANCEL, {0x0F09, 0x3920}, IDCANCEL},
  };
  for (const auto& c : cases) {
    zdos::FlushKeys();
    for (uint16_t k : c.keys) zdos::PushKey(k);
    EXPECT_EQ(MessageBox(0, "The file exists.\nReplace it?", "Question", c.type), c.answer) << c.what;
    EXPECT_EQ(FindWindow(nullptr, "Question"), 0) << c.what;  // the box is gone
  }
}

}  // namespace
