/*
 * Gives a dialog template a window class made for it alone, in two halves that meet in the class
 * name. RegisterIconDialogClass first registers the copied class under a fresh name, then loads
 * the template and has ReplaceTemplateClassName build a new byte block with that name in it. That
 * block is copied into global memory, which passes to the caller. A failure after registration
 * undoes the registration, so a non-zero result and a filled className go together.
 */
#include "menutools/windows/icon_dialog_class.h"

#include <cstdio>
#include <cstring>

namespace menutools::windows {

namespace {

constexpr size_t kFixedHeaderBytes = 13;

// The end of the zero-ended text at `at`, within the block; nothing past it.
std::optional<size_t> TextEnd(std::span<const uint8_t> block, size_t at) {
  // An `at` equal to or beyond the block's size skips the loop and gives nothing.
  for (size_t i = at; i < block.size(); ++i)
    if (block[i] == 0) return i + 1;
  return std::nullopt;
}

// Counted up before registration, so a failed attempt uses up its name too.
uint32_t g_classCounter = 0;

}  // namespace

std::optional<std::vector<uint8_t>> ReplaceTemplateClassName(std::span<const uint8_t> block,
                                                             const std::string& className) {
  if (block.size() < kFixedHeaderBytes || className.find('\0') != std::string::npos) return std::nullopt;
  size_t classStart = 0;
  if (block[kFixedHeaderBytes] == 0xFF) {
    classStart = kFixedHeaderBytes + 3;  // FFh and the menu's number
    if (classStart > block.size()) return std::nullopt;
  } else {
    auto end = TextEnd(block, kFixedHeaderBytes);
    if (!end) return std::nullopt;
    classStart = *end;
  }
  // The old field runs from classStart to classEnd, its ending zero included; both lie in the
  // original block.
  auto classEnd = TextEnd(block, classStart);
  if (!classEnd) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(block.size() + className.size() + 1);
  out.insert(out.end(), block.begin(), block.begin() + long(classStart));
  out.insert(out.end(), className.begin(), className.end());
  out.push_back(0);
  out.insert(out.end(), block.begin() + long(*classEnd), block.end());
  return out;
}

win::HGLOBAL RegisterIconDialogClass(const char* templateName, std::string& className, win::HICON icon,
                                     win::HINSTANCE instance) {
  using namespace win;
  className.clear();
  WNDCLASS wc;
  // Starts from the system's class, so all fields but the three set below keep its values.
  if (!GetClassInfo(0, WC_DIALOG, &wc)) return 0;
  char name[16];
  std::snprintf(name, sizeof name, "Zavel%lx", static_cast<unsigned long>(++g_classCounter));
  wc.hIcon = icon;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  if (!RegisterClass(&wc)) return 0;

  HGLOBAL result = 0;
  HRSRC found = FindResource(instance, templateName, RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
  const uint8_t* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (bytes) {
    // Bounded by the resource's size: a damaged template gives no dialog.
    auto changed = ReplaceTemplateClassName(std::span<const uint8_t>(bytes, SizeofResource(instance, found)), name);
    if (changed) {
      result = GlobalAlloc(GMEM_MOVEABLE, DWORD(changed->size()));
      if (void* to = result ? GlobalLock(result) : nullptr) {
        std::memcpy(to, changed->data(), changed->size());
        GlobalUnlock(result);
      } else if (result) {
        GlobalFree(result);
        result = 0;
      }
    }
    GlobalUnlock(loaded);
  }
  if (loaded) FreeResource(loaded);
  // The failures after registration all meet here with result 0, and the class must not outlive
  // them.
  if (!result) {
    UnregisterClass(name, instance);
    return 0;
  }
  className = name;
  return result;
}

}  // namespace menutools::windows
