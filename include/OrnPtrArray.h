// COrnPtrArray: the host's growable array of untyped pointers. It never owns
// what its pointers designate: neither RemoveAll nor destruction frees them.
#pragma once

#include <vector>

#include "OrnTypes.h"

class ORN_API COrnPtrArray {
 public:
  COrnPtrArray() = default;
  // Both arrays then hold the same pointers; what they designate is shared.
  COrnPtrArray(COrnPtrArray &other) : m_Items(other.m_Items) {}
  COrnPtrArray &operator=(const COrnPtrArray &other) = default;
  virtual ~COrnPtrArray();

  // Appends pItem; stores its position in *puIndex when that is not NULL.
  // Returns nonzero on success.
  int Add(void *pItem, unsigned int *puIndex);

  unsigned int GetSize() const { return static_cast<unsigned int>(m_Items.size()); }

  // The pointer at position i; NULL at or past the end.
  void *GetAt(unsigned int i) const { return i < m_Items.size() ? m_Items[i] : nullptr; }
  void *operator[](unsigned int i) const { return GetAt(i); }

  // Empties the array without freeing anything; returns nonzero.
  int RemoveAll();

 private:
  std::vector<void *> m_Items;
};
