// Storage of list records (_element, _attr). Every record carries, in the
// word just before it, either the block it was taken from (its address with
// the low bit set) or, when it was allocated on its own, its own size, so that
// one delete frees any record wherever it came from. A record on its own thus
// starts a word into its allocation, which holds the rest of the allocation's
// size: memcheck counts such a record as reachable through a pointer to it. A
// block holds the records of one list in one allocation and is freed with the
// last of them, on whichever thread that is freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include <new>

#include "OrnTypes.h"
#include "ThreadFreeList.h"

// Storage for one record of cb bytes allocated on its own; NULL when memory
// is exhausted.
void *AllocateSingleRecord(std::size_t cb) noexcept;

// True when the record at pRecord was allocated on its own.
ORN_API bool IsSingleRecord(void *pRecord) noexcept;

// Frees the storage of a record, from a block or on its own.
void FreeRecordStorage(void *pRecord) noexcept;

// The attribute records freed on a thread, kept for its next ones: the
// storage _attr's new takes first. A maker of many records reaches its
// thread's list once and takes from it inline. Exported, as IsSingleRecord
// is, for the streaming adapter that each engine module links in.
ORN_API void ArrangeAttributeRelease();
using KeptAttributes = ThreadFreeList<256, ArrangeAttributeRelease>;
// The calling thread's kept attribute records.
ORN_API KeptAttributes &ThreadKeptAttributes() noexcept;

// Room for the records of one list, taken from a single allocation. The
// block lives while a record taken from it does, and while this builder does:
// the builder counts the records it hands out and adds them to the block's
// count when it ends, so that taking a record costs no atomic operation.
class ORN_API RecordBlock {
 public:
  struct Head;

  // A block for records of cbRecords bytes of room in all (the sum of
  // RoomFor of each); when it cannot be allocated Take gives NULL.
  explicit RecordBlock(std::size_t cbRecords) noexcept;
  ~RecordBlock();
  RecordBlock(const RecordBlock &) = delete;
  RecordBlock &operator=(const RecordBlock &) = delete;

  // The room a record of cb bytes takes in a block.
  static constexpr std::size_t RoomFor(std::size_t cb) { return kWord + (cb + kWord - 1) / kWord * kWord; }

  // Storage for one record of cb bytes, or NULL when the block has too little
  // room left.
  void *Take(std::size_t cb) noexcept {
    const std::size_t cbRoom = RoomFor(cb);
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < cbRoom) return nullptr;
    std::uintptr_t *pBlockWord = reinterpret_cast<std::uintptr_t *>(m_pNext);
    *pBlockWord = m_uBlockWord;
    m_pNext += cbRoom;
    ++m_cTaken;
    return pBlockWord + 1;
  }

 private:
  static constexpr std::size_t kWord = sizeof(void *);

  Head *m_pHead = nullptr;
  std::uintptr_t m_uBlockWord = 0;  // what a record's block word holds
  char *m_pNext = nullptr;
  char *m_pEnd = nullptr;
  std::size_t m_cTaken = 0;
};

// Constructs a record of type Record in the block, or on its own when the
// block has no room; NULL when memory is exhausted.
template <typename Record>
Record *NewRecord(RecordBlock &block) {
  if (void *pStorage = block.Take(sizeof(Record))) return ::new (pStorage) Record;
  return new (std::nothrow) Record;
}
