// Storage of attribute records: each thread keeps the records freed on it for
// the next ones it allocates, which spares the allocator two calls per
// attribute of a streaming parse.
#include <new>
#include <utility>

#include "OrnXmlLists.h"

namespace {

struct FreeRecord {
  FreeRecord *pNext;
};

// The records freed on this thread, at most kMaxHeld of them. Plain data, so
// that reaching it costs no check whether it was constructed.
struct RecordCache {
  static constexpr unsigned int kMaxHeld = 256;
  FreeRecord *pHead;
  unsigned int cHeld;
  bool bReleaseArranged;
  bool bClosed;

  // A kept record, or NULL.
  void *Take() {
    FreeRecord *pRecord = pHead;
    if (pRecord != nullptr) {
      pHead = pRecord->pNext;
      --cHeld;
    }
    return pRecord;
  }
  // False when the record is not kept (the cache is full or already gone).
  bool Keep(void *p);
  void FreeAll() {
    bClosed = true;
    while (pHead != nullptr) ::operator delete(std::exchange(pHead, pHead->pNext));
    cHeld = 0;
  }
};

thread_local RecordCache t_Records{};

// Frees the thread's kept records when the thread ends; made with the first
// record the thread keeps.
struct RecordRelease {
  ~RecordRelease() { t_Records.FreeAll(); }
};

bool RecordCache::Keep(void *p) {
  if (bClosed || cHeld == kMaxHeld) return false;
  if (!bReleaseArranged) {
    thread_local RecordRelease release;
    bReleaseArranged = true;
  }
  pHead = new (p) FreeRecord{pHead};
  ++cHeld;
  return true;
}

static_assert(sizeof(_attr) >= sizeof(FreeRecord), "a freed record holds the link");

}  // namespace

void *_attr::operator new(std::size_t cb) {
  if (cb == sizeof(_attr))
    if (void *p = t_Records.Take()) return p;
  return ::operator new(cb);
}

void *_attr::operator new(std::size_t cb, const std::nothrow_t &) noexcept {
  if (cb == sizeof(_attr))
    if (void *p = t_Records.Take()) return p;
  return ::operator new(cb, std::nothrow);
}

void _attr::operator delete(void *p, std::size_t cb) noexcept {
  if (p == nullptr || (cb == sizeof(_attr) && t_Records.Keep(p))) return;
  ::operator delete(p);
}

void _attr::operator delete(void *p, const std::nothrow_t &) noexcept {
  _attr::operator delete(p, sizeof(_attr));
}
