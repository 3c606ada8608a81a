// Storage freed on one thread and kept there for the next allocation of the
// same kind, in front of the allocator: taking or keeping a piece costs a
// few instructions where malloc and free cost a hundred. Each thread frees
// what it keeps when it ends.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

// Up to kMaxHeld pieces of one size (at least a pointer's), which the caller
// passes to each operation as cbPiece. Plain data, so that a thread_local
// list is zero-initialised and reaching it costs no check whether it was
// constructed. A thread keeps pieces once it has asked for one the list did
// not have: ArrangeRelease runs then, and makes a thread_local object whose
// destructor closes the list. A kept piece, but for its link, is poisoned
// for AddressSanitizer, which thus still reports a use after its delete.
template <unsigned int kMaxHeld, void (*ArrangeRelease)()>
struct ThreadFreeList {
  struct Link {
    Link *pNext;
  };
  Link *pHead;
  // How many more pieces the list may keep: 0 until the release is arranged
  // and once the thread is ending, so that keeping tests one count. An empty
  // list with no room thus has its release still to arrange.
  unsigned int cRoom;
  bool bClosed;  // the thread is ending

  // A kept piece, or NULL (the caller allocates one).
  void *Take(std::size_t cbPiece) {
    Link *pPiece = pHead;
    if (pPiece == nullptr) {
      if (cRoom == 0) StartKeeping();
      return nullptr;
    }
    ASAN_UNPOISON_MEMORY_REGION(pPiece, cbPiece);
    pHead = pPiece->pNext;
    ++cRoom;
    return pPiece;
  }

  // Keeps the piece at p; false when it is not kept (the list is full, or
  // the thread is not keeping), and the caller frees it.
  bool Keep(void *p, std::size_t cbPiece) {
    if (cRoom == 0) return false;
    pHead = ::new (p) Link{pHead};
    --cRoom;
    // The link stays readable: a leak checker follows no pointer stored in
    // poisoned memory, and would report every piece behind the first.
    ASAN_POISON_MEMORY_REGION(static_cast<char *>(p) + sizeof(Link), cbPiece - sizeof(Link));
    return true;
  }

  // Frees every kept piece with free(p) and keeps nothing from now on.
  template <typename Free>
  void Close(Free free, std::size_t cbPiece) {
    bClosed = true;
    while (void *p = Take(cbPiece)) free(p);
    cRoom = 0;
  }

 private:
  // Out of line, so that the frequent paths save no registers for it.
  __attribute__((noinline, cold)) void StartKeeping() {
    if (bClosed) return;
    ArrangeRelease();
    cRoom = kMaxHeld;
  }
};
