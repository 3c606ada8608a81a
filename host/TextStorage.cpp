#include "TextStorage.h"

#include <cstdint>
#include <new>

#include "ThreadFreeList.h"

namespace {

// Rooms of 16, 32, 64 and 128 units, the terminator included; longer texts
// get room of their own size.
constexpr unsigned int kClasses = 4;
constexpr std::size_t kSmallestUnits = 16;
constexpr std::size_t kLargestUnits = kSmallestUnits << (kClasses - 1);

void ArrangeTextRelease();

// The kept rooms of each class; plain data, zero-initialised.
thread_local ThreadFreeList<64, ArrangeTextRelease> t_Texts[kClasses];

constexpr std::size_t BytesOfClass(unsigned int uClass) {
  return (kSmallestUnits << uClass) * sizeof(TCHAR);
}

void FreeRoom(void *pText) { delete[] static_cast<TCHAR *>(pText); }

struct TextRelease {
  ~TextRelease() {
    for (unsigned int uClass = 0; uClass < kClasses; ++uClass)
      t_Texts[uClass].Close(FreeRoom, BytesOfClass(uClass));
  }
};

void ArrangeTextRelease() { thread_local TextRelease release; }

// The class of room for cUnits units, terminator included (at most
// kLargestUnits).
unsigned int ClassOf(std::size_t cUnits) {
  return cUnits <= kSmallestUnits ? 0
                                  : static_cast<unsigned int>(64 - __builtin_clzll(cUnits - 1)) - 4;
}
static_assert(kSmallestUnits == 16, "ClassOf counts from 2^4");

}  // namespace

TCHAR *AllocateText(std::size_t &cchRoom) {
  if (cchRoom >= UINT32_MAX) throw std::bad_alloc();  // a string counts its room in 32 bits
  const std::size_t cUnits = cchRoom + 1;
  if (cUnits > kLargestUnits) return new TCHAR[cUnits];
  const unsigned int uClass = ClassOf(cUnits);
  cchRoom = (kSmallestUnits << uClass) - 1;
  if (void *pKept = t_Texts[uClass].Take(BytesOfClass(uClass))) return static_cast<TCHAR *>(pKept);
  return new TCHAR[cchRoom + 1];
}

void FreeText(TCHAR *pText, std::size_t cchRoom) noexcept {
  const std::size_t cUnits = cchRoom + 1;
  if (cUnits <= kLargestUnits) {
    const unsigned int uClass = ClassOf(cUnits);
    if (t_Texts[uClass].Keep(pText, BytesOfClass(uClass))) return;
  }
  delete[] pText;
}
