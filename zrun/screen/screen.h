// The text screen and input library of the DOS tools: 80x25 text mode drawn
// straight into video memory (B000h in mode 7, else B800h), the BIOS for the
// cursor, clearing and scrolling, the mouse driver (INT 33h), keys through DOS
// function 06h, and the administrator's colours from ZAVEL.CFG.
//
// Rows and columns are 1-based; an attribute is fg | bg << 4. Every drawing
// call is bounded to the screen: cells outside rows 1-25 or columns 1-80 are
// skipped, so long texts, negative columns and oversized counts are safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrun {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Key codes: an ordinary key gives its character code, an extended key 255 +
// its scan code.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyF1 = 314;
inline constexpr int kKeyHome = 326;
inline constexpr int kKeyUp = 327;
inline constexpr int kKeyPgUp = 328;
inline constexpr int kKeyLeft = 330;
inline constexpr int kKeyEnd = 334;
inline constexpr int kKeyDown = 335;
inline constexpr int kKeyPgDn = 336;

// The eleven colours of a tool, in memory order.
struct ColorScheme {
  int16_t inputFg = 7;  // input / highlight (selected option lines)
  int16_t inputBg = 0;
  int16_t shadowFg = 8;
  int16_t windowFg = 0;  // boxes, normal option lines
  int16_t windowBg = 7;
  int16_t deskFg = 7;
  int16_t deskBg = 0;    // also the shadow background
  int16_t headerFg = 0;  // top frame, bottom status row, "Please Wait"
  int16_t headerBg = 7;
  int16_t messageFg = 7;  // message line (row 24)
  int16_t messageBg = 0;

  static constexpr int kWords = 11;
  static constexpr int16_t ColorScheme::*kMembers[kWords] = {
      &ColorScheme::inputFg,  &ColorScheme::inputBg,   &ColorScheme::shadowFg, &ColorScheme::windowFg,
      &ColorScheme::windowBg, &ColorScheme::deskFg,    &ColorScheme::deskBg,   &ColorScheme::headerFg,
      &ColorScheme::headerBg, &ColorScheme::messageFg, &ColorScheme::messageBg};
  int16_t& Word(int i) { return this->*kMembers[i]; }
  int16_t Word(int i) const { return this->*kMembers[i]; }
  static ColorScheme Monochrome() { return ColorScheme(); }
  bool operator==(const ColorScheme&) const = default;
};
static_assert(sizeof(ColorScheme) == 22);

// ZAVEL.CFG: two records of 11 little-endian words (record 0 for video modes 2
// and 7, record 1 for mode 3), stored in the file order desk fg, desk bg,
// shadow fg, input fg, input bg, window fg, window bg, header fg, header bg,
// message fg, message bg. kColorFileOrder[i] is the file word of memory word i.
inline constexpr int kColorFileOrder[ColorScheme::kWords] = {3, 4, 2, 5, 6, 0, 1, 7, 8, 9, 10};
inline constexpr int kColorFileBytes = 44;
// The scheme of one record of the file's bytes (record 0 or 1).
ColorScheme ColorSchemeFromFile(std::span<const uint8_t, kColorFileBytes> file, int record);

// Fills `scheme` from ZAVEL.CFG (Z_CONFIG with "ZAVEL.CFG" appended, else the
// file found in the current directory or along PATH) for the current video
// mode; a missing or short file gives the monochrome defaults in modes 2, 3
// and 7, and any other mode leaves the scheme as it was.
void LoadColorScheme(ColorScheme& scheme);

// A click on this row within these columns is taken as Enter by ReadInputField.
struct ClickZone {
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

// What the program that links the library supplies. A tool sets the members
// it has; the rest stay empty and are not called.
struct ScreenHooks {
  bool clockOn = false;  // call updateClock while waiting for keys
  std::function<void()> updateClock;
  std::function<void()> showHelp;  // F1 in ReadInputField
  ColorScheme colors;              // the program's colours
  ClickZone enterZone;             // set before each dialog
};
ScreenHooks& ProgramHooks();

// ---- Mouse (INT 33h); pixel coordinates are (cell - 1) * 8 ----
int ResetMouse();  // the driver's status: FFFFh when a driver answers, 0 without
void ShowMouseCursor(bool show);
struct MouseState {
  int row = 0, column = 0;
  bool left = false, right = false;
};
MouseState GetMouseState();
void SetMousePosition(int row, int column);
void SetMouseWindow(int top, int left, int bottom, int right);

// ---- Keyboard ----
// One poll of DOS function 06h: the key byte, or nullopt when none waited.
std::optional<uint8_t> PollKey();
// Waits for a key, calling `idle` (when given) after every poll; the result is
// the key code (255 + scan code for an extended key).
int WaitKeyIdle(const std::function<void()>& idle);
int WaitKey();

// ---- Screen ----
uint8_t Attribute(int fg, int bg);
int VideoMode();  // INT 10h AH=0Fh
void ClearScreen(int fg, int bg);
void SetCursorPosition(int row, int column);
void HideCursor();
void ShowCursor();
// Cells of the rectangle as (character, attribute) pairs, row by row.
std::vector<uint8_t> SaveScreenRect(int top, int left, int bottom, int right);
void RestoreScreenRect(int top, int left, int bottom, int right, std::span<const uint8_t> saved);
void SetTextAttributes(int row, int column, int fg, int bg, int count);
void WriteColoredText(int row, int column, int fg, int bg, std::string_view text);
void WriteText(int row, int column, std::string_view text);
// The character and attribute at a cell, read from video memory.
uint8_t ScreenCharAt(int row, int column);
uint8_t ScreenAttributeAt(int row, int column);
// The attribute at a cell read through the BIOS (the cursor is put back).
uint8_t ReadScreenAttribute(int row, int column);
void ScrollWindowUp(int lines, uint8_t attribute, int top, int left, int bottom, int right);
void ScrollWindowDown(int lines, uint8_t attribute, int top, int left, int bottom, int right);
void DrawBox(int top, int left, int bottom, int right, int fg, int bg);
void DrawBoxWithSeparators(int top, int left, int bottom, int right, int fg, int bg);
void DrawShadow(int top, int left, int bottom, int right, int fg, int bg);
void DrawShadowAttr(int top, int left, int bottom, int right, int fg, int bg);
void FillDesk(int top, int left, int bottom, int right, int fg, int bg);
// Grows a box from its centre; delay 0 draws it at once, 1 pauses 15 ms per
// step, any other value that many milliseconds.
void ZoomBox(int top, int left, int bottom, int right, int delay, int fg, int bg);
void ZoomBoxWithSeparators(int top, int left, int bottom, int right, int delay, int fg, int bg);
// The "Please Wait" box on rows 11-15, centred on the translated text.
void ShowPleaseWait(int boxFg, int boxBg, int shadowFg, int shadowBg);
// `count` copies of `c` (at most 99).
std::string RepeatChar(char c, int count);
// The speaker's tone.
void Beep();
// Pauses through the BIOS wait (INT 15h AH=86h).
void PauseMilliseconds(int milliseconds);

// ---- Input ----
// Reads a field at (row, column) of at most maxLength characters. With
// `allowed` empty it takes free text; otherwise only the option letters of
// `allowed` (option i shown on row 10 + i, columns 19-61, letter in column 20).
// Without echo a '*' stands for each character. Returns the entered text, or
// nullopt when the user pressed Esc or the right mouse button.
std::optional<std::string> ReadInputField(int row, int column, int maxLength, bool echo, std::string_view allowed,
                                          bool mouse);

}  // namespace zrun
