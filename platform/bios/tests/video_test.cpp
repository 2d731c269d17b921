// INT 10h over video memory, the INT 10h hook kinds, and the screen dump.
#include <gtest/gtest.h>

#include "platform/bios/tests/bios_test_support.h"
#include "platform/dos.h"

using namespace bios_test;

namespace {

void SetCursor(int row, int col) { Int(0x10, 0x0200, 0, 0, uint16_t(row << 8 | col)); }
void Clear() {
  Int(0x10, 0x0003);
  SetCursor(0, 0);
}
void Teletype(const std::string& s) {
  for (char c : s) Int(0x10, uint16_t(0x0E00 | static_cast<unsigned char>(c)));
}

TEST(Video, TeletypeWritesWrapsAndScrolls) {
  Clear();
  Teletype("one\r\ntwo");
  EXPECT_EQ(RowText(0), "one");
  EXPECT_EQ(RowText(1), "two");
  zdos::Regs pos = Int(0x10, 0x0300);
  EXPECT_EQ(pos.dh(), 1);
  EXPECT_EQ(pos.dl(), 3);
  Teletype("\b\bX");
  EXPECT_EQ(RowText(1), "tXo") << "a backspace moves, it does not erase";

  // A full line wraps; a line feed on the last row scrolls the screen up.
  SetCursor(24, 78);
  Teletype("abc");
  EXPECT_EQ(RowText(23).substr(78), "ab");
  EXPECT_EQ(RowText(24), "c");
  EXPECT_EQ(RowText(0), "tXo") << "the screen moved up one row";
}

TEST(Video, ScrollWindowAndWriteWithAttribute) {
  Clear();
  for (int row = 0; row < 5; ++row) {
    SetCursor(row, 0);
    Int(0x10, uint16_t(0x0900 | ('A' + row)), 0x001F, 10);  // ten cells of one letter, white on blue
  }
  EXPECT_EQ(RowText(2), "CCCCCCCCCC");
  EXPECT_EQ(zdos::ReadCell(2, 9) >> 8, 0x1F);
  EXPECT_EQ(zdos::ReadCell(2, 10) >> 8, 0x07) << "the count is honoured";

  // Up by one in rows 1-3, columns 2-5: row 3 of the window is blanked with 4Eh.
  Int(0x10, 0x0601, 0x4E00, 0x0102, 0x0305);
  EXPECT_EQ(RowText(2), "CCDDDDCCCC");
  EXPECT_EQ(RowText(1), "BBCCCCBBBB");
  EXPECT_EQ(RowText(3), "DD    DDDD");
  EXPECT_EQ(zdos::ReadCell(3, 2) >> 8, 0x4E);
  // Down by one in the same window.
  Int(0x10, 0x0701, 0x0700, 0x0102, 0x0305);
  EXPECT_EQ(RowText(1), "BB    BBBB");
  EXPECT_EQ(RowText(2), "CCCCCCCCCC");
  // AL=0 blanks the whole window.
  Int(0x10, 0x0600, 0x0700, 0x0000, 0x184F);
  EXPECT_EQ(RowText(0), "");

  SetCursor(4, 0);
  zdos::Regs read = Int(0x10, 0x0800);
  EXPECT_EQ(read.ax, 0x0720);
}

TEST(Video, MonochromeModeUsesB000AndCursorShape) {
  Int(0x10, 0x0007);
  EXPECT_EQ(zdos::VideoSegment(), 0xB000);
  Teletype("M");
  EXPECT_EQ(Image().ReadByte(0xB000, 0), 'M');
  zdos::Regs mode = Int(0x10, 0x0F00);
  EXPECT_EQ(mode.al(), 7);
  EXPECT_EQ(mode.ah(), 80);
  Int(0x10, 0x0100, 0, 0x2000);  // hide
  EXPECT_EQ(Int(0x10, 0x0300).cx, 0x2000);
  Int(0x10, 0x0003);
  EXPECT_EQ(zdos::VideoSegment(), 0xB800);
}

// A hook descriptor at 9000:0000 with its buffer at 9000:0100.
zdos::HookDescriptorView MakeHook(uint16_t kind, uint16_t capacity) {
  zdos::HookDescriptorView hook(zdos::FarPtr{0x9000, 0});
  zdos::FarPtr previous = Image().ReadFarPtr(0, 0x10 * 4);
  hook.Initialise(kind, previous, dos::CurrentPsp(), zdos::FarPtr{0x9000, 0x100}, capacity);
  return hook;
}

std::string Captured(zdos::HookDescriptorView hook) {
  return std::string(reinterpret_cast<const char*>(Image().At(0x9000, 0x100)), hook.Used());
}

TEST(VideoHooks, CaptureCopiesWrittenCharactersAndRowChanges) {
  Clear();
  zdos::HookDescriptorView hook = MakeHook(zdos::kHookCaptureVideo, 8);
  zdos::FarPtr saved = zdos::InstallHook(0x10, hook);
  Teletype("ab");
  Int(0x10, 0x0943, 0x0007, 5);  // one character per call, whatever the count
  SetCursor(0, 40);              // same row: no line feed
  SetCursor(3, 0);               // another row: a line feed
  Teletype("defgh");             // past the limit of 8
  zdos::RestoreVector(0x10, saved);
  EXPECT_EQ(Captured(hook), "abC\ndefg");
  EXPECT_EQ(hook.State(), 3) << "the last row seen";
  EXPECT_EQ(RowText(0), "abCCCCC") << "a capture chains: the screen still shows the output";
  EXPECT_EQ(RowText(3), "defgh");
}

TEST(VideoHooks, MuteSwallowsEveryCall) {
  Clear();
  zdos::HookDescriptorView hook = MakeHook(zdos::kHookMuteVideo, 0);
  zdos::FarPtr saved = zdos::InstallHook(0x10, hook);
  Teletype("hidden");
  Int(0x10, 0x0600, 0x1F00, 0, 0x184F);
  dos::WriteConsole("also hidden\r\n");
  zdos::RestoreVector(0x10, saved);
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(zdos::ReadCell(0, 0) >> 8, 0x07);
}

TEST(ScreenDump, TwentyFiveRowsThenAttributes) {
  Clear();
  Int(0x10, 0x0600, 0x1F00, 0, 0x004F);  // row 0 white on blue
  zdos::WriteCell(0, 0, 0x1FC9);         // ╔
  zdos::WriteCell(0, 1, 0x1F41);
  zdos::WriteCell(24, 79, 0x70B0);  // ░ black on grey
  std::string dump = zdos::ScreenDumpText();
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < dump.size()) {
    size_t nl = dump.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << "every line ends in a line feed";
    lines.push_back(dump.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0].substr(0, 4), "\u2554A");
  EXPECT_EQ(lines[24].substr(lines[24].size() - 3), "\u2591");
  EXPECT_EQ(lines[25], "#attr");
  EXPECT_EQ(lines[26].substr(0, 4), "1F1F");
  EXPECT_EQ(lines[27].substr(0, 2), "07");
  EXPECT_EQ(lines[50].substr(158), "70");
  for (int i = 26; i < 51; ++i) EXPECT_EQ(lines[size_t(i)].size(), 160u);
}

}  // namespace

namespace {

TEST(Speaker, BellRingsOnBelAndOnTheSpeakerGate) {
  Image();
  uint32_t before = zdos::BellCount();
  Teletype("\a");
  EXPECT_EQ(zdos::BellCount(), before + 1);
  EXPECT_EQ(RowText(0).find('\a'), std::string::npos) << "a bell writes no character";
  zdos::OutPort(0x43, 0xB6);
  zdos::OutPort(0x42, 0xD0);
  zdos::OutPort(0x42, 0x07);
  uint8_t gate = zdos::InPort(0x61);
  zdos::OutPort(0x61, uint8_t(gate | 3));
  zdos::OutPort(0x61, uint8_t(gate | 3));  // still on: the same tone
  zdos::OutPort(0x61, gate);
  EXPECT_EQ(zdos::BellCount(), before + 2);
}

TEST(Ports, RetraceWaitsEnd) {
  Image();
  int reads = 0;
  while (!(zdos::InPort(0x3DA) & 0x08) && reads < 10) ++reads;  // vertical retrace
  EXPECT_LT(reads, 10);
  reads = 0;
  while ((zdos::InPort(0x3DA) & 0x01) && reads < 10) ++reads;  // start of a horizontal retrace
  while (!(zdos::InPort(0x3DA) & 0x01) && reads < 10) ++reads;
  EXPECT_LT(reads, 10);
}

}  // namespace
