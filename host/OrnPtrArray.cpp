/*
 * Grows an array of void pointers that starts in inline storage and moves to heap arrays as it
 * grows. HoldsInline tells which storage is in use, so only heap arrays are deleted. Reserve is
 * the only place that reallocates; Grow doubles through it.
 */
#include "OrnPtrArray.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

COrnPtrArray::~COrnPtrArray() {
  if (!HoldsInline()) delete[] m_pItems;
}

COrnPtrArray &COrnPtrArray::operator=(const COrnPtrArray &other) {
  if (this == &other) return *this;
  // Reallocates only when the other array has more items than this capacity. RemoveAll runs first
  // so Reserve copies nothing.
  if (other.m_cItems > m_cCapacity) {
    RemoveAll();
    Reserve(other.m_cItems);
  }
  std::copy(other.m_pItems, other.m_pItems + other.m_cItems, m_pItems);
  m_cItems = other.m_cItems;
  return *this;
}

// Beyond the inline pointers, room doubles, starting from twice as many.
void COrnPtrArray::Grow() {
  // Doubling above this would wrap, so it throws instead.
  if (m_cCapacity > std::numeric_limits<unsigned int>::max() / 2) throw std::bad_alloc();
  Reserve(m_cCapacity * 2);
}

void COrnPtrArray::Reserve(unsigned int cItems) {
  if (cItems <= m_cCapacity) return;
  // The new array stays owned by unique_ptr until the copy is done, so a throwing allocation
  // leaves the array unchanged.
  std::unique_ptr<void *[]> pItems(new void *[cItems]);
  std::copy(m_pItems, m_pItems + m_cItems, pItems.get());
  if (!HoldsInline()) delete[] m_pItems;
  m_pItems = pItems.release();
  m_cCapacity = cItems;
}
