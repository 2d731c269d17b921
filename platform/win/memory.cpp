// KERNEL's global and local memory: moveable, zero-filled and discardable
// blocks with lock counts, and the test controls that discard every unlocked
// discardable block or fail an allocation.
#include <cstring>
#include <map>
#include <memory>

#include "platform/win_program.h"
#include "platform/windows.h"

namespace win {

namespace {

// GlobalAlloc and LocalAlloc both store their memory in this form. Null bytes and a zero-length
// block are different states: NewBytes never returns null, so a null pointer can stand for
// "discarded" alone.
struct Block {
  std::unique_ptr<uint8_t[]> bytes;  // null when discarded
  // Keeps its old value after a discard, so read it only together with bytes, as GlobalSize does.
  DWORD size = 0;
  UINT flags = 0;
  int locks = 0;
};

struct Heap {
  std::map<HANDLE, Block> blocks;
  HANDLE next = 0x1000;
  int failCountdown = 0;
  bool discardEveryAllocation = false;
};

Heap& GlobalHeap() {
  static auto* heap = new Heap();  // never destroyed: exit work may still use it
  return *heap;
}
Heap& LocalHeap() {
  static auto* heap = new Heap();  // never destroyed: exit work may still use it
  return *heap;
}

// Steps through even values from 0x1000 up. After 0xFFFE the 16-bit sum wraps to 0 and is set back
// to 0x1000, so a search passes all 0x7800 candidates before it gives up with 0.
HANDLE NewHandle(Heap& heap) {
  // Handles are 16-bit and never 0; one freed is not reused at once.
  for (int tries = 0; tries < 0x10000; ++tries) {
    HANDLE h = heap.next;
    heap.next = HANDLE(heap.next + 2);
    if (heap.next < 0x1000) heap.next = 0x1000;
    if (h && !heap.blocks.count(h)) return h;
  }
  return 0;
}

// Counts down once per call and reports true only on the call that reaches 0. With a countdown of
// 3, two requests pass, the third fails and later ones pass again.
bool FailThisOne(Heap& heap) {
  if (heap.failCountdown <= 0) return false;
  return --heap.failCountdown == 0;
}

// A size of 0 still gets one byte, so that the pointer is not null and the block does not count as
// discarded.
std::unique_ptr<uint8_t[]> NewBytes(DWORD size) {
  auto bytes = std::make_unique<uint8_t[]>(size ? size : 1);
  std::memset(bytes.get(), 0, size ? size : 1);
  return bytes;
}

// Memory is zeroed whatever the flags say. The failure countdown is used up first, even by a
// request that is then refused for exceeding 16 MB.
HANDLE Alloc(Heap& heap, UINT flags, DWORD size) {
  if (FailThisOne(heap)) return 0;
  if (size > 16u * 1024 * 1024) return 0;
  HANDLE h = NewHandle(heap);
  if (!h) return 0;
  Block& b = heap.blocks[h];
  b.bytes = NewBytes(size);
  b.size = size;
  b.flags = flags;
  if (size == 0 && (flags & GMEM_DISCARDABLE)) b.bytes.reset();  // allocated discarded
  return h;
}

Block* FindBlock(Heap& heap, HANDLE h) {
  auto it = heap.blocks.find(h);
  return it == heap.blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  // Must run before Alloc, or a new discardable block, which starts unlocked, would lose its own
  // bytes.
  if (GlobalHeap().discardEveryAllocation) DiscardAllDiscardable();
  return Alloc(GlobalHeap(), flags, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
  Block* b = FindBlock(GlobalHeap(), block);
  if (!b) return 0;
  // With GMEM_MODIFY only the discardable bit changes; the requested size is ignored and the
  // contents stay.
  if (flags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return block;
  }
  // The handle stays valid after this; a later call with a nonzero size gives the block fresh
  // bytes.
  if (bytes == 0) {  // discard it
    if (b->locks > 0) return 0;
    b->bytes.reset();
    return block;
  }
  // This may discard the very block being resized, which then comes back zero-filled. The pointer
  // b survives, because discarding resets bytes and erases no map entry.
  if (GlobalHeap().discardEveryAllocation) DiscardAllDiscardable();
  if (FailThisOne(GlobalHeap())) return 0;
  if (bytes > 16u * 1024 * 1024) return 0;
  auto fresh = NewBytes(bytes);
  // Growing from 100 to 150 bytes copies 100 and leaves the last 50 zero. The buffer is replaced
  // even when shrinking, so the address must be fetched again with GlobalLock.
  if (b->bytes) std::memcpy(fresh.get(), b->bytes.get(), b->size < bytes ? b->size : bytes);
  b->bytes = std::move(fresh);
  b->size = bytes;
  return block;
}

// Returns 0 on success and the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block) {
  Block* b = FindBlock(GlobalHeap(), block);
  if (!b) return block;
  GlobalHeap().blocks.erase(block);
  return 0;
}

void* GlobalLock(HGLOBAL block) {
  Block* b = FindBlock(GlobalHeap(), block);
  if (!b || !b->bytes) return nullptr;
  // The count stops at 255 so that it fits the lock-count bits that GlobalFlags reports.
  if (b->locks < 255) ++b->locks;
  return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
  Block* b = FindBlock(GlobalHeap(), block);
  if (!b) return FALSE;
  if (b->locks > 0) --b->locks;
  // TRUE means that locks remain, not that the call succeeded.
  return b->locks > 0;
}

DWORD GlobalSize(HGLOBAL block) {
  Block* b = FindBlock(GlobalHeap(), block);
  return b && b->bytes ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL block) {
  Block* b = FindBlock(GlobalHeap(), block);
  if (!b) return 0;
  UINT f = UINT(b->locks & GMEM_LOCKCOUNT);
  if (b->flags & GMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
  if (!b->bytes) f |= GMEM_DISCARDED;
  return f;
}

HGLOBAL GlobalDiscard(HGLOBAL block) { return GlobalReAlloc(block, 0, GMEM_MOVEABLE); }

// Matches only the start address that GlobalLock returned; a pointer into the middle of a block
// finds nothing.
HGLOBAL GlobalHandle(const void* memory) {
  for (auto& [h, b] : GlobalHeap().blocks)
    if (b.bytes && b.bytes.get() == memory) return h;
  return 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return Alloc(LocalHeap(), flags, bytes); }
HLOCAL LocalFree(HLOCAL block) {
  if (!FindBlock(LocalHeap(), block)) return block;
  LocalHeap().blocks.erase(block);
  return 0;
}
void* LocalLock(HLOCAL block) {
  Block* b = FindBlock(LocalHeap(), block);
  if (!b || !b->bytes) return nullptr;
  ++b->locks;
  return b->bytes.get();
}
BOOL LocalUnlock(HLOCAL block) {
  Block* b = FindBlock(LocalHeap(), block);
  if (!b) return FALSE;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

// Touches the global heap only. Handles survive, but GlobalLock returns null for them until
// GlobalReAlloc supplies new bytes.
void DiscardAllDiscardable() {
  for (auto& [h, b] : GlobalHeap().blocks)
    if ((b.flags & GMEM_DISCARDABLE) && b.locks == 0) b.bytes.reset();
}

void DiscardOnEveryAllocation(bool on) { GlobalHeap().discardEveryAllocation = on; }

// With nth 1 the next global allocation or resize fails; 0 or less switches the test failure off.
void FailGlobalAllocation(int nth) { GlobalHeap().failCountdown = nth > 0 ? nth : 0; }

}  // namespace win
