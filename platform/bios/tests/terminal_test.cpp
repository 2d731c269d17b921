// Drawing the text screen on a terminal: glyphs, colours, and only what changed.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bios/cp437.h"
#include "platform/bios/terminal_render.h"

namespace {

using namespace zdos::bios;

// Checks the code page 437 mapping, the colour sequences and the redrawing of a cell grid as plain
// strings, without a terminal. RenderScreen compares the grid with the TerminalArea it is given
// and brings that up to date, so the calls in the last test build on each other and their order
// matters.
TEST(Cp437, GlyphsOfTheTextScreen) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  for (Case c : {Case{0x00, " "}, Case{0x01, "\u263A"}, Case{0x41, "A"}, Case{0x7F, "\u2302"}, Case{0x80, "\u00C7"},
                 Case{0xB0, "\u2591"}, Case{0xC4, "\u2500"}, Case{0xC9, "\u2554"}, Case{0xDB, "\u2588"},
                 Case{0xE1, "\u00DF"}, Case{0xFE, "\u25A0"}, Case{0xFF, "\u00A0"}}) {
    std::string s;
    AppendCp437AsUtf8(c.ch, s);
    EXPECT_EQ(s, c.utf8) << int(c.ch);
  }
  // Starts at 1 because 00h shares the space with 20h and could not come back as itself. FFh can,
  // as it maps to the no-break space.
  for (int ch = 1; ch < 256; ++ch) EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(ch))), ch) << ch;
}

TEST(TerminalRender, AttributesBecomeSixteenColourSgr) {
  // The low four bits are the text colour, the next three the background. In 1Fh, 15 is bright
  // white (97) and 1 is blue (44). The second argument is the attribute in force; with FFh the
  // result is a full sequence that starts with a reset.
  EXPECT_EQ(AttributeSgr(0x1F, 0xFF), "\x1b[0;97;44m");
  EXPECT_EQ(AttributeSgr(0x07, 0xFF), "\x1b[0;37;40m");
  EXPECT_EQ(AttributeSgr(0x4E, 0xFF), "\x1b[0;93;41m");
  EXPECT_EQ(AttributeSgr(0x8E, 0xFF), "\x1b[0;5;93;40m") << "bit 7 blinks";
  EXPECT_EQ(AttributeSgr(0x1E, 0x1F), "\x1b[93m") << "only the part that changed";
  EXPECT_EQ(AttributeSgr(0x2F, 0x1F), "\x1b[42m");
  EXPECT_EQ(AttributeSgr(0x1F, 0x1F), "");
}

struct Screen {
  uint16_t cells[kCells];
  Screen(uint16_t fill) {
    for (uint16_t& c : cells) c = fill;
  }
};

TEST(TerminalRender, OnlyChangedCellsAreRedrawn) {
  TerminalArea shown{};
  Screen screen(0x0720);
  CursorState cursor;
  std::string full = RenderScreen(screen.cells, cursor, shown);
  EXPECT_GE(full.size(), size_t(kCells));
  EXPECT_EQ(RenderScreen(screen.cells, cursor, shown), "") << "nothing changed, nothing sent";

  // Row 12, column 40 counted from 0 is 13;41 for the terminal, which counts from 1.
  screen.cells[12 * 80 + 40] = 0x4FDB;  // one cell: a white-on-red block
  std::string one = RenderScreen(screen.cells, cursor, shown);
  EXPECT_LT(one.size(), 32u) << testing::PrintToString(one);
  EXPECT_NE(one.find("\x1b[13;41H"), std::string::npos);
  EXPECT_NE(one.find("\u2588"), std::string::npos);
  EXPECT_NE(one.find("\x1b[1H"), std::string::npos) << "the cursor goes back home";

  // Neighbouring cells are written in one run, without moving in between.
  screen.cells[5 * 80 + 0] = 0x0741;
  screen.cells[5 * 80 + 1] = 0x0742;
  std::string run = RenderScreen(screen.cells, cursor, shown);
  EXPECT_NE(run.find("AB"), std::string::npos) << testing::PrintToString(run);

  cursor.visible = false;
  EXPECT_EQ(RenderScreen(screen.cells, cursor, shown), "\x1b[?25l");
}

}  // namespace
