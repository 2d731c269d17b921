// The host terminal: full-screen drawing of video memory when stdout is a
// terminal, raw key input when stdin is one, and putting it back at the end.
#pragma once

#include <string>

namespace zdos::bios {

struct TerminalInput;

void StartTerminal();
bool StdoutIsTerminal();
bool StdinIsTerminal();
// True while the session draws video memory on the terminal.
bool DrawingFullScreen();
// Draws what changed (full-screen mode only).
void DrawScreen();
// Switches the terminal to full-screen drawing (no effect unless it is a tty).
void EnterFullScreen();
// Reads what the terminal sent (raw mode), waiting up to `timeoutMs`;
// decoded inputs go to `sink` while it accepts them.
void PumpTerminalInput(int timeoutMs, bool (*sink)(const TerminalInput&));
// Waits until stdin may have input, at most `timeoutMs`.
void WaitForInput(int timeoutMs);
// Puts the terminal back as it was (this process switched it over).
void RestoreTerminal();
// A bell on the terminal.
void TerminalBell();
// Writes bytes to a host descriptor, all of them.
void WriteHost(int fd, std::string_view bytes);

}  // namespace zdos::bios
