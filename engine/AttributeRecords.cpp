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

// The records freed on this thread, at most kMaxHeld of them; freed for good
// when the thread ends.
class RecordCache {
 public:
  RecordCache() = default;
  RecordCache(const RecordCache &) = delete;
  RecordCache &operator=(const RecordCache &) = delete;
  ~RecordCache() {
    m_bClosed = true;
    while (m_pHead != nullptr) ::operator delete(std::exchange(m_pHead, m_pHead->pNext));
  }

  // A kept record, or NULL.
  void *Take() {
    FreeRecord *pRecord = m_pHead;
    if (pRecord != nullptr) {
      m_pHead = pRecord->pNext;
      --m_cHeld;
    }
    return pRecord;
  }
  // False when the record is not kept (the cache is full or already gone).
  bool Keep(void *p) {
    if (m_bClosed || m_cHeld == kMaxHeld) return false;
    m_pHead = new (p) FreeRecord{m_pHead};
    ++m_cHeld;
    return true;
  }

 private:
  static constexpr unsigned int kMaxHeld = 256;
  FreeRecord *m_pHead = nullptr;
  unsigned int m_cHeld = 0;
  bool m_bClosed = false;
};

thread_local RecordCache t_Records;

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
