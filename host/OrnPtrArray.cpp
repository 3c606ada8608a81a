#include "OrnPtrArray.h"

#include <cstddef>

COrnPtrArray::~COrnPtrArray() = default;

// Most arrays hold a few attribute records: the first Add makes room for
// several, so that short lists are allocated once.
constexpr size_t kFirstCapacity = 8;

int COrnPtrArray::Add(void *pItem, unsigned int *puIndex) {
  if (m_Items.capacity() == 0) m_Items.reserve(kFirstCapacity);
  m_Items.push_back(pItem);
  if (puIndex != nullptr) *puIndex = static_cast<unsigned int>(m_Items.size() - 1);
  return 1;
}

int COrnPtrArray::RemoveAll() {
  m_Items.clear();
  return 1;
}
