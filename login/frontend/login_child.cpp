/*
 * Runs a login program with its screen output either muted through an INT 10h hook or shown on a
 * cleared screen. CommandWords cuts the command line into words, and LoginChildScreen holds one
 * DOS memory block for the attempt, used for the hook descriptor or the saved screen. A segment of
 * 0 marks a failed allocation, on which Run, PutScreenBack and the destructor all depend.
 * PutScreenBack reads the block, so it must come before the object ends.
 */
#include "login/frontend/login_child.h"

#include <algorithm>
#include <span>

#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "zrun/screen/screen.h"

namespace login {

namespace {

// DOS hands out memory in paragraphs of 16 bytes, so this is 256 of them; 80 by 25 cells of two
// bytes need 4000 bytes.
constexpr uint16_t kScreenParagraphs = 4096 / 16;
constexpr uint16_t kHookParagraphs = zdos::HookDescriptorLayout::kBytes / 16;
// Interrupt vectors are four bytes each from address 0, which puts this one at 0x40.
constexpr uint16_t kVideoVector = 0x10 * 4;
constexpr int kKeyPauseMs = 20;

using Layout = zdos::HookDescriptorLayout;

zdos::MachineImage& Image() { return zdos::MachineImage::Current(); }

// Writes a mute hook descriptor at segment:0 that chains to `previous`.
void WriteMuteDescriptor(uint16_t segment, zdos::FarPtr previous) {
  zdos::MachineImage& image = Image();
  // Fields not written below must read as zero.
  for (uint16_t i = 0; i < Layout::kBytes; ++i) image.WriteByte(segment, i, 0);
  image.WriteWord(segment, 0, uint16_t(Layout::kSignature & 0xFFFF));
  image.WriteWord(segment, 2, uint16_t(Layout::kSignature >> 16));
  image.WriteWord(segment, Layout::kKindAt, Layout::kMuteVideoKind);
  image.WriteFarPtr(segment, Layout::kPreviousAt, previous);
  image.WriteWord(segment, Layout::kOwnerAt, dos::CurrentPsp());
}

}  // namespace

std::vector<std::string> CommandWords(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (words.size() < kChildWords) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    // A longer word is cut, but `at` still moves to its real end, so the rest does not turn into
    // another word.
    words.emplace_back(line.substr(at, std::min(end - at, kChildWordLength)));
    at = end;
  }
  return words;
}

std::string DosErrorText(int error) {
  switch (error) {
    case dos::kInvalidFunction: return "Invalid function";
    case dos::kFileNotFound: return "File not found";
    case dos::kPathNotFound: return "Path not found";
    case dos::kTooManyOpenFiles: return "Too many open files";
    case dos::kAccessDenied: return "Access denied";
    case dos::kArenaTrashed: return "Memory control blocks destroyed";
    case dos::kNotEnoughMemory: return "Insufficient memory";
    case dos::kBadEnvironment: return "Invalid environment";
    case dos::kBadFormat: return "Invalid format";
    case dos::kInvalidDrive: return "Invalid drive";
    default: return "Error " + std::to_string(error);
  }
}

void TypeAhead(std::string_view keys, int pauseMs) {
  for (char c : keys) {
    // Going through unsigned char keeps the high byte zero: 0x82 is stuffed as 0x0082, where a
    // signed char would give 0xFF82.
    StuffKey(uint16_t(static_cast<unsigned char>(c)));
    zrun::PauseMilliseconds(pauseMs);
  }
  StuffKey(13);
  zrun::PauseMilliseconds(pauseMs);
}

LoginChildScreen::LoginChildScreen(bool mute) : mute_(mute) {
  uint16_t segment = 0;
  if (dos::AllocateMemory(mute ? kHookParagraphs : kScreenParagraphs, segment) != dos::kOk) return;
  segment_ = segment;
  zrun::SetCursorPosition(1, 1);
  if (mute_) {
    const zdos::FarPtr previous = Image().ReadFarPtr(0, kVideoVector);
    savedVector_[0] = previous.offset;
    savedVector_[1] = previous.segment;
    WriteMuteDescriptor(segment_, previous);
    // The vector is switched last, because the next INT 10h already goes through the descriptor.
    Image().WriteFarPtr(0, kVideoVector, zdos::FarPtr{segment_, 0});
    return;
  }
  const std::vector<uint8_t> screen = zrun::SaveScreenRect(1, 1, zrun::kScreenRows, zrun::kScreenColumns);
  std::copy(screen.begin(), screen.end(), Image().At(segment_, 0));
  zrun::ClearScreen(7, 0);
  zrun::ShowCursor();
}

LoginChildScreen::~LoginChildScreen() {
  if (segment_ == 0) return;
  // The old vector goes back before the block is freed; otherwise INT 10h would lead into released
  // memory.
  if (mute_) Image().WriteFarPtr(0, kVideoVector, zdos::FarPtr{savedVector_[1], savedVector_[0]});
  zrun::HideCursor();
  dos::FreeMemory(segment_);
}

void LoginChildScreen::PutScreenBack() {
  if (mute_ || segment_ == 0) return;
  const size_t bytes = size_t(zrun::kScreenRows) * zrun::kScreenColumns * 2;
  zrun::RestoreScreenRect(1, 1, zrun::kScreenRows, zrun::kScreenColumns,
                          std::span<const uint8_t>(Image().At(segment_, 0), bytes));
}

ChildResult LoginChildScreen::Run(const std::vector<std::string>& words, std::string_view typeAhead) {
  ChildResult result;
  if (segment_ == 0) {
    result.startError = dos::kNotEnoughMemory;
    return result;
  }
  if (words.empty()) {
    result.startError = dos::kFileNotFound;
    return result;
  }
  std::string tail;
  // The tail starts with a blank, as DOS command tails do: the words NET, USE, X give " USE X".
  for (size_t i = 1; i < words.size(); ++i) tail += " " + words[i];
  std::string program;
  result.startError = dos::FindProgram(words[0], program);
  if (result.startError == dos::kOk) {
    // The keys are typed before Exec, which returns only when the program has ended, and only once
    // the program has been found.
    if (!typeAhead.empty()) TypeAhead(typeAhead, kKeyPauseMs);
    result.startError = dos::Exec(program, tail, result.exitCode);
  }
  DiscardWaitingKeys();
  return result;
}

}  // namespace login
