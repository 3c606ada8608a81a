// Storage of list records: blocks that hold the records of one list, records
// allocated on their own, and the cache of attribute records freed on each
// thread, which spares the allocator two calls per attribute of a streaming
// parse.
#include "RecordStorage.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "OrnXmlLists.h"

struct RecordBlock::Head {
  // The records taken and not yet freed; while the builder lives, kBuilding
  // more than those it had handed out, so that a record freed meanwhile never
  // brings the count to 0.
  std::atomic<std::size_t> cHolds;
};

namespace {

// The block word just before a record.
std::uintptr_t &BlockWordOf(void *pRecord) { return static_cast<std::uintptr_t *>(pRecord)[-1]; }

// A block word with the low bit set names the block; record sizes, a
// multiple of the records' alignment, never have it.
constexpr std::uintptr_t kBlockTag = 1;
static_assert(alignof(_attr) % 2 == 0 && alignof(_element) % 2 == 0, "record sizes are even");

// Records in a block follow the block's head at this distance.
constexpr std::size_t kHeadRoom = 16;
static_assert(sizeof(RecordBlock::Head) <= kHeadRoom, "the head fits before the records");
constexpr std::size_t kBuilding = SIZE_MAX / 2;

void ReleaseHolds(RecordBlock::Head *pHead, std::size_t cHolds) noexcept {
  if (pHead->cHolds.fetch_sub(cHolds, std::memory_order_acq_rel) != cHolds) return;
  pHead->~Head();
  std::free(pHead);
}

// The attribute records freed on this thread, kept for its next ones.
thread_local KeptAttributes t_KeptAttributes;

struct RecordRelease {
  ~RecordRelease() { t_KeptAttributes.Close(FreeRecordStorage, sizeof(_attr)); }
};

// Storage for an attribute record: a kept one when the thread has one.
void *AllocateAttribute(std::size_t cb) noexcept {
  if (cb == sizeof(_attr))
    if (void *p = t_KeptAttributes.Take(cb)) return p;
  return AllocateSingleRecord(cb);
}

}  // namespace

void ArrangeAttributeRelease() { thread_local RecordRelease release; }

KeptAttributes &ThreadKeptAttributes() noexcept { return t_KeptAttributes; }

// Out of line, so that taking a kept record saves no registers for it.
__attribute__((noinline)) void *AllocateSingleRecord(std::size_t cb) noexcept {
  if (cb > SIZE_MAX - sizeof(std::uintptr_t) || cb % 2 != 0) return nullptr;
  auto *pBase = static_cast<std::uintptr_t *>(std::malloc(sizeof(std::uintptr_t) + cb));
  if (pBase == nullptr) return nullptr;
  *pBase = cb;
  return pBase + 1;
}

bool IsSingleRecord(void *pRecord) noexcept { return (BlockWordOf(pRecord) & kBlockTag) == 0; }

void FreeRecordStorage(void *pRecord) noexcept {
  if (pRecord == nullptr) return;
  const std::uintptr_t uBlockWord = BlockWordOf(pRecord);
  if ((uBlockWord & kBlockTag) != 0)
    ReleaseHolds(reinterpret_cast<RecordBlock::Head *>(uBlockWord & ~kBlockTag), 1);
  else
    std::free(&BlockWordOf(pRecord));
}

RecordBlock::RecordBlock(std::size_t cbRecords) noexcept {
  if (cbRecords == 0 || cbRecords > SIZE_MAX - kHeadRoom) return;
  char *pBase = static_cast<char *>(std::malloc(kHeadRoom + cbRecords));
  if (pBase == nullptr) return;
  m_pHead = new (pBase) Head{{kBuilding}};
  m_uBlockWord = reinterpret_cast<std::uintptr_t>(m_pHead) | kBlockTag;
  m_pNext = pBase + kHeadRoom;
  m_pEnd = m_pNext + cbRecords;
}

RecordBlock::~RecordBlock() {
  if (m_pHead != nullptr) ReleaseHolds(m_pHead, kBuilding - m_cTaken);
}

void *_attr::operator new(std::size_t cb) {
  if (void *p = AllocateAttribute(cb)) return p;
  throw std::bad_alloc();
}

void *_attr::operator new(std::size_t cb, const std::nothrow_t &) noexcept {
  return AllocateAttribute(cb);
}

void _attr::operator delete(void *p, std::size_t cb) noexcept {
  if (p == nullptr) return;
  if (cb == sizeof(_attr) && IsSingleRecord(p) && t_KeptAttributes.Keep(p, cb)) return;
  FreeRecordStorage(p);
}

void _attr::operator delete(void *p, const std::nothrow_t &) noexcept {
  _attr::operator delete(p, sizeof(_attr));
}

void *_element::operator new(std::size_t cb) {
  if (void *p = AllocateSingleRecord(cb)) return p;
  throw std::bad_alloc();
}

void *_element::operator new(std::size_t cb, const std::nothrow_t &) noexcept {
  return AllocateSingleRecord(cb);
}

void _element::operator delete(void *p) noexcept { FreeRecordStorage(p); }

void _element::operator delete(void *p, const std::nothrow_t &) noexcept { FreeRecordStorage(p); }
